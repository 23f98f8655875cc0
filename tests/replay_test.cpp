// Replay files: their bytes, their refusals, and a recorded session played
// back to the same state.
#include "shell/replay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>

#include "build_settings.h"
#include "platform/recording_platform.h"
#include "scene_driver.h"
#include "services/history_file.h"
#include "services/saved_files.h"
#include "services/shut_down.h"
#include "shell/shell.h"
#include "state/replay_format.h"
#include "temp_folder.h"

namespace kirari {
namespace {

ReplayHeader sampleHeader() {
    ReplayHeader header;
    header.buildId = 0x01020304;
    header.calendarStart = 0x100000002LL;
    header.options.automaticMessages = true;
    header.configFile = std::vector<std::uint8_t>{0xaa, 0xbb};
    return header;
}

const FrameRun sampleRun{200, FrameInput{0x105, 0x10, 320, -1, 1}};

std::vector<std::uint8_t> sampleFile() {
    std::vector<std::uint8_t> file = encodeReplayHeader(sampleHeader());
    const auto run = encodeFrameRun(sampleRun);
    file.insert(file.end(), run.begin(), run.end());
    file.push_back(0);
    return file;
}

TEST(ReplayFormat, KnownBytes) {
    const std::vector<std::uint8_t> expected{
        'K',  'R',  'R',  'P',  4, 0,        // magic, format 4
        4,    3,    2,    1,                 // build
        0,    0,    0,    0,    0,           // no fixed seed
        2,    0,    0,    0,    1, 0, 0, 0,  // calendar start
        1,    0,    0,                       // automatic messages, no auto-pass, いつもの
        0xff, 0xff,                          // no progress record
        2,    0,    0xaa, 0xbb,              // the configuration's two bytes
        1,    0xc8, 0x01,                    // a run of 200 frames
        0x05, 0x01, 0x10, 0,    0, 0,        // keys (Escape, X and H), pad
        0x40, 0x01, 0xff, 0xff, 1,           // mouse at (320, -1), left button
        0,                                   // end mark
    };
    EXPECT_EQ(sampleFile(), expected);

    std::string failure;
    const auto replay = decodeReplay(expected, 0x01020304, failure);
    ASSERT_TRUE(replay) << failure;
    EXPECT_EQ(replay->header, sampleHeader());
    EXPECT_EQ(replay->runs, std::vector<FrameRun>{sampleRun});
    EXPECT_TRUE(replay->finished);
    EXPECT_EQ(replay->frameCount(), 200);

    // Each setting comes back as it went out.
    for (const RecordedOptions options :
         {RecordedOptions{false, false, false}, RecordedOptions{false, true, false},
          RecordedOptions{true, true, false}, RecordedOptions{false, false, true}}) {
        ReplayHeader header = sampleHeader();
        header.options = options;
        const auto back = decodeReplay(encodeReplayHeader(header), header.buildId, failure);
        ASSERT_TRUE(back) << failure;
        EXPECT_EQ(back->header, header)
            << options.automaticMessages << options.autoPass << options.strongOpponents;
    }
}

// Recordings made at the table before a play's cards landed ahead of its
// windows: the same input would play another game, so each is refused with
// one line that says why, the format before that one alike.
TEST(ReplayFormat, RecordingsOfTheEarlierTableAreRefused) {
    const std::vector<std::uint8_t> formatTwo{
        'K',  'R',  'R',  'P',  2, 0,        // magic, format 2
        4,    3,    2,    1,                 // build
        0,    0,    0,    0,    0,           // no fixed seed
        2,    0,    0,    0,    1, 0, 0, 0,  // calendar start
        1,    1,                             // automatic messages, auto-pass
        0xff, 0xff,                          // no progress record
        2,    0,    0xaa, 0xbb,              // the configuration's two bytes
        1,    0xc8, 0x01,                    // a run of 200 frames
        0x85, 0x10, 0,    0,    0,           // keys (Escape, X and ?), pad
        0x40, 0x01, 0xff, 0xff, 1,           // mouse at (320, -1), left button
        0,                                   // end mark
    };
    std::vector<std::uint8_t> formatThree = sampleFile();
    formatThree[4] = 3;
    for (const auto& file : {formatTwo, formatThree}) {
        std::string failure;
        EXPECT_FALSE(decodeReplay(file, 0x01020304, failure));
        EXPECT_EQ(failure, "replay format " + std::to_string(file[4]) +
                               " was recorded at the table of an earlier version, whose games "
                               "went at another pace; this build cannot play it back");
    }
}

TEST(ReplayFormat, RefusesWhatItCannotPlay) {
    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        const char* saying;  // part of the message
    };
    const Case cases[] = {
        {"empty", [](auto& f) { f.clear(); }, "not a replay"},
        {"other_magic", [](auto& f) { f[0] = 'X'; }, "not a replay"},
        {"other_format", [](auto& f) { f[4] = 5; }, "replay format 5; this build reads format 4"},
        // A recording from before the header held the settings.
        {"older_format",
         [](auto& f) {
             f.erase(f.begin() + 23, f.begin() + 26);
             f[4] = 1;
         },
         "replay format 1; this build reads format 4"},
        {"older_format_cut_short",
         [](auto& f) {
             f.resize(6);
             f[4] = 1;
         },
         "format 1"},
        {"other_build", [](auto& f) { f[6] = 9; }, "build"},
        {"seed_flag_damaged", [](auto& f) { f[10] = 7; }, "damaged"},
        {"automatic_messages_damaged", [](auto& f) { f[23] = 2; }, "header is damaged"},
        {"auto_pass_damaged", [](auto& f) { f[24] = 0x80; }, "header is damaged"},
        {"strength_damaged", [](auto& f) { f[25] = 2; }, "header is damaged"},
        {"cut_inside_the_settings", [](auto& f) { f.resize(25); }, "inside its header"},
        {"saved_file_too_long", [](auto& f) { f[28] = 0x20; }, "saved files"},
        {"zero_frames",
         [](auto& f) {
             f[33] = 0x00;
             f[34] = 0x00;
         },
         "damaged"},
        {"unknown_record", [](auto& f) { f[32] = 7; }, "damaged"},
        {"endless_varint",
         [](auto& f) {
             f.insert(f.begin() + 33, {0xff, 0xff, 0xff, 0xff});
         },
         "damaged"},
        {"bytes_after_the_end", [](auto& f) { f.push_back(0); }, "after"},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> file = sampleFile();
        c.damage(file);
        std::string failure;
        EXPECT_FALSE(decodeReplay(file, 0x01020304, failure)) << c.name;
        EXPECT_NE(failure.find(c.saying), std::string::npos) << c.name << ": " << failure;
    }
}

// Every key the game reads goes through a recorded session as it is held,
// and comes back in its replay: the table's Enter, P, Space, Tab and H, the
// past games' Home and End among them.
TEST(SessionKeys, EveryKeyTheGameReadsIsRecordedAndReplayed) {
    const int keys[] = {keyEscape, keyZ, keyX,     keyUp,  keyLeft, keyRight, keyDown, keySlash,
                        keyEnter,  keyP, keySpace, keyTab, keyHome, keyEnd,   35};
    for (const int key : keys) {
        SCOPED_TRACE(key);
        RecordingPlatform recorder;
        std::vector<std::uint8_t> file;
        ReplayHeader header;
        header.buildId = settings::buildId;
        SessionInput session = SessionInput::recording(
            recorder.platform(), header, [&file](std::span<const std::uint8_t> out) {
                file.insert(file.end(), out.begin(), out.end());
                return true;
            });
        recorder.inputFrom(0, ScriptedInput{{key}, 0, 0, 0, 0});
        ASSERT_TRUE(session.platform().system.pumpMessages());
        EXPECT_TRUE(session.platform().input.keyHeld(key));
        session.finish();

        std::string failure;
        const auto replay = decodeReplay(file, settings::buildId, failure);
        ASSERT_TRUE(replay) << failure;
        RecordingPlatform player;
        SessionInput replayed = SessionInput::replaying(player.platform(), *replay);
        ASSERT_TRUE(replayed.platform().system.pumpMessages());
        EXPECT_TRUE(replayed.platform().input.keyHeld(key));
    }
}

// Cut anywhere: inside the header or a record it is refused; between records
// it plays what it holds, unfinished.
TEST(ReplayFormat, ACutFilePlaysOnlyWhenCutBetweenRecords) {
    std::vector<std::uint8_t> file = encodeReplayHeader(sampleHeader());
    const std::size_t headerEnd = file.size();
    const auto run = encodeFrameRun(sampleRun);
    for (int i = 0; i < 2; ++i) file.insert(file.end(), run.begin(), run.end());
    const std::set<std::size_t> boundaries{headerEnd, headerEnd + run.size(), file.size()};
    for (std::size_t length = 0; length <= file.size(); ++length) {
        std::string failure;
        const auto replay =
            decodeReplay(std::span(file).first(length), sampleHeader().buildId, failure);
        EXPECT_EQ(static_cast<bool>(replay), boundaries.count(length) == 1) << "cut at " << length;
        if (replay) {
            EXPECT_FALSE(replay->finished);
            EXPECT_EQ(replay->frameCount(),
                      200 * static_cast<long long>((length - headerEnd) / run.size()));
        } else {
            EXPECT_FALSE(failure.empty());
        }
    }
}

// A session from the title into a game with clicks over the hand, recorded
// on the recording platform, ended by the window closing.
class ReplaySessionTest : public testing::Test {
protected:
    ReplaySessionTest() { passResourceCheck(files); }

    // Records a session and returns the state hash it ended in. With
    // switchEvery, the player switches between full screen and a window
    // every that many frames, the choice kept in savedFolder.
    std::uint64_t record(std::uint32_t seed, int frames, int switchEvery = 0,
                         const std::string& savedFolder = "/nonexistent/kirari-replay-test") {
        RecordingPlatform recorder(&files);
        recorder.keepRecords = false;
        recorder.closeAtFrame = frames;
        ReplayHeader header;
        header.buildId = settings::buildId;
        header.fixedSeed = seed;
        header.calendarStart = 1'700'000'000;
        // As the game does: the settings that change the game from opt.am.
        App finder{recorder.platform(), {}};
        finder.state.savedFolder = savedFolder;
        captureSavedFiles(finder, header);
        bytes.clear();
        writes = 0;
        SessionInput session = SessionInput::recording(
            recorder.platform(), header, [this](std::span<const std::uint8_t> out) {
                if (writes++ == failingWrite) return false;
                bytes.insert(bytes.end(), out.begin(), out.end());
                return true;
            });
        auto app = std::make_unique<App>(App{session.platform(), {}});
        app->fixedSeed = seed;
        app->state.savedFolder = savedFolder;
        app->recordedOptions = header.options;
        tapZUntilTheTable(recorder, app->state);
        // From the table on, a click somewhere over the hand or the buttons
        // every clickEvery frames.
        auto driveTheTable = recorder.onFlip;
        recorder.onFlip = [&, driveTheTable] {
            driveTheTable();
            if (!app->state.tableShowing) return;
            const int frame = recorder.frame();
            ScriptedInput input;
            input.mouseX = 40 + (frame * 37) % 560;
            input.mouseY = frame % 3 == 0 ? 330 : 420;
            input.mouseButtons = clickEvery > 0 && frame % clickEvery == 0 ? mouseLeftMask : 0;
            if (hintEvery > 0 && frame % hintEvery < 2) input.keys.insert(35);  // H
            recorder.inputFrom(frame, input);
        };
        auto drive = recorder.onFlip;
        recorder.onFlip = [&, drive] {
            drive();
            if (switchEvery > 0 && recorder.frame() % switchEvery == 0) recorder.switchMode();
        };
        try {
            runSceneLoop(*app);
        } catch (const ProgramEnd&) {
        }
        session.finish();
        gamesPlayed = app->state.gamesPlayed();
        framesPlayed = recorder.frame();
        recordingFailed = session.recordingFailed();
        return stateHash(app->state);
    }

    ReplayOutcome replay(const std::optional<GameOptions>& playerOptions = std::nullopt) {
        std::string failure;
        const auto decoded = decodeReplay(bytes, settings::buildId, failure);
        EXPECT_TRUE(decoded) << failure;
        RecordingPlatform player(&files);
        player.keepRecords = false;
        return playReplay(player.platform(), *decoded, true, playerOptions);
    }

    // A short session with no input from the given calendar start.
    ReplayOutcome replayIdle(std::int64_t calendarStart) {
        Replay idle;
        idle.header.buildId = settings::buildId;
        idle.header.fixedSeed = 3;
        idle.header.calendarStart = calendarStart;
        idle.runs = {FrameRun{120, {}}};
        idle.finished = true;
        RecordingPlatform player(&files);
        player.keepRecords = false;
        return playReplay(player.platform(), idle);
    }

    MemoryFileAccess files;
    std::vector<std::uint8_t> bytes;
    int gamesPlayed = 0;
    // The write (counted from 0, the header) whose sink fails; -1 none.
    int failingWrite = -1;
    int writes = 0;
    int framesPlayed = 0;
    bool recordingFailed = false;
    // At the table; 0 for no clicks there.
    int clickEvery = 8;
    // H held for two frames this often at the table; 0 never.
    int hintEvery = 0;
};

TEST_F(ReplaySessionTest, ARecordedSessionReplaysToTheSameState) {
    const std::uint64_t recorded = record(5, 3000);
    EXPECT_GE(gamesPlayed, 1);
    const ReplayOutcome played = replay();
    EXPECT_EQ(played.status, 0) << played.failure;
    EXPECT_EQ(hashText(played.hash), hashText(recorded));
    EXPECT_EQ(hashText(replay().hash), hashText(recorded));

    // Another deal is another state.
    EXPECT_NE(record(6, 3000), recorded);
}

// A session at 本気, the player asking for hints with H now and then: the
// recording carries the strength and the key, and replays to the same
// state; the games it played say they were at 本気 with hints.
TEST_F(ReplaySessionTest, ASessionAtFullStrengthWithHintsReplaysToTheSameState) {
    TempFolder folder;
    const std::string saved = folder / "sd";
    {
        RecordingPlatform writer(&files);
        App app{writer.platform(), {}};
        app.state.savedFolder = saved;
        app.state.options.strongOpponents = true;
        writeOptions(app);
    }
    hintEvery = 40;
    const std::uint64_t recorded = record(5, 6000, 0, saved);
    ASSERT_GE(gamesPlayed, 1);
    std::string failure;
    const auto decoded = decodeReplay(bytes, settings::buildId, failure);
    ASSERT_TRUE(decoded) << failure;
    EXPECT_TRUE(decoded->header.options.strongOpponents);
    const ReplayOutcome played = replay();
    EXPECT_EQ(played.status, 0) << played.failure;
    EXPECT_EQ(hashText(played.hash), hashText(recorded));

    std::ifstream in(std::filesystem::path(saved) / historyFile);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const HistoryRead history = readHistory(std::vector<std::uint8_t>(text.begin(), text.end()));
    ASSERT_FALSE(history.records.empty());
    EXPECT_TRUE(history.records.front().strongOpponents);
    EXPECT_GT(history.records.front().hints, 0);
}

TEST_F(ReplaySessionTest, AKilledRecordingStillReplaysWhatItWrote) {
    record(5, 1500);
    // Cut inside its last run, as a game killed while writing leaves it.
    bytes.resize(bytes.size() - 5);
    std::string failure;
    auto decoded = decodeReplay(bytes, settings::buildId, failure);
    ASSERT_FALSE(decoded);  // the last run is cut inside
    const std::vector<std::uint8_t> whole = bytes;
    // Back to the last whole record.
    for (std::size_t length = whole.size(); length > 0; --length) {
        if (decodeReplay(std::span(whole).first(length), settings::buildId, failure)) {
            bytes.assign(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
            break;
        }
    }
    decoded = decodeReplay(bytes, settings::buildId, failure);
    ASSERT_TRUE(decoded);
    EXPECT_FALSE(decoded->finished);
    EXPECT_GT(decoded->frameCount(), 1500 - 32);
    EXPECT_EQ(replay().status, 0);
}

// Alt+Enter is the window's business: switching back and forth through the
// menus and the games leaves the recorded input and the state as they were.
TEST_F(ReplaySessionTest, SwitchingTheDisplayModeChangesNeitherInputNorState) {
    TempFolder steadyFolder;
    const std::uint64_t steady = record(5, 3000, 0, steadyFolder.path().string());
    const std::vector<std::uint8_t> steadyBytes = bytes;
    TempFolder switchingFolder;
    // Every 73 frames of 3000: 41 switches, the last one to a window.
    EXPECT_EQ(hashText(record(5, 3000, 73, switchingFolder.path().string())), hashText(steady));
    EXPECT_GE(gamesPlayed, 1);
    EXPECT_TRUE(bytes == steadyBytes);
    RecordingPlatform platform;
    App reader{platform.platform(), {}};
    reader.state.savedFolder = switchingFolder.path().string();
    EXPECT_TRUE(savedFileExists(reader, displayModeFile));
    EXPECT_FALSE(readDisplayMode(reader));
    reader.state.savedFolder = steadyFolder.path().string();
    EXPECT_FALSE(savedFileExists(reader, displayModeFile));
}

// The settings that change the game are the recording's, whatever the
// player's are when it is watched; how it looks and sounds is the player's.
TEST_F(ReplaySessionTest, AReplayPlaysWithTheRecordingsSettingsWhateverThePlayersAre) {
    struct Case {
        const char* name;
        int clickEvery;
        GameOptions recorded;
        GameOptions player;
        // Recorded settings this session would have ended otherwise with.
        RecordedOptions otherwise;
    };
    const Case cases[] = {
        {"messages go by themselves while nothing is clicked at the table",
         0,
         {normalSpeed, true, false, 10, 10, false},
         {fastestSpeed, false, true, 0, 0, true},
         {false, false}},
        {"auto-pass off, watched with it on",
         8,
         {fastSpeed, false, false, 4, 6, true},
         {normalSpeed, true, true, 10, 10, false},
         {false, true}},
        {"auto-pass on, watched with it off",
         8,
         {fastSpeed, false, true, 10, 0, false},
         {fastestSpeed, false, false, 10, 10, false},
         {false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder recordingFolder;
        RecordingPlatform platform;
        App writer{platform.platform(), {}};
        writer.state.savedFolder = recordingFolder.path().string();
        writer.state.options = c.recorded;
        writeOptions(writer);
        clickEvery = c.clickEvery;
        const std::uint64_t recorded = record(5, 3000, 0, recordingFolder.path().string());
        std::string failure;
        const auto decoded = decodeReplay(bytes, settings::buildId, failure);
        ASSERT_TRUE(decoded) << failure;
        EXPECT_EQ(decoded->header.options.automaticMessages, c.recorded.automaticMessages);
        EXPECT_EQ(decoded->header.options.autoPass, c.recorded.autoPass);
        for (const std::optional<GameOptions>& watching :
             {std::optional(c.player), std::optional<GameOptions>()}) {
            const ReplayOutcome played = replay(watching);
            EXPECT_EQ(played.status, 0) << played.failure;
            EXPECT_EQ(hashText(played.hash), hashText(recorded)) << watching.has_value();
        }
        // The settings matter to this session: played with others, it ends elsewhere.
        Replay changed = *decoded;
        changed.header.options = c.otherwise;
        RecordingPlatform player(&files);
        player.keepRecords = false;
        EXPECT_NE(hashText(playReplay(player.platform(), changed).hash), hashText(recorded));
    }
}

// A calendar start no session could have had (the game's calendar counts
// seconds from 1970) is damage: playing on would overflow the calendar.
TEST_F(ReplaySessionTest, ACalendarStartNoSessionHadIsRefusedAsDamaged) {
    struct Case {
        std::int64_t start;
        bool plays;
    };
    const Case cases[] = {
        {0, true},                 // 1970-01-01 00:00:00
        {253'402'300'799, true},   // 9999-12-31 23:59:59
        {-1, false},               // before 1970
        {253'402'300'800, false},  // 10000-01-01
        {std::numeric_limits<std::int64_t>::max(), false},
        {std::numeric_limits<std::int64_t>::min(), false},
    };
    for (const Case& c : cases) {
        const ReplayOutcome outcome = replayIdle(c.start);
        EXPECT_EQ(outcome.played, c.plays) << c.start;
        if (c.plays) {
            EXPECT_EQ(outcome.status, 0) << c.start << ": " << outcome.failure;
        } else {
            EXPECT_EQ(outcome.status, 1) << c.start;
            EXPECT_NE(outcome.failure.find("damaged"), std::string::npos) << outcome.failure;
        }
    }
}

// A TMPDIR naming a folder that is not there leaves the replay's saved
// files in /tmp.
TEST_F(ReplaySessionTest, PlaysWhenTmpdirNamesAMissingFolder) {
    const EnvironmentSetting missing("TMPDIR", "/nonexistent/kirari-replay-test");
    const ReplayOutcome outcome = replayIdle(1'700'000'000);
    EXPECT_TRUE(outcome.played);
    EXPECT_EQ(outcome.status, 0) << outcome.failure;
}

// A replay whose start-up fails (its resources missing) came to no state:
// it has no hash to tell, only why it stopped.
TEST_F(ReplaySessionTest, AReplayWhoseStartUpFailsTellsNoState) {
    files.files.erase("data/res/nerio.als");
    const ReplayOutcome outcome = replayIdle(1'700'000'000);
    EXPECT_FALSE(outcome.played);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.failure.find("nerio.als"), std::string::npos) << outcome.failure;
}

// A write of the recording that fails (the disk is full) stops the
// recording there: the game plays on to its end, nothing more is written,
// and what went out before still plays.
TEST_F(ReplaySessionTest, AFailedWriteEndsTheRecordingButNotTheGame) {
    record(5, 1500);
    ASSERT_FALSE(recordingFailed);
    const int allWrites = writes;
    ASSERT_GT(allWrites, 20);

    struct Case {
        const char* name;
        int failing;
    };
    const Case cases[] = {{"the header", 0}, {"a run", 10}, {"the end mark", allWrites - 1}};
    for (const Case& c : cases) {
        failingWrite = c.failing;
        record(5, 1500);
        EXPECT_TRUE(recordingFailed) << c.name;
        EXPECT_EQ(framesPlayed, 1500) << c.name;
        EXPECT_EQ(writes, c.failing + 1) << c.name << ": written after the failure";
        if (c.failing == 0) continue;
        std::string failure;
        const auto kept = decodeReplay(bytes, settings::buildId, failure);
        ASSERT_TRUE(kept) << c.name << ": " << failure;
        EXPECT_FALSE(kept->finished) << c.name;
    }
}

// The session's calendar moves on with its frames, a frame being 31 ms.
TEST_F(ReplaySessionTest, TheCalendarMovesOnByTheFramePeriod) {
    Replay replay;
    replay.header.calendarStart = 1'700'000'000;
    replay.runs = {FrameRun{2000, {}}};
    RecordingPlatform player(&files);
    player.keepRecords = false;
    SessionInput session = SessionInput::replaying(player.platform(), replay);
    // Frames pumped, and the whole seconds 31 ms a frame makes of them.
    const std::pair<int, std::int64_t> marks[] = {
        {32, 0}, {33, 1}, {100, 3}, {1000, 31}, {2000, 62}};
    int pumped = 0;
    for (const auto& [frames, seconds] : marks) {
        for (; pumped < frames; ++pumped) ASSERT_TRUE(session.pumpMessages());
        EXPECT_EQ(session.calendarSeconds(), 1'700'000'000 + seconds) << frames << " frames";
    }
    EXPECT_FALSE(session.pumpMessages());
}

// A replay does not carry sd.am, which is only checked at start-up: finding
// it must not move the game's generator. The session ends on the title,
// before a game would seed the generator anew.
TEST_F(ReplaySessionTest, AScoreFileFoundAtStartUpLeavesTheReplayAlike) {
    TempFolder savedFolder;
    RecordingPlatform platform;
    App writer{platform.platform(), {}};
    writer.state.savedFolder = savedFolder.path().string();
    ASSERT_TRUE(writeSavedFile(writer, scoreFile, std::vector<std::uint8_t>(scoreFileSize, 0x20)));
    const std::uint64_t recorded = record(5, 200, 0, savedFolder.path().string());
    const ReplayOutcome played = replay();
    EXPECT_EQ(played.status, 0) << played.failure;
    EXPECT_EQ(hashText(played.hash), hashText(recorded));
}

}  // namespace
}  // namespace kirari
