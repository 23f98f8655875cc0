#include "game_screen/statistics_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "game_screen/game_resources.h"
#include "screens/screens.h"
#include "services/frame_services.h"
#include "services/history_file.h"
#include "table_fixture.h"
#include "temp_folder.h"

namespace kirari {
namespace {

struct RateCase {
    const char* name;
    long long count;
    long long games;
    std::string expected;
};

void PrintTo(const RateCase& c, std::ostream* out) {
    *out << c.name;
}

const RateCase rateCases[] = {
    {"a quarter", 25, 100, "25.0% (25/100)"},     {"a third rounds down", 1, 3, "33.3% (1/3)"},
    {"two thirds round up", 2, 3, "66.7% (2/3)"}, {"every game", 7, 7, "100.0% (7/7)"},
    {"none of some", 0, 12, "0.0% (0/12)"},       {"no games at all", 0, 0, "--- (0/0)"},
};

class RateTextTest : public testing::TestWithParam<RateCase> {};

TEST_P(RateTextTest, ShowsTheShareAndTheGamesItCounts) {
    EXPECT_EQ(rateText(GetParam().count, GetParam().games), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Statistics, RateTextTest, testing::ValuesIn(rateCases),
                         caseName<RateCase>);

// One finished game as seat 0 saw it, the rest of the line left plain.
GameRecord playedGame(int number, std::array<int, 4> startTitles, std::array<int, 4> places,
                      std::array<int, 4> gamePoints, std::array<int, 4> totals) {
    GameRecord record;
    record.game = number;
    record.endedAt = 1'800'000'000 + number * 600;
    record.startTitles = startTitles;
    record.places = places;
    record.gamePoints = gamePoints;
    record.totalPoints = totals;
    return record;
}

// Four games worked out by hand:
//   seat 0's places 1, 3, 4, 1 (counted 1..4): mean 2.25, the sample's
//   standard deviation 1.5, so 1.96 × 1.5 / √4 = 1.47;
//   points 1200 + 300 + 100 + 1000 = 2600, 650 a game;
//   ゆらのえ 2, 1, 2, 4 (below seat 0 twice), セタ 3, 2, 1, 3 (twice),
//   カズネ 4, 4, 3, 2 (three times, mean 3.25);
//   the second game begun as 大富豪 and finished third: one fall in one;
//   ８切り twice and 革命 once in the last game.
std::vector<GameRecord> fourGames() {
    std::vector<GameRecord> games{
        playedGame(1, {-1, -1, -1, -1}, {0, 1, 2, 3}, {1200, 600, 300, 100}, {1200, 600, 300, 100}),
        playedGame(2, {0, 1, 2, 3}, {2, 0, 1, 3}, {300, 1300, 500, 100}, {1500, 1900, 800, 200}),
        playedGame(3, {2, 0, 1, 3}, {3, 1, 0, 2}, {100, 500, 1000, 250}, {1600, 2400, 1800, 450}),
        playedGame(4, {3, 1, 0, 2}, {0, 3, 2, 1}, {1000, 100, 250, 500}, {2600, 2500, 2050, 950}),
    };
    games[3].rulesFired[0][0] = 2;   // ８切り
    games[3].rulesFired[0][14] = 1;  // 革命
    return games;
}

class StatisticsPagesTest : public TableFixture {
protected:
    void SetUp() override {
        loadGameResources(app);
        loadSystemResources(app);
        fillSineTable(state);
    }
    void key(int frame, int code) {
        recorder.inputFrom(frame, ScriptedInput{{code}, 0, 5, 5, 0});
        recorder.inputFrom(frame + 1, ScriptedInput{{}, 0, 5, 5, 0});
    }
    void click(int frame, int x, int y) {
        recorder.inputFrom(frame, ScriptedInput{{}, 0, x, y, mouseLeftMask});
        recorder.inputFrom(frame + 1, ScriptedInput{{}, 0, x, y, 0});
    }
    // Runs the pages over `history`, counting what the loader is asked.
    void run(const std::vector<GameRecord>& history) {
        runStatisticsPages(
            app,
            [&](HistorySpan span, bool withoutHints) {
                asked.push_back(span);
                askedWithoutHints.push_back(withoutHints);
                return statsOf(history, span, 1'800'000'000 + 200 * 600, withoutHints);
            },
            [&](App&) { pastGamesOpened.push_back(recorder.frame()); });
    }
    std::vector<std::string> textsOn(int frame) const {
        std::vector<std::string> texts;
        for (const DrawCall& draw : recorder.draws()) {
            if (draw.frame == frame && draw.kind == DrawKind::Text) texts.push_back(draw.text);
        }
        return texts;
    }
    long count(int frame, const std::string& text) const {
        const auto texts = textsOn(frame);
        return std::count(texts.begin(), texts.end(), text);
    }
    bool shows(int frame, const std::string& text) const {
        const auto texts = textsOn(frame);
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    std::vector<HistorySpan> asked;
    std::vector<bool> askedWithoutHints;
    std::vector<int> pastGamesOpened;
};

TEST_F(StatisticsPagesTest, WithoutHistoryOnePageSaysSoAndZLeaves) {
    key(20, keyZ);  // during the fade-in: ignored
    key(40, keyZ);
    run({});
    EXPECT_TRUE(shows(36, "まだゲームの記録がありません。"));
    EXPECT_FALSE(shows(36, "全ゲーム"));  // no switch over nothing
    EXPECT_FALSE(shows(36, "過去のゲームを見る"));
    EXPECT_EQ(asked, std::vector<HistorySpan>{HistorySpan::All});
    // Left at the press, then the closing fade.
    EXPECT_GE(recorder.frame(), 40 + 32);
    EXPECT_LE(recorder.frame(), 40 + 34);
    EXPECT_TRUE(pastGamesOpened.empty());
}

// Every page, turned with Z, shows the hand-worked figures of four games,
// each rate with the games it counts; Z on the last page leaves.
TEST_F(StatisticsPagesTest, EachPageShowsItsFiguresOfTheGamesCounted) {
    for (int page = 0; page < statisticsPageCount; ++page) key(40 + 10 * page, keyZ);
    // The series' streak as the progress record has it, which the history
    // may not reach back to.
    state.setWinStreak(3);
    run(fourGames());

    const int summary = 38, recent = 48, opponents = 58, titles = 68, rules = 78;
    EXPECT_TRUE(shows(summary, "- 成績 -"));
    EXPECT_TRUE(shows(summary, "4"));             // games played
    EXPECT_EQ(count(summary, "50.0% (2/4)"), 2);  // firsts, and the 大富豪 rate
    EXPECT_EQ(count(summary, "0.0% (0/4)"), 1);   // seconds
    EXPECT_EQ(count(summary, "25.0% (1/4)"), 3);  // thirds, fourths, the 大貧民 rate
    EXPECT_TRUE(shows(summary, "2.25 ± 1.47 (4ゲーム)"));
    EXPECT_TRUE(shows(summary, "+650.0 (4ゲーム)"));
    EXPECT_TRUE(shows(summary, "現在 3 / 最高 1"));
    EXPECT_TRUE(shows(summary, "全ゲーム") && shows(summary, "最近100ゲーム") &&
                shows(summary, "最近30日"));
    EXPECT_TRUE(shows(summary, "過去のゲームを見る"));

    EXPECT_TRUE(shows(recent, "- 最近のゲーム -"));
    EXPECT_TRUE(shows(recent, "+2600"));  // the top of the cumulative line
    EXPECT_TRUE(shows(recent, "1回戦") && shows(recent, "4回戦"));

    EXPECT_TRUE(shows(opponents, "- 対戦相手 -"));
    EXPECT_EQ(count(opponents, "50.0% (2/4)"), 2);  // above ゆらのえ and セタ
    EXPECT_EQ(count(opponents, "75.0% (3/4)"), 1);  // above カズネ
    EXPECT_EQ(count(opponents, "相手 2.25  あなた 2.25"), 2);
    EXPECT_EQ(count(opponents, "相手 3.25  あなた 2.25"), 1);
    EXPECT_EQ(count(opponents, "(4ゲーム)"), 3);

    EXPECT_TRUE(shows(titles, "- 身分別の順位 -"));
    EXPECT_TRUE(shows(titles, "100.0% (1/1)"));  // the one fall from 大富豪
    EXPECT_TRUE(shows(titles, "(身分のない最初のゲーム 1 回は含みません)"));

    EXPECT_TRUE(shows(rules, "- ルール -"));
    EXPECT_TRUE(shows(rules, "+100"));   // ８切り twice
    EXPECT_TRUE(shows(rules, "+1000"));  // 革命 once

    EXPECT_GE(recorder.frame(), 80 + 32);
    EXPECT_LE(recorder.frame(), 80 + 34);
}

// The titles page's table: each row's rates come from the games begun with
// that title, and its count of games ends the row.
TEST_F(StatisticsPagesTest, PlaceByStartingTitleCountsEachRowOnItsOwn) {
    std::vector<GameRecord> history;
    // Begun as 富豪 three times: first, first, fourth.
    for (int place : {0, 0, 3}) {
        const int n = static_cast<int>(history.size()) + 1;
        std::array<int, 4> places{place, 1, 2, place == 0 ? 3 : 0};
        history.push_back(playedGame(n, {1, 0, 2, 3}, places, {0, 0, 0, 0}, {0, 0, 0, 0}));
    }
    key(40, keyZ);
    key(50, keyZ);
    key(60, keyZ);
    key(70, keyX);
    run(history);
    const auto texts = textsOn(68);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "66.7%"), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "33.3%"), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "3"), 1);     // the 富豪 row's games
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "---"), 12);  // the three rows never begun
    EXPECT_TRUE(shows(68, "--- (0/0)"));                           // never begun as 大富豪
}

TEST_F(StatisticsPagesTest, XLeavesFromAnyPage) {
    key(40, keyZ);
    key(50, keyX);
    run(fourGames());
    EXPECT_TRUE(shows(50, "- 最近のゲーム -"));
    EXPECT_GE(recorder.frame(), 50 + 32);
    EXPECT_LE(recorder.frame(), 50 + 34);
}

// Right and Left, or a click on a tab, switch what is counted; each span is
// read once however often it is shown.
TEST_F(StatisticsPagesTest, SpansSwitchByKeyOrTabAndLoadOnce) {
    std::vector<GameRecord> history;
    for (int n = 1; n <= 130; ++n) {
        history.push_back(playedGame(n, {-1, -1, -1, -1},
                                     {n % 4, (n + 1) % 4, (n + 2) % 4, (n + 3) % 4}, {0, 0, 0, 0},
                                     {0, 0, 0, 0}));
    }
    // 130 games ten minutes apart: all of them ended in the last 30 days.
    key(40, keyRight);
    key(50, keyRight);
    key(60, keyRight);  // already the last: stays
    key(70, keyLeft);
    const StatisticsBox all = spanTab(HistorySpan::All);
    click(80, (all.x1 + all.x2) / 2, (all.y1 + all.y2) / 2);
    key(90, keyX);
    run(history);
    EXPECT_TRUE(shows(38, "130"));
    EXPECT_TRUE(shows(48, "100"));
    EXPECT_TRUE(shows(58, "130"));
    EXPECT_TRUE(shows(78, "100"));
    EXPECT_TRUE(shows(88, "130") && shows(88, "- 成績 -"));  // a tab's click turns no page
    EXPECT_EQ(asked, (std::vector<HistorySpan>{HistorySpan::All, HistorySpan::Last100,
                                               HistorySpan::Last30Days}));
}

// H, or a click on its switch, leaves out the games with hints and counts
// them again; the switch always says how many there are. Each span and
// switch loads once, and a click on the switch turns no page.
TEST_F(StatisticsPagesTest, TheGamesWithHintsAreLeftOutByHOrTheSwitch) {
    std::vector<GameRecord> history = fourGames();
    history[1].hints = 2;
    key(40, 35);
    click(50, (hintsSwitch.x1 + hintsSwitch.x2) / 2, (hintsSwitch.y1 + hintsSwitch.y2) / 2);
    key(60, 35);
    key(70, keyX);
    run(history);
    EXPECT_TRUE(shows(38, "ヒント込み (1)") && shows(38, "4"));
    EXPECT_TRUE(shows(48, "ヒント除く (1)") && shows(48, "3"));
    EXPECT_TRUE(shows(58, "ヒント込み (1)") && shows(58, "- 成績 -"));
    EXPECT_TRUE(shows(68, "ヒント除く (1)") && shows(68, "3"));
    EXPECT_EQ(asked, (std::vector<HistorySpan>{HistorySpan::All, HistorySpan::All}));
    EXPECT_EQ(askedWithoutHints, (std::vector<bool>{false, true}));
}

TEST_F(StatisticsPagesTest, ASpanWithoutGamesSaysSoAndKeepsTheSwitch) {
    std::vector<GameRecord> history = fourGames();
    for (GameRecord& record : history) record.endedAt -= 40LL * 24 * 60 * 60;  // over a month ago
    key(40, keyRight);
    key(42, keyRight);
    key(50, keyX);
    run(history);
    EXPECT_TRUE(shows(48, "この範囲のゲームはありません。"));
    EXPECT_TRUE(shows(48, "全ゲーム"));
}

// A history whose lines were all damaged is not called empty: the pages
// say how many lines did not read.
TEST_F(StatisticsPagesTest, DamagedLinesAreCountedNotTakenForNoHistory) {
    key(40, keyX);
    runStatisticsPages(
        app,
        [](HistorySpan span, bool withoutHints) {
            return HistoryStats{span, {}, {}, 2, withoutHints};
        },
        [](App&) {});
    EXPECT_TRUE(shows(38, "この範囲のゲームはありません。"));
    EXPECT_TRUE(shows(38, "読めなかった記録: 2行"));
    EXPECT_FALSE(shows(38, "まだゲームの記録がありません。"));
}

// A long history's counts: the bars still measure each place against the
// most frequent (250 pixels for it) and the titles table's cells brighten
// with their rate (40 + 180 × the rate), however many games stand behind.
TEST_F(StatisticsPagesTest, BarsAndCellsKeepTheirMeasureForCountsOfManyMillions) {
    HistoryStats many;
    many.totals.games = 12'000'000;
    many.totals.placeCounts = {9'000'000, 3'000'000, 0, 0};
    many.totals.placeSum = 15'000'000;
    many.totals.placeByStartTitle[0] = {12'000'000, 0, 0, 0};
    key(40, keyZ);
    key(50, keyZ);
    key(60, keyZ);
    key(70, keyX);
    runStatisticsPages(
        app,
        [&](HistorySpan span, bool withoutHints) {
            HistoryStats stats = many;
            stats.span = span;
            stats.withoutHints = withoutHints;
            return stats;
        },
        [](App&) {});
    std::vector<int> bars;
    int brightest = 0;
    for (const DrawCall& draw : recorder.draws()) {
        if (draw.kind != DrawKind::Box) continue;
        if (draw.frame == 38 && draw.x == 160) bars.push_back(static_cast<int>(draw.x2 - draw.x));
        // The 大富豪 row's first cell, on the titles page.
        if (draw.frame == 68 && draw.x == 220 - 42 && draw.y == 164 - 2) brightest = draw.alpha;
    }
    EXPECT_EQ(bars, (std::vector<int>{250, 83, 1, 1}));  // 250 × 3/9, and the least shown
    EXPECT_EQ(brightest, 220);
}

// 過去のゲームを見る opens from a click on it or from Down then Z; the
// pages go on where they were when the list is left.
TEST_F(StatisticsPagesTest, PastGamesOpenByClickOrKeysAndThePagesGoOn) {
    key(40, keyZ);
    click(50, (pastGamesButton.x1 + pastGamesButton.x2) / 2,
          (pastGamesButton.y1 + pastGamesButton.y2) / 2);
    key(100, keyDown);
    key(110, keyZ);
    key(160, keyUp);
    key(170, keyZ);  // the button unmarked: the page turns
    key(180, keyX);
    run(fourGames());
    EXPECT_EQ(pastGamesOpened, (std::vector<int>{50, 110}));
    EXPECT_TRUE(shows(150, "- 最近のゲーム -"));
    EXPECT_TRUE(shows(175, "- 対戦相手 -"));
}

// From the title the pages read the history the games appended to the
// saved folder.
TEST_F(StatisticsPagesTest, FromTheTitleThePagesReadTheSavedHistory) {
    TempFolder folder;
    std::set<std::string> saidFailures;
    for (const GameRecord& record : fourGames()) {
        ASSERT_TRUE(appendHistory(folder.path(), record, saidFailures));
    }
    state.savedFolder = folder.path().string();
    key(40, keyX);
    showStatistics(app);
    EXPECT_TRUE(shows(38, "2.25 ± 1.47 (4ゲーム)"));
    EXPECT_TRUE(shows(38, "+650.0 (4ゲーム)"));
}

// The pointer over 過去のゲームを見る marks it as Down does, so Z opens the
// list; moved away, it unmarks it and Z turns the page again.
TEST_F(StatisticsPagesTest, ThePointerMarksTheButtonWhileOverIt) {
    const int overX = (pastGamesButton.x1 + pastGamesButton.x2) / 2;
    const int overY = (pastGamesButton.y1 + pastGamesButton.y2) / 2;
    recorder.inputFrom(38, ScriptedInput{{}, 0, overX, overY, 0});
    recorder.inputFrom(40, ScriptedInput{{keyZ}, 0, overX, overY, 0});
    recorder.inputFrom(41, ScriptedInput{{}, 0, overX, overY, 0});
    recorder.inputFrom(90, ScriptedInput{{}, 0, 320, 240, 0});
    recorder.inputFrom(92, ScriptedInput{{keyZ}, 0, 320, 240, 0});
    recorder.inputFrom(93, ScriptedInput{{}, 0, 320, 240, 0});
    key(100, keyX);
    run(fourGames());
    EXPECT_EQ(pastGamesOpened, std::vector<int>{40});
    EXPECT_TRUE(shows(98, "- 最近のゲーム -"));
}

// Left for the title on the records pages, the statistics neither show nor
// say they began.
TEST_F(StatisticsPagesTest, BackToTitleBeforeThePagesSkipsThem) {
    std::vector<std::string> scenes;
    app.sceneEntered = [&](std::string_view scene) { scenes.emplace_back(scene); };
    state.returnToTitle = true;
    showStatistics(app);
    EXPECT_EQ(recorder.frame(), 0);
    EXPECT_TRUE(scenes.empty());
}

// Back to the title from the pause menu ends the pages at once, without
// their closing fade, and lets their picture go.
TEST_F(StatisticsPagesTest, BackToTheTitleFromThePauseMenuEndsThePages) {
    app.pauseMenu = showPauseMenu;
    recorder.inputFrom(40, ScriptedInput{{keyEscape}, 0, 5, 5, 0});
    recorder.inputFrom(41, ScriptedInput{{}, 0, 5, 5, 0});
    key(43, keyDown);
    key(45, keyZ);
    const std::size_t imagesBefore = recorder.liveImages();
    run(fourGames());
    EXPECT_TRUE(state.returnToTitle);
    EXPECT_LE(recorder.frame(), 47);
    EXPECT_EQ(recorder.liveImages(), imagesBefore);
    EXPECT_TRUE(pastGamesOpened.empty());
}

}  // namespace
}  // namespace kirari
