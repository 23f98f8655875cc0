// The resource archive format: key, deciphering, names, the table block and
// the escape-byte compression. Everything here works on bytes in memory and
// checks every offset against the buffer it points into, because archives
// come from outside the program.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/little_endian.h"

namespace kirari::archive {

using ArchiveKey = std::array<std::uint8_t, 12>;

// No key string (or an empty one) derives from twelve bytes 0xAA; a string
// longer than 12 characters acts as its first 12.
ArchiveKey deriveKey(std::optional<std::string_view> keyString);

// Tried when the header does not show the magic with the derived key.
inline constexpr ArchiveKey fallbackKey{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// XOR with the key by absolute file offset; the same call enciphers.
void decipher(std::span<std::uint8_t> bytes, std::uint64_t fileOffset, const ArchiveKey& key);

// ASCII a-z to A-Z; a Shift-JIS double-byte character is copied whole, so
// its second byte is never taken for a letter.
std::string upperCaseName(std::string_view name);

// A name as the table compares it: length in 4-byte units (always room for
// one terminating zero), byte sum of the upper-cased name, and the
// upper-cased name zero-padded to units * 4 bytes.
struct ConvertedName {
    std::uint16_t units = 0;
    std::uint16_t parity = 0;
    std::vector<std::uint8_t> upper;
};
// The most bytes a 16-bit count of units holds with the terminating zero.
inline constexpr std::size_t longestName = 0xFFFF * 4 - 1;
// Nothing for a name longer than longestName: no table can hold it.
std::optional<ConvertedName> convertName(std::string_view name);

inline constexpr std::uint16_t archiveMagic = 0x5844;
inline constexpr std::size_t headerSize = 24;
inline constexpr std::uint16_t newestVersion = 3;
inline constexpr std::uint32_t directoryAttribute = 0x10;
inline constexpr std::uint32_t storedMark = 0xFFFFFFFF;
inline constexpr std::uint32_t noParent = 0xFFFFFFFF;
inline constexpr std::size_t directoryEntrySize = 16;
inline constexpr std::size_t compressedHeaderSize = 9;

// Versions 2 and 3 add the compressed size to each file entry.
inline constexpr std::size_t fileEntrySize(std::uint16_t version) {
    return version >= 2 ? 44 : 40;
}

struct ArchiveHeader {
    std::uint16_t magic = 0;
    std::uint16_t version = 0;
    std::uint32_t tableSize = 0;
    std::uint32_t dataStart = 0;
    std::uint32_t tableOffset = 0;
    std::uint32_t fileTableOffset = 0;       // within the table block
    std::uint32_t directoryTableOffset = 0;  // within the table block
};
ArchiveHeader parseHeader(std::span<const std::uint8_t, headerSize> bytes);

struct FileEntry {
    std::string name;  // case kept
    std::uint32_t attributes = 0;
    std::uint32_t dataOffset = 0;  // a directory: its directory entry
    std::uint32_t size = 0;
    std::uint32_t compressedSize = storedMark;
    bool isDirectory() const { return (attributes & directoryAttribute) != 0; }
    bool isCompressed() const { return compressedSize != storedMark; }
};

// The deciphered table block of one archive.
class ArchiveTable {
public:
    ArchiveTable(const ArchiveHeader& header, std::vector<std::uint8_t> block)
        : header_(header), block_(std::move(block)) {}
    const ArchiveHeader& header() const { return header_; }

    // The file named by the components of an inner path (no dot segments);
    // a path that names a directory, a missing name or a damaged table
    // gives nothing.
    std::optional<FileEntry> findFile(std::span<const std::string> components) const;

    struct ListedFile {
        std::string path;  // components joined with '/', case kept
        FileEntry entry;
    };
    // Every file, depth first in table order. A damaged table or one whose
    // directories point back at each other lists what can be reached once.
    std::vector<ListedFile> listFiles() const;

private:
    struct Directory {
        std::uint32_t count = 0;
        std::uint64_t firstEntry = 0;  // within the block
    };
    std::optional<Directory> directoryAt(std::uint32_t offset) const;
    std::optional<FileEntry> entryAt(std::uint64_t offset) const;
    bool nameMatches(std::uint64_t entryOffset, const ConvertedName& name) const;
    void listDirectory(std::uint32_t offset, const std::string& prefix, int depth,
                       std::vector<std::uint32_t>& visited, std::vector<ListedFile>& out) const;

    ArchiveHeader header_;
    std::vector<std::uint8_t> block_;
};

// Expands a compressed block (its 9-byte header included) into exactly
// expectedSize bytes; nothing when the block is damaged in any way. The
// output is made only once the block's tokens are seen to fill it exactly,
// so a damaged size never takes memory the block cannot fill.
std::optional<std::vector<std::uint8_t>> decompress(std::span<const std::uint8_t> block,
                                                    std::uint32_t expectedSize);

}  // namespace kirari::archive
