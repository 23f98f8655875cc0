/*
 * Pins down how the game history is stored and counted. Records are built by hand or by
 * madeUpHistory, turned into one JSON line each, damaged or respelled, and decoded, and the result
 * must be the same record or std::nullopt. From single lines the tests go on to the bytes of a
 * whole log, where readHistory also says how much of it ends in complete lines. HistoryTotals::add
 * then sums games one by one, statsOf picks a span of them, and the stored totals must agree with
 * themselves before they are read back. Expected figures are mostly worked out from seat 0's view.
 */
#include "state/game_history.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "history_records.h"

namespace kirari {
namespace {

using nlohmann::json;

// The valid starting point for the line tests: the refusal cases change one thing in it, so it
// must itself decode, or they would pass for the wrong reason. Several values sit on the edge of
// what is accepted.
GameRecord fullRecord() {
    GameRecord record;
    record.game = 4321;
    record.endedAt = 1'900'000'123;
    record.startTitles = {2, 0, 3, 1};
    // Each move is from, to, card. Six moves are the most a line may hold, cards run from 0 to 53,
    // and no card may appear twice. The givers match startTitles: seats 2 and 1, with titles 3 and
    // 0, swap two cards, seats 3 and 0 swap one.
    record.exchange = {{2, 1, 0}, {2, 1, 53}, {3, 0, 17}, {1, 2, 44}, {1, 2, 5}, {0, 3, 30}};
    record.places = {1, 3, 0, 2};
    record.gamePoints = {650, -100, 2600, 0};
    // Both limits belong to the accepted range; the refusal cases below go past it.
    record.totalPoints = {12000, -ScoreBook::limit, ScoreBook::limit, 7};
    record.rulesFired[0][0] = 2;
    record.rulesFired[1][16] = 1;
    record.rulesFired[2][14] = 3;
    // A rule may fire as often as there are cards, 54 times; the refusal case uses 55.
    record.rulesFired[3][9] = deckSize;
    record.frames = 98765;
    record.automaticMessages = true;
    record.autoPass = true;
    record.strongOpponents = true;
    record.hints = 3;
    // The largest seed 32 bits hold; one more is refused below.
    record.seed = 4'294'967'295u;
    record.drawsBefore = 123456;
    return record;
}

TEST(HistoryLine, EveryFieldComesBackAsWritten) {
    const GameRecord record = fullRecord();
    const std::string line = encodeHistoryLine(record);
    // The log separates records by newlines, so one inside a line would make readHistory split the
    // record in two.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(decodeHistoryLine(line), record);

    // The first game: no titles and no exchange.
    GameRecord first;
    first.game = 1;
    // Places must be a permutation of 0 to 3 in a first game too; only the titles and the exchange
    // may be absent.
    first.places = {0, 1, 2, 3};
    EXPECT_EQ(decodeHistoryLine(encodeHistoryLine(first)), first);
}

TEST(HistoryLine, FieldsAddedLaterDoNotSpoilTheLine) {
    json line = json::parse(encodeHistoryLine(fullRecord()));
    // Indexing with a new key adds it. The json type also keeps its keys sorted, so the dumped
    // line may have another key order than the encoder's, and that must not matter either.
    line["somethingNew"] = {1, 2, 3};
    EXPECT_EQ(decodeHistoryLine(line.dump()), fullRecord());
}

// A line written before the opponents' strength and the hints were kept
// reads as a game at いつもの without a hint.
TEST(HistoryLine, ALineFromBeforeTheHintsReadsAsAGameWithoutThem) {
    // These two keys may be missing, unlike "game" or the whole "options" object, whose absence is
    // refused below. The full record holds true and 3 here, so the expected false and 0 can come
    // only from the decoder's fallback.
    json line = json::parse(encodeHistoryLine(fullRecord()));
    line.erase("hints");
    line["options"].erase("strongOpponents");
    GameRecord expected = fullRecord();
    expected.strongOpponents = false;
    expected.hints = 0;
    EXPECT_EQ(decodeHistoryLine(line.dump()), expected);
}

struct InsaneLine {
    // Also becomes the test's name, so two rows must still differ once spaces and signs have
    // turned into underscores.
    const char* what;
    // Path from the root of the line. An index one past the end of an array appends to it, which
    // is how "/exchange/6" makes a seventh move.
    json::json_pointer field;
    json value;  // null: the field is left out
};

class HistoryLineRefuses : public testing::TestWithParam<InsaneLine> {};

TEST_P(HistoryLineRefuses, ALineHolding) {
    json line = json::parse(encodeHistoryLine(fullRecord()));
    const InsaneLine& insane = GetParam();
    // Null means erasing the key from its parent, so such a field must sit in an object. A literal
    // null in the line therefore can't be expressed here; the spelling test further down covers
    // it.
    if (insane.value.is_null())
        line[insane.field.parent_pointer()].erase(insane.field.back());
    else
        line[insane.field] = insane.value;
    EXPECT_EQ(decodeHistoryLine(line.dump()), std::nullopt) << line.dump();
}

// Each row spoils one field of the full record, often by a single step past the accepted range:
// card 54, seat 4, seed 4294967296. In nlohmann's brace syntax a list of pairs that begin with
// strings becomes an object, other lists become arrays; so the seventh move is an object and the
// places are arrays.
INSTANTIATE_TEST_SUITE_P(
    Values, HistoryLineRefuses,
    testing::Values(
        InsaneLine{"game 0", "/game"_json_pointer, 0},
        InsaneLine{"a negative game", "/game"_json_pointer, -3},
        InsaneLine{"a game past int", "/game"_json_pointer, 2147483648LL},
        InsaneLine{"a fractional game", "/game"_json_pointer, 2.5},
        InsaneLine{"a game in quotes", "/game"_json_pointer, "12"},
        InsaneLine{"no game", "/game"_json_pointer, nullptr},
        InsaneLine{"a time before 1970", "/endedAt"_json_pointer, -1},
        InsaneLine{"two seats in one place", "/places"_json_pointer, {0, 0, 1, 2}},
        InsaneLine{"a fifth place", "/places"_json_pointer, {0, 1, 2, 4}},
        InsaneLine{"three places", "/places"_json_pointer, {0, 1, 2}},
        InsaneLine{"places as one number", "/places"_json_pointer, 0},
        InsaneLine{"some titles missing", "/startTitles"_json_pointer, {-1, 0, 1, 2}},
        InsaneLine{"two seats with one title", "/startTitles"_json_pointer, {1, 1, 2, 3}},
        InsaneLine{"points past the limit", "/gamePoints/2"_json_pointer, 1'000'000'001},
        InsaneLine{"a total past the limit", "/totalPoints/1"_json_pointer, -1'000'000'001},
        InsaneLine{"a rule fired more often than cards", "/rulesFired/0/0"_json_pointer, 55},
        InsaneLine{"a rule fired -1 times", "/rulesFired/3/16"_json_pointer, -1},
        InsaneLine{"sixteen rules", "/rulesFired/1"_json_pointer,
                   json::array({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        InsaneLine{"three seats' rules", "/rulesFired"_json_pointer,
                   json::array({json::array(), json::array(), json::array()})},
        InsaneLine{"a card given to its own seat", "/exchange/0/to"_json_pointer, 2},
        InsaneLine{"a fifth seat", "/exchange/1/from"_json_pointer, 4},
        InsaneLine{"card 54", "/exchange/2/card"_json_pointer, 54},
        InsaneLine{"no card", "/exchange/2/card"_json_pointer, -1},
        InsaneLine{"one card given twice", "/exchange/3/card"_json_pointer, 0},
        InsaneLine{"seven cards exchanged",
                   "/exchange/6"_json_pointer,
                   {{"from", 0}, {"to", 1}, {"card", 9}}},
        InsaneLine{"an exchange of numbers", "/exchange/0"_json_pointer, 7},
        InsaneLine{"a setting as a number", "/options/autoPass"_json_pointer, 1},
        InsaneLine{"no settings", "/options"_json_pointer, nullptr},
        InsaneLine{"the strength as a number", "/options/strongOpponents"_json_pointer, 1},
        InsaneLine{"negative hints", "/hints"_json_pointer, -1},
        InsaneLine{"hints in quotes", "/hints"_json_pointer, "2"},
        InsaneLine{"a seed past 32 bits", "/seed"_json_pointer, 4294967296LL},
        InsaneLine{"a negative seed", "/seed"_json_pointer, -1},
        InsaneLine{"negative draws", "/drawsBefore"_json_pointer, -5},
        InsaneLine{"negative frames", "/frames"_json_pointer, -1}),
    [](const testing::TestParamInfo<InsaneLine>& param) {
        std::string name;
        // GoogleTest takes only letters, digits and underscores in these names: "a rule fired -1
        // times" becomes a_rule_fired__1_times. The cast is needed because isalnum is undefined
        // for negative char values.
        for (const char* c = param.param.what; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

// A line edited by hand, or written by another tool, reads as the record
// whatever JSON spelling it uses; anything but whole numbers where numbers
// belong is refused.
std::string spacedOut(const std::string& line) {
    std::string spaced = " \t";
    for (char c : line) {
        // Works on characters, not tokens, so it suits only lines whose strings hold none of these
        // marks. With the leading blanks it uses all four JSON whitespace characters: "game":4321
        // gets a space and carriage return before the colon, a newline and space after it.
        if (c == ',' || c == ':' || c == '[' || c == '{') spaced += " \r";
        spaced += c;
        if (c == ',' || c == ':' || c == ']' || c == '}') spaced += "\n ";
    }
    return spaced;
}

TEST(HistoryLine, ReadsAnySpellingOfTheRecordAndNothingElse) {
    const std::string good = encodeHistoryLine(fullRecord());
    // Changes the first match only. A pattern that isn't found fails the test at once; otherwise a
    // change in the encoder's spelling would leave the good line untouched and the case would test
    // nothing.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    struct Case {
        const char* what;
        std::string line;
        bool reads;
    };
    // 4321.0 and 4321e0 equal whole numbers but are refused for their spelling. The extra members
    // are valid JSON of types the record doesn't use, so the reader has to skip strings and nested
    // arrays correctly to reach the fields after them.
    const Case cases[] = {
        {"as written", good, true},
        {"spaced out", spacedOut(good), true},
        {"a key written with an escape", replaced("\"game\"", "\"g\\u0061me\""), true},
        {"a string beside", replaced("\"frames\":98765", "\"frames\":98765,\"note\":\"x\""), true},
        {"an object nested deep",
         replaced("\"frames\":98765", "\"frames\":98765,\"a\":[[[[[[1]]]]]]"), true},
        {"a number with a fraction", replaced("\"game\":4321", "\"game\":4321.0"), false},
        {"a number with an exponent", replaced("\"game\":4321", "\"game\":4321e0"), false},
        {"a leading zero", replaced("\"frames\":98765", "\"frames\":098765"), false},
        {"past 64 bits", replaced("\"endedAt\":1900000123", "\"endedAt\":99999999999999999999"),
         false},
        {"null for a number", replaced("\"frames\":98765", "\"frames\":null"), false},
        {"a trailing comma", replaced("\"frames\":98765", "\"frames\":98765,"), false},
        {"true misspelt", replaced("true", "tru"), false},
        {"cut short", good.substr(0, good.size() - 3), false},
        {"two objects", good + good, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodeHistoryLine(c.line),
                  c.reads ? std::optional<GameRecord>(fullRecord()) : std::nullopt)
            << c.what << ": " << c.line;
    }
}

TEST(HistoryLine, TextThatIsNoRecordIsRefused) {
    const std::string good = encodeHistoryLine(fullRecord());
    // In turn: nothing at all, valid JSON that is no object, a missing closing brace, something
    // left over after a complete object, and bytes that are not UTF-8. Each must give nullopt
    // rather than throw.
    for (std::string text :
         {std::string(), std::string("null"), std::string("[1,2]"), good.substr(0, good.size() - 1),
          good + "}", good + " x", std::string("\xff\xfe{}")})
        EXPECT_EQ(decodeHistoryLine(text), std::nullopt) << text;
}

std::vector<std::uint8_t> bytesOfText(const std::string& text) {
    return {text.begin(), text.end()};
}

TEST(HistoryRead, ATornLastLineIsLeftOutAndADamagedOneCounted) {
    const auto records = madeUpHistory(3, 1'800'000'000);
    const std::string first = encodeHistoryLine(records[0]) + "\n";
    const std::string second = encodeHistoryLine(records[1]) + "\n";
    const std::string third = encodeHistoryLine(records[2]);
    // It has its newline, so it is a whole line that can't be read, not a torn one.
    const std::string damaged = "{\"game\":2,\"endedAt\":\n";

    HistoryRead read = readHistory(bytesOfText(first + damaged + second + third.substr(0, 40)));
    EXPECT_EQ(read.records, (std::vector<GameRecord>{records[0], records[1]}));
    EXPECT_EQ(read.damagedLines, 1);
    // The length runs to just after the last newline, damaged lines included, so that appending
    // there removes the torn tail and nothing else.
    EXPECT_EQ(read.wholeLength, first.size() + damaged.size() + second.size());

    // A line whole but for its newline is still torn: the next append cuts it.
    read = readHistory(bytesOfText(first + third));
    EXPECT_EQ(read.records.size(), 1u);
    EXPECT_EQ(read.wholeLength, first.size());

    read = readHistory(bytesOfText(""));
    EXPECT_TRUE(read.records.empty());
    EXPECT_EQ(read.wholeLength, 0u);
}

// Four games worked out by hand: seat 0 second, first, fourth, first.
std::vector<GameRecord> fourGames() {
    std::vector<GameRecord> games(4);
    games[0].places = {1, 0, 2, 3};
    games[0].gamePoints = {500, 300, 100, 100};
    games[0].totalPoints = {500, 300, 100, 100};
    // These counts are not tied to the game points: two at 50 and one at 1000 already exceed the
    // 500 above. The totals add up rule points and game points separately.
    games[0].rulesFired[0][0] = 2;
    games[0].rulesFired[0][14] = 1;
    games[0].rulesFired[1][15] = 1;  // another seat's rule is not ours
    // From here on the titles are the places of the game before, and the total points are the
    // running sums: 500 + 800 = 1300 for seat 0. The first game keeps the default of no titles.
    games[1].startTitles = {1, 0, 2, 3};
    games[1].places = {0, 2, 1, 3};
    games[1].gamePoints = {800, 100, 200, 100};
    games[1].totalPoints = {1300, 400, 300, 200};
    games[1].rulesFired[0][10] = 1;
    games[2].startTitles = {0, 2, 1, 3};
    games[2].places = {3, 0, 1, 2};
    games[2].gamePoints = {100, 1200, 300, 200};
    games[2].totalPoints = {1400, 1600, 600, 400};
    games[3].startTitles = {3, 0, 1, 2};
    games[3].places = {0, 1, 3, 2};
    games[3].gamePoints = {1000, 0, 0, 0};
    games[3].totalPoints = {2400, 1600, 600, 400};
    for (int game = 0; game < 4; ++game) {
        games[static_cast<std::size_t>(game)].game = game + 1;
        games[static_cast<std::size_t>(game)].endedAt = 1'800'000'000 + game * 600;
    }
    return games;
}

TEST(HistoryTotals, FourGamesAddUpAsWorkedOutByHand) {
    HistoryTotals totals;
    for (const GameRecord& game : fourGames()) totals.add(game);
    EXPECT_EQ(totals.games, 4);
    EXPECT_EQ(totals.placeCounts, (std::array<long long, 4>{2, 1, 0, 1}));
    // Sums count places from 1, while the records count from 0: 2 + 1 + 4 + 1 = 8, and the squares
    // 4 + 1 + 16 + 1 = 22.
    EXPECT_EQ(totals.placeSum, 8);
    EXPECT_EQ(totals.placeSquareSum, 22);
    EXPECT_EQ(totals.gamePoints, 2400);
    // On top after games 1 and 2, behind after 3, on top again after 4.
    EXPECT_EQ(totals.currentStreak, 1);
    // The streak follows total points, not places: game 1 counts although seat 0 came second,
    // because 500 leads 300. After game 3 it has 1400 against seat 1's 1600, which ends the run at
    // two.
    EXPECT_EQ(totals.bestStreak, 2);
    // Indexed by opponent, so seat 0's own entry stays 0. Seat 1 was beaten in games 2 and 4;
    // seats 2 and 3 in games 1, 2 and 4.
    EXPECT_EQ(totals.finishedAbove, (std::array<long long, 4>{0, 2, 3, 3}));
    // Places from 1 again: seat 1 came first, third, first and second, 1 + 3 + 1 + 2 = 7.
    EXPECT_EQ(totals.opponentPlaceSum, (std::array<long long, 4>{0, 7, 11, 14}));
    // Rows are the title at the start, with row 4 for none; columns are the place reached, from 0.
    // Each game adds one to a single cell.
    std::array<std::array<long long, 4>, 5> byTitle{};
    byTitle[4][1] = 1;  // the first game, no title
    byTitle[1][0] = 1;
    byTitle[0][3] = 1;  // began as 大富豪, finished 大貧民
    byTitle[3][0] = 1;
    EXPECT_EQ(totals.placeByStartTitle, byTitle);
    // Game 3 is the one seat 0 began with title 0, and it finished last, so it counts both as a
    // game on top and as a fall.
    EXPECT_EQ(totals.gamesAsTop, 1);
    EXPECT_EQ(totals.fallsFromTop, 1);
    std::array<long long, localRuleCount> counts{};
    counts[0] = 2;
    counts[10] = 1;
    counts[14] = 1;
    EXPECT_EQ(totals.ruleCounts, counts);
    std::array<long long, localRuleCount> points{};
    points[0] = 100;  // ８切り, 50 each
    points[10] = 150;
    points[14] = 1000;
    EXPECT_EQ(totals.rulePoints, points);
    EXPECT_DOUBLE_EQ(totals.meanPlace(), 2.0);
    // Sample variance (22 − 4·2²) / 3 = 2: 1.96 · √2 / √4.
    EXPECT_NEAR(totals.meanPlaceHalfWidth(), 1.385929, 1e-6);
}

// With no games the mean would be 0/0, and with one the sample variance would divide by n − 1 = 0;
// both must come out as 0 instead of NaN.
TEST(HistoryTotals, NoSpreadWithoutTwoGames) {
    HistoryTotals totals;
    EXPECT_EQ(totals.meanPlace(), 0.0);
    EXPECT_EQ(totals.meanPlaceHalfWidth(), 0.0);
    totals.add(fourGames()[2]);
    EXPECT_EQ(totals.meanPlace(), 4.0);
    EXPECT_EQ(totals.meanPlaceHalfWidth(), 0.0);
}

TEST(HistoryStats, TheLastGamesShownSumTheirPointsFromTheFirstShown) {
    HistoryStats stats = statsOf(fourGames(), HistorySpan::All, 0);
    // Each entry is game number, place from 0, and seat 0's points summed so far: 500, 1300, 1400,
    // 2400.
    EXPECT_EQ(stats.last30,
              (std::vector<RecentGame>{{1, 1, 500}, {2, 0, 1300}, {3, 3, 1400}, {4, 0, 2400}}));

    const auto many = madeUpHistory(150, 1'800'000'000);
    stats = statsOf(many, HistorySpan::Last100, 0);
    EXPECT_EQ(stats.totals.games, 100);
    ASSERT_EQ(stats.last30.size(), 30u);
    EXPECT_EQ(stats.last30.front().game, 121);
    // Games 121 to 150 are shown, and the sum starts afresh at the first of them, so its entry is
    // that game's own points and not the total carried from earlier games.
    EXPECT_EQ(stats.last30.front().cumulative, many[120].gamePoints[0]);
    EXPECT_EQ(stats.last30.back().game, 150);
}

// Left out, the games with a hint count neither in the figures nor in the
// points summed over the last games; their number is kept either way.
TEST(HistoryStats, GamesWithAHintCanBeLeftOut) {
    std::vector<GameRecord> games = fourGames();
    games[1].hints = 1;
    const HistoryStats all = statsOf(games, HistorySpan::All, 0);
    EXPECT_EQ(all.totals.games, 4);
    EXPECT_EQ(all.gamesWithHints, 1);
    const HistoryStats without = statsOf(games, HistorySpan::All, 0, /*withoutHints=*/true);
    EXPECT_TRUE(without.withoutHints);
    EXPECT_EQ(without.gamesWithHints, 1);
    EXPECT_EQ(without.totals.games, 3);
    EXPECT_EQ(without.totals.placeCounts, (std::array<long long, seatCount>{1, 1, 0, 1}));
    // Game 2's 800 points drop out of the running sum as well: 500, then 500 + 100 = 600, then 600
    // + 1000 = 1600.
    EXPECT_EQ(without.last30, (std::vector<RecentGame>{{1, 1, 500}, {3, 3, 600}, {4, 0, 1600}}));
}

struct MonthCase {
    const char* what;
    std::vector<std::int64_t> daysAgo;  // each game's end, oldest first
    int counted;
};

TEST(HistoryStats, TheLast30DaysCountBackFromTheLastGame) {
    const std::int64_t now = 1'900'000'000;
    const std::int64_t day = 24 * 60 * 60;
    // Games are read from the newest back. In {1, 40, 2} the last game counts, the one 40 days old
    // stops the reading, and the first is never reached although it is a day old. Exactly 30 days
    // is still inside.
    const MonthCase cases[] = {
        {"two of four within", {40, 31, 29, 1}, 2},
        {"exactly 30 days ago counts", {30, 2}, 2},
        {"all older", {90, 45, 31}, 0},
        {"the clock went back: the reading stops at the first older game", {1, 40, 2}, 1},
        {"a game ended after now counts", {5, -1}, 2},
    };
    for (const MonthCase& test : cases) {
        std::vector<GameRecord> records = madeUpHistory(static_cast<int>(test.daysAgo.size()), 0);
        for (std::size_t index = 0; index < records.size(); ++index)
            records[index].endedAt = now - test.daysAgo[index] * day;
        EXPECT_EQ(statsOf(records, HistorySpan::Last30Days, now).totals.games, test.counted)
            << test.what;
    }
}

TEST(HistoryTotalsFile, ComesBackAsWrittenAndRefusesFiguresThatDisagree) {
    HistoryTotalsRecord record;
    record.coveredLength = 123456789012;
    // The top bit is set, so the hash must survive as an unsigned 64-bit number; a signed reading
    // would turn it negative.
    record.lastLineHash = 0xfedcba9876543210ULL;
    record.damagedLines = 2;
    record.earliestEnd = 0;
    // Every seventh game had a hint.
    for (GameRecord game : madeUpHistory(500, 0)) {
        game.hints = game.game % 7 == 0 ? 2 : 0;
        record.totals.add(game);
        if (game.hints == 0) record.withoutHints.add(game);
    }
    // 500 / 7 = 71 games had a hint, leaving 429. The two sets of totals must differ here for the
    // withoutHints cases to mean something.
    ASSERT_EQ(record.withoutHints.games, 500 - 500 / 7);
    const std::string text = encodeHistoryTotals(record);
    EXPECT_EQ(decodeHistoryTotals(text), record);

    // Each change breaks a relation between figures. The place counts fix both sums: {2, 1, 0, 1}
    // gives 2·1 + 1·2 + 1·4 = 8 and squares 2 + 4 + 16 = 22. A streak can't exceed the best one,
    // nor the best one the number of games. An opponent's places count from 1, so their sum is at
    // least the number of games. noGameEnded contradicts totals that hold games.
    const std::pair<const char*, json> changes[] = {
        {"/games", record.totals.games + 1},
        {"/placeSum", record.totals.placeSum - 1},
        {"/placeSquareSum", record.totals.placeSquareSum + 1},
        {"/placeCounts/0", record.totals.placeCounts[0] + 1},
        {"/placeByStartTitle/4/0", record.totals.placeByStartTitle[4][0] + 1},
        {"/currentStreak", record.totals.bestStreak + 1},
        {"/bestStreak", record.totals.games + 1},
        {"/fallsFromTop", record.totals.fallsFromTop + 1},
        {"/rulePoints/3", record.totals.rulePoints[3] + 50},
        {"/finishedAbove/1", record.totals.games + 1},
        {"/opponentPlaceSum/2", record.totals.games - 1},
        {"/damagedLines", -1},
        {"/version", 1},  // the version before, without the games without hints
        {"/version", 3},
        {"/withoutHints/placeSum", record.withoutHints.placeSum + 1},
        {"/withoutHints/games", record.totals.games + 1},
        {"/withoutHints", json::object()},
        {"/lastLineHash", -1},
        {"/earliestEnd", -5},
        {"/earliestEnd", noGameEnded},
    };
    for (const auto& [field, value] : changes) {
        // Parsed afresh each time, so that one change is tested alone and not on top of those
        // before it.
        json changed = json::parse(text);
        changed[json::json_pointer(field)] = value;
        EXPECT_EQ(decodeHistoryTotals(changed.dump()), std::nullopt) << field;
    }
    EXPECT_EQ(decodeHistoryTotals(text.substr(0, text.size() / 2)), std::nullopt);
}

// Every figure of a run of games times `factor`: figures that agree still do.
HistoryTotals scaled(HistoryTotals totals, long long factor) {
    // Sums, products with fixed points per rule and comparisons all survive a common factor, so
    // each figure has to be multiplied; leaving one out would make the decoder refuse the totals
    // for disagreeing. The argument is a copy, so the caller can scale the same totals again.
    totals.games *= factor;
    totals.placeSum *= factor;
    totals.placeSquareSum *= factor;
    totals.gamePoints *= factor;
    totals.currentStreak *= factor;
    totals.bestStreak *= factor;
    totals.gamesAsTop *= factor;
    totals.fallsFromTop *= factor;
    for (auto* figures : {&totals.placeCounts, &totals.finishedAbove, &totals.opponentPlaceSum})
        for (long long& figure : *figures) figure *= factor;
    for (auto& row : totals.placeByStartTitle)
        for (long long& count : row) count *= factor;
    for (std::size_t rule = 0; rule < localRuleCount; ++rule) {
        totals.ruleCounts[rule] *= factor;
        totals.rulePoints[rule] *= factor;
    }
    return totals;
}

// A history may count more games than 32 bits hold: such totals read back
// and take more games. Counts so far out that more games could overflow
// them (2^48 games and beyond) are refused, and counted again from the log.
TEST(HistoryTotalsFile, CountsPastThirtyTwoBitsReadBackAndThoseWithoutHeadroomAreRefused) {
    HistoryTotals played;
    for (const GameRecord& game : madeUpHistory(500, 0)) played.add(game);
    // From 500 games, 2^24 gives 8,388,608,000, past 32 bits. 2^39 gives about 2.75·10^14, just
    // under 2^48 (about 2.81·10^14), and 2^40 goes over it.
    for (const auto& [factor, reads] :
         {std::pair{1LL << 24, true}, std::pair{1LL << 39, true}, std::pair{1LL << 40, false}}) {
        HistoryTotalsRecord record;
        record.earliestEnd = 0;
        record.totals = scaled(played, factor);
        // Equal totals are a valid pair: no game had a hint. They also put the second set of
        // figures through the same range check.
        record.withoutHints = record.totals;
        const auto read = decodeHistoryTotals(encodeHistoryTotals(record));
        EXPECT_EQ(read.has_value(), reads) << record.totals.games << " games";
        if (!read) continue;
        EXPECT_EQ(*read, record);
        HistoryTotals more = read->totals;
        // Totals that were accepted must have room for the next game.
        more.add(madeUpHistory(1, 0).front());
        EXPECT_EQ(more.games, record.totals.games + 1);
    }
}

}  // namespace
}  // namespace kirari
