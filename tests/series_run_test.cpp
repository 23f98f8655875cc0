// The headless series: positions written for its log read back unchanged,
// and a short logged series tells each game's story in order.
#include "series_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <streambuf>

#include "position.h"
#include "rules/cards.h"
#include "services/history_file.h"
#include "services/saved_files.h"
#include "temp_folder.h"

namespace kirari {
namespace {

using nlohmann::json;

TEST(PositionWriterTest, AWrittenPositionReadsBackToTheSameTable) {
    GameState table;
    table.hands[0] = {8,         13,        22,        52,        emptySlot, emptySlot, emptySlot,
                      emptySlot, emptySlot, emptySlot, emptySlot, emptySlot, emptySlot};
    table.handCount[0] = 4;
    table.hands[2] = {1,         5,         6,         40,        44,        emptySlot, emptySlot,
                      emptySlot, emptySlot, emptySlot, emptySlot, emptySlot, emptySlot};
    table.handCount[2] = 5;
    table.hands[3][0] = 30;
    table.handCount[3] = 1;
    table.field = {36, 37};
    table.currentSeat = 2;
    table.fieldOwner = 3;
    table.playsOnField = 3;
    table.finishPlace = {-1, 0, -1, -1};
    table.permanentRevolution = true;
    table.revolution = true;
    table.stairsOnField = true;
    table.suitLock = true;
    table.reverseOrder = true;
    table.jackBack = true;
    table.skipCount = 2;
    table.cutMode = 1;
    table.discardCount = 3;
    for (int seat = 0; seat < seatCount; ++seat) sortHand(table, seat);

    const nlohmann::ordered_json written = positionOf(table);
    GameState read;
    ASSERT_EQ(loadPosition(json::parse(written.dump()), read), "");
    EXPECT_EQ(read.hands, table.hands);
    EXPECT_EQ(read.handCount, table.handCount);
    ASSERT_EQ(read.field.size(), 2u);
    EXPECT_EQ(read.field[1], 37);
    EXPECT_EQ(read.currentSeat, 2);
    EXPECT_EQ(read.fieldOwner, 3);
    EXPECT_EQ(read.playsOnField, 3);
    EXPECT_EQ(read.finishPlace, table.finishPlace);
    // Every rule, through the whole record at once.
    EXPECT_EQ(positionOf(read), written);
}

// Each game of the log: its events in order.
std::map<int, std::vector<json>> gamesOf(const std::string& log) {
    std::map<int, std::vector<json>> games;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        const json event = json::parse(line);
        games[event["game"].get<int>()].push_back(event);
    }
    return games;
}

TEST(SeriesRunTest, ALoggedSeriesTellsEachGameInOrderAndPlaysAlikeFromItsSeed) {
    SeriesOptions options;
    options.seed = 5;
    options.games = 3;
    std::ostringstream lines, log, again;
    const SeriesResult result = runSeries(options, &lines, &log);
    ASSERT_EQ(result.failure, "");
    EXPECT_EQ(result.games, 3);
    EXPECT_EQ(runSeries(options, nullptr, &again).failure, "");
    EXPECT_EQ(again.str(), log.str());

    const auto games = gamesOf(log.str());
    ASSERT_EQ(games.size(), 3u);
    json lastEnd;
    std::array<int, seatCount> points{};
    for (const auto& [game, events] : games) {
        SCOPED_TRACE(game);
        ASSERT_GE(events.size(), 4u);
        EXPECT_EQ(events.front()["event"], "start");
        EXPECT_EQ(events.front()["gamesPlayed"], game);
        EXPECT_EQ(events[1]["event"], "dealt");
        EXPECT_EQ(events.back()["event"], "end");
        // The exchange follows every game but the first.
        int exchanges = 0, moves = 0;
        std::vector<int> places;
        for (const json& event : events) {
            exchanges += event["event"] == "exchange" ? 1 : 0;
            moves += event["event"] == "move" ? 1 : 0;
            if (event["event"] == "finish") places.push_back(event["place"]);
        }
        EXPECT_EQ(exchanges, game == 1 ? 0 : 1);
        EXPECT_GT(moves, 0);
        EXPECT_EQ(places, (std::vector<int>{0, 1, 2, 3}));
        if (game > 1) {
            EXPECT_EQ(events.front()["finishPlace"], lastEnd["finishPlace"]);
        }
        lastEnd = events.back();
        for (int seat = 0; seat < seatCount; ++seat)
            points[seat] += lastEnd["gamePoints"][seat].get<int>();
        EXPECT_EQ(lastEnd["totalPoints"], points);
    }
    EXPECT_NE(lines.str().find("game 3: places"), std::string::npos);
}

// The table's speed changes only how many of its frames are drawn: the
// games, their frames and the generator end where they end at ×1.
TEST(SeriesRunTest, TheSameSeriesAtEverySpeedEndsInTheSameState) {
    SeriesOptions options;
    options.seed = 7;
    options.games = 2;
    std::ostringstream normalLines;
    const SeriesResult normal = runSeries(options, &normalLines, nullptr);
    ASSERT_EQ(normal.failure, "");
    for (const int speed : {2, 4}) {
        SCOPED_TRACE(speed);
        options.speed = speed;
        std::ostringstream lines;
        const SeriesResult fast = runSeries(options, &lines, nullptr);
        ASSERT_EQ(fast.failure, "");
        EXPECT_EQ(lines.str(), normalLines.str());
        EXPECT_EQ(fast.stateHash, normal.stateHash);
        EXPECT_LT(fast.frames, normal.frames);
    }
}

// Offering nothing is refused on an empty field and for a 10捨て (this seed
// has both within its 30 games): each time seat 0 falls back and the series
// goes on.
TEST(SeriesRunTest, SeatZerosRefusedChoicesFallBackAndTheSeriesGoesOn) {
    SeriesOptions options;
    options.seed = 1;
    options.games = 30;
    options.seat0OffersNothingFirst = true;
    const SeriesResult result = runSeries(options, nullptr, nullptr);
    EXPECT_EQ(result.failure, "");
    EXPECT_EQ(result.games, 30);
    EXPECT_GT(result.seat0Refusals, 60);
}

TEST(SeriesRunTest, AGameRunningPastItsFrameLimitStopsTheRunNamingSeedGameAndFrame) {
    SeriesOptions options;
    options.seed = 9;
    options.games = 2;
    options.frameLimit = 300;
    std::ostringstream lines;
    const SeriesResult result = runSeries(options, &lines, nullptr);
    EXPECT_EQ(result.failure, "seed 9, game 1, frame 301: no game over after 300 frames");
    EXPECT_EQ(result.games, 0);
    EXPECT_EQ(lines.str(), "");
}

// A kept record carries the series over: the next run starts from its
// count, its totals and its last places; one the game refuses stops the run.
TEST(SeriesRunTest, AKeptProgressRecordCarriesTheSeriesOverToTheNextRun) {
    TempFolder folder;
    SeriesOptions options;
    options.seed = 3;
    options.games = 2;
    options.progressFolder = folder / "kept/progress";
    std::ostringstream firstLog;
    const SeriesResult first = runSeries(options, nullptr, &firstLog);
    ASSERT_EQ(first.failure, "");
    EXPECT_EQ(first.gamesPlayed, 2);
    const json firstEnd = gamesOf(firstLog.str()).at(2).back();

    options.games = 3;
    std::ostringstream log;
    const SeriesResult second = runSeries(options, nullptr, &log);
    ASSERT_EQ(second.failure, "");
    EXPECT_EQ(second.games, 3);
    EXPECT_EQ(second.gamesPlayed, 5);
    const json start = gamesOf(log.str()).at(1).front();
    EXPECT_EQ(start["gamesPlayed"], 3);
    EXPECT_EQ(start["totalPoints"], firstEnd["totalPoints"]);
    EXPECT_EQ(start["finishPlace"], firstEnd["finishPlace"]);

    const std::string record = folder / "kept/progress/sd0.am";
    std::vector<std::uint8_t> bytes = readBytes(record);
    ASSERT_EQ(bytes.size(), progressRecordSize + savedFileOverhead);
    bytes[10] ^= 0x40;
    writeBytes(record, bytes);
    const SeriesResult refused = runSeries(options, nullptr, nullptr);
    EXPECT_NE(refused.failure.find(record + " is damaged"), std::string::npos) << refused.failure;
    EXPECT_EQ(refused.games, 0);
}

// Hears what is written to it, a line at a time.
class LineHook : public std::streambuf {
public:
    explicit LineHook(std::function<void(const std::string&)> heard) : heard_(std::move(heard)) {}

protected:
    int overflow(int c) override {
        if (c == '\n') {
            heard_(line_);
            line_.clear();
        } else if (c != traits_type::eof()) {
            line_ += static_cast<char>(c);
        }
        return traits_type::not_eof(c);
    }

private:
    std::function<void(const std::string&)> heard_;
    std::string line_;
};

std::vector<int> historyGames(const std::filesystem::path& folder) {
    std::vector<int> games;
    for (const GameRecord& record : readHistory(readBytes(folder / historyFile)).records)
        games.push_back(record.game);
    return games;
}

// After game 1 the record can no longer be replaced (a folder stands where
// it goes, which stops root too, as an unchangeable file would): the run
// stops there, naming it, and the history has not taken the game the record
// did not count. Once the record can be written again the next run plays
// that game again, and no game is in the history twice.
TEST(SeriesRunTest, ARecordThatCannotBeWrittenStopsTheRunAndNoGameIsCountedTwice) {
    TempFolder folder;
    SeriesOptions options;
    options.seed = 4;
    options.games = 3;
    options.progressFolder = folder / "progress";
    const std::filesystem::path record = folder / "progress/sd0.am";
    const std::filesystem::path aside = folder / "sd0.am.aside";
    LineHook hook([&](const std::string& line) {
        if (line.rfind("game 1:", 0) != 0) return;
        std::filesystem::rename(record, aside);
        std::filesystem::create_directories(record / "x");
    });
    std::ostream lines(&hook);
    testing::internal::CaptureStderr();
    const SeriesResult stopped = runSeries(options, &lines, nullptr);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(stopped.failure.find("game 2"), std::string::npos) << stopped.failure;
    EXPECT_NE(stopped.failure.find("progress record"), std::string::npos) << stopped.failure;
    EXPECT_EQ(stopped.games, 1);
    EXPECT_NE(said.find(record.string()), std::string::npos) << said;
    EXPECT_EQ(historyGames(options.progressFolder), std::vector<int>{1});

    std::filesystem::remove_all(record);
    std::filesystem::rename(aside, record);
    options.games = 2;
    const SeriesResult next = runSeries(options, nullptr, nullptr);
    ASSERT_EQ(next.failure, "");
    EXPECT_EQ(next.gamesPlayed, 3);
    EXPECT_EQ(historyGames(options.progressFolder), (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace kirari
