// The statistics pages, after the two records pages from the title's
// 戦績を見る. Needs the game's resources.
#pragma once

#include <functional>
#include <string>

#include "state/game_history.h"
#include "state/game_state.h"

namespace kirari {

void showStatistics(App& app);

// The figures of one span, with the games with hints or without them,
// asked for when the pages first show it so.
using HistoryStatsLoader = std::function<HistoryStats(HistorySpan, bool withoutHints)>;
// The list of past games, opened from the pages and back on X.
using PastGamesOpener = std::function<void(App&)>;

// The pages themselves: Z or a click turns a page, X leaves, Left/Right
// (or a click on a tab) switch between all games, the last 100 and the
// last 30 days; H (or a click on its switch) leaves out the games in which
// a hint was asked, or counts them again; 過去のゲームを見る (Down then Z,
// or a click) opens the past games. `load` is called once per span and
// switch.
void runStatisticsPages(App& app, const HistoryStatsLoader& load,
                        const PastGamesOpener& openPastGames);

// The pages, in order; one page alone says when there is no history.
enum class StatisticsPage { Summary, Recent, Opponents, Titles, Rules };
inline constexpr int statisticsPageCount = 5;

// Where the pages put what can be clicked.
struct StatisticsBox {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool contains(float x, float y) const { return x >= x1 && x < x2 && y >= y1 && y < y2; }
};
StatisticsBox spanTab(HistorySpan span);
inline constexpr StatisticsBox pastGamesButton{418, 440, 630, 472};
// The switch for the games with hints, at the end of the tabs' row.
inline constexpr StatisticsBox hintsSwitch{480, 66, 630, 94};
// What the switch says: whether the games with hints are counted, and how
// many there are in the span ("ヒント除く (3)").
std::string hintsSwitchText(bool withoutHints, long long gamesWithHints);

// The figures as the pages write them. A rate always carries the games it
// counts: "25.0% (25/100)"; without games "--- (0/0)".
std::string rateText(long long count, long long games);
// Seat 0's mean place 1..4 with the half-width of its 95% interval.
std::string meanPlaceText(const HistoryTotals& totals);
// Seat 0's game points per game, signed, one decimal.
std::string pointsPerGameText(const HistoryTotals& totals);
// Points with their sign: "+1200", "-50", "0".
std::string signedPoints(long long points);

}  // namespace kirari
