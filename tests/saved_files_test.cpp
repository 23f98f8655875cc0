#include "services/saved_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <filesystem>
#include <functional>
#include <thread>

#include "build_settings.h"
#include "history_records.h"
#include "platform/recording_platform.h"
#include "platform/replace_file.h"
#include "series_run.h"
#include "services/history_file.h"
#include "services/review_store.h"
#include "shell/shell.h"
#include "temp_folder.h"

namespace kirari {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::uint32_t buildId = settings::buildId;

std::uint32_t u32At(const Bytes& bytes, std::size_t at) {
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
           (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

TEST(SavedFileFormat, LaysOutReversedPayloadChecksBuildIdSumAndSeed) {
    SharedRandom random;
    const Bytes payload{1, 2, 3, 4, 5, 6, 7, 8};
    Bytes file = encodeSavedFile(payload, 1'800'000'000, random, buildId);
    ASSERT_EQ(file.size(), 84u);

    // Undo the scrambling with a generator of our own, step by step.
    SharedRandom reference;
    reference.seed(1'800'000'000);
    auto seed = static_cast<std::uint32_t>(reference.random(999999999));
    EXPECT_EQ(u32At(file, 80), seed);  // the seed itself is never scrambled
    reference.seed(seed);
    Bytes plain = file;
    for (std::size_t i = 0; i < 80; ++i)
        plain[i] ^= static_cast<std::uint8_t>(reference.random(255));
    EXPECT_EQ(Bytes(plain.begin(), plain.begin() + 8), (Bytes{8, 7, 6, 5, 4, 3, 2, 1}));
    reference.seed(seed);
    for (std::size_t i = 8; i < 72; ++i) EXPECT_EQ(plain[i], reference.random(255)) << i;
    EXPECT_EQ(u32At(plain, 72), buildId);
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < 76; ++i) sum += plain[i];
    EXPECT_EQ(u32At(plain, 76), sum);
}

TEST(SavedFileFormat, AnyChangedByteBeforeTheSeedIsRejected) {
    SharedRandom random;
    Bytes payload(progressRecordSize);
    for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<std::uint8_t>(i * 7);
    Bytes file = encodeSavedFile(payload, 1234, random, buildId);
    ASSERT_EQ(file.size(), 232u);
    EXPECT_EQ(decodeSavedFile(file, progressRecordSize, random, buildId), payload);
    for (std::size_t i = 0; i < 228; ++i) {
        Bytes damaged = file;
        damaged[i] ^= 0x10;
        EXPECT_FALSE(decodeSavedFile(damaged, progressRecordSize, random, buildId)) << i;
    }
    EXPECT_FALSE(decodeSavedFile(file, progressRecordSize, random, buildId + 1));
    EXPECT_FALSE(decodeSavedFile(std::span(file).first(231), progressRecordSize, random, buildId));
}

TEST(SavedFileFormat, TheClockSecondDecidesTheBytes) {
    SharedRandom random;
    const Bytes payload{9, 8, 7, 6, 5, 4, 3, 2};
    Bytes first = encodeSavedFile(payload, 5000, random, buildId);
    EXPECT_EQ(encodeSavedFile(payload, 5000, random, buildId), first);
    Bytes later = encodeSavedFile(payload, 5001, random, buildId);
    EXPECT_NE(later, first);
    EXPECT_EQ(decodeSavedFile(later, 8, random, buildId), payload);
}

TEST(SavedPayloads, AreSigned32BitLittleEndianFields) {
    EXPECT_EQ(encodePadButtonConfig({4, 15}), (Bytes{4, 0, 0, 0, 15, 0, 0, 0}));

    ProgressRecord record;
    record.totalPoints = {300, -20, 0, 70000};
    record.winStreak = 2;
    record.gamesPlayed = 9;
    record.finishPlace = {1, 2, 0, 3};
    record.achievements[0] = true;
    record.achievements[28] = true;
    Bytes payload = encodeProgressRecord(record);
    ASSERT_EQ(payload.size(), progressRecordSize);
    EXPECT_EQ(Bytes(payload.begin(), payload.begin() + 8),
              (Bytes{0x2C, 0x01, 0, 0, 0xEC, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(Bytes(payload.begin() + 12, payload.begin() + 16),
              (Bytes{0x70, 0x11, 0x01, 0}));  // 70000
    EXPECT_EQ(Bytes(payload.begin() + 28, payload.begin() + 32), (Bytes{2, 0, 0, 0}));
    EXPECT_EQ(payload[40], 1);
    EXPECT_EQ(payload[152], 1);
    std::string badField;
    EXPECT_EQ(
        decodeProgressRecord(std::span<const std::uint8_t, progressRecordSize>(payload), badField),
        record);

    // speed, automaticMessages, autoPass, musicVolume, effectVolume,
    // fourColourSuits, showInstructions, showFrameRate, recapAtNormalSpeedOnly,
    // strongOpponents
    const GameOptions options{fastestSpeed, true, false, 3, 0, true, false, true, true, true};
    const Bytes settings{4, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0,
                         1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(encodeOptions(options), settings);
    EXPECT_EQ(decodeOptions(settings, badField), options);
    // The nine fields of the file before the opponents' strength: the
    // characters play their own ways, as they did.
    const Bytes strengthless(settings.begin(), settings.begin() + strengthlessOptionsSize);
    EXPECT_EQ(decodeOptions(strengthless, badField),
              (GameOptions{fastestSpeed, true, false, 3, 0, true, false, true, true, false}));
    // The eight fields of the file before the recap's setting: the recap
    // shows at every speed, as it did.
    const Bytes previous(settings.begin(), settings.begin() + previousOptionsSize);
    EXPECT_EQ(decodeOptions(previous, badField),
              (GameOptions{fastestSpeed, true, false, 3, 0, true, false, true, false}));
    // The six fields of an earlier file; the three it lacks are at their
    // defaults, as they always were.
    const Bytes earlier(settings.begin(), settings.begin() + earlierOptionsSize);
    EXPECT_EQ(decodeOptions(earlier, badField),
              (GameOptions{fastestSpeed, true, false, 3, 0, true, true, true, false}));
    EXPECT_EQ(decodeOptions(Bytes(settings.begin(), settings.begin() + 28), badField),
              std::nullopt);
    EXPECT_EQ(decodeOptions(Bytes(settings.begin(), settings.end() - 2), badField), std::nullopt);
}

// A record's finishing places are those of the game it counted last: none
// before the first game, else every seat a place of its own. Each value is
// in range on its own; the first seat that breaks the set is named.
TEST(SavedPayloads, FinishingPlacesNoGameLeavesAreRefusedNamingTheSeat) {
    struct Case {
        std::array<std::int32_t, 4> places;
        const char* named;  // nothing: the record reads
    };
    const Case cases[] = {
        {{-1, -1, -1, -1}, nullptr},
        {{3, 0, 2, 1}, nullptr},
        {{0, 0, 0, 0}, "field finishPlace[1] holds 0"},
        {{2, 0, 1, 0}, "field finishPlace[3] holds 0"},
        {{-1, 0, 1, 2}, "field finishPlace[1] holds 0"},
        {{1, 0, -1, 3}, "field finishPlace[2] holds -1"},
    };
    for (const Case& c : cases) {
        ProgressRecord record;
        record.gamesPlayed = 5;
        record.finishPlace = c.places;
        const Bytes payload = encodeProgressRecord(record);
        std::string badField;
        const auto read = decodeProgressRecord(
            std::span<const std::uint8_t, progressRecordSize>(payload), badField);
        if (!c.named) {
            EXPECT_EQ(read, record) << badField;
        } else {
            EXPECT_EQ(read, std::nullopt) << c.named;
            EXPECT_EQ(badField, c.named);
        }
    }
}

// Runs in a fresh folder that stands in for the game's folder.
class SavedFilesTest : public testing::Test {
protected:
    void SetUp() override {
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder.path());
        recording.setCalendarSeconds(1'800'000'123);
    }
    void TearDown() override { std::filesystem::current_path(previous); }

    std::string pathOf(const char* file) const { return savedFilePath(app, file); }

    // The failure the program ended with, or nothing if it went on.
    template <typename Action>
    std::optional<ProgramEnd> endOf(Action action) {
        try {
            action();
        } catch (const ProgramEnd& end) {
            return end;
        }
        return std::nullopt;
    }

    TempFolder folder;
    std::filesystem::path previous;
    RecordingPlatform recording;
    App app{recording.platform(), {}};
};

TEST_F(SavedFilesTest, MissingFilesGiveTheDefaults) {
    readPadButtonConfigAtStartUp(app);
    checkScoreFileAtStartUp(app);
    EXPECT_EQ(app.state.padButtons.decideBit, 4);
    EXPECT_EQ(app.state.padButtons.cancelBit, 5);
    ProgressRecord record = readProgressRecord(app);
    EXPECT_EQ(record, ProgressRecord{});
    EXPECT_EQ(record.finishPlace[0], -1);
    EXPECT_FALSE(std::filesystem::exists("data/sd"));
}

TEST_F(SavedFilesTest, WritesCreateTheFolderAndReadBack) {
    app.state.padButtons = {9, 10};
    writePadButtonConfig(app);
    ProgressRecord record;
    record.gamesPlayed = 12;
    record.achievements[3] = true;
    writeProgressRecord(app, record);
    EXPECT_EQ(std::filesystem::file_size(pathOf(padButtonConfigFile)), 84u);
    EXPECT_EQ(std::filesystem::file_size(pathOf(progressRecordFile)), 232u);
    // No temporary file is left beside them.
    const std::filesystem::directory_iterator entries("data/sd");
    EXPECT_EQ(std::distance(begin(entries), end(entries)), 2);

    app.state.padButtons = {};
    readPadButtonConfigAtStartUp(app);
    EXPECT_EQ(app.state.padButtons.decideBit, 9);
    EXPECT_EQ(app.state.padButtons.cancelBit, 10);
    EXPECT_EQ(readProgressRecord(app), record);
}

// One button for both would be a left and a right click at once at the
// table, where no card could then be marked: such a file is set aside.
TEST_F(SavedFilesTest, AConfigurationWithOneButtonForBothGivesWayToTheDefaults) {
    app.state.padButtons = {7, 7};
    writePadButtonConfig(app);
    app.state.padButtons = {9, 10};
    testing::internal::CaptureStderr();
    EXPECT_FALSE(endOf([&] { readPadButtonConfigAtStartUp(app); }));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(app.state.padButtons.decideBit, 4);
    EXPECT_EQ(app.state.padButtons.cancelBit, 5);
    EXPECT_NE(said.find("data/sd/cfg.am"), std::string::npos) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;  // one line
}

TEST_F(SavedFilesTest, ADamagedFileEndsTheProgramNamingItAndIsLeftAlone) {
    writeProgressRecord(app, {});
    Bytes damaged = readBytes(pathOf(progressRecordFile));
    damaged[10] ^= 1;
    writeBytes(pathOf(progressRecordFile), damaged);

    auto end = endOf([&] { readProgressRecord(app); });
    ASSERT_TRUE(end);
    EXPECT_NE(end->status, 0);
    EXPECT_NE(end->failure.find("data/sd/sd0.am"), std::string::npos);
    EXPECT_TRUE(recording.ended());
    EXPECT_EQ(readBytes(pathOf(progressRecordFile)), damaged);
}

TEST_F(SavedFilesTest, StartUpChecksTheScoreFileAndConfiguration) {
    writeSavedFile(app, scoreFile, Bytes(scoreFileSize, 0x20));
    EXPECT_FALSE(endOf([&] { checkScoreFileAtStartUp(app); }));
    writeBytes(pathOf(padButtonConfigFile), Bytes(83, 0));  // one byte short
    auto end = endOf([&] { readPadButtonConfigAtStartUp(app); });
    ASSERT_TRUE(end);
    EXPECT_NE(end->failure.find("data/sd/cfg.am"), std::string::npos);
}

TEST_F(SavedFilesTest, AFailedWriteKeepsTheOldFileAndTheGameGoesOn) {
    ProgressRecord first;
    first.winStreak = 3;
    writeProgressRecord(app, first);
    const Bytes before = readBytes(pathOf(progressRecordFile));
    app.state.savedFolder = folderTooDeepForTemporaries(folder / "deep").string();
    writeBytes(pathOf(progressRecordFile), before);
    ProgressRecord second;
    second.winStreak = 4;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(writeSavedFile(app, progressRecordFile, encodeProgressRecord(second)));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("sd0.am"), std::string::npos);
    EXPECT_EQ(readBytes(pathOf(progressRecordFile)), before);
    EXPECT_EQ(readProgressRecord(app), first);
}

// A link, a FIFO, a folder or another user's file in place of a saved file
// is refused as unreadable, in one line naming the file: the record, the
// configuration and the scores end the program as a damaged file does, a
// preference gives its defaults. It is left as it stands, what a link leads
// to is neither read nor written, and nothing waits on a FIFO.
TEST_F(SavedFilesTest, WhatIsNotAFileOfThePlayersIsRefusedAndLeftAsItStands) {
    ProgressRecord record;
    record.gamesPlayed = 7;
    GameOptions options;
    options.musicVolume = 1;
    struct Case {
        const char* file;
        Bytes payload;  // what the right file holds: none of it the defaults
        bool ends;      // else the defaults are used
        std::function<bool(App&)> readsTheDefaults;  // reads it as the game does
    };
    const Case cases[] = {
        {progressRecordFile, encodeProgressRecord(record), true,
         [](App& a) { return readProgressRecord(a) == ProgressRecord{}; }},
        {padButtonConfigFile, encodePadButtonConfig({9, 10}), true,
         [](App& a) {
             readPadButtonConfigAtStartUp(a);
             return a.state.padButtons.decideBit == PadButtonConfig{}.decideBit;
         }},
        {scoreFile, Bytes(scoreFileSize, 0x20), true,
         [](App& a) {
             checkScoreFileAtStartUp(a);
             return false;
         }},
        {displayModeFile, encodeDisplayMode(false), false,
         [](App& a) { return readDisplayMode(a); }},
        {optionsFile, encodeOptions(options), false,
         [](App& a) { return readOptions(a) == GameOptions{}; }},
    };
    int index = 0;
    for (const Case& c : cases) {
        for (const PlantedCase& planted : plantedCases) {
            if (!canPlant(planted.what)) continue;
            SCOPED_TRACE(std::string(c.file) + " " + planted.name);
            const std::filesystem::path saved = folder.path() / ("saved" + std::to_string(++index));
            const std::filesystem::path elsewhere =
                folder.path() / ("elsewhere" + std::to_string(index));
            app.state.savedFolder = saved.string();
            app.state.unwritableSavedFiles.clear();
            const std::string path = pathOf(c.file);
            // The right file, as the game writes it, is what a link leads to.
            ASSERT_TRUE(writeSavedFile(app, c.file, c.payload));
            const Bytes content = readBytes(path);
            std::filesystem::remove(path);
            plant(planted.what, path, elsewhere / c.file, content);
            const std::string before = standing(path);
            const std::string outside = listing(elsewhere);

            if (planted.what == Planted::Fifo &&
                !returnsWithoutWaiting([&] { c.readsTheDefaults(app); })) {
                ADD_FAILURE() << "waited on the FIFO";
                continue;
            }
            bool defaults = false;
            testing::internal::CaptureStderr();
            const auto end = endOf([&] { defaults = c.readsTheDefaults(app); });
            const std::string said = testing::internal::GetCapturedStderr();
            if (c.ends) {
                EXPECT_TRUE(end);
                if (end) {
                    EXPECT_NE(end->failure.find(path), std::string::npos) << end->failure;
                }
            } else {
                EXPECT_FALSE(end);
                EXPECT_TRUE(defaults);
                EXPECT_NE(said.find(path), std::string::npos) << said;
                EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
            }

            testing::internal::CaptureStderr();
            EXPECT_FALSE(writeSavedFile(app, c.file, c.payload));
            const std::string saidOnWriting = testing::internal::GetCapturedStderr();
            EXPECT_NE(saidOnWriting.find(path), std::string::npos) << saidOnWriting;
            EXPECT_EQ(standing(path), before);
            EXPECT_EQ(listing(elsewhere), outside);
            EXPECT_EQ(listing(saved),
                      std::filesystem::path(path).filename().string() + " " + before + "\n");
        }
    }
}

// A new saved file, history or kept game is made as the user's umask says,
// as any file the user makes; a file replaced keeps the mode it had.
TEST_F(SavedFilesTest, NewFilesFollowTheUmaskAndAReplacedFileKeepsItsMode) {
    const auto records = madeUpHistory(2, 1'800'000'000);
    struct Case {
        mode_t umask;
        unsigned file, folder;
    };
    for (const Case c : {Case{077, 0600, 0700}, Case{022, 0644, 0755}, Case{002, 0664, 0775}}) {
        SCOPED_TRACE(c.umask);
        const UmaskSetting umask(c.umask);
        const std::filesystem::path saved = folder.path() / ("umask" + std::to_string(c.umask));
        app.state.savedFolder = saved.string();
        std::set<std::string> said;
        const auto writeAll = [&](const GameRecord& record) {
            writeProgressRecord(app, {});
            ASSERT_TRUE(appendHistory(saved, record, said));
            ASSERT_TRUE(storeGameForReview(saved, GameChronicle{}, record));
        };
        writeAll(records[0]);
        const std::filesystem::path written[] = {saved / progressRecordFile, saved / historyFile,
                                                 saved / historyTotalsFile,
                                                 saved / reviewFolderName / "rv01.am"};
        for (const auto& path : written) EXPECT_EQ(modeOf(path), c.file) << path;
        EXPECT_EQ(modeOf(saved / reviewFolderName), c.folder);

        // Given another mode by hand, they keep it.
        for (const auto& path : written)
            std::filesystem::permissions(path, std::filesystem::perms(0604));
        GameRecord again = records[1];
        again.game = records[0].game;  // the same kept game's slot
        writeAll(again);
        for (const auto& path : written) EXPECT_EQ(modeOf(path), 0604u) << path;
    }
}

// Two copies of the game, or a tool beside it, may write the same file at
// once: each write succeeds and the file ends whole, as one of them left it.
TEST(ReplaceFile, WritersOfOneFileAtOnceAllSucceedAndLeaveItWhole) {
    TempFolder folder;
    const std::filesystem::path path = folder.path() / "sd/cfg.am";
    constexpr int writers = 8;
    std::vector<Bytes> contents;
    for (int w = 0; w < writers; ++w)
        contents.push_back(Bytes(1000 + 100 * w, static_cast<std::uint8_t>(w + 1)));
    std::atomic<int> failures = 0;
    std::vector<std::string> reasons(writers);
    const UmaskSetting umask(022);
    {
        std::vector<std::jthread> threads;
        for (int w = 0; w < writers; ++w) {
            threads.emplace_back([&, w] {
                for (int round = 0; round < 50; ++round) {
                    if (!replaceFile(path, contents[w], reasons[w])) ++failures;
                }
            });
        }
    }
    EXPECT_EQ(failures, 0) << reasons[0] << reasons[1] << reasons[writers - 1];
    EXPECT_NE(std::find(contents.begin(), contents.end(), readBytes(path)), contents.end());
    const std::filesystem::directory_iterator entries(folder.path() / "sd");
    EXPECT_EQ(std::distance(begin(entries), end(entries)), 1);  // no temporary is left
    // Readable by all, as a new file under this umask is.
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

// A payload field by its place in the file, set to any 32-bit value.
void setField(Bytes& payload, int field, std::int32_t value) {
    auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) payload[field * 4 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

// A file that passes every check of its container but holds a value the
// game would index or add with is refused like a damaged one, naming the
// file and the field.
TEST_F(SavedFilesTest, OutOfRangeFieldsEndTheProgramNamingFileAndField) {
    struct Case {
        const char* file;
        int field;
        std::int32_t value;
        const char* named;
    };
    const Case cases[] = {
        {progressRecordFile, 0, 1'000'000'001, "field totalPoints[0] holds 1000000001"},
        {progressRecordFile, 3, INT_MAX, "field totalPoints[3] holds 2147483647"},
        {progressRecordFile, 1, -1'000'000'001, "field totalPoints[1] holds -1000000001"},
        {progressRecordFile, 4, -1, "field winStreak holds -1"},
        {progressRecordFile, 5, INT_MIN, "field gamesPlayed holds -2147483648"},
        {progressRecordFile, 5, INT_MAX, "field gamesPlayed holds 2147483647"},
        {progressRecordFile, 8, 9, "field finishPlace[2] holds 9"},
        {progressRecordFile, 9, 4, "field finishPlace[3] holds 4"},
        {progressRecordFile, 6, -2, "field finishPlace[0] holds -2"},
        // In range, but no game's end places one seat alone.
        {progressRecordFile, 7, 0, "field finishPlace[1] holds 0"},
        {progressRecordFile, 11, 7, "field achievements[1] holds 7"},
        {progressRecordFile, 38, -1, "field achievements[28] holds -1"},
        {padButtonConfigFile, 0, 32, "field decideBit holds 32"},
        {padButtonConfigFile, 1, -1, "field cancelBit holds -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        const bool progress = std::string(c.file) == progressRecordFile;
        Bytes payload = progress ? encodeProgressRecord({}) : encodePadButtonConfig({});
        setField(payload, c.field, c.value);
        ASSERT_TRUE(writeSavedFile(app, c.file, payload));

        auto end = endOf([&] {
            if (progress) {
                readProgressRecord(app);
            } else {
                readPadButtonConfigAtStartUp(app);
            }
        });
        ASSERT_TRUE(end);
        EXPECT_NE(end->status, 0);
        EXPECT_NE(end->failure.find("data/sd/" + std::string(c.file)), std::string::npos)
            << end->failure;
        EXPECT_NE(end->failure.find(c.named), std::string::npos) << end->failure;
        std::filesystem::remove(pathOf(c.file));
    }
}

TEST_F(SavedFilesTest, ValuesAtTheEdgesOfTheirRangesReadBack) {
    ProgressRecord record;
    record.totalPoints = {1'000'000'000, -1'000'000'000, 0, -1};
    record.winStreak = 0;
    record.gamesPlayed = 1'000'000'000;
    record.finishPlace = {3, 0, 2, 1};
    record.achievements.fill(true);
    writeProgressRecord(app, record);
    app.state.padButtons = {0, 31};
    writePadButtonConfig(app);

    app.state.padButtons = {};
    readPadButtonConfigAtStartUp(app);
    EXPECT_EQ(app.state.padButtons.decideBit, 0);
    EXPECT_EQ(app.state.padButtons.cancelBit, 31);
    EXPECT_EQ(readProgressRecord(app), record);
}

// A long series runs into the counters' limits: what the game writes
// there it must read back, and the series goes on from it.
TEST_F(SavedFilesTest, ASeriesAtTheLimitsOfEveryCountPlaysOnAndReadsBack) {
    ProgressRecord record;
    record.totalPoints = {ScoreBook::limit, ScoreBook::limit, ScoreBook::limit, -ScoreBook::limit};
    record.winStreak = ScoreBook::limit;
    record.gamesPlayed = ScoreBook::limit;
    record.finishPlace = {0, 1, 2, 3};
    writeProgressRecord(app, record);
    SeriesOptions options;
    options.seed = 11;
    options.progressFolder = "data/sd";
    for (int run = 0; run < 2; ++run) {
        const SeriesResult result = runSeries(options, nullptr, nullptr);
        ASSERT_EQ(result.failure, "") << "run " << run;
        EXPECT_EQ(result.games, 1);
    }
    const auto read = endOf([&] { record = readProgressRecord(app); });
    ASSERT_FALSE(read) << read->failure;
    // Seat 0 to 2 stay at the top, level, so the human's streak goes on.
    EXPECT_EQ(record.totalPoints[0], ScoreBook::limit);
    EXPECT_EQ(record.totalPoints[2], ScoreBook::limit);
    EXPECT_EQ(record.winStreak, ScoreBook::limit);
    EXPECT_EQ(record.gamesPlayed, ScoreBook::limit);
}

// Where saved files go when data/sd beside the game cannot be made: here
// data/sd is a plain file, which stops even root from making the folder.
// The choice itself writes nothing (the folder is made, and data/sd's files
// copied, once its lock is held) and says one line, which the game prints.
// With no folder to write, data/sd's files are still played on, unkept.
TEST_F(SavedFilesTest, AnUnusableDataFolderSendsSavedFilesToTheUserDataFolder) {
    writeBytes("data/sd", bytesOf("not a folder"));
    writeBytes(folder / "blocked", bytesOf("not a folder either"));
    const std::string home = folder / "home";
    std::filesystem::create_directory(home);
    const std::string share = home + "/.local/share/kirari/sd";
    struct Case {
        const char* name;
        std::string dataHome;
        std::string home;
        std::string chosen;  // empty: none
        const char* said;
    };
    const Case cases[] = {
        {"XDG_DATA_HOME", folder / "xdg", home, folder / "xdg/kirari/sd", "are kept in"},
        {"no XDG_DATA_HOME", "", home, share, "are kept in"},
        {"a relative XDG_DATA_HOME is ignored", "relative", home, share, "are kept in"},
        {"nowhere to write", folder / "blocked", "", "", "will not be kept"},
        {"a relative HOME is no home", "", "relhome", "", "will not be kept"},
        {"a HOME that is not there", "", folder / "gone", "", "will not be kept"},
        {"a HOME under a plain file", "", folder / "blocked/home", "", "will not be kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        const SavedFolderChoice choice = chooseSavedFolder(c.dataHome, c.home);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(choice.folder, c.chosen);
        EXPECT_EQ(choice.copiedFrom, "data/sd");
        EXPECT_NE(choice.said.find(c.said), std::string::npos) << choice.said;
        EXPECT_EQ(choice.said.find('\n'), std::string::npos) << choice.said;  // one line
        if (!c.chosen.empty()) {
            EXPECT_NE(choice.said.find(c.chosen), std::string::npos) << choice.said;
            EXPECT_FALSE(std::filesystem::exists(c.chosen));
        }
    }
    EXPECT_TRUE(std::filesystem::is_regular_file("data/sd"));
    EXPECT_TRUE(std::filesystem::is_empty(home));
    for (const char* made : {"relative", "relhome", "gone"})
        EXPECT_FALSE(std::filesystem::exists(made)) << made;
    EXPECT_FALSE(std::filesystem::exists(folder / "gone"));
}

TEST_F(SavedFilesTest, SavedFilesInTheUserDataFolderAreReadFromThereNextRun) {
    writeBytes("data/sd", bytesOf("not a folder"));
    const std::string dataHome = folder / "xdg";
    app.state.savedFolder = chooseSavedFolder(dataHome, "").folder;
    ProgressRecord record;
    record.totalPoints = {120, -40, 0, 75};
    record.finishPlace = {2, 0, 3, 1};
    writeProgressRecord(app, record);
    app.state.padButtons = {7, 8};
    writePadButtonConfig(app);
    EXPECT_EQ(std::filesystem::file_size(dataHome + "/kirari/sd/sd0.am"), 232u);
    EXPECT_EQ(std::filesystem::file_size(dataHome + "/kirari/sd/cfg.am"), 84u);

    App next{recording.platform(), {}};
    next.state.savedFolder = chooseSavedFolder(dataHome, "").folder;
    readPadButtonConfigAtStartUp(next);
    EXPECT_EQ(next.state.padButtons.decideBit, 7);
    EXPECT_EQ(next.state.padButtons.cancelBit, 8);
    EXPECT_EQ(readProgressRecord(next), record);
}

// The same with the game's folder read-only, as an installed game's is.
// Root writes there regardless, so the case only shows for other users.
TEST_F(SavedFilesTest, AReadOnlyGameFolderSendsSavedFilesToTheUserDataFolder) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    std::filesystem::create_directory("data");
    ASSERT_EQ(chmod("data", 0555), 0);
    const std::string dataHome = folder / "xdg";
    const SavedFolderChoice choice = chooseSavedFolder(dataHome, "");
    chmod("data", 0755);
    EXPECT_EQ(choice.folder, dataHome + "/kirari/sd");
    EXPECT_NE(choice.said.find(dataHome), std::string::npos) << choice.said;
}

// An installed game's data/sd may hold a player's series it can no longer
// write: the series goes on from it in the user's data folder, every saved
// file of it, the games waiting for the history and those kept to watch
// again too. A staged run takes a copy of the player's preferences alone.
// Here data/sd is taken as unwritable, as root could write into it
// whatever its bits say.
TEST_F(SavedFilesTest, SavedFilesOfAReadOnlyGameFolderAreCopiedToAnEmptyUserDataFolder) {
    ProgressRecord record;
    record.totalPoints = {300, 0, -40, 1200};
    record.gamesPlayed = 31;
    writeProgressRecord(app, record);
    app.state.padButtons = {6, 8};
    writePadButtonConfig(app);
    writeDisplayMode(app, false);
    app.state.options.autoPass = true;
    writeOptions(app);
    GameRecord played;
    played.game = 31;
    played.places = {1, 0, 3, 2};
    std::set<std::string> saidFailures;
    ASSERT_TRUE(appendHistory("data/sd", played, saidFailures));
    writeBytes("data/sd/history.pending", bytesOf("the line of game 32\n"));
    writeBytes("data/sd/review/rv30.am", bytesOf("game 30 to watch again"));
    writeBytes("data/sd/review/rv31.am", bytesOf("game 31 to watch again"));
    const auto gameFolderReadOnly = [](const std::filesystem::path& candidate) {
        return candidate != "data/sd" && canWriteIn(candidate);
    };
    const std::string dataHome = folder / "xdg";
    const std::string userFolder = dataHome + "/kirari/sd";
    const std::vector<std::string> series = {"sd0.am",
                                             "cfg.am",
                                             "disp.am",
                                             "opt.am",
                                             "history.jsonl",
                                             "history.pending",
                                             "history_totals.json",
                                             "review/rv30.am",
                                             "review/rv31.am"};

    const SavedFolderChoice choice = chooseSavedFolder(dataHome, "", gameFolderReadOnly);
    EXPECT_EQ(choice.folder, userFolder);
    EXPECT_EQ(choice.copiedFrom, "data/sd");
    EXPECT_FALSE(std::filesystem::exists(userFolder));  // not before its lock is held
    const std::string copied = copySavedFiles(choice.copiedFrom, choice.folder);
    EXPECT_EQ(copied,
              "sd0.am cfg.am disp.am opt.am history.jsonl history.pending history_totals.json "
              "review/ (2)");
    for (const std::string& file : series) {
        SCOPED_TRACE(file);
        EXPECT_EQ(readBytes(userFolder + "/" + file), readBytes("data/sd/" + file));
    }
    app.state.savedFolder = userFolder;
    EXPECT_FALSE(savedFileExists(app, scoreFile));  // there was none to copy
    EXPECT_EQ(readProgressRecord(app), record);
    readPadButtonConfigAtStartUp(app);
    EXPECT_EQ(app.state.padButtons.decideBit, 6);
    EXPECT_FALSE(readDisplayMode(app));
    EXPECT_TRUE(readOptions(app).autoPass);

    // Once the user's folder holds saved files of its own, they are its.
    ProgressRecord later = record;
    later.gamesPlayed = 32;
    writeProgressRecord(app, later);
    std::filesystem::remove(pathOf(padButtonConfigFile));
    EXPECT_EQ(copySavedFiles(choice.copiedFrom, choice.folder), "");
    EXPECT_EQ(readProgressRecord(app), later);
    EXPECT_FALSE(savedFileExists(app, padButtonConfigFile));

    // A staged run's own folder: the settings, not the series.
    TempFolder staged;
    EXPECT_EQ(copySavedFiles("data/sd", staged.path(), true), "cfg.am disp.am opt.am");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(staged.path()),
                            std::filesystem::directory_iterator()),
              3);
}

TEST_F(SavedFilesTest, AWritableGameFolderKeepsDataSdAndSaysNothing) {
    const SavedFolderChoice choice = chooseSavedFolder(folder / "xdg", folder / "home");
    EXPECT_EQ(choice.said, "");
    EXPECT_EQ(choice.folder, "data/sd");
    EXPECT_EQ(choice.copiedFrom, "");
    // Not even data/sd is made: that waits for the lock; the write check
    // leaves nothing either.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    app.state.savedFolder = choice.folder;
    writeProgressRecord(app, {});
    EXPECT_TRUE(std::filesystem::exists("data/sd/sd0.am"));
}

// The display mode is a preference, kept in a saved file like the others
// but read and written with a generator of its own: a switch in the middle
// of a game must not move the game's.
TEST_F(SavedFilesTest, TheDisplayModeReadsBackAndLeavesTheGamesGeneratorAlone) {
    app.state.random.seed(77);
    const SharedRandom before = app.state.random;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(readDisplayMode(app));  // no file: full screen, silently
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(std::filesystem::exists("data/sd"));

    writeDisplayMode(app, false);
    EXPECT_EQ(std::filesystem::file_size(pathOf(displayModeFile)), 80u);
    EXPECT_FALSE(readDisplayMode(app));
    SharedRandom own;
    EXPECT_EQ(decodeSavedFile(readBytes(pathOf(displayModeFile)), 4, own, buildId),
              (Bytes{0, 0, 0, 0}));
    writeDisplayMode(app, true);
    EXPECT_TRUE(readDisplayMode(app));
    EXPECT_EQ(decodeSavedFile(readBytes(pathOf(displayModeFile)), 4, own, buildId),
              (Bytes{1, 0, 0, 0}));

    SharedRandom expected = before;
    EXPECT_EQ(app.state.random.next(), expected.next());
}

TEST_F(SavedFilesTest, AnUnusableDisplayModeFileOpensFullScreenAndSaysWhy) {
    writeDisplayMode(app, false);
    const Bytes window = readBytes(pathOf(displayModeFile));
    Bytes flipped = window;
    flipped[2] ^= 1;
    Bytes two = encodeDisplayMode(true);
    setField(two, 0, 2);
    SharedRandom random;
    struct Case {
        const char* name;
        Bytes bytes;
        const char* said;
    };
    const Case cases[] = {
        {"a changed byte", flipped, "is damaged or was written by another build"},
        {"another build", encodeSavedFile(encodeDisplayMode(false), 5, random, buildId + 1),
         "is damaged or was written by another build"},
        {"one byte short", Bytes(window.begin(), window.end() - 1), "is damaged"},
        {"empty", {}, "is damaged"},
        {"an unknown mode", encodeSavedFile(two, 5, random, buildId),
         "holds a value out of range (field fullScreen holds 2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(pathOf(displayModeFile), c.bytes);
        testing::internal::CaptureStderr();
        std::optional<bool> fullScreen;
        EXPECT_FALSE(endOf([&] { fullScreen = readDisplayMode(app); }));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(fullScreen, true);
        EXPECT_NE(said.find("data/sd/disp.am"), std::string::npos) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_NE(said.find("full screen"), std::string::npos) << said;
        EXPECT_EQ(readBytes(pathOf(displayModeFile)), c.bytes);  // left for the next write
    }

    // A folder where the file should be cannot be read either.
    std::filesystem::remove(pathOf(displayModeFile));
    std::filesystem::create_directory(pathOf(displayModeFile));
    testing::internal::CaptureStderr();
    EXPECT_TRUE(readDisplayMode(app));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("disp.am"), std::string::npos);
}

// The settings are a preference like the display mode: kept in a saved
// file, read and written with a generator of their own.
TEST_F(SavedFilesTest, TheSettingsReadBackAndLeaveTheGamesGeneratorAlone) {
    app.state.random.seed(77);
    const SharedRandom before = app.state.random;
    app.state.options.musicVolume = 2;
    testing::internal::CaptureStderr();
    readOptionsAtStartUp(app);  // no file: the defaults, silently
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(app.state.options, GameOptions{});
    EXPECT_FALSE(std::filesystem::exists("data/sd"));

    const GameOptions chosen{fastSpeed, true, true, 0, 10, true, false, false, true};
    app.state.options = chosen;
    writeOptions(app);
    EXPECT_EQ(std::filesystem::file_size(pathOf(optionsFile)), 116u);
    app.state.options = {};
    readOptionsAtStartUp(app);
    EXPECT_EQ(app.state.options, chosen);
    EXPECT_FALSE(app.state.savedSpeed);

    SharedRandom expected = before;
    EXPECT_EQ(app.state.random.next(), expected.next());
}

// opt.am as the game wrote it before the last two settings: its six fields
// are read as they stand, silently, and the next write gives the new length.
TEST_F(SavedFilesTest, AnEarlierSettingsFileIsStillRead) {
    SharedRandom random;
    const Bytes payload{2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 6, 0, 0, 0, 1, 0, 0, 0};
    writeBytes(pathOf(optionsFile), encodeSavedFile(payload, 5, random, buildId));
    testing::internal::CaptureStderr();
    readOptionsAtStartUp(app);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    const GameOptions expected{fastSpeed, true, true, 4, 6, true, true, true};
    EXPECT_EQ(app.state.options, expected);

    app.state.options.showInstructions = false;
    writeOptions(app);
    EXPECT_EQ(std::filesystem::file_size(pathOf(optionsFile)), 116u);
    std::string failure;
    EXPECT_FALSE(readOptions(app, failure).showInstructions);
    EXPECT_EQ(failure, "");
}

// opt.am as written before the recap's setting (eight fields) and before
// the opponents' strength (nine): read silently, the later settings at
// their defaults (the recap at every speed, the characters' own ways).
TEST_F(SavedFilesTest, TheSettingsFilesBeforeTheLaterSettingsAreStillRead) {
    const GameOptions written{fastestSpeed, false, true, 2, 9, false, false, true, true, true};
    struct Case {
        std::size_t size;
        GameOptions expected;
    };
    const Case cases[] = {
        {previousOptionsSize, {fastestSpeed, false, true, 2, 9, false, false, true, false, false}},
        {strengthlessOptionsSize,
         {fastestSpeed, false, true, 2, 9, false, false, true, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        SharedRandom random;
        Bytes payload = encodeOptions(written);
        payload.resize(c.size);
        writeBytes(pathOf(optionsFile), encodeSavedFile(payload, 5, random, buildId));
        testing::internal::CaptureStderr();
        readOptionsAtStartUp(app);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(app.state.options, c.expected);
    }
}

// What start-up makes of opt.am, a speed asked for at launch and a
// replay's recorded settings; and what the settings screen then writes.
TEST_F(SavedFilesTest, StartUpTakesTheSettingsOfTheFileTheLaunchAndTheReplay) {
    struct Case {
        const char* name;
        std::optional<GameOptions> file;
        std::optional<int> asked;
        std::optional<RecordedOptions> recorded;
        GameOptions expected;
        std::optional<int> savedSpeed;
        int speedWritten;
    };
    const GameOptions quick{fastSpeed, true, false, 7, 3, true};
    const Case cases[] = {
        {"no file", {}, {}, {}, {}, {}, normalSpeed},
        {"the file", quick, {}, {}, quick, {}, fastSpeed},
        {"asked over the file",
         quick,
         fastestSpeed,
         {},
         {fastestSpeed, true, false, 7, 3, true},
         fastSpeed,
         fastSpeed},
        {"asked without a file",
         {},
         fastSpeed,
         {},
         {fastSpeed, false, false, 10, 10, false},
         normalSpeed,
         normalSpeed},
        {"asked what the file holds", quick, fastSpeed, {}, quick, fastSpeed, fastSpeed},
        {"recorded over the file",
         quick,
         {},
         RecordedOptions{false, true},
         {fastSpeed, false, true, 7, 3, true},
         {},
         fastSpeed},
        // A recording made before the setting plays the characters' own
        // ways, whatever the file holds now.
        {"recorded before the opponents' strength over 本気",
         GameOptions{fastSpeed, true, false, 7, 3, true, true, true, false, true},
         {},
         RecordedOptions{false, false},
         {fastSpeed, false, false, 7, 3, true},
         {},
         fastSpeed},
        {"recorded at 本気",
         {},
         {},
         RecordedOptions{false, false, true},
         {normalSpeed, false, false, 10, 10, false, true, true, false, true},
         {},
         normalSpeed},
        {"recorded without a file",
         {},
         fastestSpeed,
         RecordedOptions{true, true},
         {fastestSpeed, true, true, 10, 10, false},
         normalSpeed,
         normalSpeed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(pathOf(optionsFile));
        app.state.savedSpeed.reset();
        if (c.file) {
            app.state.options = *c.file;
            writeOptions(app);
        }
        app.state.options = {};
        app.speedAsked = c.asked;
        app.recordedOptions = c.recorded;
        readOptionsAtStartUp(app);
        EXPECT_EQ(app.state.options, c.expected);
        EXPECT_EQ(app.state.savedSpeed, c.savedSpeed);

        // The settings screen writes back what it shows, but for a speed
        // asked for at launch.
        app.state.options.effectVolume = 1;
        writeOptions(app);
        app.speedAsked.reset();
        app.recordedOptions.reset();
        const GameOptions written = readOptions(app);
        EXPECT_EQ(written.speed, c.speedWritten);
        EXPECT_EQ(written.effectVolume, 1);
    }
}

TEST_F(SavedFilesTest, AnUnusableSettingsFileGivesTheDefaultsAndSaysWhy) {
    app.state.options = {fastSpeed, true, true, 5, 5, true};
    writeOptions(app);
    const Bytes good = readBytes(pathOf(optionsFile));
    Bytes flipped = good;
    flipped[5] ^= 0x40;
    Bytes sumOff = good;  // the stored byte sum changed, the rest as written
    sumOff[optionsSize + 68] ^= 1;
    SharedRandom random;
    // A file that passes every check of its container, one field set.
    auto holding = [&random](int field, std::int32_t value) {
        Bytes payload = encodeOptions({});
        setField(payload, field, value);
        return encodeSavedFile(payload, 5, random, buildId);
    };
    // The six fields of an earlier file, one set.
    auto holding6 = [](int field, std::int32_t value) {
        Bytes payload = encodeOptions({});
        payload.resize(earlierOptionsSize);
        setField(payload, field, value);
        return payload;
    };
    struct Case {
        const char* name;
        Bytes bytes;
        const char* said;
    };
    const Case cases[] = {
        {"a changed byte", flipped, "is damaged or was written by another build"},
        {"a damaged byte sum", sumOff, "is damaged or was written by another build"},
        {"another build", encodeSavedFile(encodeOptions({}), 5, random, buildId + 1),
         "is damaged or was written by another build"},
        {"one byte short", Bytes(good.begin(), good.end() - 1), "is damaged"},
        {"the length of disp.am", encodeSavedFile(encodeDisplayMode(false), 5, random, buildId),
         "is damaged"},
        {"empty", {}, "is damaged"},
        {"speed 3", holding(0, 3), "(field speed holds 3)"},
        {"speed 0", holding(0, 0), "(field speed holds 0)"},
        {"the fast-forward speed", holding(0, fastForwardSpeed), "(field speed holds 8)"},
        {"speed -1", holding(0, -1), "(field speed holds -1)"},
        {"automaticMessages 2", holding(1, 2), "(field automaticMessages holds 2)"},
        {"autoPass -1", holding(2, -1), "(field autoPass holds -1)"},
        {"musicVolume 11", holding(3, 11), "(field musicVolume holds 11)"},
        {"musicVolume -1", holding(3, -1), "(field musicVolume holds -1)"},
        {"effectVolume 11", holding(4, 11), "(field effectVolume holds 11)"},
        {"effectVolume INT_MIN", holding(4, INT_MIN), "(field effectVolume holds -2147483648)"},
        {"fourColourSuits 2", holding(5, 2), "(field fourColourSuits holds 2)"},
        {"showInstructions 2", holding(6, 2), "(field showInstructions holds 2)"},
        {"showFrameRate -1", holding(7, -1), "(field showFrameRate holds -1)"},
        {"recapAtNormalSpeedOnly 2", holding(8, 2), "(field recapAtNormalSpeedOnly holds 2)"},
        {"strongOpponents 2", holding(9, 2), "(field strongOpponents holds 2)"},
        {"an earlier file's field out of range",
         encodeSavedFile(Bytes(holding6(5, 3)), 5, random, buildId),
         "(field fourColourSuits holds 3)"},
    };
    app.state.random.seed(31);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(pathOf(optionsFile), c.bytes);
        app.state.options = {fastSpeed, true, true, 5, 5, true};
        const SharedRandom before = app.state.random;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(endOf([&] { readOptionsAtStartUp(app); }));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(app.state.options, GameOptions{});
        EXPECT_NE(said.find("data/sd/opt.am"), std::string::npos) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_EQ(said.find('\n'), said.size() - 1) << said;  // one line
        EXPECT_EQ(readBytes(pathOf(optionsFile)), c.bytes);   // left for the next write
        SharedRandom expected = before;
        EXPECT_EQ(app.state.random.next(), expected.next());
    }

    // A folder where the file should be cannot be read either.
    std::filesystem::remove(pathOf(optionsFile));
    std::filesystem::create_directory(pathOf(optionsFile));
    testing::internal::CaptureStderr();
    EXPECT_EQ(readOptions(app), GameOptions{});
    EXPECT_NE(testing::internal::GetCapturedStderr().find("opt.am"), std::string::npos);
}

}  // namespace
}  // namespace kirari
