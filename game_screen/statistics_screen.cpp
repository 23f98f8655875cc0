/*
 * Shows the stored games' figures on a set of pages and steps the player's input through them.
 * runStatisticsPages owns the frame loop: stepPage changes the one StatisticsView, then drawPage
 * and its helpers read that view without changing it. Figures come in through the loader callback
 * by way of chooseSpan, which has to run for a span and hint setting before stats() is read with
 * them. The text functions at the end turn totals into the strings the pages write, and
 * showStatistics ties the loader to the saved folder and one reading of the clock.
 */
#include "game_screen/statistics_screen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "game_screen/messages.h"
#include "game_screen/records_screen.h"
#include "game_screen/review_screen.h"
#include "game_screen/seat_titles.h"
#include "platform/key_press.h"
#include "rules/local_rules.h"
#include "rules/series.h"
#include "services/box_drawing.h"
#include "services/frame_services.h"
#include "services/history_file.h"

namespace kirari {

namespace {

constexpr Colour white{255, 255, 255};
constexpr Colour dim{190, 190, 205};
constexpr Colour gold{255, 214, 40};
constexpr Colour navy{20, 24, 60};
constexpr Colour lineGold{255, 226, 150};
// By place, 大富豪 to 大貧民: the bars, the dots and the title table.
constexpr std::array<Colour, seatCount> placeColours{
    {{255, 214, 40}, {240, 170, 90}, {130, 170, 240}, {180, 140, 210}}};

// The order is shared: view.span indexes this array, spanNames and the loaded figures, while
// spanTab places a tab by the enum's own number. A span added or moved here has to move in all of
// them.
constexpr std::array<HistorySpan, 3> spans{HistorySpan::All, HistorySpan::Last100,
                                           HistorySpan::Last30Days};
constexpr std::array<std::string_view, 3> spanNames{"全ゲーム", "最近100ゲーム", "最近30日"};
// Indexed by view.page, so the order must stay that of StatisticsPage, to which drawPage casts the
// same number.
constexpr std::array<std::string_view, statisticsPageCount> pageTitles{
    "- 成績 -", "- 最近のゲーム -", "- 対戦相手 -", "- 身分別の順位 -", "- ルール -"};

std::string fixed(double value, int decimals) {
    // Room for 31 characters and the closing zero; snprintf cuts a longer figure short instead of
    // writing past the end.
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string gamesText(long long games) {
    return "(" + std::to_string(games) + "ゲーム)";
}

// `part` of `whole` (above 0) as a share of `full` steps, rounded down;
// worked in floating point, since `full` times a long history's count
// leaves any integer's range.
int shareOf(long long part, long long whole, int full) {
    // Multiplying before dividing keeps the fraction until the final cast: 3 of 8 on 250 steps is
    // 93.75, returned as 93. Callers keep the divisor above 0, drawSummary with a floor of 1 and
    // drawTitles with a test.
    return static_cast<int>(static_cast<double>(full) * static_cast<double>(part) /
                            static_cast<double>(whole));
}

// What the pages show and where the player is; drawing only reads it.
struct StatisticsView {
    // Counted from 0; the footer and pageMoment add 1 when they write it.
    int page = 0;
    int span = 0;
    bool withoutHints = false;
    KeyPress hintKey{keyH};
    // By span, with the games with hints and without.
    std::array<std::array<std::optional<HistoryStats>, 2>, spans.size()> loaded;
    // Set once, before the first frame. While it is false there are no tabs, no switch and no
    // button, and both Decide and a click leave.
    bool anyHistory = false;
    bool buttonFocused = false;  // the keyboard's, or the pointer over it
    // -1 stands for no position seen yet. The first frame then only records where the pointer
    // rests, so a pointer already lying over the button does not mark it.
    MousePoint pointer{-1, -1};
    // Ends the loop after the current frame has been drawn; the fade-out follows.
    bool leaving = false;

    // Dereferences without a test, so any change of span or withoutHints has to go through
    // chooseSpan, which fills the slot first.
    const HistoryStats& stats() const { return *loaded[span][withoutHints ? 1 : 0]; }
};

// Holds only references and is built anew for each drawPage call; the helpers take it in place of
// the app and its fonts.
struct Pen {
    App& app;
    const GameResources& res;

    void text(int x, int y, std::string_view line, Colour colour, FontHandle font) const {
        Screen& screen = app.platform.screen;
        // Brightness and alpha are set for every text, so that it does not inherit what an earlier
        // draw left on the screen.
        screen.setBrightness(colour);
        screen.setBlendAlpha(255);
        screen.drawText(x, y, line, colour, font);
    }
    // Right-aligned at x.
    void textRight(int x, int y, std::string_view line, Colour colour, FontHandle font) const {
        // The width depends on the font, so it is measured with the same font that draws the line.
        text(x - app.platform.screen.textWidth(line, font), y, line, colour, font);
    }
    void centred(int centre, int y, std::string_view line, Colour colour, FontHandle font) const {
        text(centre - app.platform.screen.textWidth(line, font) / 2, y, line, colour, font);
    }
    void box(int x1, int y1, int x2, int y2, Colour colour, int alpha, bool filled = true) const {
        Screen& screen = app.platform.screen;
        if (filled) {
            fillBox(screen, x1, y1, x2, y2, colour, alpha);
        } else {
            outlineBox(screen, x1, y1, x2, y2, colour, alpha);
        }
    }
    // A dark plate that keeps the figures legible over the moving pattern.
    void panel(int x1, int y1, int x2, int y2) const {
        // The fill goes first; drawn second, it would darken the gold frame.
        box(x1, y1, x2, y2, navy, 190);
        box(x1, y1, x2, y2, gold, 160, false);
    }
};

void drawTabs(const Pen& pen, const StatisticsView& view) {
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const StatisticsBox tab = spanTab(spans[i]);
        // The chosen tab is told apart three ways: a denser plate, a gold frame and gold text.
        const bool chosen = static_cast<int>(i) == view.span;
        pen.box(tab.x1, tab.y1, tab.x2, tab.y2, navy, chosen ? 230 : 140);
        if (chosen) pen.box(tab.x1, tab.y1, tab.x2, tab.y2, gold, 255, false);
        pen.centred((tab.x1 + tab.x2) / 2, tab.y1 + 5, spanNames[i], chosen ? gold : dim,
                    pen.res.bubbleFont);
    }
}

void drawHintsSwitch(const Pen& pen, const StatisticsView& view) {
    const StatisticsBox& b = hintsSwitch;
    pen.box(b.x1, b.y1, b.x2, b.y2, navy, view.withoutHints ? 230 : 140);
    pen.box(b.x1, b.y1, b.x2, b.y2, view.withoutHints ? gold : dim, 255, false);
    // The number of games with hints is written in both positions of the switch, so the player
    // sees how many games pressing it would leave out.
    pen.centred((b.x1 + b.x2) / 2, b.y1 + 5,
                hintsSwitchText(view.withoutHints, view.stats().gamesWithHints),
                view.withoutHints ? gold : white, pen.res.bubbleFont);
}

void drawFooter(const Pen& pen, const StatisticsView& view, bool withButton) {
    const FontHandle font = pen.res.bubbleFont;
    // This text stands alone when there is no history, since nextPage then leaves just as Cancel
    // does.
    std::string keys = "Z,X:戻る";
    if (view.anyHistory) {
        // Z on the last page leaves, as X does; with the button marked it
        // opens the past games.
        const bool last = view.page + 1 == statisticsPageCount;
        keys = std::to_string(view.page + 1) + "/" + std::to_string(statisticsPageCount);
        // The marked button changes what Decide does in stepPage, so the key help has to follow
        // the same flag.
        if (view.buttonFocused) {
            keys += "  Z:開く  ↑:やめる  X:戻る";
        } else {
            keys += last ? "  Z,X:戻る" : "  Z:次へ  X:戻る";
            keys += "  ←→:範囲  ↓:選ぶ";
        }
    }
    pen.text(14, 440, keys, white, font);
    // Unreadable lines are mentioned only when there are some. The count belongs to the figures
    // now on show, not to the whole visit.
    if (view.anyHistory && view.stats().damagedLines > 0) {
        pen.text(14, 460, "読めなかった記録: " + std::to_string(view.stats().damagedLines) + "行",
                 dim, font);
    }
    if (!withButton) return;
    const StatisticsBox& b = pastGamesButton;
    pen.box(b.x1, b.y1, b.x2, b.y2, navy, 220);
    pen.box(b.x1, b.y1, b.x2, b.y2, view.buttonFocused ? gold : dim, 255, false);
    pen.centred((b.x1 + b.x2) / 2, b.y1 + 7, "過去のゲームを見る",
                view.buttonFocused ? gold : white, font);
}

// The current streak is the series' own, as the progress record keeps it: a
// span of games, or a history begun after the series, may start inside it.
void drawSummary(const Pen& pen, const HistoryTotals& t, HistorySpan span) {
    const FontHandle font = pen.res.lineFont;
    pen.panel(30, 100, 610, 432);
    pen.text(50, 108, "ゲーム数", white, font);
    pen.text(250, 108, std::to_string(t.games), white, font);
    // The place distribution: the longest bar is the most frequent place.
    const long long most =
        std::max(1LL, *std::max_element(t.placeCounts.begin(), t.placeCounts.end()));
    for (int place = 0; place < seatCount; ++place) {
        const int y = 142 + 30 * place;
        pen.text(50, y, placeTitles[place].title, white, font);
        // Bars are scaled to the most frequent place, not to the number of games: counts of 40,
        // 30, 20 and 10 give lengths 250, 187, 125 and 62. The rate written beside each bar is the
        // share of all games in the span.
        const int length = shareOf(t.placeCounts[place], most, 250);
        // A place never reached still gets a bar one pixel long, which marks its row.
        pen.box(160, y + 3, 160 + std::max(length, 1), y + 21, placeColours[place], 255);
        pen.text(420, y, rateText(t.placeCounts[place], t.games), white, font);
    }
    // Places count from 0, so index 0 is the 大富豪 and index 3 the 大貧民. The five rows start at 272
    // and step by 31, which puts the last at 396, inside the panel's end at 432.
    const std::array<std::array<std::string, 2>, 5> lines{{
        {"平均順位", meanPlaceText(t)},
        {"大富豪率", rateText(t.placeCounts[0], t.games)},
        {"大貧民率", rateText(t.placeCounts[3], t.games)},
        {"平均得点", pointsPerGameText(t)},
        {"連勝", "現在 " + std::to_string(pen.app.state.winStreak()) +
                     (span == HistorySpan::All ? " / 最高 " : " / この範囲の最高 ") +
                     std::to_string(t.bestStreak)},
    }};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int y = 272 + 31 * static_cast<int>(i);
        pen.text(50, y, lines[i][0], white, font);
        pen.text(250, y, lines[i][1], white, font);
    }
}

// A line of small squares from one point to the next.
void drawSegment(const Pen& pen, int x1, int y1, int x2, int y2, Colour colour) {
    // One step for each pixel of the longer axis, so neither axis skips ahead. The floor of 1
    // avoids dividing by zero when both points coincide.
    const int steps = std::max({std::abs(x2 - x1), std::abs(y2 - y1), 1});
    // Squares three pixels wide drawn every second step overlap, so the line has no gaps. From
    // (112, 300) to (128, 290) there are 16 steps, and s = 8 lands on (120, 295). With an odd
    // number of steps the exact end is not drawn; drawRecent's dots cover it.
    for (int s = 0; s <= steps; s += 2) {
        const int x = x1 + (x2 - x1) * s / steps;
        const int y = y1 + (y2 - y1) * s / steps;
        pen.box(x - 1, y - 1, x + 2, y + 2, colour, 255);
    }
}

void drawRecent(const Pen& pen, const HistoryStats& stats) {
    const FontHandle small = pen.res.bubbleFont;
    const auto& games = stats.last30;
    const int n = static_cast<int>(games.size());
    // Games stand 16 pixels apart from 112. The thirtieth lies at 576, inside the lines' end at
    // 592; a thirty-first would reach beyond it, so a longer list needs a narrower step.
    auto slotX = [](int i) { return 112 + 16 * i; };
    pen.panel(30, 100, 610, 432);
    pen.text(46, 106, "最近 " + std::to_string(n) + " ゲームの順位 (左が古い)", white, small);
    // The places: 大富豪 on top.
    for (int place = 0; place < seatCount; ++place) {
        const int y = 140 + 22 * place;
        pen.text(46, y - 9, std::to_string(place + 1) + "位", dim, small);
        pen.box(100, y, 592, y + 1, dim, 90);
    }
    for (int i = 0; i < n; ++i) {
        // The place picks both the row and the colour. The clamp keeps a value outside 0 to 3 from
        // reading past the colour table.
        const int place = std::clamp(games[i].place, 0, seatCount - 1);
        const int y = 140 + 22 * place;
        pen.box(slotX(i) - 5, y - 5, slotX(i) + 6, y + 6, placeColours[place], 255);
    }
    // The cumulative points, scaled to the box with 0 always in view.
    pen.text(46, 236, "累計得点", white, small);
    constexpr int top = 262, bottom = 402;
    // Both start at 0, so low is never above 0 and high never below it, and the zero line drawn
    // further down lies inside the box.
    long long low = 0, high = 0;
    for (const RecentGame& g : games) {
        low = std::min(low, g.cumulative);
        high = std::max(high, g.cumulative);
    }
    // They are equal only when every total is 0 or there are no games. Raising high by 1 avoids a
    // division by zero in yOf and puts the zero line at the bottom.
    if (high == low) high = low + 1;
    // Screen y grows downwards, so the height is taken from the bottom. With low -500 and high
    // 1500, 0 points lie at 402 - 35 = 367 and 500 points at 402 - 70 = 332.
    auto yOf = [&](long long points) {
        return bottom - static_cast<int>((points - low) * (bottom - top) / (high - low));
    };
    pen.textRight(96, top - 9, signedPoints(high), dim, small);
    pen.textRight(96, bottom - 9, signedPoints(low), dim, small);
    pen.box(100, yOf(0), 592, yOf(0) + 1, dim, 140);
    // Stops one short of the end because each segment needs a following game; a single game has a
    // dot and no line.
    for (int i = 0; i + 1 < n; ++i) {
        drawSegment(pen, slotX(i), yOf(games[i].cumulative), slotX(i + 1),
                    yOf(games[i + 1].cumulative), lineGold);
    }
    // A second pass, so that the dots lie on top of the line segments.
    for (int i = 0; i < n; ++i) {
        const int y = yOf(games[i].cumulative);
        pen.box(slotX(i) - 3, y - 3, slotX(i) + 4, y + 4, gold, 255);
    }
    // front() and back() must not be called on an empty list.
    if (n > 0) {
        pen.text(slotX(0) - 8, 408, std::to_string(games.front().game) + "回戦", dim, small);
        pen.textRight(slotX(n - 1) + 8, 408, std::to_string(games.back().game) + "回戦", dim,
                      small);
    }
}

void drawOpponents(const Pen& pen, const HistoryTotals& t) {
    const FontHandle font = pen.res.lineFont;
    // At least 1, because the mean places below divide by it.
    const auto games = static_cast<double>(std::max(t.games, 1LL));
    // Starts at 1 because seat 0 is the player. The panels begin at 102, 212 and 322, each 100
    // high with a gap of 10.
    for (int seat = 1; seat < seatCount; ++seat) {
        const int y = 102 + 110 * (seat - 1);
        pen.panel(30, y, 610, y + 100);
        pen.text(50, y + 8, seatNames[seat], gold, font);
        pen.textRight(594, y + 12, gamesText(t.games), dim, pen.res.bubbleFont);
        pen.text(70, y + 38, "あなたが上", white, font);
        pen.text(250, y + 38, rateText(t.finishedAbove[seat], t.games), white, font);
        pen.text(70, y + 68, "平均順位", white, font);
        pen.text(250, y + 68,
                 "相手 " + fixed(t.opponentPlaceSum[seat] / games, 2) + "  あなた " +
                     fixed(t.placeSum / games, 2),
                 white, font);
    }
}

void drawTitles(const Pen& pen, const HistoryTotals& t) {
    const FontHandle font = pen.res.lineFont;
    const FontHandle small = pen.res.bubbleFont;
    pen.panel(30, 100, 610, 432);
    pen.text(46, 106, "始めの身分 → その回の順位", white, small);
    constexpr std::array<int, seatCount> columns{{220, 310, 400, 490}};
    for (int place = 0; place < seatCount; ++place) {
        pen.centred(columns[place], 132, std::to_string(place + 1) + "位", white, font);
    }
    pen.centred(566, 132, "ゲーム", white, font);
    for (int title = 0; title < seatCount; ++title) {
        const int y = 164 + 34 * title;
        // Each row holds the games begun with one title, split by the place reached, so its
        // percentages are taken of the row's own total and not of all games.
        const auto& row = t.placeByStartTitle[title];
        long long rowGames = 0;
        for (long long count : row) rowGames += count;
        pen.text(50, y, placeTitles[title].title, white, font);
        for (int place = 0; place < seatCount; ++place) {
            // The cell's brightness follows its rate.
            const int alpha = rowGames > 0 ? 40 + shareOf(row[place], rowGames, 180) : 0;
            const int x = columns[place];
            if (alpha > 0) pen.box(x - 42, y - 2, x + 42, y + 28, placeColours[place], alpha);
            const std::string cell =
                rowGames > 0 ? fixed(100.0 * row[place] / rowGames, 1) + "%" : "---";
            pen.centred(x, y, cell, white, font);
        }
        pen.centred(566, y, std::to_string(rowGames), white, font);
    }
    // The row after the four titles counts games begun without one. They are reported in the note
    // alone, so the table's rows can add up to fewer games than the span holds.
    const auto& first = t.placeByStartTitle[seatCount];
    long long firstGames = 0;
    for (long long count : first) firstGames += count;
    pen.text(50, 302, "(身分のない最初のゲーム " + std::to_string(firstGames) + " 回は含みません)",
             dim, small);
    pen.text(50, 336, "大富豪からの転落", white, font);
    // The rate is taken of the games begun as 大富豪, so without such a game rateText writes dashes.
    pen.text(260, 336, rateText(t.fallsFromTop, t.gamesAsTop), white, font);
    // The game has no penalty for a fallen 大富豪: say what is counted.
    pen.text(50, 372, "都落ちの罰はないので、大富豪で始めて", dim, small);
    pen.text(50, 396, "１位を逃したゲームの割合を数えています。", dim, small);
}

void drawRules(const Pen& pen, const HistoryTotals& t) {
    const FontHandle font = pen.res.lineFont;
    const FontHandle small = pen.res.bubbleFont;
    pen.panel(30, 100, 610, 432);
    pen.text(46, 106, "あなたが出したルールの回数と得点 " + gamesText(t.games), white, small);
    // Rules fill the left column first: rule 8 is its last row at y = 390, and rule 9 starts the
    // right column at x = 332 and y = 150. Two columns hold 18 rules; more would need another
    // layout.
    constexpr int perColumn = 9;
    // Each column: the name, then the count and the points right-aligned.
    constexpr int countRight = 172, pointsRight = 262;
    for (int column = 0; column < 2; ++column) {
        const int left = 42 + 290 * column;
        pen.textRight(left + countRight, 128, "回数", dim, small);
        pen.textRight(left + pointsRight, 128, "得点", dim, small);
    }
    for (int rule = 0; rule < localRuleCount; ++rule) {
        const int left = 42 + 290 * (rule / perColumn);
        const int y = 150 + 30 * (rule % perColumn);
        // A rule the player has not used in this span stays listed, dimmed, so the rows keep their
        // positions from span to span.
        const Colour colour = t.ruleCounts[rule] > 0 ? white : dim;
        pen.text(left, y, localRules[rule].name, colour, font);
        pen.textRight(left + countRight, y, std::to_string(t.ruleCounts[rule]), colour, font);
        pen.textRight(left + pointsRight, y, signedPoints(t.rulePoints[rule]), colour, font);
    }
}

void drawPage(App& app, const StatisticsView& view) {
    const Pen pen{app, app.state.resources};
    const FontHandle font = pen.res.lineFont;
    // This branch must come first. It draws neither tabs nor switch, and stepPage ignores both in
    // the same state.
    if (!view.anyHistory) {
        pen.centred(320, 20, pageTitles[0], white, pen.res.titleFont);
        pen.panel(60, 170, 580, 290);
        pen.centred(320, 190, "まだゲームの記録がありません。", white, font);
        pen.centred(320, 240,
                    app.historyHidden ? "記録・再生中のセッションでは、戦績は表示されません。"
                                      : "ゲームを終えるたびに、ここに成績が増えていきます。",
                    dim, pen.res.bubbleFont);
        drawFooter(pen, view, false);
        return;
    }
    pen.centred(320, 14, pageTitles[view.page], white, pen.res.titleFont);
    drawTabs(pen, view);
    drawHintsSwitch(pen, view);
    drawFooter(pen, view, true);
    const HistoryStats& stats = view.stats();
    // Tabs, switch and footer are already drawn here, so an empty range still shows the way to
    // another one. Returning now also keeps the pages below from working with 0 games.
    if (stats.totals.games == 0) {
        pen.panel(60, 200, 580, 280);
        pen.centred(320, 226, "この範囲のゲームはありません。", white, font);
        return;
    }
    switch (static_cast<StatisticsPage>(view.page)) {
        case StatisticsPage::Summary:
            drawSummary(pen, stats.totals, stats.span);
            break;
        case StatisticsPage::Recent:
            drawRecent(pen, stats);
            break;
        case StatisticsPage::Opponents:
            drawOpponents(pen, stats.totals);
            break;
        case StatisticsPage::Titles:
            drawTitles(pen, stats.totals);
            break;
        case StatisticsPage::Rules:
            drawRules(pen, stats.totals);
            break;
    }
}

// Makes a span current and loads its figures on the first visit only. The cache has one slot for
// each span with and without hints, six in all, and lives as long as the view.
void chooseSpan(StatisticsView& view, int span, const HistoryStatsLoader& load) {
    view.span = span;
    auto& loaded = view.loaded[span][view.withoutHints ? 1 : 0];
    if (!loaded) loaded = load(spans[span], view.withoutHints);
}

void switchHints(App& app, StatisticsView& view, const HistoryStatsLoader& load) {
    playSystemSound(app, SystemSound::Select);
    view.withoutHints = !view.withoutHints;
    // The span stays the same, but the other half of the cache is now read and may still be empty.
    chooseSpan(view, view.span, load);
}

// One frame's input; says whether the past games were asked for.
bool stepPage(App& app, StatisticsView& view, const HistoryStatsLoader& load) {
    GameState& state = app.state;
    const MousePoint mouse = mouseOnCanvas(app);
    // Nothing is read while a fade runs, so a press made during it neither turns a page nor
    // leaves.
    if (fadeRunning(state)) return false;
    if (pressed(state, PadInput::Cancel)) {
        playSystemSound(app, SystemSound::Cancel);
        view.leaving = true;
        return false;
    }
    auto nextPage = [&] {
        playSystemSound(app, SystemSound::Ok);
        // Without history there is one page only, so going on means leaving, as it does from the
        // last page.
        if (!view.anyHistory || view.page + 1 == statisticsPageCount) {
            view.leaving = true;
        } else {
            ++view.page;
        }
    };
    // H as on the table.
    const bool hintPressed = view.hintKey.step(app.platform.input);
    if (view.anyHistory && hintPressed) switchHints(app, view, load);
    if (view.anyHistory) {
        const int step = pressed(state, PadInput::Right)  ? 1
                         : pressed(state, PadInput::Left) ? -1
                                                          : 0;
        // At either end the clamp gives back the same span, so a further press makes no sound and
        // loads nothing. Right is tested before Left and wins when both are pressed.
        const int span = std::clamp(view.span + step, 0, static_cast<int>(spans.size()) - 1);
        if (span != view.span) {
            playSystemSound(app, SystemSound::Select);
            chooseSpan(view, span, load);
        }
        if (pressed(state, PadInput::Down) && !view.buttonFocused) {
            playSystemSound(app, SystemSound::Select);
            view.buttonFocused = true;
        }
        if (pressed(state, PadInput::Up) && view.buttonFocused) {
            playSystemSound(app, SystemSound::Select);
            view.buttonFocused = false;
        }
    }
    // The counter is 1 only on the frame of the press, so a held button acts once. The button, the
    // switch and the tabs are tested before the page turn, which takes a click anywhere else.
    if (state.mouseLeftCounter == 1) {
        if (view.anyHistory && pastGamesButton.contains(mouse.x, mouse.y)) {
            playSystemSound(app, SystemSound::Ok);
            return true;
        }
        if (view.anyHistory && hintsSwitch.contains(mouse.x, mouse.y)) {
            switchHints(app, view, load);
            return false;
        }
        for (std::size_t i = 0; view.anyHistory && i < spans.size(); ++i) {
            if (spanTab(spans[i]).contains(mouse.x, mouse.y)) {
                playSystemSound(app, SystemSound::Select);
                chooseSpan(view, static_cast<int>(i), load);
                return false;
            }
        }
        nextPage();
        return false;
    }
    if (pressed(state, PadInput::Decide)) {
        // The marked button takes Decide before the page turn does. Returning true leaves the
        // opening of the list to runStatisticsPages, after this frame is drawn.
        if (view.anyHistory && view.buttonFocused) {
            playSystemSound(app, SystemSound::Ok);
            return true;
        }
        nextPage();
    }
    return false;
}

// The page on show in plain words, for the watcher of the scenes.
std::string pageMoment(const StatisticsView& view) {
    if (!view.anyHistory) return "statistics page, no history";
    constexpr std::array<std::string_view, spans.size()> spanWords{"all games", "last 100 games",
                                                                   "last 30 days"};
    std::string moment = "statistics page " + std::to_string(view.page + 1) + ", " +
                         std::string(spanWords[static_cast<std::size_t>(view.span)]);
    if (view.withoutHints) moment += ", without hints";
    if (view.buttonFocused) moment += ", past games marked";
    return moment;
}

}  // namespace

StatisticsBox spanTab(HistorySpan span) {
    // Tabs are 130 wide with gaps of 10: the first runs from 60 to 190 and the last from 340 to
    // 470, just short of the switch at 480. The enum's numbers therefore have to be 0, 1 and 2.
    const int i = static_cast<int>(span);
    // Three tabs from the left; the hints' switch ends the row.
    return {60 + 140 * i, 66, 190 + 140 * i, 94};
}

std::string hintsSwitchText(bool withoutHints, long long gamesWithHints) {
    return std::string(withoutHints ? "ヒント除く (" : "ヒント込み (") +
           std::to_string(gamesWithHints) + ")";
}

std::string rateText(long long count, long long games) {
    // 100.0 turns the division into a floating one. Without games the share becomes dashes, and 0
    // is not divided by.
    const std::string share =
        games > 0 ? fixed(100.0 * static_cast<double>(count) / games, 1) + "%" : "---";
    return share + " (" + std::to_string(count) + "/" + std::to_string(games) + ")";
}

std::string meanPlaceText(const HistoryTotals& totals) {
    // Returns before the mean and its half-width are asked for, since there are no games to take
    // them from.
    if (totals.games == 0) return "--- " + gamesText(0);
    return fixed(totals.meanPlace(), 2) + " ± " + fixed(totals.meanPlaceHalfWidth(), 2) + " " +
           gamesText(totals.games);
}

std::string pointsPerGameText(const HistoryTotals& totals) {
    if (totals.games == 0) return "--- " + gamesText(0);
    const double mean = static_cast<double>(totals.gamePoints) / totals.games;
    // Only the plus has to be added; a negative mean brings its own minus. 1250 points in 4 games
    // give "+312.5", followed by the count.
    return (mean > 0 ? "+" : "") + fixed(mean, 1) + " " + gamesText(totals.games);
}

std::string signedPoints(long long points) {
    return (points > 0 ? "+" : "") + std::to_string(points);
}

void runStatisticsPages(App& app, const HistoryStatsLoader& load,
                        const PastGamesOpener& openPastGames) {
    GameState& state = app.state;
    Screen& screen = app.platform.screen;
    // Tested before the image is loaded, so this early return has nothing to release.
    if (state.returnToTitle) return;
    const ImageHandle scoreBack = screen.loadImage("data/res/game/scoreback.jpg");
    StatisticsView view;
    // Has to come before the next line, which reads stats(). It loads all games with the hinted
    // ones included, the widest view there is.
    chooseSpan(view, 0, load);
    // Damaged lines count as history too. With no readable game the pages then still open, say
    // that the range is empty and give the number of lines that could not be read.
    view.anyHistory = view.stats().totals.games > 0 || view.stats().damagedLines > 0;
    std::string told;
    startFadeIn(state);
    while (!state.returnToTitle && !view.leaving) {
        frameServices(app);
        updateMouseCounters(app);
        // A pointer that moves marks the button when over it, and unmarks
        // it when not, as the keyboard's Down and Up do.
        const MousePoint mouse = mouseOnCanvas(app);
        // Only a pointer that has moved has a say, so a mouse lying still does not undo a mark set
        // from the keyboard.
        if (mouse.x != view.pointer.x || mouse.y != view.pointer.y) {
            if (view.pointer.x >= 0)
                view.buttonFocused = pastGamesButton.contains(mouse.x, mouse.y);
            view.pointer = mouse;
        }
        // Input comes before drawing, so a page turned in this frame is shown in this frame.
        const bool openList = stepPage(app, view, load);
        drawRecordsBackground(app, scoreBack);
        drawPage(app, view);
        stepGameCursor(app);
        drawGameCursor(app);
        // Each page is told as it comes to take keys: after the fade-in,
        // and after every change.
        if (!fadeRunning(state) && !openList && !view.leaving && app.sceneEntered) {
            if (std::string moment = pageMoment(view); moment != told) {
                told = std::move(moment);
                app.sceneEntered(told);
            }
        }
        if (openList) {
            openPastGames(app);
            // Forgetting the last text makes the page be told again once the list closes and the
            // new fade-in has ended, even if nothing on it changed.
            told.clear();
            if (!state.returnToTitle) startFadeIn(state);
        }
    }
    if (!state.returnToTitle) {
        startFadeOut(state);
        // No input is stepped here; the last page is only redrawn until the fade ends. A return to
        // the title skips the fade or cuts it short.
        while (!state.returnToTitle) {
            frameServices(app);
            drawRecordsBackground(app, scoreBack);
            drawPage(app, view);
            if (!fadeRunning(state)) break;
        }
    }
    // Every way out after the load passes here, so the image is released exactly once.
    screen.deleteImage(scoreBack);
}

void showStatistics(App& app) {
    // Back to the title from the records pages skips these too.
    if (app.state.returnToTitle) return;
    if (app.sceneEntered) app.sceneEntered("statistics");
    // The last 30 days are counted back from when the pages open.
    const std::filesystem::path folder(app.state.savedFolder);
    // Read once and captured by the loader, so a span loaded later in the visit is counted from
    // the same moment.
    const std::int64_t now = app.platform.clock.calendarSeconds();
    runStatisticsPages(
        app,
        [&](HistorySpan span, bool withoutHints) {
            // Empty figures lead the pages to their no-history branch, where drawPage picks the
            // wording by this same flag. The history is not loaded at all.
            if (app.historyHidden) return HistoryStats{span, {}, {}, 0, withoutHints};
            return loadHistoryStats(folder, span, now, withoutHints);
        },
        showPastGames);
}

}  // namespace kirari
