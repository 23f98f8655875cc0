// The resource file layer: every path the game reads is looked for first in
// a resource archive that covers it, then on disk.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive_reader.h"
#include "platform/platform.h"

namespace kirari {

// A path made absolute and free of dot segments, as its components from the
// root of the file system. "/" and "\" both separate; two leading separators
// mean the same as one here (there are no network paths to reach).
std::vector<std::string> canonicalPath(std::string_view path, std::string_view currentDirectory);

class ArchiveFileAccess : public FileAccess {
public:
    static constexpr std::size_t maxOpenFiles = 512;
    static constexpr std::size_t maxOpenArchives = 512;
    static constexpr std::string_view defaultExtension = "am";

    // Off: every path is a plain file.
    void setArchiveAccess(bool on);
    // Without the dot; an empty text or one of 64 or more characters
    // restores the default.
    void setExtension(std::string_view extension);
    // Nothing or an empty text: the key of twelve bytes 0xAA.
    void setKeyString(std::optional<std::string_view> keyString);

    // Nothing when the path is in no archive and not on disk, when the
    // archive covering it does not hold it (the disk is then not tried),
    // when its data is damaged, or when 512 files are open already.
    std::unique_ptr<FileStream> open(std::string_view path) override;

    std::size_t openFiles() const { return static_cast<std::size_t>(*openFiles_); }

private:
    struct Covering {
        std::shared_ptr<archive::OpenArchive> archive;
        std::size_t innerStart = 0;  // first component inside the archive
    };
    std::unique_ptr<FileStream> openUncounted(std::string_view path);
    Covering findArchive(const std::vector<std::string>& components);
    std::shared_ptr<archive::OpenArchive> openArchive(const std::string& name);
    void forgetArchives();

    bool archiveAccess_ = false;
    std::string extension_{defaultExtension};
    archive::ArchiveKey key_ = archive::deriveKey(std::nullopt);
    std::map<std::string, std::shared_ptr<archive::OpenArchive>> archives_;
    // The last archive found, by its prefix's components: paths under it
    // skip the search.
    std::vector<std::string> lastPrefix_;
    std::string lastArchiveName_;
    std::shared_ptr<int> openFiles_ = std::make_shared<int>(0);
    PlainFileAccess plain_;
};

}  // namespace kirari
