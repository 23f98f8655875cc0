// The built game as a player starts it: one copy of an installation at a
// time, from a folder it may not write, a clean end when its window is
// closed, and a clear refusal when its resources don't match.
#include "game_process.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "build_settings.h"
#include "state/replay_format.h"

namespace {

namespace fs = std::filesystem;
using namespace kirari::game_process;

struct Finished {
    int status = -1;
    std::string errors;
    std::string output;
};

Finished run(const std::string& game, const fs::path& errors, const Environment& environment = {},
             const std::vector<std::string>& arguments = {}, const fs::path& output = {}) {
    pid_t pid = startGame(game, errors, environment, arguments, output);
    int status = waitForGame(pid, answerLimit);
    if (status < 0) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
    return {status, fileText(errors), output.empty() ? "" : fileText(output)};
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

class GameProcessTest : public GameFolderTest {
protected:
    GameProcessTest() : GameFolderTest("kirari_game_test_") {}

    // A copy of the game with its packed archive, as a shipped copy is.
    std::string install(const std::string& name) {
        fs::path at = folder / name;
        fs::create_directories(at / "data");
        fs::copy_file(KIRARI_GAME, at / "kirari");
        fs::copy_file(fs::path(KIRARI_BINARY_DIR) / "data" / "res.am", at / "data" / "res.am");
        return (at / "kirari").string();
    }

    // Where a game started as `name` tells its scenes.
    fs::path scenes(const std::string& name) const { return folder / (name + "-scenes.txt"); }
    std::vector<std::string> sceneLogOf(const std::string& name) const {
        return {"--scene-log", scenes(name).string()};
    }
};

TEST_F(GameProcessTest, OneCopyRunsAndClosingItsWindowEndsItCleanly) {
    pid_t first = startGame(KIRARI_GAME, folder / "first.txt", {}, sceneLogOf("first"));
    // Its window open and the lock taken.
    ASSERT_TRUE(startsAndRuns(first, scenes("first"))) << fileText(folder / "first.txt");

    Finished second = run(KIRARI_GAME, folder / "second.txt");
    EXPECT_NE(second.status, 0);
    EXPECT_NE(second.errors.find("already running"), std::string::npos) << second.errors;

    // The window system asks the game to quit, as closing its window does.
    kill(first, SIGTERM);
    EXPECT_EQ(waitForGame(first, answerLimit), 0) << fileText(folder / "first.txt");
}

TEST_F(GameProcessTest, MissingOrForeignResourceCheckStopsStartUp) {
    fs::copy_file(KIRARI_GAME, folder / "kirari");
    std::string game = (folder / "kirari").string();

    Finished missing = run(game, folder / "missing.txt");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.errors.find("nerio.als"), std::string::npos) << missing.errors;

    fs::create_directories(folder / "data" / "res");
    std::ofstream(folder / "data" / "res" / "nerio.als", std::ios::binary) << "abcd";
    Finished foreign = run(game, folder / "foreign.txt");
    EXPECT_EQ(foreign.status, 1);
    EXPECT_NE(foreign.errors.find("nerio.als"), std::string::npos) << foreign.errors;
}

// A copy holding only the build's packed archive, as a shipped copy does.
TEST_F(GameProcessTest, RunsFromThePackedArchiveAlone) {
    fs::copy_file(KIRARI_GAME, folder / "kirari");
    fs::create_directories(folder / "data");
    fs::copy_file(fs::path(KIRARI_BINARY_DIR) / "data" / "res.am", folder / "data" / "res.am");
    pid_t game =
        startGame((folder / "kirari").string(), folder / "errors.txt", {}, sceneLogOf("game"));
    ASSERT_TRUE(startsAndRuns(game, scenes("game"))) << fileText(folder / "errors.txt");
    kill(game, SIGTERM);
    EXPECT_EQ(waitForGame(game, answerLimit), 0) << fileText(folder / "errors.txt");
}

TEST_F(GameProcessTest, ADamagedSavedFileStopsStartUpAndIsKept) {
    fs::copy_file(KIRARI_GAME, folder / "kirari");
    fs::create_directories(folder / "data" / "sd");
    fs::copy_file(fs::path(KIRARI_BINARY_DIR) / "data" / "res.am", folder / "data" / "res.am");
    const std::string damaged(84, 'x');
    std::ofstream(folder / "data" / "sd" / "cfg.am", std::ios::binary) << damaged;
    Finished finished = run((folder / "kirari").string(), folder / "errors.txt");
    EXPECT_EQ(finished.status, 1);
    EXPECT_NE(finished.errors.find("data/sd/cfg.am"), std::string::npos) << finished.errors;
    EXPECT_EQ(fileText(folder / "data" / "sd" / "cfg.am"), damaged);
}

// The lock is kept in each installation's saved folder: a second copy of one
// installation is refused, another installation runs beside it. The copy
// refused writes nothing first, not even the mode it was asked to open in.
TEST_F(GameProcessTest, EachInstallationRunsOnceAndTwoRunSideBySide) {
    const std::string first = install("first");
    const std::string second = install("second");
    pid_t one = startGame(first, folder / "one.txt", {}, sceneLogOf("one"));
    pid_t other = startGame(second, folder / "other.txt", {}, sceneLogOf("other"));
    EXPECT_TRUE(startsAndRuns(one, scenes("one"))) << fileText(folder / "one.txt");
    EXPECT_TRUE(startsAndRuns(other, scenes("other"))) << fileText(folder / "other.txt");

    Finished again = run(first, folder / "again.txt", {}, {"--window"});
    EXPECT_NE(again.status, 0);
    EXPECT_NE(again.errors.find("already running"), std::string::npos) << again.errors;
    EXPECT_FALSE(fs::exists(folder / "first" / "data" / "sd" / "disp.am"));

    for (const char* installation : {"first", "second"}) {
        const fs::path lock = folder / installation / "data" / "sd" / ".kirari.lock";
        EXPECT_EQ(fs::status(lock).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write)
            << lock;
    }
    EXPECT_TRUE(fs::is_empty(folder / "locks"));

    kill(one, SIGTERM);
    kill(other, SIGTERM);
    EXPECT_EQ(waitForGame(one, answerLimit), 0) << fileText(folder / "one.txt");
    EXPECT_EQ(waitForGame(other, answerLimit), 0) << fileText(folder / "other.txt");
}

// A game in a folder it cannot write still starts, its saved files going to
// the user's data folder, and so does its lock: a second installation that
// cannot write its own folder either is refused, for it would share them. A
// folder where data/sd cannot be made stands in for a read-only one even for
// root; for other users the folder is made read-only as well.
TEST_F(GameProcessTest, StartsFromAFolderItCannotWrite) {
    const std::string game = install("installed");
    const std::string other = install("other");
    const fs::path installed = folder / "installed";
    std::ofstream(installed / "data" / "sd") << "not a folder";
    std::ofstream(folder / "other" / "data" / "sd") << "not a folder";
    const bool readOnly = geteuid() != 0;
    if (readOnly) {
        fs::permissions(installed / "data", fs::perms::owner_write, fs::perm_options::remove);
        fs::permissions(installed, fs::perms::owner_write, fs::perm_options::remove);
    }
    const fs::path dataHome = folder / "share";
    const fs::path temporary = folder / "tmp";  // once, with no runtime folder, the lock went here
    fs::create_directories(temporary);
    const Environment environment{{"XDG_DATA_HOME", dataHome.string()},
                                  {"XDG_RUNTIME_DIR", ""},
                                  {"TMPDIR", temporary.string()}};
    pid_t pid = startGame(game, folder / "errors.txt", environment, sceneLogOf("game"));
    bool running = startsAndRuns(pid, scenes("game"));
    pid_t second = startGame(other, folder / "second.txt", environment);
    const int secondStatus = waitForGame(second, answerLimit);
    if (secondStatus < 0) kill(second, SIGKILL), waitpid(second, nullptr, 0);
    kill(pid, SIGTERM);
    int status = waitForGame(pid, answerLimit);
    if (readOnly) {
        fs::permissions(installed, fs::perms::owner_write, fs::perm_options::add);
        fs::permissions(installed / "data", fs::perms::owner_write, fs::perm_options::add);
    }
    const std::string errors = fileText(folder / "errors.txt");
    EXPECT_TRUE(running) << errors;
    EXPECT_EQ(status, 0) << errors;
    EXPECT_NE(errors.find((dataHome / "kirari" / "sd").string()), std::string::npos) << errors;
    EXPECT_TRUE(fs::is_directory(dataHome / "kirari" / "sd"));
    EXPECT_TRUE(fs::exists(dataHome / "kirari" / "sd" / ".kirari.lock"));
    EXPECT_TRUE(fs::is_empty(temporary));
    EXPECT_NE(secondStatus, 0);
    EXPECT_NE(fileText(folder / "second.txt").find("already running"), std::string::npos)
        << fileText(folder / "second.txt");
}

// With nowhere to keep saved files (no data/sd beside the game, a home under
// a plain file, where not even root makes a folder) the game plays all the
// same, with nothing to guard and nothing kept, and says so in one line.
TEST_F(GameProcessTest, PlaysWithoutSavingWhenNothingCanBeWritten) {
    const std::string game = install("homeless");
    std::ofstream(folder / "homeless" / "data" / "sd") << "not a folder";
    std::ofstream(folder / "file") << "not a folder either";
    const fs::path temporary = folder / "tmp";
    fs::create_directories(temporary);
    const fs::path scenes = folder / "scenes.txt";
    const Environment environment{{"HOME", (folder / "file" / "home").string()},
                                  {"XDG_DATA_HOME", ""},
                                  {"XDG_CACHE_HOME", ""},
                                  {"TMPDIR", temporary.string()}};
    const pid_t pid = startGame(game, folder / "errors.txt", environment,
                                {"--window", "--scene-log", scenes.string()});
    const bool started =
        eventually([&] { return linesSaying(fileText(scenes), "logo") > 0; }, answerLimit);
    // Its saved files go to a folder of the run's own while it plays.
    const bool playing = started && !fs::is_empty(temporary);
    kill(pid, SIGTERM);
    int status = waitForGame(pid, answerLimit);
    if (status < 0) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
    const std::string errors = fileText(folder / "errors.txt");
    EXPECT_TRUE(playing) << errors;
    EXPECT_EQ(status, 0) << errors;
    EXPECT_EQ(occurrences(errors, "\n"), 1u) << errors;
    EXPECT_NE(errors.find("saved files will not be kept"), std::string::npos) << errors;
    EXPECT_TRUE(fs::is_empty(temporary));
    EXPECT_TRUE(fs::is_regular_file(folder / "homeless" / "data" / "sd"));
}

// A link planted where the lock goes is not followed: the game refuses to
// start rather than create or lock the file it points to.
TEST_F(GameProcessTest, ALinkInPlaceOfTheLockIsNotFollowed) {
    const std::string game = install("installed");
    // A first run makes the saved folder and its lock.
    pid_t first = startGame(game, folder / "first.txt", {}, sceneLogOf("first"));
    ASSERT_TRUE(startsAndRuns(first, scenes("first"))) << fileText(folder / "first.txt");
    kill(first, SIGTERM);
    ASSERT_EQ(waitForGame(first, answerLimit), 0) << fileText(folder / "first.txt");
    const fs::path lock = folder / "installed" / "data" / "sd" / ".kirari.lock";
    ASSERT_TRUE(fs::exists(lock));

    fs::remove(lock);
    fs::create_symlink(folder / "elsewhere", lock);
    pid_t second = startGame(game, folder / "second.txt");
    int status = waitForGame(second, answerLimit);
    if (status < 0) kill(second, SIGKILL), waitpid(second, nullptr, 0);
    EXPECT_EQ(status, 1) << fileText(folder / "second.txt");
    EXPECT_NE(fileText(folder / "second.txt").find("lock file"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder / "elsewhere"));
}

// The autoplayer plays a whole seeded game in the real window, clicking
// through the window's own events, and keeps the moments that show the
// table at work (left in the build folder to be looked at).
TEST_F(GameProcessTest, AutoplayPlaysAWholeGameThroughTheWindow) {
    const std::string game = install("autoplay");
    const fs::path shots = fs::path(KIRARI_BINARY_DIR) / "autoplay_shots";
    fs::remove_all(shots);
    fs::create_directories(shots);
    const fs::path temporary = folder / "tmp";
    fs::create_directories(temporary);
    const pid_t pid =
        startGame(game, folder / "autoplay.txt", {{"TMPDIR", temporary.string()}},
                  {"--seed", "5", "--autoplay", "1", "--screenshots", shots.string()});
    const int status = waitForGame(pid, 5 * answerLimit);
    if (status < 0) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
    ASSERT_EQ(status, 0) << fileText(folder / "autoplay.txt");
    // A staged game is a series of its own, kept nowhere: the player's
    // saved folder is not even made, and the run's own went at its end.
    EXPECT_FALSE(fs::exists(folder / "autoplay" / "data" / "sd"));
    EXPECT_TRUE(fs::is_empty(temporary));
    for (const char* name : {"deal.bmp", "rule.bmp", "records.bmp"}) {
        SDL_Surface* shot = SDL_LoadBMP((shots / name).c_str());
        ASSERT_NE(shot, nullptr) << name;
        EXPECT_EQ(shot->w, 640);
        EXPECT_EQ(shot->h, 480);
        SDL_FreeSurface(shot);
    }
}

// A newcomer's first games, played by the autoplayer through the window: it
// reads each prompt and window a moment before clicking, and keeps a
// picture of every moment the table explains itself (seat 0's turn, nothing
// to play, the exchange's prompt and result, the 10捨て prompt, a rule
// window naming its seat, the field clearing, the game's end, the windows of
// a 10捨て, a 下出し and an 8切り over the cards that fired them, and the lead
// after an 8切り), left in the build folder's newcomer/ folder to be looked
// at. Seed 7 meets them all in two games.
TEST_F(GameProcessTest, ANewcomersGamesShowEveryPromptAndWindow) {
    const std::string game = install("newcomer");
    const fs::path shots = fs::path(KIRARI_BINARY_DIR) / "newcomer";
    fs::remove_all(shots);
    fs::create_directories(shots);
    const pid_t pid = startGame(
        game, folder / "newcomer.txt", {},
        {"--seed", "7", "--autoplay", "1", "--speed", "4", "--newcomer-shots", shots.string()});
    const int status = waitForGame(pid, 5 * answerLimit);
    if (status < 0) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
    ASSERT_EQ(status, 0) << fileText(folder / "newcomer.txt");
    for (const char* name :
         {"turn.bmp", "nothing-playable.bmp", "exchange-prompt.bmp", "exchange-result.bmp",
          "ten-discard-prompt.bmp", "rule.bmp", "field-cleared.bmp", "game-over.bmp",
          "ten-discard-window.bmp", "under-play-window.bmp", "eight-cut-window.bmp",
          "lead-after-eight-cut.bmp"}) {
        SDL_Surface* shot = SDL_LoadBMP((shots / name).c_str());
        ASSERT_NE(shot, nullptr) << name;
        EXPECT_EQ(shot->w, 640);
        SDL_FreeSurface(shot);
    }
}

// The replay and the series of the real programs, started as a user would,
// with TMPDIR naming a folder that is not there or with a replay whose
// calendar start no session had.
TEST_F(GameProcessTest, ReplaysAndSeriesEndAsTheyShouldWhateverTmpdirAndTheCalendarSay) {
    const std::string game = install("replays");
    auto replayFile = [this](const std::string& name, std::int64_t calendarStart) {
        kirari::ReplayHeader header;
        header.buildId = kirari::settings::buildId;
        header.fixedSeed = 1;
        header.calendarStart = calendarStart;
        std::vector<std::uint8_t> bytes = kirari::encodeReplayHeader(header);
        for (const auto& record : {kirari::encodeFrameRun({60, {}}), kirari::encodeReplayEnd()}) {
            bytes.insert(bytes.end(), record.begin(), record.end());
        }
        const fs::path path = folder / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path.string();
    };
    const std::string sane = replayFile("sane.rpl", 1'700'000'000);
    const std::string farFuture = replayFile("far.rpl", std::int64_t{1} << 62);
    const std::string beforeTime = replayFile("before.rpl", -1);
    const std::string missing = "/nonexistent/kirari-game-test";
    // kirari-sim installed as the game is (PREFIX/bin, the resources in
    // PREFIX/share/games/kirari), and a copy with no resources anywhere.
    const fs::path prefix = folder / "prefix";
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share" / "games" / "kirari" / "data");
    fs::copy_file(KIRARI_SIM, prefix / "bin" / "kirari-sim");
    fs::copy_file(fs::path(KIRARI_BINARY_DIR) / "data" / "res.am",
                  prefix / "share" / "games" / "kirari" / "data" / "res.am");
    fs::create_directories(folder / "bare");
    fs::copy_file(KIRARI_SIM, folder / "bare" / "kirari-sim");

    struct Case {
        const char* what;
        std::string program;
        std::vector<std::string> arguments;
        std::string temporary;  // TMPDIR
        int status;
        const char* saying;  // on standard error, or nullptr
    };
    const Case cases[] = {
        {"series, TMPDIR missing",
         KIRARI_SIM,
         {"series", "--seed", "1", "--games", "1"},
         missing,
         0,
         nullptr},
        {"headless replay, TMPDIR missing", KIRARI_SIM, {"replay", sane}, missing, 0, nullptr},
        {"replay in the window, TMPDIR missing", game, {"--replay", sane}, missing, 0, nullptr},
        {"headless replay from beyond 9999", KIRARI_SIM, {"replay", farFuture}, "", 1, "damaged"},
        {"replay in the window from beyond 9999", game, {"--replay", farFuture}, "", 1, "damaged"},
        {"headless replay from before 1970", KIRARI_SIM, {"replay", beforeTime}, "", 1, "damaged"},
        {"installed headless replay",
         (prefix / "bin" / "kirari-sim").string(),
         {"replay", sane},
         "",
         0,
         nullptr},
        {"headless replay without the resources",
         (folder / "bare" / "kirari-sim").string(),
         {"replay", sane},
         "",
         1,
         "nerio.als"},
    };
    for (const Case& c : cases) {
        kirari::game_process::Environment environment;
        if (!c.temporary.empty()) environment.emplace_back("TMPDIR", c.temporary);
        const Finished finished =
            run(c.program, folder / "errors.txt", environment, c.arguments, folder / "output.txt");
        EXPECT_EQ(finished.status, c.status) << c.what << ": " << finished.errors;
        // A played replay ends with the state it came to; a refused one has none.
        const bool replay = c.arguments[0] != "series";
        if (replay) {
            EXPECT_EQ(occurrences(finished.output, "state hash "), c.status == 0 ? 1u : 0u)
                << c.what << ": " << finished.output;
        }
        if (c.saying) {
            EXPECT_NE(finished.errors.find(c.saying), std::string::npos)
                << c.what << ": " << finished.errors;
        }
    }
}

// With no font every text would be left out: the game says which font it
// looked for and does not start.
TEST_F(GameProcessTest, WithoutAFontTheGameSaysWhichItLookedForAndDoesNotStart) {
    const std::string game = install("fontless");
    const fs::path noFonts = folder / "fonts.conf";
    std::ofstream(noFonts) << "<?xml version=\"1.0\"?>\n"
                              "<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                              "<fontconfig></fontconfig>\n";
    const Finished finished =
        run(game, folder / "errors.txt", {{"FONTCONFIG_FILE", noFonts.string()}});
    EXPECT_EQ(finished.status, 1) << finished.errors;
    EXPECT_EQ(occurrences(finished.errors, "IPAGothic"), 1u) << finished.errors;
}

// A recording that cannot be written (the disk is full) is said once; the
// game plays on, and ends with status 1 when the window system asks it to
// quit, which otherwise ends it with 0.
TEST_F(GameProcessTest, ARecordingThatCannotBeWrittenIsSaidOnceAndEndsWithStatusOne) {
    const std::string game = install("recording");
    std::vector<std::string> arguments = sceneLogOf("game");
    arguments.insert(arguments.end(), {"--record", "/dev/full"});
    const pid_t pid = startGame(game, folder / "errors.txt", {}, arguments, folder / "output.txt");
    EXPECT_TRUE(startsAndRuns(pid, scenes("game"))) << fileText(folder / "errors.txt");
    kill(pid, SIGTERM);
    int status = waitForGame(pid, answerLimit);
    if (status < 0) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
    const std::string errors = fileText(folder / "errors.txt");
    EXPECT_EQ(status, 1) << errors;
    EXPECT_EQ(occurrences(errors, "/dev/full cannot be written"), 1u) << errors;
    // The session itself played: it still tells the state it came to.
    EXPECT_EQ(occurrences(fileText(folder / "output.txt"), "state hash "), 1u);
}

}  // namespace
