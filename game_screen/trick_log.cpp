#include "game_screen/trick_log.h"

#include <string>

#include "game_screen/game_resources.h"
#include "game_screen/messages.h"
#include "game_screen/seat_titles.h"
#include "rules/series.h"
#include "services/box_drawing.h"
#include "services/frame_services.h"

namespace kirari {

namespace {

constexpr Colour white{255, 255, 255};
constexpr Colour panelNavy{20, 24, 60};
constexpr Colour gold{255, 214, 40};
constexpr Colour paleGold{255, 236, 170};
constexpr Colour passRed{190, 40, 60};
constexpr Colour dimmed{170, 170, 170};

// The two columns, the trick before on the left; the rows from y 62.
constexpr int columnWidth = 300;
constexpr std::array<int, 2> columnX{16, 324};
constexpr int rowsTop = 62;
// A play's row holds its small card faces; a pass's only a tag.
constexpr int cardWidth = 24, cardHeight = 36, cardStep = 18;
constexpr int cardsX = 82;  // from the column's left
constexpr int playRow = 40, passRow = 24, ruleLine = 20, moreLine = 20;

void text(Screen& screen, int x, int y, std::string_view line, Colour colour, FontHandle font) {
    screen.setBrightness(white);
    screen.setBlendAlpha(255);
    screen.drawText(x, y, line, colour, font);
}

// A rule's name as its window titles it, without the points.
std::string ruleName(MessageCode code) {
    const std::string_view title = messageText(code).title;
    return std::string(title.substr(0, title.find('(')));
}

// What a row says after its cards: the rules the move fired, and the
// seat going out with it.
std::string rowNote(const ChronicleMove& move) {
    std::string note;
    if (move.kind == ChronicleMove::Discard) note = "捨て札";
    for (const MessageCode code : move.rules) {
        if (!note.empty()) note += "・";
        note += ruleName(code);
    }
    const int place = move.placesAfter[move.seat];
    if (move.kind == ChronicleMove::Play && place >= 0 && place < seatCount) {
        if (!note.empty()) note += "・";
        note += "あがり";
    }
    return note;
}

int cardsWidth(const ChronicleMove& move) {
    const int count = static_cast<int>(move.cards.size());
    return count == 0 ? 0 : cardWidth + cardStep * (count - 1);
}

// Whether the note stands beside the cards (false: on a line of its own
// under them).
bool noteBeside(Screen& screen, const ChronicleMove& move, const std::string& note,
                FontHandle font) {
    return cardsX + cardsWidth(move) + 8 + screen.textWidth(note, font) <= columnWidth;
}

int rowHeight(Screen& screen, const ChronicleMove& move, FontHandle font) {
    if (move.kind == ChronicleMove::Pass) return passRow;
    const std::string note = rowNote(move);
    return note.empty() || noteBeside(screen, move, note, font) ? playRow : playRow + ruleLine;
}

void drawRow(App& app, const ChronicleMove& move, int x, int y) {
    const GameState& state = app.state;
    Screen& screen = app.platform.screen;
    const FontHandle font = state.resources.bubbleFont;
    const int seat = move.seat >= 0 && move.seat < seatCount ? move.seat : 0;
    const int nameY = move.kind == ChronicleMove::Pass ? y + 2 : y + 9;
    text(screen, x + 4, nameY, seatNames[seat], seat == 0 ? paleGold : white, font);
    if (move.kind == ChronicleMove::Pass) {
        fillBox(screen, x + cardsX, y + 1, x + cardsX + 44, y + 21, passRed, 230);
        outlineBox(screen, x + cardsX, y + 1, x + cardsX + 44, y + 21, white);
        text(screen, x + cardsX + 22 - screen.textWidth("パス", font) / 2, y + 2, "パス", white,
             font);
        return;
    }
    // Thrown cards lie darkened, as they do on the table.
    const Colour tint = move.kind == ChronicleMove::Discard ? dimmed : white;
    for (std::size_t i = 0; i < move.cards.size(); ++i) {
        const float left = static_cast<float>(x + cardsX + cardStep * static_cast<int>(i));
        screen.setBrightness(tint);
        screen.setBlendAlpha(255);
        screen.drawImageStretched(cardFaceImage(state, move.cards[i]), left,
                                  static_cast<float>(y + 2), left + cardWidth,
                                  static_cast<float>(y + 2 + cardHeight));
    }
    const std::string note = rowNote(move);
    if (note.empty()) return;
    if (noteBeside(screen, move, note, font)) {
        text(screen, x + cardsX + cardsWidth(move) + 8, y + 9, note, gold, font);
    } else {
        text(screen, x + cardsX, y + playRow - 1, note, gold, font);
    }
}

// One trick's column: its heading, then its moves; when they do not all
// fit, the latest ones, under a line that counts those left out.
void drawColumn(App& app, const std::vector<const ChronicleMove*>& moves, int column,
                std::string_view heading, std::string_view none) {
    Screen& screen = app.platform.screen;
    const FontHandle font = app.state.resources.bubbleFont;
    const int x = columnX[column];
    text(screen, x + 4, 38, heading, gold, font);
    fillBox(screen, x, 58, x + columnWidth, 59, gold, 160);
    if (moves.empty()) return text(screen, x + 4, rowsTop + 4, none, dimmed, font);

    constexpr int room = trickLogBottom - 4 - rowsTop;
    std::size_t first = moves.size();
    int used = 0;
    while (first > 0) {
        const int height = rowHeight(screen, *moves[first - 1], font);
        const int more = first - 1 > 0 ? moreLine : 0;
        if (used + height + more > room) break;
        used += height;
        --first;
    }
    int y = rowsTop;
    if (first > 0) {
        text(screen, x + 4, y, "…ほか" + std::to_string(first) + "手", dimmed, font);
        y += moreLine;
    }
    for (std::size_t i = first; i < moves.size(); ++i) {
        drawRow(app, *moves[i], x, y);
        y += rowHeight(screen, *moves[i], font);
    }
}

void drawButton(App& app) {
    const GameState& state = app.state;
    Screen& screen = app.platform.screen;
    const FontHandle font = state.resources.bubbleFont;
    const TrickLogButton& b = trickLogButton;
    fillBox(screen, b.x, b.y, b.x + b.width, b.y + b.height, panelNavy, 210);
    outlineBox(screen, b.x, b.y, b.x + b.width, b.y + b.height, gold);
    const std::string_view label = state.trickLogOpen ? "閉じる" : "ログ";
    text(screen, b.x + b.width / 2 - screen.textWidth(label, font) / 2, b.y + 3, label, white,
         font);
}

}  // namespace

TrickLogPage trickLogPage(const GameChronicle& chronicle) {
    TrickLogPage page;
    for (const ChronicleMove& move : chronicle.moves) {
        if (move.trick == chronicle.trick) {
            page.current.push_back(&move);
        } else if (move.trick == chronicle.trick - 1) {
            page.before.push_back(&move);
        }
    }
    return page;
}

void stepTrickLog(App& app) {
    GameState& state = app.state;
    bool toggle = state.trickLogKey.step(app.platform.input);
    // Until the mouse button goes up after a click on the log's button, the
    // table sees it up: held is as good as a click to the game's end.
    if (state.trickLogHoldsClick) {
        if (state.mouseLeftCounter == 0) {
            state.trickLogHoldsClick = false;
        } else {
            state.mouseLeftCounter = 0;
        }
    }
    // A click made with Decide is made at the focus, never on the button.
    if (state.mouseLeftCounter == 1 && !state.tableFocus.keyClick) {
        const MousePoint point = mouseOnCanvas(app);
        if (trickLogButton.contains(point.x, point.y)) {
            toggle = true;
            state.trickLogHoldsClick = true;
            state.mouseLeftCounter = 0;
            playSystemSound(app, SystemSound::Select);
        }
    }
    if (toggle) state.trickLogOpen = !state.trickLogOpen;
}

void drawTrickLog(App& app) {
    const GameState& state = app.state;
    Screen& screen = app.platform.screen;
    if (state.trickLogOpen) {
        fillBox(screen, trickLogLeft, trickLogTop, trickLogRight, trickLogBottom, panelNavy, 228);
        outlineBox(screen, trickLogLeft, trickLogTop, trickLogRight, trickLogBottom, gold);
        const FontHandle font = state.resources.bubbleFont;
        // The heading keeps to the left: the frame rate stands in the
        // top right corner.
        const int x = trickLogButton.x + trickLogButton.width + 12;
        text(screen, x, trickLogTop + 3, "場の流れ", gold, font);
        text(screen, x + screen.textWidth("場の流れ", font) + 16, trickLogTop + 3,
             "Tab・ボタンで閉じる", dimmed, font);
        const TrickLogPage page = trickLogPage(state.chronicle);
        drawColumn(app, page.before, 0, "前の場", "―");
        drawColumn(app, page.current, 1, "今の場", "まだ誰も出していません");
    }
    drawButton(app);
}

}  // namespace kirari
