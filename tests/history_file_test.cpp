#include "services/history_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "history_records.h"
#include "temp_folder.h"

namespace kirari {
namespace {

constexpr std::int64_t firstEnd = 1'800'000'000;

class HistoryFile : public testing::Test {
protected:
    void append(const std::vector<GameRecord>& records) {
        for (const GameRecord& record : records)
            ASSERT_TRUE(appendHistory(folder_.path(), record, said_));
    }
    std::string logPath() const { return folder_ / historyFile; }
    std::string totalsPath() const { return folder_ / historyTotalsFile; }
    void addToLog(const std::string& text) {
        std::ofstream(logPath(), std::ios::binary | std::ios::app) << text;
    }
    // What the pages should show, worked out from the records themselves.
    static void expectFigures(const HistoryStats& loaded, const std::vector<GameRecord>& records,
                              HistorySpan span, std::int64_t now, int damagedLines = 0,
                              bool withoutHints = false) {
        HistoryStats expected = statsOf(records, span, now, withoutHints);
        expected.damagedLines = damagedLines;
        EXPECT_EQ(loaded, expected);
    }

    TempFolder folder_;
    std::set<std::string> said_;
};

// Games with hints here and there, in runs longer than the last games
// shown: each span, with them or without, loads the figures of the games
// it counts, from the running totals as from the log read backwards.
TEST_F(HistoryFile, EverySpanLoadsItsFiguresWithAndWithoutTheGamesWithHints) {
    auto records = madeUpHistory(200, firstEnd);
    for (GameRecord& record : records) {
        if (record.game % 5 == 0 || (record.game > 150 && record.game <= 190))
            record.hints = 1 + record.game % 3;
    }
    append(records);
    const std::int64_t now = records.back().endedAt;
    for (const bool withoutHints : {false, true}) {
        for (HistorySpan span : {HistorySpan::All, HistorySpan::Last100, HistorySpan::Last30Days}) {
            SCOPED_TRACE(static_cast<int>(span));
            const HistoryStats loaded = loadHistoryStats(folder_.path(), span, now, withoutHints);
            expectFigures(loaded, records, span, now, 0, withoutHints);
            EXPECT_EQ(loaded.last30.size(), 30u);
        }
    }
    const HistoryStats all = loadHistoryStats(folder_.path(), HistorySpan::All, now, true);
    EXPECT_EQ(all.gamesWithHints, 40 + 32);  // every fifth, and 151..190 (8 of them fifths)
    EXPECT_EQ(all.totals.games, 200 - 72);
}

TEST_F(HistoryFile, EverySpanLoadsTheFiguresOfTheGamesAppended) {
    // Ten minutes a game: 300 games span about two days, so the last 30 days
    // are cut by setting `now` forward.
    const auto records = madeUpHistory(300, firstEnd);
    append(records);
    const std::int64_t last = records.back().endedAt;
    const std::int64_t month = historyMonthSeconds;
    // The last: every game within the last 30 days.
    for (std::int64_t now :
         {last, last + month - 600 * 50, last + month + 1, records.front().endedAt + month}) {
        for (HistorySpan span : {HistorySpan::All, HistorySpan::Last100, HistorySpan::Last30Days})
            expectFigures(loadHistoryStats(folder_.path(), span, now), records, span, now);
    }
    EXPECT_EQ(loadHistoryStats(folder_.path(), HistorySpan::Last30Days, last + month - 600 * 50)
                  .totals.games,
              51);
    EXPECT_EQ(readHistory(readBytes(logPath())).records, records);
    EXPECT_TRUE(said_.empty());
}

TEST_F(HistoryFile, NoHistoryGivesNoGames) {
    for (HistorySpan span : {HistorySpan::All, HistorySpan::Last100, HistorySpan::Last30Days}) {
        HistoryStats stats = loadHistoryStats(folder_.path() / "none", span, firstEnd);
        EXPECT_EQ(stats.totals.games, 0);
        EXPECT_TRUE(stats.last30.empty());
    }
}

TEST_F(HistoryFile, ALineAKillTornIsIgnoredAndCutAwayByTheNextAppend) {
    const auto records = madeUpHistory(4, firstEnd);
    append({records[0], records[1]});
    const std::string torn = encodeHistoryLine(records[2]);
    addToLog(torn.substr(0, torn.size() / 2));
    for (HistorySpan span : {HistorySpan::All, HistorySpan::Last100})
        expectFigures(loadHistoryStats(folder_.path(), span, firstEnd), {records[0], records[1]},
                      span, firstEnd);

    // Whole but for its newline is torn too.
    append({records[2]});
    addToLog(encodeHistoryLine(records[3]));
    append({records[3]});
    const auto bytes = readBytes(logPath());
    HistoryRead read = readHistory(bytes);
    EXPECT_EQ(read.records, records);
    EXPECT_EQ(read.damagedLines, 0);
    EXPECT_EQ(read.wholeLength, bytes.size());
    expectFigures(loadHistoryStats(folder_.path(), HistorySpan::All, firstEnd), records,
                  HistorySpan::All, firstEnd);
}

TEST_F(HistoryFile, ADamagedLineCostsThatLineOnly) {
    auto records = madeUpHistory(120, firstEnd);
    append({records.begin(), records.begin() + 60});
    addToLog("{\"game\": 61, \"endedAt\" 5}\n");
    append({records.begin() + 60, records.begin() + 100});
    // Longer than the pieces the log is read backwards in.
    addToLog(std::string(200'000, 'x') + "\n");
    append({records.begin() + 100, records.end()});
    testing::internal::CaptureStderr();
    for (HistorySpan span : {HistorySpan::All, HistorySpan::Last100})
        expectFigures(loadHistoryStats(folder_.path(), span, firstEnd), records, span, firstEnd, 2);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
    EXPECT_NE(said.find("2 damaged"), std::string::npos) << said;
}

// The totals file left behind by a kill, damaged, or from another log: the
// figures of all games still come from the log itself.
struct StaleTotals {
    const char* what;
    void (*spoil)(const std::string& totalsPath, const std::string& savedTotals);
};

std::string textOf(const std::string& path) {
    const auto bytes = readBytes(path);
    return {bytes.begin(), bytes.end()};
}

// The totals saved after 50 games, changed and put back after 80.
void changeTotals(const std::string& path, const std::string& saved,
                  void (*change)(HistoryTotalsRecord&)) {
    auto totals = decodeHistoryTotals(saved);
    ASSERT_TRUE(totals.has_value());
    change(*totals);
    writeBytes(path, bytesOf(encodeHistoryTotals(*totals)));
}

class HistoryFileTotals : public HistoryFile, public testing::WithParamInterface<StaleTotals> {};

TEST_P(HistoryFileTotals, AreBroughtUpToDateFromTheLog) {
    const auto records = madeUpHistory(80, firstEnd);
    append({records.begin(), records.begin() + 50});
    const std::string saved = textOf(totalsPath());
    append({records.begin() + 50, records.end()});
    GetParam().spoil(totalsPath(), saved);

    expectFigures(loadHistoryStats(folder_.path(), HistorySpan::All, firstEnd), records,
                  HistorySpan::All, firstEnd);
    // Mended for next time, and the next append goes on from there.
    auto mended = decodeHistoryTotals(textOf(totalsPath()));
    ASSERT_TRUE(mended.has_value());
    EXPECT_EQ(mended->coveredLength, readBytes(logPath()).size());
    const auto more = madeUpHistory(81, firstEnd);
    append({more.back()});
    expectFigures(loadHistoryStats(folder_.path(), HistorySpan::All, firstEnd), more,
                  HistorySpan::All, firstEnd);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, HistoryFileTotals,
    testing::Values(
        StaleTotals{"Behind", [](const std::string& path,
                                 const std::string& saved) { writeBytes(path, bytesOf(saved)); }},
        StaleTotals{"Missing", [](const std::string& path,
                                  const std::string&) { std::filesystem::remove(path); }},
        StaleTotals{"Damaged",
                    [](const std::string& path, const std::string& saved) {
                        writeBytes(path, bytesOf(saved.substr(0, saved.size() / 2)));
                    }},
        // Totals that cover more than the log holds: the log was cut short.
        StaleTotals{"BeyondTheLog",
                    [](const std::string& path, const std::string& saved) {
                        changeTotals(path, saved, [](HistoryTotalsRecord& totals) {
                            totals.coveredLength += 10'000'000;
                        });
                    }},
        // Ending mid-line: not a length the log was ever whole at.
        StaleTotals{"MidLine",
                    [](const std::string& path, const std::string& saved) {
                        changeTotals(path, saved, [](HistoryTotalsRecord& totals) {
                            totals.coveredLength -= 10;
                        });
                    }},
        // Of another history, as long as this one was after 50 games: the
        // line they end on is not this log's.
        StaleTotals{"OfAnotherLog",
                    [](const std::string& path, const std::string& saved) {
                        changeTotals(path, saved, [](HistoryTotalsRecord& totals) {
                            const auto other = madeUpHistory(50, firstEnd, 2);
                            HistoryTotalsRecord theirs;
                            for (const GameRecord& record : other) theirs.totals.add(record);
                            theirs.coveredLength = totals.coveredLength;
                            theirs.lastLineHash = historyLineHash(encodeHistoryLine(other.back()));
                            totals = theirs;
                        });
                    }}),
    [](const testing::TestParamInfo<StaleTotals>& param) { return param.param.what; });

// Running totals that agree with their log and count 2^31 − 1 games, as
// a long series (or an edited file) may: the next game counts on past any
// 32-bit count, in the file and on the pages.
TEST_F(HistoryFile, TheTotalsCountOnPastAnyThirtyTwoBitCount) {
    constexpr long long most32 = 2147483647;
    const auto records = madeUpHistory(2, firstEnd);
    append({records[0]});
    HistoryTotalsRecord kept;
    kept.coveredLength = readBytes(logPath()).size();
    kept.lastLineHash = historyLineHash(encodeHistoryLine(records[0]));
    kept.earliestEnd = firstEnd;
    HistoryTotals& totals = kept.totals;
    // Every game won from no title, the others 2nd to 4th in turn.
    totals.games = most32;
    totals.placeCounts[0] = most32;
    totals.placeSum = most32;
    totals.placeSquareSum = most32;
    totals.placeByStartTitle[seatCount][0] = most32;
    for (std::size_t seat = 1; seat < seatCount; ++seat) {
        totals.finishedAbove[seat] = most32;
        totals.opponentPlaceSum[seat] = 3 * most32;
    }
    kept.withoutHints = totals;
    ASSERT_TRUE(decodeHistoryTotals(encodeHistoryTotals(kept)).has_value());
    writeBytes(totalsPath(), bytesOf(encodeHistoryTotals(kept)));

    append({records[1]});
    const auto counted = decodeHistoryTotals(textOf(totalsPath()));
    ASSERT_TRUE(counted.has_value());
    EXPECT_EQ(counted->totals.games, most32 + 1);
    EXPECT_EQ(counted->totals.placeSum, most32 + records[1].places[0] + 1);
    EXPECT_EQ(counted->withoutHints.games, most32 + 1);
    const HistoryStats shown = loadHistoryStats(folder_.path(), HistorySpan::All, firstEnd);
    EXPECT_EQ(shown.totals.games, most32 + 1);
}

TEST_F(HistoryFile, AGameNoLineCanHoldIsNotWritten) {
    auto records = madeUpHistory(3, firstEnd);
    append({records[0]});
    records[1].places = {0, 0, 1, 2};
    testing::internal::CaptureStderr();
    EXPECT_FALSE(appendHistory(folder_.path(), records[1], said_));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("game 2"), std::string::npos) << said;
    append({records[2]});
    HistoryRead read = readHistory(readBytes(logPath()));
    EXPECT_EQ(read.records, (std::vector<GameRecord>{records[0], records[2]}));
    EXPECT_EQ(read.damagedLines, 0);
}

// A writer killed at random moments and started again, each time going on
// from the last game its log holds: every complete line reads, the games
// follow one another without a gap, and the figures of all games are theirs.
TEST_F(HistoryFile, SurvivesKillsAtRandomMoments) {
    const auto records = madeUpHistory(4000, firstEnd);
    std::mt19937 random(7);
    std::size_t written = 0;
    for (int round = 0; round < 40 && written < records.size(); ++round) {
        const pid_t writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            std::set<std::string> said;
            for (std::size_t index = written; index < records.size(); ++index)
                appendHistory(folder_.path(), records[index], said);
            _exit(0);
        }
        // The writer has added something before the kill lands, at a random
        // moment after: every round moves on, however slow the start (a
        // sanitized build on a busy machine may take longer than a round).
        std::error_code error;
        const auto lengthBefore = std::filesystem::file_size(logPath(), error);
        const auto grown = [&] {
            std::error_code sizeError;
            const auto length = std::filesystem::file_size(logPath(), sizeError);
            return !sizeError && (error || length > lengthBefore);
        };
        for (int wait = 0; wait < 5000 && !grown(); ++wait) usleep(1000);
        usleep(std::uniform_int_distribution<useconds_t>(0, 20'000)(random));
        ::kill(writer, SIGKILL);
        int status = 0;
        waitpid(writer, &status, 0);

        HistoryRead read = readHistory(readBytes(logPath()));
        ASSERT_EQ(read.damagedLines, 0) << "kill " << round;
        ASSERT_GE(read.records.size(), written) << "kill " << round;
        ASSERT_TRUE(std::equal(read.records.begin(), read.records.end(), records.begin()))
            << "kill " << round;
        written = read.records.size();
        expectFigures(loadHistoryStats(folder_.path(), HistorySpan::All, firstEnd),
                      {records.begin(), records.begin() + static_cast<std::ptrdiff_t>(written)},
                      HistorySpan::All, firstEnd);
    }
    EXPECT_GT(written, 0u);
}

// A link, a FIFO, a folder or another user's file in place of the log or
// its totals is refused, said in one line naming it on each use, and left
// as it stands: a link's target is neither read nor cut, and nothing waits
// on a FIFO. Without its log no game is read or added (the game goes on);
// without its totals the figures come from the log.
TEST_F(HistoryFile, WhatIsNotAFileOfThePlayersIsRefusedAndLeftAsItStands) {
    const auto records = madeUpHistory(3, firstEnd);
    // A log whose last line is torn: an append through a link would cut it.
    const std::string torn =
        encodeHistoryLine(records[0]) + "\n" + encodeHistoryLine(records[1]).substr(0, 20);
    int index = 0;
    for (const char* file : {historyFile, historyTotalsFile}) {
        for (const PlantedCase& planted : plantedCases) {
            if (!canPlant(planted.what)) continue;
            SCOPED_TRACE(std::string(file) + " " + planted.name);
            const std::filesystem::path saved =
                folder_.path() / ("saved" + std::to_string(++index));
            const std::filesystem::path elsewhere =
                folder_.path() / ("elsewhere" + std::to_string(index));
            const std::filesystem::path path = saved / file;
            plant(planted.what, path, elsewhere / file, bytesOf(torn));
            const std::string before = standing(path);
            const std::string outside = listing(elsewhere);

            // Adds the game and loads the figures, as the game's end and
            // the statistics pages do.
            std::set<std::string> said;
            bool appended = false;
            HistoryStats stats;
            const auto use = [&](const std::filesystem::path& in) {
                appended = appendHistory(in, records[2], said);
                stats = loadHistoryStats(in, HistorySpan::All, firstEnd);
            };
            // First on a twin of the folder, away from this test's process.
            if (planted.what == Planted::Fifo && !returnsWithoutWaiting([&] {
                    const std::filesystem::path twin = saved.string() + "-twin";
                    plant(planted.what, twin / file, elsewhere / file, {});
                    use(twin);
                })) {
                ADD_FAILURE() << "waited on the FIFO";
                continue;
            }
            testing::internal::CaptureStderr();
            use(saved);
            const std::string told = testing::internal::GetCapturedStderr();

            EXPECT_EQ(standing(path), before);
            EXPECT_EQ(listing(elsewhere), outside);
            if (file == std::string(historyFile)) {
                EXPECT_FALSE(appended);
                EXPECT_EQ(stats.totals.games, 0);
            } else {
                EXPECT_TRUE(appended);
                expectFigures(stats, {records[2]}, HistorySpan::All, firstEnd);
            }
            // Once on adding the game, once on loading the figures.
            EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 2) << told;
            std::istringstream lines(told);
            for (std::string line; std::getline(lines, line);)
                EXPECT_NE(line.find(path.string()), std::string::npos) << line;
        }
    }
}

TEST_F(HistoryFile, AFailureIsSaidOnceAndTheGameGoesOn) {
    // A file where the folder should be: nothing can be made in it.
    writeBytes(folder_.path() / "blocked", bytesOf("x"));
    const auto records = madeUpHistory(2, firstEnd);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(appendHistory(folder_.path() / "blocked", records[0], said_));
    EXPECT_FALSE(appendHistory(folder_.path() / "blocked", records[1], said_));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(historyFile), std::string::npos) << said;
}

}  // namespace
}  // namespace kirari
