// Streamed music is read on the mixer's audio thread while the main thread
// loads pictures from the same archive. Run under ThreadSanitizer by
// tools/run_tsan.sh (suites that read on several threads have "Threads" in
// their name).
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

#include "archive/archive_file_access.h"
#include "archive/archive_writer.h"
#include "temp_folder.h"

namespace kirari {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    Bytes bytes(size);
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(generator());
    return bytes;
}

Bytes repetitiveBytes(std::size_t size, unsigned seed) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i / 7 + seed) % 5);
    return bytes;
}

// Reads the stream the way a decoder does: a look at the end, then forward
// in uneven pieces with an occasional step back. The first offset whose
// byte is wrong, -2 for a refused seek, or -1 when all were right.
std::int64_t firstWrongByte(FileStream& stream, const Bytes& expected, int passes) {
    std::mt19937 generator(7);
    Bytes piece(9000);
    auto check = [&](std::int64_t at, std::size_t got) {
        for (std::size_t i = 0; i < got; ++i) {
            if (piece[i] != expected[static_cast<std::size_t>(at) + i])
                return at + static_cast<std::int64_t>(i);
        }
        return std::int64_t{-1};
    };
    const auto size = static_cast<std::int64_t>(expected.size());
    for (int pass = 0; pass < passes; ++pass) {
        if (!stream.seek(size - 1000)) return -2;
        std::size_t got = stream.read(piece.data(), 1000);
        if (got != 1000) return size - 1000 + static_cast<std::int64_t>(got);
        if (auto wrong = check(size - 1000, got); wrong >= 0) return wrong;
        if (!stream.seek(0)) return -2;
        while (!stream.atEnd()) {
            if (generator() % 8 == 0) {
                auto back = static_cast<std::int64_t>(generator() % 16384);
                if (!stream.seek(std::max<std::int64_t>(0, stream.tell() - back))) return -2;
            }
            std::int64_t at = stream.tell();
            std::size_t want = 1 + generator() % piece.size();
            std::size_t expectedCount =
                std::min<std::size_t>(want, static_cast<std::size_t>(size - at));
            got = stream.read(piece.data(), want);
            if (got != expectedCount) return at + static_cast<std::int64_t>(got);
            if (auto wrong = check(at, got); wrong >= 0) return wrong;
        }
    }
    return -1;
}

struct Storage {
    std::uint16_t version;
    bool compressFiles;
};

void PrintTo(const Storage& storage, std::ostream* out) {
    *out << "version " << storage.version << (storage.compressFiles ? ", compressed" : ", stored");
}

class ArchiveThreads : public testing::TestWithParam<Storage> {};

TEST_P(ArchiveThreads, MusicStreamsWhilePicturesLoadFromTheSameArchive) {
    // Random bytes never shrink, so the music is stored in every archive;
    // the pictures are stored or (where the version allows) compressed.
    const Bytes music = randomBytes(300000, 1);
    std::vector<archive::PackedFile> content{{"game/bgm.ogg", music}};
    for (unsigned i = 0; i < 6; ++i) {
        Bytes picture = i % 2 ? randomBytes(20000, 10 + i) : repetitiveBytes(20000, i);
        content.push_back({"pic/p" + std::to_string(i) + ".png", std::move(picture)});
    }
    TempFolder folder;
    writeBytes(
        folder / "data/res.am",
        archive::buildArchive(content, {GetParam().version, "q7k3lamp", GetParam().compressFiles}));
    ArchiveFileAccess files;
    files.setArchiveAccess(true);
    files.setKeyString("q7k3lamp");

    // Opened on the main thread and handed over, as the mixer is given it.
    auto stream = files.open(folder / "data/res/game/bgm.ogg");
    ASSERT_TRUE(stream);
    std::atomic<bool> streaming = true;
    std::int64_t wrongMusicByte = -1;
    std::thread audio([&] {
        wrongMusicByte = firstWrongByte(*stream, music, 20);
        streaming = false;
    });
    int loads = 0;
    std::vector<std::string> wrongPictures;
    do {
        for (std::size_t i = 1; i < content.size(); ++i) {
            auto bytes = files.readWhole(folder / ("data/res/" + content[i].path));
            if (bytes != content[i].bytes) wrongPictures.push_back(content[i].path);
        }
        ++loads;
    } while (streaming && loads < 100000);
    audio.join();
    stream.reset();

    EXPECT_EQ(wrongMusicByte, -1);
    EXPECT_TRUE(wrongPictures.empty())
        << wrongPictures.size() << " wrong, first " << wrongPictures.front();
    EXPECT_EQ(files.openFiles(), 0u);
}

INSTANTIATE_TEST_SUITE_P(StoredAndMixed, ArchiveThreads,
                         testing::Values(Storage{1, false}, Storage{2, false}, Storage{2, true}));

}  // namespace
}  // namespace kirari
