/*
 * Decodes the archive format from memory: it derives the key, deciphers bytes, normalises names,
 * walks the table and expands compressed blocks. A lookup converts each path component once, then
 * compares it with the entries of one directory after another, starting at directory offset 0.
 * Table offsets are added in 64 bits, so sums of 32-bit fields cannot wrap past a bounds check.
 * Decompression runs the same token reader twice, first to measure and validate, then to write,
 * and the second pass relies on the checks of the first.
 */
#include "archive/archive_format.h"

#include <algorithm>
#include <cstring>

namespace kirari::archive {

namespace {

// The shift happens in int, and the cast drops the bits that left the byte: 0x81 by 3 gives 0x40C,
// cut to 0x0C.
std::uint8_t rotateLeft(std::uint8_t value, int count) {
    return static_cast<std::uint8_t>((value << count) | (value >> (8 - count)));
}

// The gap from 0xA0 to 0xDF is left out because Shift-JIS half-width katakana there are single
// bytes.
bool startsDoubleByte(std::uint8_t byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

}  // namespace

ArchiveKey deriveKey(std::optional<std::string_view> keyString) {
    ArchiveKey k;
    if (!keyString || keyString->empty()) {
        k.fill(0xAA);
    } else {
        std::string_view text = keyString->substr(0, k.size());
        // A short text repeats until the key is full: "abc" becomes "abcabcabcabc". The text is
        // not empty here, so the modulo is defined.
        for (std::size_t i = 0; i < k.size(); ++i) {
            k[i] = static_cast<std::uint8_t>(text[i % text.size()]);
        }
    }
    // Each byte has its own step and depends on no other byte. Changing one step changes the key
    // for every key string, and archives enciphered with the old result no longer open.
    k[0] = static_cast<std::uint8_t>(~k[0]);
    k[1] = rotateLeft(k[1], 4);
    k[2] ^= 0x8A;
    k[3] = static_cast<std::uint8_t>(~rotateLeft(k[3], 4));
    k[4] = static_cast<std::uint8_t>(~k[4]);
    k[5] ^= 0xAC;
    k[6] = static_cast<std::uint8_t>(~k[6]);
    k[7] = static_cast<std::uint8_t>(~rotateLeft(k[7], 5));  // right by 3
    k[8] = rotateLeft(k[8], 3);
    k[9] ^= 0x7F;
    k[10] = static_cast<std::uint8_t>(rotateLeft(k[10], 4) ^ 0xD6);
    k[11] ^= 0xCC;
    return k;
}

void decipher(std::span<std::uint8_t> bytes, std::uint64_t fileOffset, const ArchiveKey& key) {
    // Starting from the absolute offset lets any piece of the file be deciphered alone: offset 30
    // begins at key byte 6, just as if reading had started at 0.
    std::size_t keyIndex = static_cast<std::size_t>(fileOffset % key.size());
    for (std::uint8_t& byte : bytes) {
        byte ^= key[keyIndex];
        if (++keyIndex == key.size()) keyIndex = 0;
    }
}

std::string upperCaseName(std::string_view name) {
    std::string upper(name);
    for (std::size_t i = 0; i < upper.size(); ++i) {
        auto byte = static_cast<std::uint8_t>(upper[i]);
        if (startsDoubleByte(byte)) {
            // Skips the second byte, which may lie in the a-z range: 0x83 0x61 stays as it is. A
            // lead byte at the very end just ends the loop.
            ++i;
        } else if (byte >= 'a' && byte <= 'z') {
            upper[i] = static_cast<char>(byte - 'a' + 'A');
        }
    }
    return upper;
}

std::optional<ConvertedName> convertName(std::string_view name) {
    // This limit keeps the unit count within 16 bits: 262139 bytes give exactly 65535 units.
    if (name.size() > longestName) return std::nullopt;
    ConvertedName converted;
    std::string upper = upperCaseName(name);
    // Adding 4 before dividing leaves room for a zero even when the length is a multiple of 4: 4
    // bytes take 2 units, 5 bytes also 2, and an empty name 1.
    converted.units = static_cast<std::uint16_t>((upper.size() + 4) / 4);
    converted.upper.assign(converted.units * 4u, 0);
    std::memcpy(converted.upper.data(), upper.data(), upper.size());
    unsigned sum = 0;
    // Summed as unsigned bytes, since a signed char would subtract for bytes above 0x7F. "A.PNG"
    // gives 340; larger sums keep their low 16 bits.
    for (char c : upper) sum += static_cast<std::uint8_t>(c);
    converted.parity = static_cast<std::uint16_t>(sum);
    return converted;
}

// Only splits the fields; the caller judges the magic, version and offsets. The fixed span size
// guarantees that the last read, bytes 20 to 23, is inside.
ArchiveHeader parseHeader(std::span<const std::uint8_t, headerSize> bytes) {
    ArchiveHeader header;
    header.magic = readU16(bytes, 0);
    header.version = readU16(bytes, 2);
    header.tableSize = readU32(bytes, 4);
    header.dataStart = readU32(bytes, 8);
    header.tableOffset = readU32(bytes, 12);
    header.fileTableOffset = readU32(bytes, 16);
    header.directoryTableOffset = readU32(bytes, 20);
    return header;
}

// The offset counts from the directory table, not from the block. The first entry is likewise
// stored relative to the file table and becomes a block offset here.
std::optional<ArchiveTable::Directory> ArchiveTable::directoryAt(std::uint32_t offset) const {
    std::uint64_t at = std::uint64_t{header_.directoryTableOffset} + offset;
    if (at + directoryEntrySize > block_.size()) return std::nullopt;
    Directory directory;
    directory.count = readU32(block_, at + 8);
    directory.firstEntry = std::uint64_t{header_.fileTableOffset} + readU32(block_, at + 12);
    // Checked here once, so a count from a damaged table cannot run a scan
    // past the block.
    if (directory.firstEntry + std::uint64_t{directory.count} * fileEntrySize(header_.version) >
        block_.size()) {
        return std::nullopt;
    }
    return directory;
}

std::optional<FileEntry> ArchiveTable::entryAt(std::uint64_t at) const {
    std::size_t entrySize = fileEntrySize(header_.version);
    if (at + entrySize > block_.size()) return std::nullopt;
    std::uint32_t nameOffset = readU32(block_, at);
    if (std::uint64_t{nameOffset} + 4 > block_.size()) return std::nullopt;
    std::size_t units = readU16(block_, nameOffset);
    // The name record holds units, parity, the upper-cased name and then the original name, both
    // units * 4 bytes long. With nameOffset 100 and 2 units, the upper-cased name fills 104 to 111
    // and the original 112 to 119. Checking the end of the second therefore covers the first as
    // well.
    std::uint64_t original = std::uint64_t{nameOffset} + 4 + units * 4;
    if (original + units * 4 > block_.size()) return std::nullopt;
    auto begin = block_.begin() + static_cast<std::ptrdiff_t>(original);
    auto end = begin + static_cast<std::ptrdiff_t>(units * 4);
    auto zero = std::find(begin, end, 0);
    if (zero == end) return std::nullopt;  // a name must end with a zero byte

    FileEntry entry;
    entry.name.assign(begin, zero);
    entry.attributes = readU32(block_, at + 4);
    entry.dataOffset = readU32(block_, at + 32);
    entry.size = readU32(block_, at + 36);
    // Entries below version 2 are 40 bytes and have no such field; the mark makes them count as
    // stored.
    entry.compressedSize = header_.version >= 2 ? readU32(block_, at + 40) : storedMark;
    return entry;
}

// Called only for an entry that entryAt accepted, so the name is inside the block.
bool ArchiveTable::nameMatches(std::uint64_t entryOffset, const ConvertedName& name) const {
    std::uint32_t nameOffset = readU32(block_, entryOffset);
    // The two cheap comparisons come first, and equal units also ensure that memcmp reads no
    // further than the stored name.
    return readU16(block_, nameOffset) == name.units &&
           readU16(block_, nameOffset + 2) == name.parity &&
           std::memcmp(block_.data() + nameOffset + 4, name.upper.data(), name.upper.size()) == 0;
}

std::optional<FileEntry> ArchiveTable::findFile(std::span<const std::string> components) const {
    if (components.empty()) return std::nullopt;
    std::size_t entrySize = fileEntrySize(header_.version);
    auto directory = directoryAt(0);
    for (std::size_t i = 0; directory && i < components.size(); ++i) {
        bool last = i + 1 == components.size();
        auto name = convertName(components[i]);
        if (!name) return std::nullopt;
        std::optional<FileEntry> found;
        // The first match wins when names repeat.
        for (std::uint32_t k = 0; k < directory->count && !found; ++k) {
            std::uint64_t at = directory->firstEntry + std::uint64_t{k} * entrySize;
            auto entry = entryAt(at);
            // Every component but the last must be a directory and the last must be a file, so a
            // file and a directory of the same name do not hide each other. A damaged entry is
            // passed over and the scan goes on.
            if (entry && entry->isDirectory() != last && nameMatches(at, *name)) found = entry;
        }
        if (!found) return std::nullopt;
        if (last) return found;
        // A directory's dataOffset is its place in the directory table. If it is out of range, the
        // loop ends and nothing is found.
        directory = directoryAt(found->dataOffset);
    }
    return std::nullopt;
}

void ArchiveTable::listDirectory(std::uint32_t offset, const std::string& prefix, int depth,
                                 std::vector<std::uint32_t>& visited,
                                 std::vector<ListedFile>& out) const {
    constexpr int deepest = 64;
    // The visited list is shared by the whole walk and never shrinks, so a directory reachable by
    // two routes is listed under the first. The depth limit bounds the recursion for long chains
    // of distinct directories.
    if (depth > deepest || std::find(visited.begin(), visited.end(), offset) != visited.end())
        return;
    // Marked before its entries are read, so a directory that contains itself is stopped at once.
    visited.push_back(offset);
    auto directory = directoryAt(offset);
    if (!directory) return;
    std::size_t entrySize = fileEntrySize(header_.version);
    for (std::uint32_t k = 0; k < directory->count; ++k) {
        auto entry = entryAt(directory->firstEntry + std::uint64_t{k} * entrySize);
        if (!entry) continue;
        std::string path = prefix + entry->name;
        if (entry->isDirectory()) {
            listDirectory(entry->dataOffset, path + "/", depth + 1, visited, out);
        } else {
            out.push_back({path, *entry});
        }
    }
}

std::vector<ArchiveTable::ListedFile> ArchiveTable::listFiles() const {
    std::vector<ListedFile> files;
    std::vector<std::uint32_t> visited;
    listDirectory(0, "", 0, visited, files);
    return files;
}

namespace {

// One token of a block's stream: bytes taken as they are (a run of
// literals, or an escaped escape), or a match repeating earlier output.
struct Token {
    // Null for a match. Otherwise it points into the input block, which must outlive the token.
    const std::uint8_t* literal = nullptr;
    std::size_t literalSize = 0;
    std::size_t length = 0;  // of a match
    std::size_t distance = 0;
};

// Reads the tokens of a block's stream in order; every read checks the
// bytes are there.
class TokenReader {
public:
    TokenReader(const std::uint8_t* in, const std::uint8_t* end, std::uint8_t escape)
        : in_(in), end_(end), escape_(escape) {}

    // The next token; false at the end of the stream or on damage.
    bool next(Token& token) {
        token = Token{};
        if (in_ == end_) return false;
        if (*in_ != escape_) {
            // Everything up to the next escape byte is literal.
            auto* found = static_cast<const std::uint8_t*>(
                std::memchr(in_, escape_, static_cast<std::size_t>(end_ - in_)));
            const std::uint8_t* runEnd = found ? found : end_;
            token.literal = in_;
            token.literalSize = static_cast<std::size_t>(runEnd - in_);
            in_ = runEnd;
            return true;
        }
        if (end_ - in_ < 2) return fail();  // an escape with nothing after it
        std::uint8_t code = in_[1];
        if (code == escape_) {
            // Points at the first of the two equal bytes, so one escape byte is output.
            token.literal = in_;
            token.literalSize = 1;
            in_ += 2;
            return true;
        }
        in_ += 2;
        // A code equal to the escape already means a literal, so match codes from that value up
        // are stored one higher. With escape 5, a stored 10 becomes 9: length bits 1, no extra
        // length byte, selector 1.
        if (code > escape_) --code;
        std::size_t length = code >> 3;
        if (code & 4) {
            if (in_ == end_) return fail();
            // Five bits come from the code and eight from this byte, so the field reaches at most
            // 8191.
            length |= std::size_t{*in_++} << 5;
        }
        // Selectors 0 to 2 mean a distance of one to three bytes, low byte first; 3 has no
        // meaning.
        const int selector = code & 3;
        if (selector == 3) return fail();
        const auto fieldSize = static_cast<std::size_t>(selector + 1);
        if (static_cast<std::size_t>(end_ - in_) < fieldSize) return fail();
        std::size_t distance = 0;
        for (std::size_t i = 0; i < fieldSize; ++i) distance |= std::size_t{in_[i]} << (8 * i);
        in_ += fieldSize;
        // Stored values are biased by the smallest useful ones: a length field of 1 means 5 bytes,
        // and a distance field of 0 means the byte just written.
        token.length = length + 4;
        token.distance = distance + 1;
        return true;
    }
    // Needed after the loop, because next returns false both at a proper end and on damage.
    bool damaged() const { return damaged_; }

private:
    bool fail() {
        damaged_ = true;
        // Moving to the end makes every later call return false as well.
        in_ = end_;
        return false;
    }

    const std::uint8_t* in_;
    const std::uint8_t* end_;
    std::uint8_t escape_;
    bool damaged_ = false;
};

}  // namespace

std::optional<std::vector<std::uint8_t>> decompress(std::span<const std::uint8_t> block,
                                                    std::uint32_t expectedSize) {
    if (block.size() < compressedHeaderSize) return std::nullopt;
    std::uint32_t outputSize = readU32(block, 0);
    std::uint32_t blockSize = readU32(block, 4);
    // The stored block size includes the header and may be smaller than the span; bytes after it
    // are ignored.
    if (outputSize != expectedSize || blockSize < compressedHeaderSize ||
        blockSize > block.size()) {
        return std::nullopt;
    }
    const std::uint8_t escape = block[8];
    const std::uint8_t* const in = block.data() + compressedHeaderSize;
    const std::uint8_t* const inEnd = block.data() + blockSize;
    // The longest token (4 bytes) writes 8195 bytes; a larger claim is
    // damage, refused at once.
    constexpr std::uint64_t mostOutputPerByte = 2049;
    if (outputSize > std::uint64_t{blockSize - compressedHeaderSize} * mostOutputPerByte)
        return std::nullopt;

    // The tokens are walked once without writing, so the output is made
    // only as large as they really fill: a damaged entry that claims
    // gigabytes its stream does not hold is refused before anything is
    // taken for it.
    std::uint64_t produced = 0;
    TokenReader counter(in, inEnd, escape);
    for (Token token; counter.next(token);) {
        if (token.literal) {
            produced += token.literalSize;
        } else {
            // A distance equal to produced is still valid and reaches the first output byte.
            if (token.distance > produced) return std::nullopt;  // before the start
            produced += token.length;
        }
        if (produced > outputSize) return std::nullopt;
    }
    if (counter.damaged() || produced != outputSize) return std::nullopt;

    std::vector<std::uint8_t> output(outputSize);
    std::uint8_t* out = output.data();
    // The same bytes give the same tokens, so distances and total size need no second check here.
    // Any change to the counting loop must keep that true.
    TokenReader writer(in, inEnd, escape);
    for (Token token; writer.next(token);) {
        if (token.literal) {
            std::memcpy(out, token.literal, token.literalSize);
            out += token.literalSize;
            continue;
        }
        // An overlapping source repeats the last `distance` bytes; copying in
        // pieces no longer than the distance keeps each piece's source written.
        const std::uint8_t* from = out - token.distance;
        std::size_t length = token.length;
        if (token.distance == 1) {
            std::memset(out, *from, length);
            out += length;
        } else {
            while (length > 0) {
                // Both pointers advance together, so their gap stays the distance. After "abc", a
                // match of length 8 and distance 3 copies 3, 3 and 2 bytes, giving "abcabcab".
                std::size_t piece = std::min(length, token.distance);
                std::memcpy(out, from, piece);
                out += piece;
                from += piece;
                length -= piece;
            }
        }
    }
    return output;
}

}  // namespace kirari::archive
