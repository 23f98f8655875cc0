/*
 * Turns the finished game into a GameRecap and draws it as a full-table window. gameRecap sorts
 * the seats by finishing place, adds the rules each one fired and derives the next exchange from
 * the places; drawGameRecap calls it afresh at each drawing, so nothing is cached between frames.
 * The window is laid out from both ends: the rows hang from the top, the exchange stands on the
 * foot, and the rules get the space left between. Seat 0 is the player, whose lines are set in
 * pale gold.
 */
#include "game_screen/game_recap.h"

#include <algorithm>
#include <string>

#include "game_screen/messages.h"
#include "game_screen/seat_titles.h"
#include "game_screen/strong_choices.h"
#include "rules/series.h"
#include "services/box_drawing.h"

namespace kirari {

namespace {

constexpr Colour white{255, 255, 255};
constexpr Colour panelNavy{16, 20, 52};
constexpr Colour gold{255, 214, 40};
constexpr Colour paleGold{255, 236, 170};
constexpr Colour dimmed{170, 170, 185};
// The past tense of rise, not the flower: titleChange uses it for a seat that moved up, and the
// next one for a seat that moved down.
constexpr Colour rose{140, 230, 150};
constexpr Colour fell{255, 160, 150};

void text(Screen& screen, int x, int y, std::string_view line, Colour colour, FontHandle font) {
    // Brightness and blending are screen state left over from earlier drawing, so each line sets
    // both before it is drawn.
    screen.setBrightness(white);
    screen.setBlendAlpha(255);
    screen.drawText(x, y, line, colour, font);
}

void textRight(Screen& screen, int right, int y, std::string_view line, Colour colour,
               FontHandle font) {
    text(screen, right - screen.textWidth(line, font), y, line, colour, font);
}

std::string_view titleOf(int place) {
    return place >= 0 && place < seatCount ? placeTitles[place].title : std::string_view("―");
}

std::string nameOf(int seat) {
    return std::string(seatNames[seat]);
}

// A rule's name as its window titles it, without the points.
std::string ruleName(int rule) {
    const std::string_view title = messageText(static_cast<MessageCode>(rule)).title;
    // Without a bracket find gives npos, and substr then keeps the whole title.
    return std::string(title.substr(0, title.find('(')));
}

// "↑ 貧民から", "↓ 大富豪から", "そのまま"; nothing in the first game.
std::pair<std::string, Colour> titleChange(const RecapRow& row) {
    if (row.startTitle < 0 || row.startTitle >= seatCount) return {"", white};
    if (row.startTitle == row.place) return {"そのまま", dimmed};
    // A smaller place is a better one: from 2 to 0 is a rise.
    const bool up = row.place < row.startTitle;
    return {std::string(up ? "↑ " : "↓ ") + std::string(titleOf(row.startTitle)) + "から",
            up ? rose : fell};
}

// The seat's rules in lines no wider than `width`, the name on the first
// and the others indented under it.
std::vector<std::string> rulesLines(Screen& screen, FontHandle font, const RecapRow& row,
                                    int width) {
    std::vector<std::string> lines{nameOf(row.seat) + "："};
    for (std::size_t i = 0; i < row.rules.size(); ++i) {
        std::string rule = ruleName(row.rules[i].first);
        if (row.rules[i].second > 1) rule += "×" + std::to_string(row.rules[i].second);
        const std::string joined = lines.back() + (i > 0 ? "・" : "") + rule;
        // The first rule never wraps, however wide it is, so the seat's name does not stand alone
        // on its line.
        if (i > 0 && screen.textWidth(joined, font) > width) {
            lines.push_back("　　" + rule);
        } else {
            lines.back() = joined;
        }
    }
    return lines;
}

// What the exchange means for the player, when the player is in it.
std::string playersTrade(const GameRecap& recap) {
    // A seat has one finishing place and so appears in one trade at most; the first match settles
    // it. The text is empty when seat 0 trades with nobody.
    for (const RecapTrade& trade : recap.exchange) {
        const std::string count = trade.count == 2 ? "２枚" : "１枚";
        if (trade.higher == 0)
            return "あなたは" + nameOf(trade.lower) + "から最強の" + count + "をもらい、" +
                   "いらない" + count + "を渡します。";
        if (trade.lower == 0)
            return "あなたは最強の" + count + "を" + nameOf(trade.higher) + "に渡し、" + count +
                   "をもらいます。";
    }
    return "";
}

}  // namespace

GameRecap gameRecap(const RulesState& state, const GameChronicle& chronicle) {
    GameRecap recap;
    // Turns finishPlace round, from seat to place into place to seat; -1 marks a place nobody
    // holds.
    std::array<int, seatCount> seatInPlace{-1, -1, -1, -1};
    // The places form the outer loop, which puts the rows in finishing order. A seat whose place
    // lies outside 0..3 gets no row.
    for (int place = 0; place < seatCount; ++place) {
        for (int seat = 0; seat < seatCount; ++seat) {
            if (state.finishPlace[seat] != place) continue;
            seatInPlace[place] = seat;
            RecapRow row{seat,
                         place,
                         chronicle.startTitles[seat],
                         state.gamePoints(seat),
                         state.totalPoints(seat),
                         {}};
            for (int rule = 0; rule < localRuleCount; ++rule) {
                const int times = chronicle.rulesFired[seat][rule];
                if (times > 0) row.rules.emplace_back(rule, times);
            }
            recap.rows.push_back(std::move(row));
        }
    }
    // 大富豪 with 大貧民 two cards each way, 富豪 with 貧民 one.
    for (const auto& [higher, lower, count] : {std::array{0, 3, 2}, std::array{1, 2, 1}}) {
        // Both places must be held, or there is no pair. If seats 0 to 3 finished in places 2, 0,
        // 3 and 1, seatInPlace is 1, 3, 0, 2: seat 1 trades two cards with seat 2, and seat 3 one
        // card with seat 0.
        if (seatInPlace[higher] >= 0 && seatInPlace[lower] >= 0)
            recap.exchange.push_back({seatInPlace[higher], seatInPlace[lower], count});
    }
    return recap;
}

bool recapShown(const GameOptions& options, bool autoplayed) {
    if (autoplayed) return false;
    // The comparison is strict, so the normal speed itself still shows the recap.
    return !(options.recapAtNormalSpeedOnly && options.speed > normalSpeed);
}

void drawGameRecap(App& app) {
    const GameState& state = app.state;
    const GameResources& res = state.resources;
    Screen& screen = app.platform.screen;
    const GameRecap recap = gameRecap(state, state.chronicle);

    // Over the whole table, the trick log's button too.
    fillBox(screen, 4, 4, 636, 476, panelNavy, 236);
    outlineBox(screen, 4, 4, 636, 476, gold);
    outlineBox(screen, 7, 7, 633, 473, gold);
    text(screen, 36, 20, "ゲーム結果", white, res.labelFont);
    textRight(screen, 604, 30, "クリックかＺで次へ", gold, res.bubbleFont);

    // The finishing order: place, title, name, how the title changed, this
    // game's points and the total after it.
    constexpr int rowsTop = 70, rowPitch = 36;
    // How the player's choices measured up, over the rows on the left.
    text(screen, 36, rowsTop - 4,
         agreementText(state.choicesAgreed, state.choicesJudged, state.hintsThisGame), paleGold,
         res.bubbleFont);
    textRight(screen, 500, rowsTop - 4, "この試合", dimmed, res.bubbleFont);
    textRight(screen, 604, rowsTop - 4, "合計", dimmed, res.bubbleFont);
    for (std::size_t i = 0; i < recap.rows.size(); ++i) {
        const RecapRow& row = recap.rows[i];
        // With the top at 70 and a pitch of 36, four rows start at 90, 126, 162 and 198.
        const int y = rowsTop + 20 + rowPitch * static_cast<int>(i);
        fillBox(screen, 28, y - 3, 612, y + 29, row.seat == 0 ? Colour{70, 60, 20} : panelNavy,
                row.seat == 0 ? 150 : 0);
        text(screen, 36, y, std::to_string(row.place + 1) + "位", white, res.lineFont);
        text(screen, 90, y, titleOf(row.place), gold, res.lineFont);
        text(screen, 184, y, nameOf(row.seat), row.seat == 0 ? paleGold : white, res.lineFont);
        const auto [change, colour] = titleChange(row);
        text(screen, 300, y + 4, change, colour, res.bubbleFont);
        textRight(screen, 500, y, "+" + std::to_string(row.gamePoints) + "点", white, res.lineFont);
        textRight(screen, 604, y + 4, std::to_string(row.totalPoints) + "点", white,
                  res.bubbleFont);
    }

    // The exchange the next game opens with, at the foot; the rules each
    // seat fired, by place, in the room above it.
    std::vector<std::string> trades;
    for (const RecapTrade& trade : recap.exchange) {
        // The count identifies the pair: two cards mean places 0 and 3, one card means 1 and 2.
        // The two places add up to 3, which gives the lower one below.
        const int higherPlace = trade.count == 2 ? 0 : 1;
        trades.push_back(std::string(titleOf(higherPlace)) + " " + nameOf(trade.higher) + " ⇄ " +
                         std::string(titleOf(3 - higherPlace)) + " " + nameOf(trade.lower) + "　" +
                         (trade.count == 2 ? "２枚" : "１枚") + "ずつ");
    }
    // The player's sentence has to be the last entry, as the drawing loop at the end recognises it
    // by its index.
    if (std::string mine = playersTrade(recap); !mine.empty()) trades.push_back(std::move(mine));
    constexpr int lineGap = 22, ruleGap = 20;
    // Measured up from the foot: 28 for the heading and 22 for each line. Two trades and the
    // player's sentence give 466 - 28 - 66 = 372.
    const int exchangeTop = 466 - 28 - lineGap * static_cast<int>(trades.size());

    // Below the space for all four rows: 70 + 20 + 144 + 10 = 244, and 272 once the heading is
    // passed.
    int y = rowsTop + 20 + rowPitch * seatCount + 10;
    text(screen, 36, y, "発動したルール", gold, res.bubbleFont);
    fillBox(screen, 36, y + 22, 604, y + 23, gold, 140);
    y += 28;
    std::vector<std::pair<std::string, bool>> lines;  // and whether the player's
    for (const RecapRow& row : recap.rows) {
        if (row.rules.empty()) continue;
        for (std::string& line : rulesLines(screen, res.bubbleFont, row, 604 - 48 - 18))
            lines.emplace_back(std::move(line), row.seat == 0);
    }
    // With the exchange at 372 and y at 272, (372 - 8 - 272) / 20 leaves room for 4 lines. The
    // minimum of 1 is applied before the cast, since a negative number would become a huge size,
    // and it also keeps lines.back() valid after the cut.
    const auto room = static_cast<std::size_t>(std::max((exchangeTop - 8 - y) / ruleGap, 1));
    if (lines.size() > room) {
        lines.resize(room);
        lines.back().first += "…";
    }
    if (lines.empty()) text(screen, 48, y, "なし", dimmed, res.bubbleFont);
    for (const auto& [line, mine] : lines) {
        text(screen, 48, y, line, mine ? paleGold : white, res.bubbleFont);
        y += ruleGap;
    }

    // The exchange starts at its fixed height, however few rule lines were drawn above it.
    y = exchangeTop;
    text(screen, 36, y, "次のゲームの交換", gold, res.bubbleFont);
    fillBox(screen, 36, y + 22, 604, y + 23, gold, 140);
    y += 28;
    for (std::size_t i = 0; i < trades.size(); ++i) {
        // The indexes below the size of recap.exchange are the trades themselves; only the
        // sentence added after them can match.
        const bool mine = i == recap.exchange.size();
        text(screen, 48, y, trades[i], mine ? paleGold : white, res.bubbleFont);
        y += lineGap;
    }
}

}  // namespace kirari
