/*
 * Tests the archive format from its smallest parts up to whole files. Keys, names and compressed
 * blocks are first compared with values worked out by hand; then archives built in memory are
 * opened and read back, and finally damaged ones must be refused. The cipher is an XOR, so the
 * same decipher call with the same key both removes and restores it, which the damage tests use to
 * edit plain bytes. The sample tree is shared by most archive tests, and several depend on its
 * order, sizes and contents.
 */
#include "archive/archive_format.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <numeric>
#include <random>

#include "archive/archive_reader.h"
#include "archive/archive_writer.h"
#include "temp_folder.h"

namespace kirari::archive {
namespace {

using Bytes = std::vector<std::uint8_t>;

// ---- Key

TEST(ArchiveKey, TransformsEachRepeatedByte) {
    // No key: twelve 0xAA. By hand: NOT AA = 55; AA rotated by 4 = AA;
    // AA^8A = 20; NOT AA = 55; 55; AA^AC = 06; 55; AA rotated right 3 = 55,
    // NOT = AA; AA rotated left 3 = 55; AA^7F = D5; AA^D6 = 7C; AA^CC = 66.
    EXPECT_EQ(deriveKey(std::nullopt),
              (ArchiveKey{0x55, 0xAA, 0x20, 0x55, 0x55, 0x06, 0x55, 0xAA, 0x55, 0xD5, 0x7C, 0x66}));
    // "A" = 41: rotated left 4 = 14 (k1), NOT 14 = EB (k3); rotated right 3
    // = 28, NOT = D7 (k7); rotated left 3 = 0A (k8); 14^D6 = C2 (k10).
    EXPECT_EQ(deriveKey("A"),
              (ArchiveKey{0xBE, 0x14, 0xCB, 0xEB, 0xBE, 0xED, 0xBE, 0xD7, 0x0A, 0x3E, 0xC2, 0x8D}));
    EXPECT_EQ(deriveKey(""), deriveKey(std::nullopt));
}

// The key is twelve bytes long: "abcde" fills it as "abcdeabcdeab", a thirteenth character is
// ignored, and the twelfth still counts.
TEST(ArchiveKey, RepeatsShortStringsAndCutsLongOnes) {
    EXPECT_EQ(deriveKey("abcde"), deriveKey("abcdeabcdeab"));
    EXPECT_EQ(deriveKey("abcdefghijklm"), deriveKey("abcdefghijkl"));
    EXPECT_NE(deriveKey("abcdefghijkl"), deriveKey("abcdefghijkm"));
}

// A stream may read from the middle of a file, so deciphering in pieces must equal deciphering at
// once. The second piece starts at 5 + 7 = 12, one past the last key byte, which also exercises
// the wrap.
TEST(ArchiveKey, DecipheringDependsOnlyOnTheAbsoluteOffset) {
    ArchiveKey key = deriveKey("q7k3lamp");
    Bytes whole(40);
    std::iota(whole.begin(), whole.end(), 0);
    Bytes pieces = whole;
    decipher(whole, 5, key);
    decipher(std::span(pieces).first(7), 5, key);
    decipher(std::span(pieces).subspan(7), 12, key);
    EXPECT_EQ(whole, pieces);
    // The buffer's first byte lies at offset 5, so key[5] applies and not key[0].
    EXPECT_EQ(whole[0], 0 ^ key[5]);
}

TEST(ArchiveNames, UpperCaseOnlyAsciiLettersAndKeepDoubleByteCharacters) {
    EXPECT_EQ(upperCaseName("bgm_01.ogg"), "BGM_01.OGG");
    // 0x83 0x61 is one Shift-JIS character: its second byte is not 'a'.
    EXPECT_EQ(upperCaseName("\x83\x61z"), "\x83\x61Z");
    auto name = convertName("ab");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->units, 1);  // (2 + 4) / 4
    // The parity is a sum over the upper-case bytes: 65 + 66 = 131.
    EXPECT_EQ(name->parity, 'A' + 'B');
    EXPECT_EQ(name->upper, (Bytes{'A', 'B', 0, 0}));
    // (4 + 4) / 4 = 2: four letters fill one unit, and the zero needs another.
    EXPECT_EQ(convertName("abcd")->units, 2);  // room for the terminating zero
}

// ---- Decompression

// Blocks written by hand: header (output size, block size, escape) + tokens.
Bytes block(std::uint32_t outputSize, std::uint8_t escape, const Bytes& tokens) {
    Bytes bytes;
    appendU32(bytes, outputSize);
    // The stored size counts the header as well, 4 + 4 + 1 = 9 bytes, so four token bytes give 13.
    appendU32(bytes, static_cast<std::uint32_t>(tokens.size() + compressedHeaderSize));
    bytes.push_back(escape);
    bytes.insert(bytes.end(), tokens.begin(), tokens.end());
    return bytes;
}

struct GoodBlock {
    const char* what;
    Bytes bytes;
    Bytes expected;
};

class DecompressGood : public testing::TestWithParam<GoodBlock> {};

TEST_P(DecompressGood, GivesTheExpectedBytes) {
    const GoodBlock& c = GetParam();
    // The size passed in stands for the one in the archive's file entry, which must agree with the
    // block's own.
    auto out = decompress(c.bytes, static_cast<std::uint32_t>(c.expected.size()));
    ASSERT_TRUE(out) << c.what;
    EXPECT_EQ(*out, c.expected) << c.what;
}

// A code's low two bits choose the distance's length (0 to 2 for one to three bytes), bit 2
// announces an extra length byte, and the upper five bits are the low part of the length, to which
// 4 is added. A code above the escape is stored one higher, so it cannot be mistaken for an
// escaped escape. A match may reach into its own output: at distance 1, one 'A' grows to eleven.
INSTANTIATE_TEST_SUITE_P(
    Tokens, DecompressGood,
    testing::Values(
        // Code 0x30: length (0x30 >> 3) + 4 = 10, one-byte distance 0 + 1.
        GoodBlock{"overlapping match", block(11, 0xF0, {'A', 0xF0, 0x30, 0x00}), Bytes(11, 'A')},
        // The same code above the escape 0x10 is stored one higher.
        GoodBlock{"code above the escape", block(11, 0x10, {'A', 0x10, 0x31, 0x00}),
                  Bytes(11, 'A')},
        GoodBlock{"escaped escape", block(3, 0xF0, {'a', 0xF0, 0xF0, 'b'}), Bytes{'a', 0xF0, 'b'}},
        // Code 4 with x = 3: length (0 | 3 << 5) + 4 = 100.
        GoodBlock{"extended length", block(101, 0xF0, {'B', 0xF0, 0x04, 0x03, 0x00}),
                  Bytes(101, 'B')},
        // Code 1: length 4, two-byte distance 0x0001 + 1 = 2: "xy" repeated.
        GoodBlock{"two-byte distance", block(6, 0xF0, {'x', 'y', 0xF0, 0x01, 0x01, 0x00}),
                  Bytes{'x', 'y', 'x', 'y', 'x', 'y'}},
        // Code 2: three-byte distance 0x000002 + 1 = 3.
        GoodBlock{"three-byte distance",
                  block(7, 0xF0, {'1', '2', '3', 0xF0, 0x02, 0x02, 0x00, 0x00}),
                  Bytes{'1', '2', '3', '1', '2', '3', '1'}},
        GoodBlock{"empty", block(0, 0xF0, {}), Bytes{}}));

struct BadBlock {
    const char* what;
    Bytes bytes;
    // Kept apart from the block, since some cases need an entry size that differs from the size in
    // the header.
    std::uint32_t expectedSize;
};

class DecompressBad : public testing::TestWithParam<BadBlock> {};

TEST_P(DecompressBad, IsRefused) {
    EXPECT_FALSE(decompress(GetParam().bytes, GetParam().expectedSize)) << GetParam().what;
}

// Overwrites the block size at offset 4, behind the output size, and leaves the tokens alone.
Bytes withBlockSize(Bytes bytes, std::uint32_t blockSize) {
    storeU32(bytes, 4, blockSize);
    return bytes;
}

// Some cases in numbers: "distance before the start" asks for distance 1 + 1 = 2 with one byte
// written. The match of ten after one literal makes 11 bytes, too many for a size of 3 and too few
// for 12. "block size past the data" claims 11 where header and token make 10, and 8 is below the
// 9 of the header alone.
INSTANTIATE_TEST_SUITE_P(
    Damage, DecompressBad,
    testing::Values(
        BadBlock{"distance selector 3", block(5, 0xF0, {'A', 0xF0, 0x03, 0x00}), 5},
        BadBlock{"distance before the start", block(6, 0xF0, {'A', 0xF0, 0x00, 0x01}), 6},
        BadBlock{"match as the first token", block(4, 0xF0, {0xF0, 0x00, 0x00}), 4},
        BadBlock{"cut after the escape", block(2, 0xF0, {'A', 0xF0}), 2},
        BadBlock{"cut before the length byte", block(9, 0xF0, {'A', 0xF0, 0x04}), 9},
        BadBlock{"cut inside the distance", block(6, 0xF0, {'A', 'B', 0xF0, 0x01, 0x01}), 6},
        BadBlock{"size not the entry's", block(11, 0xF0, {'A', 0xF0, 0x30, 0x00}), 12},
        BadBlock{"more output than the size", block(3, 0xF0, {'A', 0xF0, 0x30, 0x00}), 3},
        BadBlock{"less output than the size", block(12, 0xF0, {'A', 0xF0, 0x30, 0x00}), 12},
        BadBlock{"block size past the data", withBlockSize(block(1, 0xF0, {'A'}), 11), 1},
        BadBlock{"block size under its header", withBlockSize(block(0, 0xF0, {}), 8), 0},
        BadBlock{"header cut", Bytes{1, 0, 0, 0, 10}, 1},
        BadBlock{"size no token stream can reach", block(0xFFFFFFF0u, 0xF0, {'A'}), 0xFFFFFFF0u}));

// On Linux ru_maxrss is the highest resident size so far, in KiB. It does not fall when memory is
// freed, so a difference shows only growth beyond the earlier peak.
long peakMemoryKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A damaged size the format could reach from a block this long (2 GiB from
// 1.1 MB: under 2049 bytes a byte of stream) but its plain bytes do not
// fill is refused without taking the memory it claims.
TEST(Decompress, AClaimTheTokensDoNotFillTakesNoMemoryForIt) {
    constexpr std::uint32_t claim = 0x80000000u;
    // Plain literals give one byte each, so 1.1 million bytes come out of the 2 GiB claimed. The
    // claim itself is within what such a length could reach, so only decoding reveals the
    // shortfall.
    const Bytes damaged = block(claim, 0xF0, Bytes(1'100'000, 'A'));
    // Taken after the block is built, so that its own memory is not counted.
    const long before = peakMemoryKiB();
    EXPECT_FALSE(decompress(damaged, claim));
    EXPECT_LT(peakMemoryKiB() - before, 256 * 1024) << "KiB taken at the peak";
}

Bytes randomBytes(std::size_t size, unsigned seed) {
    // The generator's sequence is fixed by the C++ standard, so a seed gives the same bytes in
    // each run.
    std::mt19937 generator(seed);
    Bytes bytes(size);
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(generator());
    return bytes;
}

Bytes repetitiveText(std::size_t size) {
    std::string text;
    for (int line = 0; text.size() < size; ++line)
        text += "bgm" + std::to_string(line % 37) + ".ogg\tきらり\n";
    // The cut may fall inside a line or a multi-byte character; the text is used only as bytes.
    text.resize(size);
    return bytesOf(text);
}

TEST(Compress, RoundTripsAndShrinksWhatRepeats) {
    // Each byte value occurs three times, so whichever escape the compressor picks also turns up
    // as data and has to be escaped.
    Bytes allValues(256 * 3);
    for (std::size_t i = 0; i < allValues.size(); ++i) allValues[i] = static_cast<std::uint8_t>(i);
    Bytes farRepeat = randomBytes(70000, 1);  // a repeat 70000 back needs three distance bytes
    farRepeat.insert(farRepeat.end(), farRepeat.begin(), farRepeat.begin() + 5000);
    const Bytes inputs[] = {
        {},       {7}, Bytes(20000, 0), allValues, randomBytes(5000, 2), repetitiveText(100000),
        farRepeat};
    for (const Bytes& input : inputs) {
        Bytes packed = compress(input);
        auto unpacked = decompress(packed, static_cast<std::uint32_t>(input.size()));
        ASSERT_TRUE(unpacked) << input.size();
        EXPECT_EQ(*unpacked, input);
    }
    EXPECT_LT(compress(Bytes(20000, 0)).size(), 40u);
    EXPECT_LT(compress(repetitiveText(100000)).size(), 10000u);
    EXPECT_LT(compress(farRepeat).size(), 75100u);
}

// ---- Whole archives

std::vector<PackedFile> sampleTree() {
    // Tests count on these entries: random bytes stay stored while the text lists compress,
    // nerio.als has four bytes, and bgm.ogg and list.txt are used as tree[1] and tree[2]. Adding
    // or renaming a file also shifts the table order that fileEntryAt relies on.
    return {{"nerio.als", {1, 2, 3, 4}},
            {"game/bgm.ogg", randomBytes(3000, 3)},
            {"game/list.txt", repetitiveText(4000)},
            {"game/deep/Empty.png", {}},
            {"Title/logo.PNG", repetitiveText(700)}};
}

Bytes readAll(FileStream& stream) {
    // Asks for size() bytes from the current position, so the stream must not have been read from
    // yet.
    Bytes bytes(static_cast<std::size_t>(stream.size()));
    EXPECT_EQ(stream.read(bytes.data(), bytes.size()), bytes.size());
    return bytes;
}

std::shared_ptr<OpenArchive> openBytes(Bytes archive, std::optional<std::string_view> key) {
    // The archive takes over the stream with its bytes; the result is null when it does not open.
    return OpenArchive::open(std::make_unique<MemoryStream>(std::move(archive)), deriveKey(key));
}

std::vector<std::string> split(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // "game/bgm.ogg" gives "game" at the slash, then start is 5 and the rest becomes the last
    // part. Without a slash the whole path is the single part.
    for (std::size_t slash; (slash = path.find('/', start)) != std::string::npos;
         start = slash + 1) {
        parts.push_back(path.substr(start, slash - start));
    }
    parts.push_back(path.substr(start));
    return parts;
}

struct RoundTrip {
    std::uint16_t version;
    bool compressFiles;
    std::optional<std::string> key;
};

class ArchiveRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(ArchiveRoundTrip, EveryFileReadsBack) {
    const RoundTrip& c = GetParam();
    auto tree = sampleTree();
    auto archive = openBytes(buildArchive(tree, {c.version, c.key, c.compressFiles}), c.key);
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->table().header().version, c.version);
    auto listed = archive->table().listFiles();
    ASSERT_EQ(listed.size(), tree.size());
    bool anyCompressed = false;
    for (const auto& file : listed) anyCompressed |= file.entry.isCompressed();
    // Versions 0 and 1 store files plainly even when compression is asked for.
    EXPECT_EQ(anyCompressed, c.compressFiles && c.version >= 2);
    for (const auto& file : tree) {
        auto stream = archive->openFile(split(file.path));
        ASSERT_TRUE(stream) << file.path;
        EXPECT_EQ(readAll(*stream), file.bytes) << file.path;
    }
}

std::vector<RoundTrip> roundTrips() {
    // Four versions, two storage modes and five keys make 40 cases. The keys cover none at all, a
    // repeated one, one of exactly twelve characters and one that is cut.
    std::vector<RoundTrip> cases;
    const std::optional<std::string> keys[] = {std::nullopt, "k", "abcde", "q7k3lampq7k3",
                                               "q7k3lampq7k3X"};
    for (std::uint16_t version = 0; version <= 3; ++version) {
        for (bool compressFiles : {false, true}) {
            for (const auto& key : keys) cases.push_back({version, compressFiles, key});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(VersionsKeysAndStorage, ArchiveRoundTrip, testing::ValuesIn(roundTrips()));

TEST(ArchiveLookup, MatchesNamesWithoutRegardToCaseAndNeverADirectoryAsAFile) {
    auto archive = openBytes(buildArchive(sampleTree(), {}), std::nullopt);
    ASSERT_TRUE(archive);
    auto a = archive->openFile(split("GAME/LIST.TXT"));
    auto b = archive->openFile(split("game/List.txt"));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(readAll(*a), readAll(*b));
    // A path must end at a file, and each part before the last must be a folder.
    EXPECT_FALSE(archive->openFile(split("game/deep")));
    EXPECT_FALSE(archive->openFile(split("nerio.als/x")));
    EXPECT_FALSE(archive->openFile(split("game/missing.txt")));
    EXPECT_TRUE(archive->openFile(split("title/logo.png")));
}

// A name's length is kept in 16-bit units of 4 bytes with room for its
// zero, so 65535 * 4 - 1 bytes is the longest; one byte more would wrap the
// count. Longer names are simply not found, wherever they are in the path.
TEST(ArchiveLookup, NamesUpToTheLongestAreFoundAndLongerOnesRefused) {
    // (262139 + 4) / 4 rounds down to 65535, the largest count 16 bits hold.
    constexpr std::size_t longest = 0xFFFF * 4 - 1;
    const std::string name(longest, 'n');
    auto archive =
        openBytes(buildArchive({{"game/" + name, bytesOf("long")}, {"x", {1}}}, {}), std::nullopt);
    ASSERT_TRUE(archive);
    auto found = archive->openFile(std::vector<std::string>{"GAME", name});
    ASSERT_TRUE(found);
    EXPECT_EQ(readAll(*found), bytesOf("long"));

    // Five bytes more wrap the count to 1 (the count of "x"), one more to 0.
    for (std::size_t length : {longest + 5, longest + 1}) {
        const std::string tooLong(length, 'n');
        EXPECT_FALSE(archive->openFile(std::vector<std::string>{"game", tooLong})) << length;
        EXPECT_FALSE(archive->openFile(std::vector<std::string>{tooLong})) << length;
        EXPECT_FALSE(archive->openFile(std::vector<std::string>{tooLong, "x"})) << length;
    }
    EXPECT_TRUE(archive->openFile(std::vector<std::string>{"x"}));
}

TEST(ArchiveLookup, WrongKeyDoesNotOpen) {
    EXPECT_FALSE(openBytes(buildArchive(sampleTree(), {2, "right", true}), "wrong"));
}

// An archive enciphered with all key bytes 0xFF opens whatever the key
// string, and its stored files read with 0xFF too.
TEST(ArchiveLookup, FallsBackToTheAllOnesKey) {
    auto tree = sampleTree();
    Bytes archive = buildArchive(tree, {1, std::nullopt, false});
    // Applying the key a second time leaves plain bytes, which the next line enciphers with the
    // fallback key.
    decipher(archive, 0, deriveKey(std::nullopt));
    decipher(archive, 0, fallbackKey);
    auto opened = openBytes(archive, "q7k3lamp");
    ASSERT_TRUE(opened);
    // The archive keeps the key that worked, and file data is deciphered with it, not with the one
    // passed in.
    EXPECT_EQ(opened->key(), fallbackKey);
    auto stream = opened->openFile(split("game/bgm.ogg"));
    ASSERT_TRUE(stream);
    EXPECT_EQ(readAll(*stream), tree[1].bytes);
}

// Counts what is read from the archive file.
class CountingStream : public MemoryStream {
public:
    // Holds only a reference to the counter, so the counter must outlive the archive that owns
    // this stream.
    CountingStream(Bytes bytes, std::size_t& count)
        : MemoryStream(std::move(bytes)), count_(count) {}
    std::size_t readAt(std::int64_t offset, void* buffer, std::size_t size) const override {
        std::size_t got = MemoryStream::readAt(offset, buffer, size);
        // Adds what was delivered, not what was asked for, so a read cut short by the end counts
        // correctly.
        count_ += got;
        return got;
    }

private:
    std::size_t& count_;
};

TEST(ArchiveStream, StoredFilesAreReadOnDemandCompressedOnesWholeAtOpen) {
    std::size_t bytesRead = 0;
    auto tree = sampleTree();
    auto archive = OpenArchive::open(
        std::make_unique<CountingStream>(buildArchive(tree, {2, "key", true}), bytesRead),
        deriveKey("key"));
    ASSERT_TRUE(archive);
    auto listed = archive->table().listFiles();
    // The path must be one of the listed files, since the search result is used without a check.
    auto entryOf = [&](const std::string& path) {
        return std::find_if(listed.begin(), listed.end(),
                            [&](const auto& f) { return f.path == path; })
            ->entry;
    };
    ASSERT_FALSE(entryOf("game/bgm.ogg").isCompressed());  // random bytes do not shrink
    ASSERT_TRUE(entryOf("game/list.txt").isCompressed());

    // Opening the archive has already read its header and table, so the count starts again here.
    bytesRead = 0;
    auto stored = archive->openFile(split("game/bgm.ogg"));
    EXPECT_EQ(bytesRead, 0u);
    Bytes part(100);
    EXPECT_EQ(stored->read(part.data(), part.size()), 100u);
    EXPECT_EQ(bytesRead, 100u);

    bytesRead = 0;
    auto compressed = archive->openFile(split("game/list.txt"));
    EXPECT_EQ(bytesRead, entryOf("game/list.txt").compressedSize);
    EXPECT_EQ(readAll(*compressed), tree[2].bytes);
    // Unchanged after the full read: the contents now come from memory.
    EXPECT_EQ(bytesRead, entryOf("game/list.txt").compressedSize);
}

TEST(ArchiveStream, ShortFileReadPastTheEnd) {
    auto archive = openBytes(buildArchive(sampleTree(), {}), std::nullopt);
    auto stream = archive->openFile(split("nerio.als"));
    ASSERT_TRUE(stream);
    Bytes buffer(10, 0xEE);
    EXPECT_EQ(stream->read(buffer.data(), 10), 4u);
    // The fifth byte keeps its filler, which shows that a short read writes nothing beyond what it
    // returns.
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 5), (Bytes{1, 2, 3, 4, 0xEE}));
    EXPECT_TRUE(stream->atEnd());
    EXPECT_EQ(stream->read(buffer.data(), 10), 0u);
    EXPECT_TRUE(stream->seek(2));
    EXPECT_FALSE(stream->atEnd());
    EXPECT_EQ(stream->read(buffer.data(), 10), 2u);
    EXPECT_EQ(buffer[0], 3);
    // Position 5 lies past the four bytes, so the seek fails and leaves the position where the
    // last read ended.
    EXPECT_FALSE(stream->seek(5));
    EXPECT_EQ(stream->tell(), 4);
}

// ---- Damaged archives: each mutation works on the deciphered bytes of a
// good version-2 archive (key of bytes 0xAA) and must give a clean refusal.

struct Damage {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture; what they need they
    // read from the bytes.
    void (*apply)(Bytes& plain);
    const char* path;  // the file that must then fail to open, or nullptr: the archive itself fails
};

Bytes plainArchive() {
    Bytes archive = buildArchive(sampleTree(), {2, std::nullopt, true});
    decipher(archive, 0, deriveKey(std::nullopt));
    return archive;
}

ArchiveHeader headerOf(const Bytes& plain) {
    // Needs at least headerSize bytes, so call it before a mutation shortens the archive.
    return parseHeader(std::span(plain).first<headerSize>());
}

// File entries of the sample tree, in table order: 0 the root; the root's
// folders Title (1) and game (2) (by byte value), then nerio.als (3);
// Title's logo.PNG (4); game's deep (5), bgm.ogg (6) and list.txt (7).
std::size_t fileEntryAt(const Bytes& plain, int index) {
    // The file table's offset counts from the start of the tables, not of the file. Within a
    // version-2 entry the mutations below use +0 for the name's offset, +32 for the data's offset
    // (for a folder, its directory entry), +36 for the size and +40 for the compressed size.
    ArchiveHeader header = headerOf(plain);
    return header.tableOffset + header.fileTableOffset +
           static_cast<std::size_t>(index) * fileEntrySize(2);
}

void setU32(Bytes& plain, std::size_t at, std::uint32_t value) {
    storeU32(plain, at, value);
}

class DamagedArchive : public testing::TestWithParam<Damage> {};

TEST_P(DamagedArchive, FailsCleanly) {
    const Damage& c = GetParam();
    Bytes plain = plainArchive();
    if (c.path) {
        // Shows first that the file opens in the undamaged archive, so a later refusal comes from
        // the mutation and not from a mistyped path.
        Bytes good = plain;
        decipher(good, 0, deriveKey(std::nullopt));
        ASSERT_TRUE(openBytes(good, std::nullopt)->openFile(split(c.path)))
            << "undamaged " << c.what;
    }
    c.apply(plain);
    // The mutation worked on plain bytes; enciphering them again gives what openBytes expects.
    decipher(plain, 0, deriveKey(std::nullopt));
    auto archive = openBytes(plain, std::nullopt);
    if (!c.path) {
        EXPECT_FALSE(archive) << c.what;
        return;
    }
    ASSERT_TRUE(archive) << c.what;
    archive->table().listFiles();  // must end, whatever the table says
    EXPECT_FALSE(archive->openFile(split(c.path))) << c.what;
}

// Damage to the header or to the extent of the tables must stop the archive from opening, while a
// bad entry may only make its own file fail. The tables stand at the end, so dropping three bytes
// cuts them. Pointing game's entry at directory offset 0 makes the root its own descendant, a loop
// the listing has to leave. In the last case the entry says 3999 while the block still says 4000.
INSTANTIATE_TEST_SUITE_P(
    Mutations, DamagedArchive,
    testing::Values(
        Damage{"header cut", [](Bytes& p) { p.resize(20); }, nullptr},
        Damage{"table cut", [](Bytes& p) { p.resize(p.size() - 3); }, nullptr},
        Damage{"version 4", [](Bytes& p) { p[2] = 4; }, nullptr},
        Damage{"table size past the end", [](Bytes& p) { setU32(p, 4, 0xFFFFFF00u); }, nullptr},
        Damage{"bad magic", [](Bytes& p) { p[0] = 'Z'; }, nullptr},
        Damage{"root count beyond the table",
               [](Bytes& p) {
                   // The root is the first directory entry, and its file count stands 8 bytes in.
                   ArchiveHeader h = headerOf(p);
                   setU32(p, h.tableOffset + h.directoryTableOffset + 8, 0x10000000u);
               },
               "nerio.als"},
        Damage{"folder entry pointing back at the root",
               [](Bytes& p) { setU32(p, fileEntryAt(p, 2) + 32, 0); },  // game -> root
               "game/list.txt"},
        Damage{"folder entry past the directory table",
               [](Bytes& p) { setU32(p, fileEntryAt(p, 2) + 32, 0xFFFFFFF0u); }, "game/list.txt"},
        Damage{"name offset past the table",
               [](Bytes& p) { setU32(p, fileEntryAt(p, 3), 0xFFFFFFF0u); }, "nerio.als"},
        Damage{"name without its terminating zero",
               [](Bytes& p) {
                   // nerio.als: 9 characters, 3 units; fill the kept-case copy.
                   std::size_t name = headerOf(p).tableOffset + readU32(p, fileEntryAt(p, 3));
                   // Four bytes precede the name, then come the upper-case copy and the kept-case
                   // copy, 3 * 4 = 12 bytes each. Overwriting the whole second copy also removes
                   // its closing zero.
                   for (std::size_t i = 0; i < 12; ++i) p[name + 4 + 12 + i] = 'x';
               },
               "nerio.als"},
        Damage{"data past the end of the file",
               [](Bytes& p) { setU32(p, fileEntryAt(p, 3) + 32, 0x7FFFFFFFu); }, "nerio.als"},
        Damage{"size past the end of the file",
               [](Bytes& p) { setU32(p, fileEntryAt(p, 3) + 36, 0x7FFFFFFFu); }, "nerio.als"},
        Damage{"compressed size past the end",
               [](Bytes& p) { setU32(p, fileEntryAt(p, 7) + 40, 0x7FFFFFFFu); }, "game/list.txt"},
        Damage{"decompressed size not the entry's",
               [](Bytes& p) { setU32(p, fileEntryAt(p, 7) + 36, 3999); }, "game/list.txt"}));

}  // namespace
}  // namespace kirari::archive
