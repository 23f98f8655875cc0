// Damaged resources never bring the built game down. An archive it cannot
// use hides the file checked at start, so the game stops there naming it;
// any other damaged picture or sound is left out and the game goes on.
// Every case is its own installation, and all of them run at once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "archive/archive_format.h"
#include "build_settings.h"
#include "game_process.h"

namespace {

namespace fs = std::filesystem;
using namespace kirari::archive;
using namespace kirari::game_process;
using kirari::readU32;
using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// A file that cannot be opened gives an empty result and no error; PlainArchive relies on its size
// check to notice that.
Bytes readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. Empty bytes leave an empty file, which one of the cases wants.
void writeBytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Inverting every bit guarantees that each byte touched really changes, which writing a fixed
// value would not. A range running past the end is cut off there.
void flip(Bytes& bytes, std::uint64_t from, std::uint64_t count) {
    for (std::uint64_t i = from; i < from + count && i < bytes.size(); ++i) bytes[i] ^= 0xFF;
}

// The same every run, so that a failure can be looked at again.
Bytes garbage(std::size_t size, std::string_view signature = {}) {
    // The signature counts towards the size: 8 bytes of PNG signature and 5000 asked for leave
    // 4992 of noise.
    Bytes bytes(signature.begin(), signature.end());
    std::uint32_t state = 12345;
    // A linear congruential generator modulo 2 to the 32nd. Its low bits repeat after short
    // periods, so the byte is taken from bit 16 upwards.
    while (bytes.size() < size) {
        state = state * 1103515245u + 12345u;
        bytes.push_back(static_cast<std::uint8_t>(state >> 16));
    }
    return bytes;
}

const ArchiveKey buildKey = deriveKey(kirari::settings::archiveKey);

// The build's archive deciphered, with where its parts and files lie.
struct PlainArchive {
    Bytes bytes;
    ArchiveHeader header;
    std::vector<ArchiveTable::ListedFile> files;

    // Deciphers the whole archive in one go, then reads the header and, through it, the table. If
    // the archive is too short, has the wrong magic or places its table past the end, `files`
    // stays empty; the test checks the magic before using anything here.
    PlainArchive() : bytes(readBytes(fs::path(KIRARI_BINARY_DIR) / "data" / "res.am")) {
        if (bytes.size() < headerSize) return;
        decipher(bytes, 0, buildKey);
        header = parseHeader(std::span<const std::uint8_t, headerSize>(bytes.data(), headerSize));
        // Checked before the table is cut out, because the iterators below would otherwise run
        // past the bytes.
        if (header.magic != archiveMagic || tableEnd() > bytes.size()) return;
        auto table = bytes.begin() + header.tableOffset;
        files = ArchiveTable(header, Bytes(table, table + header.tableSize)).listFiles();
    }

    // Widened to 64 bits before adding, so a large offset and size cannot wrap round to a small
    // sum that looks as if it fits.
    std::uint64_t tableEnd() const { return std::uint64_t{header.tableOffset} + header.tableSize; }

    const FileEntry& file(std::string_view path) const {
        auto found = std::find_if(files.begin(), files.end(),
                                  [&](const auto& listed) { return listed.path == path; });
        EXPECT_NE(found, files.end()) << path;
        return found->entry;
    }
    // A file's data offset counts from the start of the data area and not from the start of the
    // archive.
    std::uint64_t dataOf(std::string_view path) const {
        return std::uint64_t{header.dataStart} + file(path).dataOffset;
    }
    // Where the file's entry in the file table, as an offset in the archive.
    std::uint64_t entryOf(std::string_view path) const {
        // The listing does not say where an entry lies, so the file table is searched for one with
        // the same data offset and size, held at bytes 32 and 36. The table ends where the
        // directory table begins, and the step between entries depends on the archive's version.
        const FileEntry& wanted = file(path);
        const std::uint64_t first = std::uint64_t{header.tableOffset} + header.fileTableOffset;
        const std::uint64_t end = std::uint64_t{header.tableOffset} + header.directoryTableOffset;
        for (std::uint64_t at = first; at < end; at += fileEntrySize(header.version)) {
            if (readU32(bytes, at + 32) == wanted.dataOffset &&
                readU32(bytes, at + 36) == wanted.size)
                return at;
        }
        // Records a failure so that a case whose target was not found cannot pass unnoticed.
        ADD_FAILURE() << "no entry for " << path;
        return 0;
    }
};

// StopsAtTheCheck means ending unaided with status 1 and naming the check file. GoesOn means still
// running when the test sends SIGTERM, and then ending with status 0.
enum class Expect { StopsAtTheCheck, GoesOn };

using ArchiveChange = std::function<void(Bytes&, const PlainArchive&)>;
using TreeChange = std::function<void(const fs::path& res)>;

// One way to damage an installation and what the game must make of it. Either `archive` or
// `plainTree` is set: install() looks at `archive` first and takes the plain tree when it is
// empty.
struct Damage {
    const char* what = "";
    Expect expect = Expect::GoesOn;
    // The deciphered build archive, damaged here and enciphered again with
    // `key`; without it the installation holds the plain tree, damaged by
    // `plainTree`.
    ArchiveChange archive;
    TreeChange plainTree;
    // Used for enciphering the archive again. A key other than the build's, or none, makes a case
    // on its own with the bytes left as they were.
    std::optional<std::string_view> key;
    // Autoplayed from the start, which goes straight to the table.
    bool atTable = false;
};

// The defaults suit most archive cases: the build's own key, so the damage itself is what the game
// meets, and a run that ends at the title.
Damage inArchive(const char* what, Expect expect, ArchiveChange change,
                 std::optional<std::string_view> key = kirari::settings::archiveKey,
                 bool atTable = false) {
    Damage damage;
    damage.what = what;
    damage.expect = expect;
    damage.archive = std::move(change);
    damage.key = key;
    damage.atTable = atTable;
    return damage;
}

// Damage to a single picture or sound never stops the game.
Damage inTree(const char* what, TreeChange change, bool atTable = false) {
    // `expect` keeps its default, GoesOn, and leaving `archive` empty is what makes install() copy
    // the plain tree.
    Damage damage;
    damage.what = what;
    damage.plainTree = std::move(change);
    damage.atTable = atTable;
    return damage;
}

void replaceFiles(const fs::path& res, const std::vector<std::string>& paths, const Bytes& with) {
    for (const std::string& path : paths) writeBytes(res / path, with);
}

// The first half of each file only.
void halveFiles(const fs::path& res, const std::vector<std::string>& paths) {
    // The start of the file survives, so a decoder recognises the format and then runs out of data
    // halfway.
    for (const std::string& path : paths) {
        Bytes bytes = readBytes(res / path);
        bytes.resize(bytes.size() / 2);
        writeBytes(res / path, bytes);
    }
}

// Built once. A case's position in the list also names its folder and its log files, so the cases
// do not get in each other's way.
const std::vector<Damage>& damages() {
    using P = const PlainArchive&;
    const auto stops = Expect::StopsAtTheCheck;
    const auto goesOn = Expect::GoesOn;
    static const std::vector<Damage> all{
        // Any cut loses the table, which comes last.
        inArchive("cut inside the header", stops, [](Bytes& b, P) { b.resize(10); }),
        inArchive("cut after the header", stops, [](Bytes& b, P) { b.resize(headerSize); }),
        inArchive("cut inside the data", stops,
                  [](Bytes& b, P a) { b.resize((a.header.dataStart + a.header.tableOffset) / 2); }),
        inArchive("cut inside the index", stops,
                  [](Bytes& b, P a) { b.resize(a.header.tableOffset + a.header.tableSize / 2); }),
        inArchive("last byte cut", stops, [](Bytes& b, P a) { b.resize(a.tableEnd() - 1); }),
        inArchive(
            "another key", stops, [](Bytes&, P) {}, "another key"),
        inArchive(
            "no key", stops, [](Bytes&, P) {}, std::nullopt),
        inArchive("index: directories flipped", stops,
                  [](Bytes& b, P a) {
                      // The directories are the last part of the table, so the flip runs from
                      // there to the table's end. Offsets inside the table count from tableOffset.
                      const std::uint64_t from =
                          a.header.tableOffset + a.header.directoryTableOffset;
                      flip(b, from, a.tableEnd() - from);
                  }),
        inArchive("index: names flipped", stops,
                  [](Bytes& b, P a) { flip(b, a.header.tableOffset, a.header.fileTableOffset); }),
        inArchive("index: the check file's size flipped", stops,
                  [](Bytes& b, P a) { flip(b, a.entryOf("nerio.als") + 39, 1); }),
        inArchive("data: the check file flipped", stops,
                  [](Bytes& b, P a) { flip(b, a.dataOf("nerio.als"), 1); }),
        // A size past the end, or a place 16 bytes off.
        inArchive("index: title pictures' and music's sizes and places flipped", goesOn,
                  [](Bytes& b, P a) {
                      // Byte 39 is the last of the four size bytes that start at 36, the one that
                      // counts most: a size of 0x00001000 becomes 0xFF001000.
                      flip(b, a.entryOf("title/title.jpg") + 39, 1);
                      // Flips a single bit in the lowest byte of the offset, which moves the place
                      // by 16 one way or the other: 0x40 becomes 0x50 and 0x50 becomes 0x40.
                      b[a.entryOf("title/menu.png") + 32] ^= 0x10;
                      b[a.entryOf("title/title.ogg") + 32] ^= 0x10;
                  }),
        inArchive("data: logo, title picture and music flipped", goesOn,
                  [](Bytes& b, P a) {
                      // Starting 64 bytes in spares the picture's signature, so the damage is met
                      // during decoding.
                      flip(b, a.dataOf("circle/circle.png") + 64, 64);
                      flip(b, a.dataOf("title/title.jpg") + a.file("title/title.jpg").size / 2, 64);
                      // The title music is hit from its first byte, while the logo's sound below
                      // is hit in the middle: one is wrong from the start, the other goes wrong on
                      // the way.
                      flip(b, a.dataOf("title/title.ogg"), 64);
                      flip(b, a.dataOf("circle/circle.ogg") + a.file("circle/circle.ogg").size / 2,
                           64);
                  }),
        inArchive(
            "data: table pictures and sounds flipped", goesOn,
            [](Bytes& b, P a) {
                // A third of the way in, past the start of each file, so these too are damaged
                // inside their data.
                for (const char* path : {"game/card.png", "game/table.png", "game/back.jpg",
                                         "game/bgm.ogg", "game/se_put.ogg"})
                    flip(b, a.dataOf(path) + a.file(path).size / 3, 64);
            },
            kirari::settings::archiveKey, /*atTable=*/true),
        // Pictures and sounds that do not decode, in a plain tree.
        inTree("garbage for the logo and the title",
               [](const fs::path& res) {
                   // Without a signature there is nothing to recognise the format by. The next
                   // case puts the right signature first, which takes the same noise further into
                   // the decoder.
                   replaceFiles(res, {"circle/circle.png", "title/title.jpg", "title/menu.png"},
                                garbage(5000));
                   replaceFiles(res, {"circle/circle.ogg", "title/title.ogg"}, garbage(5000));
               }),
        inTree(
            "garbage behind the right signatures",
            [](const fs::path& res) {
                replaceFiles(res, {"circle/circle.png", "title/menu.png"},
                             garbage(5000, "\x89PNG\r\n\x1a\n"));
                replaceFiles(res, {"title/title.jpg"}, garbage(5000, "\xFF\xD8\xFF\xE0"));
                replaceFiles(res, {"circle/circle.ogg", "title/title.ogg"}, garbage(5000, "OggS"));
            }),
        inTree(
            "empty logo and title",
            [](const fs::path& res) {
                // Files that exist but hold no bytes, which is a different matter from a file that
                // is not there.
                replaceFiles(res, {"circle/circle.png", "title/title.jpg", "title/title.ogg"}, {});
            }),
        inTree("half a logo and title",
               [](const fs::path& res) {
                   halveFiles(res, {"circle/circle.png", "circle/circle.ogg", "title/title.jpg",
                                    "title/menu.png", "title/title.ogg"});
               }),
        inTree(
            "garbage and halves at the table",
            [](const fs::path& res) {
                // The same kinds of damage for files used at the table, mixed in one game, since
                // reaching the table takes far longer than reaching the title.
                replaceFiles(res, {"game/table.png", "game/chara.png"},
                             garbage(5000, "\x89PNG\r\n\x1a\n"));
                replaceFiles(res, {"game/back.jpg"}, garbage(5000, "\xFF\xD8\xFF\xE0"));
                replaceFiles(res, {"game/bgm.ogg", "game/se_put.ogg"}, garbage(5000, "OggS"));
                halveFiles(res, {"game/card.png", "game/se_message.ogg", "game/tback0.jpg"});
            },
            /*atTable=*/true),
    };
    return all;
}

class DamagedResourcesTest : public GameFolderTest {
protected:
    DamagedResourcesTest() : GameFolderTest("kirari_damage_test_") {}

    // An installation with the damage done: the game's path.
    std::string install(std::size_t index, const Damage& damage, const PlainArchive& archive) {
        // Numbered after the case, with its own copy of the game beside its own data.
        const fs::path at = folder / std::to_string(index);
        fs::create_directories(at / "data");
        fs::copy_file(KIRARI_GAME, at / "kirari");
        if (damage.archive) {
            // Damaged in a copy; the `archive` argument stays whole, so a change can look up
            // places in it even after it has cut the bytes short.
            Bytes bytes = archive.bytes;
            damage.archive(bytes, archive);
            // The cipher is its own inverse, so the call that deciphered the archive also
            // enciphers it. Both start at offset 0, so the bytes a cut leaves still line up with
            // the key.
            decipher(bytes, 0, deriveKey(damage.key));
            writeBytes(at / "data" / "res.am", bytes);
        } else {
            // No res.am is written here, so the loose files are the installation's resources.
            fs::copy(fs::path(KIRARI_BINARY_DIR) / "data" / "res", at / "data" / "res",
                     fs::copy_options::recursive);
            damage.plainTree(at / "data" / "res");
        }
        return (at / "kirari").string();
    }
};

// Starts every game first and then collects them by kind: those that should stop, those that
// should reach the title, and those that should reach the table. The results are judged in a last
// loop, after the waiting, so a failed case does not leave later games unattended.
TEST_F(DamagedResourcesTest, StopsAtTheCheckOrGoesOnButNeverCrashes) {
    const PlainArchive archive;
    // Without a readable archive the offsets used by the damages would come from a blank header,
    // so no game is started.
    ASSERT_EQ(archive.header.magic, archiveMagic);
    const auto& cases = damages();
    const auto errorsOf = [&](std::size_t i) { return folder / (std::to_string(i) + ".txt"); };
    // The autoplayer's first picture of the table shows a game was dealt.
    const auto dealShotOf = [&](std::size_t i) { return folder / std::to_string(i) / "deal.bmp"; };
    const auto scenesOf = [&](std::size_t i) { return folder / (std::to_string(i) + "-scenes.txt"); };
    // In the order of the cases, so that games[i], statuses[i] and cases[i] belong together.
    std::vector<pid_t> games;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string game = install(i, cases[i], archive);
        std::vector<std::string> arguments{"--scene-log", scenesOf(i).string()};
        if (cases[i].atTable) {
            arguments.insert(arguments.end(),
                             {"--seed", "5", "--autoplay", "1", "--screenshots",
                              dealShotOf(i).parent_path().string()});
        }
        games.push_back(startGame(game, errorsOf(i), {}, arguments));
    }
    // Holds how each game stood before the test sent it any signal. The value is overwritten once
    // a wait reports that the game has ended.
    std::vector<int> statuses(cases.size(), stillRunning);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if (cases[i].expect == Expect::StopsAtTheCheck)
            statuses[i] = waitForGame(games[i], answerLimit);
    }
    // Through the logo and on to the title's prompt, or ended on the way.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if (cases[i].expect == Expect::GoesOn && !cases[i].atTable) {
            // Waits for the prompt or for the game's end, whichever comes first. Without the
            // second condition a game that crashed early would use up the whole limit. The status
            // is stored as it is read, because an ended process can be waited for just once.
            eventually(
                [&] {
                    return linesSaying(fileText(scenesOf(i)), "title prompt") > 0 ||
                           (statuses[i] = waitForGame(games[i], 1ms)) != stillRunning;
                },
                answerLimit);
            // A last look just before the signal: a game that crashed after showing the prompt
            // must be recorded as ended by itself, not as having answered SIGTERM.
            if (statuses[i] == stillRunning) statuses[i] = waitForGame(games[i], 1ms);
            kill(games[i], SIGTERM);
        }
    }
    // The records come first, page after page: the deal follows some
    // fifteen seconds in.
    const auto limit = std::chrono::steady_clock::now() + 2 * answerLimit;
    // These games have been running side by side since the start, so they share one deadline
    // instead of getting a full wait each.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if (!cases[i].atTable) continue;
        // Ends on the screenshot, the deadline or the game's end. The 100 ms wait for the process
        // also sets the pace of the loop.
        while (!fs::exists(dealShotOf(i)) && std::chrono::steady_clock::now() < limit &&
               (statuses[i] = waitForGame(games[i], 100ms)) == stillRunning) {
        }
        if (statuses[i] == stillRunning) statuses[i] = waitForGame(games[i], 1ms);
        kill(games[i], SIGTERM);
    }

    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        // Kept apart from statuses[i], which says whether the game was still running when
        // signalled; `ended` is how it finished in the end.
        int ended = statuses[i];
        if (ended == stillRunning) ended = waitForGame(games[i], answerLimit);
        // A game that ignored SIGTERM, or never stopped by itself, is killed and reaped, so that
        // no process outlives the test.
        if (ended == stillRunning) kill(games[i], SIGKILL), waitpid(games[i], nullptr, 0);
        const std::string errors = fileText(errorsOf(i));
        if (cases[i].expect == Expect::StopsAtTheCheck) {
            EXPECT_EQ(statuses[i], 1) << errors;
            EXPECT_NE(errors.find("data/res/nerio.als"), std::string::npos) << errors;
        } else {
            // Both are needed: the first shows that the damage did not end the game, the second
            // that it then closed down in an orderly way.
            EXPECT_EQ(statuses[i], stillRunning) << errors;
            EXPECT_EQ(ended, 0) << errors;
        }
        if (cases[i].atTable) {
            // Still being alive is not enough at the table: without the picture, a game stuck
            // before the deal would pass.
            EXPECT_TRUE(fs::exists(dealShotOf(i))) << errors;
        }
        // In a build with sanitizers a report may be the one sign of trouble. "runtime error" is
        // the wording of UndefinedBehaviorSanitizer, which by default prints it and lets the
        // program run on, so the exit status would not show it.
        EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << errors;
        EXPECT_EQ(errors.find("runtime error"), std::string::npos) << errors;
    }
}

}  // namespace
