/*
 * Opens an archive from a file and hands out streams for the entries inside it. Opening settles
 * which key fits, then loads and deciphers the whole table once; entry data is read only when an
 * entry is opened or a stored one is read. Each stream holds a share of its archive, so the
 * archive outlives its removal from any cache. Reads go by absolute offset and leave the archive's
 * table and key unchanged, while each stream keeps its own position.
 */
#include "archive/archive_reader.h"

#include <algorithm>

namespace kirari::archive {

namespace {

// A file inside an archive: stored files are read from the archive on
// demand, compressed ones were expanded whole when opened.
class ArchiveStream : public FileStream {
public:
    ArchiveStream(std::shared_ptr<OpenArchive> archive, std::uint64_t dataAt, std::uint32_t size)
        : archive_(std::move(archive)), dataAt_(dataAt), size_(size) {}
    ArchiveStream(std::shared_ptr<OpenArchive> archive, std::vector<std::uint8_t> expanded)
        : archive_(std::move(archive)),
          inMemory_(true),
          expanded_(std::move(expanded)),
          size_(expanded_.size()) {}

    std::size_t read(void* buffer, std::size_t count) override {
        // A short read moves the position only by what was delivered.
        std::size_t n = readAt(static_cast<std::int64_t>(position_), buffer, count);
        position_ += n;
        return n;
    }
    std::size_t readAt(std::int64_t offset, void* buffer, std::size_t count) const override {
        // Also keeps the subtraction below from wrapping. With size 100, offset 90 and count 64,
        // the read is cut to 10 bytes; offset 100 gives 0.
        if (offset < 0 || static_cast<std::uint64_t>(offset) >= size_) return 0;
        auto at = static_cast<std::uint64_t>(offset);
        std::size_t n = std::min<std::uint64_t>(count, size_ - at);
        auto* out = static_cast<std::uint8_t*>(buffer);
        if (!inMemory_) return archive_->readAt(dataAt_ + at, {out, n});
        std::copy_n(expanded_.begin() + static_cast<std::ptrdiff_t>(at), n, out);
        return n;
    }
    bool seek(std::int64_t offset) override {
        // The exact end is allowed, and a refused seek leaves the position where it was.
        if (offset < 0 || static_cast<std::uint64_t>(offset) > size_) return false;
        position_ = static_cast<std::uint64_t>(offset);
        return true;
    }
    std::int64_t tell() const override { return static_cast<std::int64_t>(position_); }
    std::int64_t size() const override { return static_cast<std::int64_t>(size_); }

private:
    std::shared_ptr<OpenArchive> archive_;
    std::uint64_t dataAt_ = 0;
    // A flag of its own, since an expanded file may be empty and the vector could not tell the two
    // kinds apart.
    bool inMemory_ = false;
    // Must stay declared before size_, which is initialised from it.
    std::vector<std::uint8_t> expanded_;
    std::uint64_t size_;
    std::uint64_t position_ = 0;
};

// Fails on a short read as well as on a range past the end, so callers never use a partly filled
// buffer.
bool readExactly(const FileStream& file, std::uint64_t offset, std::span<std::uint8_t> bytes) {
    if (offset + bytes.size() > static_cast<std::uint64_t>(file.size())) return false;
    return file.readAt(static_cast<std::int64_t>(offset), bytes.data(), bytes.size()) ==
           bytes.size();
}

}  // namespace

std::shared_ptr<OpenArchive> OpenArchive::open(std::unique_ptr<FileStream> file,
                                               const ArchiveKey& derivedKey) {
    if (!file) return nullptr;
    std::array<std::uint8_t, headerSize> raw;
    if (!readExactly(*file, 0, raw)) return nullptr;
    ArchiveKey key = derivedKey;
    auto headerWith = [&raw](const ArchiveKey& k) {
        // Works on a copy, because deciphering is in place and the second key needs the raw bytes
        // again.
        auto bytes = raw;
        decipher(bytes, 0, k);
        return parseHeader(bytes);
    };
    ArchiveHeader header = headerWith(key);
    if (header.magic != archiveMagic) {
        // Whichever key shows the magic is also used for the table and all entry data.
        key = fallbackKey;
        header = headerWith(key);
        if (header.magic != archiveMagic) return nullptr;
    }
    if (header.version > newestVersion) return nullptr;
    // Checked against the file before allocating, so a damaged size cannot
    // ask for more memory than the archive has bytes.
    std::vector<std::uint8_t> block;
    if (std::uint64_t{header.tableOffset} + header.tableSize >
        static_cast<std::uint64_t>(file->size())) {
        return nullptr;
    }
    block.resize(header.tableSize);
    if (!readExactly(*file, header.tableOffset, block)) return nullptr;
    // The key phase follows the file offset, not the block: a table at 1000 starts with key byte
    // 4.
    decipher(block, header.tableOffset, key);
    return std::make_shared<OpenArchive>(std::move(file), key,
                                         ArchiveTable(header, std::move(block)));
}

std::size_t OpenArchive::readAt(std::uint64_t offset, std::span<std::uint8_t> bytes) const {
    std::size_t got = file_->readAt(static_cast<std::int64_t>(offset), bytes.data(), bytes.size());
    // Only the bytes actually read are deciphered; the rest of the buffer is left alone.
    decipher(bytes.first(got), offset, key_);
    return got;
}

std::unique_ptr<FileStream> OpenArchive::openFile(std::span<const std::string> components) {
    auto entry = table_.findFile(components);
    return entry ? openEntry(*entry) : nullptr;
}

std::unique_ptr<FileStream> OpenArchive::openEntry(const FileEntry& entry) {
    // Entry offsets count from the start of the data area.
    std::uint64_t dataAt = std::uint64_t{table_.header().dataStart} + entry.dataOffset;
    auto archiveSize = static_cast<std::uint64_t>(file_->size());
    // Tested first, because the stored mark in compressedSize is not a size.
    if (!entry.isCompressed()) {
        if (dataAt + entry.size > archiveSize) return nullptr;
        return std::make_unique<ArchiveStream>(shared_from_this(), dataAt, entry.size);
    }
    // Checked before the buffer is allocated, so a damaged size cannot ask for more than the
    // archive holds.
    if (dataAt + entry.compressedSize > archiveSize) return nullptr;
    std::vector<std::uint8_t> block(entry.compressedSize);
    if (readAt(dataAt, block) != block.size()) return nullptr;
    // The size in the table must equal the one in the block's own header, or the entry is refused.
    auto expanded = decompress(block, entry.size);
    if (!expanded) return nullptr;
    return std::make_unique<ArchiveStream>(shared_from_this(), std::move(*expanded));
}

}  // namespace kirari::archive
