/*
 * Packs a list of files into one archive and can write it over an existing one. packFolder reads a
 * folder tree into memory and hands it to buildArchive, which groups the paths into folders, works
 * out table offsets, then fills the name, file, directory and data sections and joins them behind
 * a header. File contents may pass through an escape-byte compressor that finds repeats through
 * hash chains. The offset pass and the writing pass must walk folders and entries in the same
 * order, since entries refer to one another by byte offset.
 */
#include "archive/archive_writer.h"

#include <algorithm>

#include "archive/archive_format.h"
#include "platform/replace_file.h"
#include "platform/whole_file.h"

namespace kirari::archive {

namespace {

constexpr std::size_t minimumMatch = 4;
constexpr std::size_t longestMatch = 8191 + minimumMatch;  // 13 length bits
// A distance is stored less one in at most three bytes, so 2^24 itself still fits, as 0xFFFFFF.
constexpr std::size_t farthestDistance = std::size_t{1} << 24;
constexpr int chainDepth = 48;
constexpr int hashBits = 16;

// Reads four bytes at p, so the caller must know that they exist. Different words can share a
// hash, so a hit is only a candidate.
std::uint32_t hashAt(const std::uint8_t* p) {
    std::uint32_t word =
        static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
        (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    return (word * 2654435761u) >> (32 - hashBits);
}

// Bytes a match costs in the token stream.
std::size_t matchCost(std::size_t length, std::size_t distance) {
    // The bounds mirror writeMatch, which stores distance - 1: 256 still fits in one byte, 257
    // needs two. Length 40 at distance 300 costs 2 + 1 + 2 = 5 bytes. A length below minimumMatch
    // would wrap the subtraction, so run tests for that first.
    std::size_t field = distance <= 0x100 ? 1 : distance <= 0x10000 ? 2 : 3;
    return 2 + (length - minimumMatch > 31 ? 1 : 0) + field;
}

// Good for one run, which moves the output out. data_ is a view, so the bytes must outlive the
// object. head_ holds the latest position for each hash, previous_ leads to the next older one,
// and -1 ends a chain.
class Compressor {
public:
    explicit Compressor(std::span<const std::uint8_t> data)
        : data_(data), head_(std::size_t{1} << hashBits, -1), previous_(data.size(), -1) {}

    // Greedy: takes the longest match found at each position or copies one byte. For eight bytes
    // 'a' the escape is 0; the first 'a' is copied, then length 7 at distance 1 becomes 00 19 00,
    // so the block has 9 + 4 = 13 bytes. Empty input gives the bare header.
    std::vector<std::uint8_t> run() {
        std::array<std::size_t, 256> counts{};
        for (std::uint8_t byte : data_) ++counts[byte];
        escape_ = static_cast<std::uint8_t>(std::min_element(counts.begin(), counts.end()) -
                                            counts.begin());

        out_.reserve(compressedHeaderSize + data_.size() + data_.size() / 64);
        appendU32(out_, static_cast<std::uint32_t>(data_.size()));
        appendU32(out_, 0);  // the block size, filled in at the end
        out_.push_back(escape_);
        std::size_t i = 0;
        while (i < data_.size()) {
            auto [length, distance] = longestMatchAt(i);
            // A match has to save bytes: four bytes at distance 256 cost 3 and are taken, at
            // distance 257 they cost 4 and are copied.
            if (length >= minimumMatch && length > matchCost(length, distance)) {
                writeMatch(length, distance);
                // Positions inside the match are remembered too, so a later match can start in its
                // middle.
                for (std::size_t end = i + length; i < end; ++i) remember(i);
            } else {
                out_.push_back(data_[i]);
                if (data_[i] == escape_) out_.push_back(escape_);
                remember(i);
                ++i;
            }
        }
        storeU32(out_, 4, static_cast<std::uint32_t>(out_.size()));
        return std::move(out_);
    }

private:
    void remember(std::size_t i) {
        if (i + minimumMatch > data_.size()) return;
        std::uint32_t hash = hashAt(data_.data() + i);
        // The old head is saved before it is overwritten, or the chain would lose its older
        // positions.
        previous_[i] = head_[hash];
        head_[hash] = static_cast<std::int32_t>(i);
    }

    // run calls this before remember(i), so the distance is at least 1. The comparison may run
    // past i, which lets a run of equal bytes match itself at distance 1; decoding that needs a
    // forward copy byte by byte.
    std::pair<std::size_t, std::size_t> longestMatchAt(std::size_t i) const {
        std::size_t bestLength = 0, bestDistance = 0;
        if (i + minimumMatch > data_.size()) return {0, 0};
        std::size_t limit = std::min(longestMatch, data_.size() - i);
        std::int32_t candidate = head_[hashAt(data_.data() + i)];
        for (int depth = 0; candidate >= 0 && depth < chainDepth; ++depth) {
            auto j = static_cast<std::size_t>(candidate);
            // Chains lead from newer to older positions, so the rest would be farther still.
            if (i - j > farthestDistance) break;
            // A longer match must agree at this index, so one comparison rejects a candidate that
            // cannot win. The index stays in range because the search stops once bestLength
            // reaches limit.
            if (data_[j + bestLength] == data_[i + bestLength]) {
                std::size_t length = 0;
                while (length < limit && data_[j + length] == data_[i + length]) ++length;
                if (length > bestLength) {
                    bestLength = length;
                    bestDistance = i - j;
                    if (length == limit) break;
                }
            }
            candidate = previous_[j];
        }
        return {bestLength, bestDistance};
    }

    // Length 40 at distance 300 gives lengthField 36 and field 299: the code is 4 * 8 + 4 + 1 =
    // 37, then come 36 >> 5 = 1 and the distance bytes 2B 01, low byte first.
    void writeMatch(std::size_t length, std::size_t distance) {
        std::size_t lengthField = length - minimumMatch;
        std::size_t field = distance - 1;
        int selector = field < 0x100 ? 0 : field < 0x10000 ? 1 : 2;
        int code =
            static_cast<int>((lengthField & 31) << 3) | (lengthField > 31 ? 4 : 0) | selector;
        // The escape byte's own value is skipped, so a code never reads as
        // an escaped escape.
        out_.push_back(escape_);
        // The largest code is 248 + 4 + 2 = 254, so adding one still fits in a byte.
        out_.push_back(static_cast<std::uint8_t>(code >= escape_ ? code + 1 : code));
        if (lengthField > 31) out_.push_back(static_cast<std::uint8_t>(lengthField >> 5));
        for (int k = 0; k <= selector; ++k)
            out_.push_back(static_cast<std::uint8_t>(field >> (8 * k)));
    }

    std::span<const std::uint8_t> data_;
    std::vector<std::int32_t> head_;
    std::vector<std::int32_t> previous_;
    std::vector<std::uint8_t> out_;
    std::uint8_t escape_ = 0;
};

// Folders refer to one another by index, so growing their vector breaks no link. The root is index
// 0.
struct Folder {
    std::string name;
    std::size_t parent = 0;
    // Table order: the subfolders by name, then the files by name.
    std::vector<std::pair<std::string, std::size_t>> subfolders;  // index into folders
    std::vector<std::pair<std::string, std::size_t>> files;       // index into the packed files
};

// Starting from the bare root, "a/b/c.txt" makes folder 1 for a and folder 2 for b with parent 1,
// and puts c.txt into folder 2. A path without a slash goes into the root.
std::vector<Folder> foldersOf(const std::vector<PackedFile>& files) {
    std::vector<Folder> folders(1);
    for (std::size_t f = 0; f < files.size(); ++f) {
        std::size_t current = 0;
        std::string_view path = files[f].path;
        for (std::size_t slash; (slash = path.find('/')) != std::string_view::npos;
             path.remove_prefix(slash + 1)) {
            std::string name(path.substr(0, slash));
            auto& subfolders = folders[current].subfolders;
            auto it = std::find_if(subfolders.begin(), subfolders.end(),
                                   [&](const auto& item) { return item.first == name; });
            if (it != subfolders.end()) {
                current = it->second;
            } else {
                // This has to come before the push_back, which may reallocate folders and leave
                // the subfolders reference dangling. folders.size() is still the index the new
                // folder will get.
                subfolders.emplace_back(name, folders.size());
                folders.push_back({name, current, {}, {}});
                current = folders.size() - 1;
            }
        }
        folders[current].files.emplace_back(std::string(path), f);
    }
    for (Folder& folder : folders) {
        std::sort(folder.subfolders.begin(), folder.subfolders.end());
        std::sort(folder.files.begin(), folder.files.end());
    }
    return folders;
}

}  // namespace

std::vector<std::uint8_t> compress(std::span<const std::uint8_t> data) {
    return Compressor(data).run();
}

std::vector<std::uint8_t> buildArchive(const std::vector<PackedFile>& files,
                                       const PackOptions& options) {
    const std::size_t entrySize = fileEntrySize(options.version);
    const bool mayCompress = options.compressFiles && options.version >= 2;
    std::vector<Folder> folders = foldersOf(files);

    // Folders in breadth-first order: a folder's directory entry sits at its
    // place in this order, and its entries follow one another in the file
    // table (after the root's own entry at 0).
    std::vector<std::size_t> order{0};
    // order grows while it is walked, so the loop goes by index rather than by iterator.
    for (std::size_t k = 0; k < order.size(); ++k) {
        for (const auto& sub : folders[order[k]].subfolders) order.push_back(sub.second);
    }
    std::vector<std::uint32_t> directoryOffset(folders.size()), ownEntry(folders.size()),
        firstEntry(folders.size());
    // Offsets are in bytes. With entry size E, a root holding folder a and file x puts a at E and
    // x at 2E, and the entries of a start at 3E. The root's ownEntry keeps its initial 0.
    std::uint32_t nextEntry = static_cast<std::uint32_t>(entrySize);
    for (std::size_t k = 0; k < order.size(); ++k) {
        const Folder& folder = folders[order[k]];
        directoryOffset[order[k]] = static_cast<std::uint32_t>(k * directoryEntrySize);
        firstEntry[order[k]] = nextEntry;
        for (std::size_t s = 0; s < folder.subfolders.size(); ++s) {
            ownEntry[folder.subfolders[s].second] =
                nextEntry + static_cast<std::uint32_t>(s * entrySize);
        }
        nextEntry += static_cast<std::uint32_t>((folder.subfolders.size() + folder.files.size()) *
                                                entrySize);
    }

    std::vector<std::uint8_t> names, fileTable, directoryTable, data;
    // Returns where the record starts in names. The original spelling is padded with zeros to the
    // length of the converted one, which must therefore not be shorter.
    auto addName = [&names](std::string_view name) {
        auto offset = static_cast<std::uint32_t>(names.size());
        // Names from a folder are far shorter; a longer one throws rather
        // than writing a table that cannot be read.
        ConvertedName converted = convertName(name).value();
        appendU16(names, converted.units);
        appendU16(names, converted.parity);
        names.insert(names.end(), converted.upper.begin(), converted.upper.end());
        std::vector<std::uint8_t> kept(converted.upper.size(), 0);
        std::copy(name.begin(), name.end(), kept.begin());
        names.insert(names.end(), kept.begin(), kept.end());
        return offset;
    };
    auto addEntry = [&](std::string_view name, std::uint32_t attributes, std::uint32_t dataOffset,
                        std::uint32_t size, std::uint32_t compressedSize) {
        appendU32(fileTable, addName(name));
        appendU32(fileTable, attributes);
        fileTable.insert(fileTable.end(), 24, 0);  // file times, unused
        appendU32(fileTable, dataOffset);
        appendU32(fileTable, size);
        if (options.version >= 2) appendU32(fileTable, compressedSize);
    };

    addEntry("", directoryAttribute, 0, 0, storedMark);
    // Here k is a folder's index, not its place in order as in the loops above. Subfolders go
    // before files, as the offsets assume.
    for (std::size_t k : order) {
        const Folder& folder = folders[k];
        for (const auto& [name, index] : folder.subfolders) {
            addEntry(name, directoryAttribute, directoryOffset[index], 0, storedMark);
        }
        for (const auto& [name, index] : folder.files) {
            const auto& bytes = files[index].bytes;
            auto dataOffset = static_cast<std::uint32_t>(data.size());
            auto size = static_cast<std::uint32_t>(bytes.size());
            std::vector<std::uint8_t> block;
            if (mayCompress) block = compress(bytes);
            // compress returns at least its header, so an empty block means it was not tried.
            // Fourteen equal bytes shrink to 13 and stay compressed; eight would grow to 13 and
            // are stored, as is an empty file.
            if (!block.empty() && block.size() < bytes.size()) {
                data.insert(data.end(), block.begin(), block.end());
                addEntry(name, 0, dataOffset, size, static_cast<std::uint32_t>(block.size()));
            } else {
                data.insert(data.end(), bytes.begin(), bytes.end());
                addEntry(name, 0, dataOffset, size, storedMark);
            }
        }
        appendU32(directoryTable, ownEntry[k]);
        appendU32(directoryTable, k == 0 ? noParent : directoryOffset[folder.parent]);
        appendU32(directoryTable,
                  static_cast<std::uint32_t>(folder.subfolders.size() + folder.files.size()));
        appendU32(directoryTable, firstEntry[k]);
    }

    std::vector<std::uint8_t> archive;
    // These fields take 24 bytes, which headerSize has to match. The data and table starts count
    // from the beginning of the archive, the last two offsets from the start of the names: 100
    // bytes of names and 200 of file entries give 100 and 300.
    appendU16(archive, archiveMagic);
    appendU16(archive, options.version);
    appendU32(archive,
              static_cast<std::uint32_t>(names.size() + fileTable.size() + directoryTable.size()));
    appendU32(archive, static_cast<std::uint32_t>(headerSize));
    appendU32(archive, static_cast<std::uint32_t>(headerSize + data.size()));
    appendU32(archive, static_cast<std::uint32_t>(names.size()));
    appendU32(archive, static_cast<std::uint32_t>(names.size() + fileTable.size()));
    for (const auto* part : {&data, &names, &fileTable, &directoryTable}) {
        archive.insert(archive.end(), part->begin(), part->end());
    }
    decipher(archive, 0, deriveKey(options.keyString));
    return archive;
}

bool packFolder(const std::filesystem::path& folder, const std::filesystem::path& archivePath,
                const PackOptions& options, std::string& failure) {
    std::error_code error;
    std::vector<PackedFile> files;
    for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        // Directories are not recorded themselves, so one with no files under it leaves no entry
        // in the archive.
        if (!it->is_regular_file()) continue;
        auto bytes = readWholeFile(it->path());
        if (!bytes) {
            failure = "cannot read " + it->path().string();
            return false;
        }
        files.push_back(
            {it->path().lexically_relative(folder).generic_string(), std::move(*bytes)});
    }
    if (error) {
        failure = "cannot read " + folder.string() + ": " + error.message();
        return false;
    }
    std::sort(files.begin(), files.end(),
              [](const auto& a, const auto& b) { return a.path < b.path; });
    // The archive is complete in memory before replaceFile is called, so an exception from a name
    // that is too long leaves the old file untouched.
    return replaceFile(archivePath, buildArchive(files, options), failure);
}

}  // namespace kirari::archive
