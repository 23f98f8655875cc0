// One open resource archive and the files read from it.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "archive/archive_format.h"
#include "platform/platform.h"

namespace kirari::archive {

// Shared by every stream opened from it: a stream keeps its archive open,
// and the shared count is the archive's reference count.
class OpenArchive : public std::enable_shared_from_this<OpenArchive> {
public:
    // Reads and checks the header (falling back to the all-0xFF key when the
    // magic does not show) and the table block; nothing when either is
    // damaged, the version is above 3 or the file is too short.
    static std::shared_ptr<OpenArchive> open(std::unique_ptr<FileStream> file,
                                             const ArchiveKey& key);

    // A file inside, by the components of its inner path; nothing when it
    // is not there or its data is damaged.
    std::unique_ptr<FileStream> openFile(std::span<const std::string> components);
    std::unique_ptr<FileStream> openEntry(const FileEntry& entry);

    const ArchiveTable& table() const { return table_; }
    const ArchiveKey& key() const { return key_; }

    // Reads and deciphers bytes at an absolute offset; the count read. The
    // file's position is not used, so streams on different threads may call
    // this at once.
    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> bytes) const;

    OpenArchive(std::unique_ptr<FileStream> file, const ArchiveKey& key, ArchiveTable table)
        : file_(std::move(file)), key_(key), table_(std::move(table)) {}

private:
    // Read only by offset: it has no position of its own to share.
    std::unique_ptr<const FileStream> file_;
    ArchiveKey key_;
    ArchiveTable table_;
};

}  // namespace kirari::archive
