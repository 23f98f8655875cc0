/*
 * Exercises how a path is turned into a lookup in an archive or on disk. The fixture packs
 * archives into a temporary folder under one key and reads them back by absolute path through a
 * shared ArchiveFileAccess. An archive covers a path when its name without the extension is a
 * leading folder of that path; the rest of the path is the name looked up inside. Later reads in a
 * test can depend on earlier ones, since the last archive found is remembered.
 */
#include "archive/archive_file_access.h"

#include <gtest/gtest.h>

#include "archive/archive_writer.h"
#include "build_settings.h"
#include "platform/recording_platform.h"
#include "shell/shell.h"
#include "temp_folder.h"

namespace kirari {
namespace {

using Bytes = std::vector<std::uint8_t>;
using archive::PackedFile;

TEST(CanonicalPath, MakesPathsAbsoluteAndDropsDotSegments) {
    using Parts = std::vector<std::string>;
    // The dot vanishes and ".." takes back the "res" before it, so "res" appears once; the
    // relative path is hung under "/game".
    EXPECT_EQ(canonicalPath("data/./res/../res/x.png", "/game"),
              (Parts{"game", "data", "res", "x.png"}));
    // Backslashes separate parts too, a doubled slash leaves no empty part, and "Game" keeps its
    // case.
    EXPECT_EQ(canonicalPath("data\\res//Game\\x.png", "/g"),
              (Parts{"g", "data", "res", "Game", "x.png"}));
    EXPECT_EQ(canonicalPath("/a/b", "/ignored"), (Parts{"a", "b"}));
    EXPECT_EQ(canonicalPath("//a/b", "/ignored"), (Parts{"a", "b"}));
    EXPECT_EQ(canonicalPath("../../../x", "/one"), (Parts{"x"}));  // never above the root
}

// A game folder with the plain tree and archives beside it, reached by
// absolute paths.
class ArchiveFileAccessTest : public testing::Test {
protected:
    void SetUp() override {
        files.setArchiveAccess(true);
        files.setExtension("am");
        files.setKeyString("q7k3lamp");
    }
    void pack(const std::string& archive, const std::vector<PackedFile>& content) {
        // Version 2, the key, compression allowed. The key must match the one in SetUp, or the
        // archives do not open.
        writeBytes(folder / archive, archive::buildArchive(content, {2, "q7k3lamp", true}));
    }
    std::optional<Bytes> read(const std::string& relative) {
        return files.readWhole(folder / relative);
    }

    // Declared before files, so destroyed after it: what files still holds goes first.
    TempFolder folder;
    ArchiveFileAccess files;
};

// Both archives cover the path, data.am as "res/x.png" and data/res.am as "x.png".
TEST_F(ArchiveFileAccessTest, TheShortestCoveringArchiveWins) {
    pack("data.am", {{"res/x.png", bytesOf("outer")}});
    pack("data/res.am", {{"x.png", bytesOf("inner")}});
    EXPECT_EQ(read("data/res/x.png"), bytesOf("outer"));
}

TEST_F(ArchiveFileAccessTest, ACoveringArchiveWithoutTheFileDoesNotFallBackToDisk) {
    pack("data/res.am", {{"game/other.ogg", bytesOf("x")}});
    writeBytes(folder / "data/res/game/bgm.ogg", bytesOf("plain"));
    writeBytes(folder / "data/plain.txt", bytesOf("plain"));
    EXPECT_FALSE(files.open(folder / "data/res/game/bgm.ogg"));
    EXPECT_EQ(read("data/plain.txt"), bytesOf("plain"));  // not under the archive
}

TEST_F(ArchiveFileAccessTest, WithoutArchivesOrWithAccessOffPlainFilesAreRead) {
    writeBytes(folder / "data/res/a.txt", bytesOf("plain"));
    EXPECT_EQ(read("data/res/a.txt"), bytesOf("plain"));
    // The path was read from disk a moment ago; the new archive must still be found, so a search
    // without a result may not be remembered.
    pack("data/res.am", {{"a.txt", bytesOf("packed")}});
    EXPECT_EQ(read("data/res/a.txt"), bytesOf("packed"));
    files.setArchiveAccess(false);
    EXPECT_EQ(read("data/res/a.txt"), bytesOf("plain"));
    EXPECT_FALSE(read("data/res/missing.txt"));
}

TEST_F(ArchiveFileAccessTest, NamesInsideMatchWithoutRegardToCaseAndDotSegmentsResolve) {
    pack("data/res.am", {{"game/BGM.ogg", bytesOf("music")}});
    EXPECT_EQ(read("data/res/Game/BGM.ogg"), bytesOf("music"));
    EXPECT_EQ(read("data/res/GAME/bgm.OGG"), bytesOf("music"));
    EXPECT_EQ(read("data/./res/../res/game/bgm.ogg"), bytesOf("music"));
    // The archive's own name keeps its case on this file system.
    EXPECT_FALSE(read("DATA/RES/GAME/BGM.OGG"));
}

TEST_F(ArchiveFileAccessTest, TheOtherExtensionAndKeyMustBeSet) {
    pack("data/res.am", {{"a.txt", bytesOf("packed")}});
    writeBytes(folder / "data/res/a.txt", bytesOf("plain"));
    // An archive that does not open is passed over and the disk is tried, unlike one that opens
    // but lacks the file.
    files.setKeyString("wrong");
    EXPECT_EQ(read("data/res/a.txt"), bytesOf("plain"));  // res.am does not open as an archive
    files.setKeyString("q7k3lamp");
    files.setExtension("dat");
    EXPECT_EQ(read("data/res/a.txt"), bytesOf("plain"));
    files.setExtension("");  // back to "am"
    EXPECT_EQ(read("data/res/a.txt"), bytesOf("packed"));
}

// The last archive found serves later paths under it without a new search,
// so an archive that appears higher up afterwards is not seen.
TEST_F(ArchiveFileAccessTest, RemembersTheLastArchive) {
    pack("data/res.am", {{"a.txt", bytesOf("inner")}, {"b.txt", bytesOf("inner b")}});
    EXPECT_EQ(read("data/res/a.txt"), bytesOf("inner"));
    // By the shortest-path rule data.am would win, but the read of a.txt has already settled on
    // data/res.am.
    pack("data.am", {{"res/b.txt", bytesOf("outer")}});
    EXPECT_EQ(read("data/res/b.txt"), bytesOf("inner b"));
}

TEST_F(ArchiveFileAccessTest, AtMost512FilesAreOpen) {
    pack("data/res.am", {{"a.txt", bytesOf("a")}});
    writeBytes(folder / "plain.txt", bytesOf("p"));
    std::vector<std::unique_ptr<FileStream>> streams;
    // 256 rounds of two give 512 streams, held open by the vector. Packed and plain files share
    // the one limit, so a place freed by a plain file serves a packed one.
    for (int i = 0; i < 256; ++i) {
        streams.push_back(files.open(folder / "data/res/a.txt"));
        streams.push_back(files.open(folder / "plain.txt"));
    }
    ASSERT_TRUE(
        std::all_of(streams.begin(), streams.end(), [](const auto& s) { return s != nullptr; }));
    EXPECT_FALSE(files.open(folder / "plain.txt"));
    streams.pop_back();
    EXPECT_TRUE(files.open(folder / "data/res/a.txt"));
}

// Archives no stream reads from make room when the table is full.
TEST_F(ArchiveFileAccessTest, ClosedArchivesMakeRoomForNewOnes) {
    // Twenty more archives than the table holds. Each read finishes before the next, so earlier
    // archives have no stream left and can be dropped.
    const int count = static_cast<int>(ArchiveFileAccess::maxOpenArchives) + 20;
    Bytes archive = archive::buildArchive({{"x", bytesOf("x")}}, {2, "q7k3lamp", true});
    for (int i = 0; i < count; ++i) writeBytes(folder / ("a" + std::to_string(i) + ".am"), archive);
    for (int i = 0; i < count; ++i) {
        ASSERT_EQ(read("a" + std::to_string(i) + "/x"), bytesOf("x")) << i;
    }
}

// The game's own start-up check, run from a folder that holds only the
// archive, as a shipped copy does.
TEST_F(ArchiveFileAccessTest, TheResourceCheckReadsFromTheArchive) {
    // The check file holds the value as four bytes, lowest first.
    std::uint32_t value = settings::resourceCheckValue;
    Bytes check{static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    writeBytes(folder / "data/res.am",
               archive::buildArchive({{"nerio.als", check}}, {2, settings::archiveKey, true}));
    files.setKeyString(settings::archiveKey);
    // The current folder belongs to the whole process, so it is put back for later tests. The
    // check uses EXPECT because a failing ASSERT would return before that.
    auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    RecordingPlatform recording(&files);
    App app{recording.platform(), {}};
    EXPECT_TRUE(resourceCheckPasses(app));
    std::filesystem::current_path(previous);
}

}  // namespace
}  // namespace kirari
