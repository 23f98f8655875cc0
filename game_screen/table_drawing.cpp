/*
 * Paints the card table layer by layer, from the background up to the cards, marks and glowing
 * outlines. Functions given a TableCanvas and a RulesState draw from that record, while those
 * given the App read its live state. Brightness and blend alpha are settings held by the screen,
 * so image and text draws set both first and do not lean on what the last call left. The hand and
 * its focus share one tint rule, so a card left out of the hand gets no focus either. Only
 * expireOutlineEffects changes state.
 */
#include "game_screen/table_drawing.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "game_screen/game_resources.h"
#include "game_screen/round_flow.h"
#include "game_screen/seat_titles.h"
#include "game_screen/table_geometry.h"
#include "rules/series.h"
#include "services/box_drawing.h"
#include "services/frame_services.h"

namespace kirari {

namespace {

constexpr Colour white{255, 255, 255};
constexpr Colour darkened{150, 150, 150};
constexpr Colour openTint{150, 150, 255};
constexpr Colour chosenTint{255, 150, 150};
constexpr Colour focusGold{255, 214, 40};
constexpr float focusLift = 8;
constexpr Colour passRed{190, 40, 60};
constexpr Colour badgeNavy{20, 24, 60};
constexpr Colour titleGold{255, 214, 40};

// Sets both values even at their defaults; without that, a darkened or faded draw would carry over
// into the next image.
void drawPlain(Screen& screen, ImageHandle image, float x, float y, Colour brightness = white,
               int alpha = 255) {
    screen.setBrightness(brightness);
    screen.setBlendAlpha(alpha);
    screen.drawImage(image, x, y);
}

// The tint of a card of the human's hand by its mark while the human
// chooses; false for a mark that is not drawn.
bool handTint(const GameState& state, int slot, Colour& tint) {
    // While another seat is choosing, the marks are not looked at: the caller's tint stays and the
    // card is drawn plain.
    if (state.currentSeat != 0) return true;
    const int mark = state.slotMark[slot];
    if (mark == markOpen) {
        tint = openTint;
    } else if (mark == markChosen) {
        // markNone falls through with the tint untouched; a mark that is none of the three makes
        // the caller skip the card.
        tint = chosenTint;
    } else if (mark != markNone) {
        return false;
    }
    return true;
}

// A frame `width` pixels wide just outside the box (x1, y1)-(x2, y2).
void drawFrame(Screen& screen, int x1, int y1, int x2, int y2, int width, Colour colour,
               int alpha) {
    // d starts at 1, so the box's own edge stays clear: a box from 10 to 20 with width 2 gets
    // outlines from 9 to 21 and from 8 to 22.
    for (int d = 1; d <= width; ++d)
        outlineBox(screen, x1 - d, y1 - d, x2 + d, y2 + d, colour, alpha);
}

}  // namespace

void drawScrollingPattern(const TableCanvas& canvas) {
    // o climbs from 0 to 392 in steps of 8 and starts again after 50 frames. By then the pattern
    // has moved 400 pixels each way, one column step and two row steps, so the restart falls on
    // the same grid.
    const float o = static_cast<float>(8 * (canvas.frameCounter % 50));
    // The spare rows and columns cover the edges the drift uncovers: at o = 392 the columns start
    // at -392, 8 and 408, and the top row at -8.
    for (int i = -2; i <= 2; ++i) {
        for (int j = 0; j <= 2; ++j) {
            drawPlain(canvas.screen, canvas.resources.backText, static_cast<float>(400 * j) - o,
                      static_cast<float>(200 * i) + o);
        }
    }
}

void drawTableBackground(const TableCanvas& canvas, const RulesState& table) {
    const GameResources& res = canvas.resources;
    Screen& screen = canvas.screen;
    drawPlain(screen, res.background, 0, 0);

    // Top-left corners by seat: bottom left, top left, top right, bottom right.
    constexpr std::array<std::array<float, 2>, seatCount> highlights{
        {{0, 240}, {0, 0}, {320, 0}, {320, 240}}};
    // The seat indexes two arrays, so one outside the table gets no highlight.
    if (table.currentSeat >= 0 && table.currentSeat < seatCount) {
        const auto& at = highlights[table.currentSeat];
        drawPlain(screen, res.turnHighlights[table.currentSeat], at[0], at[1]);
    }

    if (table.fieldOwner != -1) {
        // The field owner's label blinks yellow and white every 4 frames.
        constexpr std::array<std::array<int, 2>, seatCount> labels{
            {{0, 240}, {0, 200}, {433, 200}, {433, 240}}};
        int x = 0, y = 0;
        if (table.fieldOwner >= 0 && table.fieldOwner < seatCount) {
            x = labels[table.fieldOwner][0];
            y = labels[table.fieldOwner][1];
        }
        // Only blue changes: the tested bit is clear for frames 0 to 3 (white) and set for 4 to 7
        // (yellow).
        const Colour colour{255, 255,
                            static_cast<std::uint8_t>((canvas.frameCounter & 4) ? 0 : 255)};
        // The side bars start where the top bar ends and stop where the bottom one begins, so the
        // translucent corners are not painted twice over.
        fillBox(screen, x, y, x + 207, y + 3, colour, 200);
        fillBox(screen, x, y + 37, x + 207, y + 40, colour, 200);
        fillBox(screen, x, y + 3, x + 3, y + 37, colour, 200);
        fillBox(screen, x + 204, y + 3, x + 207, y + 37, colour, 200);
    }

    // Drawn after the highlight and the owner's frame, so the pattern drifts over them, and the
    // table image then covers the pattern.
    drawScrollingPattern(canvas);
    drawPlain(screen, res.table, 215.5f, 130);
}

void drawSeats(const TableCanvas& canvas, const RulesState& table) {
    const GameResources& res = canvas.resources;
    Screen& screen = canvas.screen;
    // The character images are indexed by seat minus one: these corners match the highlights of
    // seats 1, 2 and 3.
    drawPlain(screen, res.characters[0], 0, 0);
    drawPlain(screen, res.characters[1], 476, 0);
    drawPlain(screen, res.characters[2], 476, 280);

    // The plates' tops by seat; the right-hand ones end at x = 634.
    constexpr std::array<int, seatCount> plateY{240, 200, 200, 240};
    const auto text = [&](int x, int y, std::string_view line, Colour colour, FontHandle font) {
        screen.setBrightness(white);
        screen.setBlendAlpha(255);
        screen.drawText(x, y, line, colour, font);
    };
    for (int seat = 0; seat < seatCount; ++seat) {
        const bool right = seat == 2 || seat == 3;
        const int y = plateY[seat];
        // Gives the left edge for a text of this width at the plate's outer end: a name 50 wide
        // starts at 5 on the left, or at 584 on the right so that it ends at 634.
        const auto placed = [&](int width) { return right ? 634 - width : 5; };
        // While the count runs, the label replaces the name, title and points; the パス tag below is
        // drawn either way.
        if (table.seatLabelFrames[seat] > 0) {
            // A new title has its moment in the large type.
            const std::string& label = table.seatLabels[seat];
            text(placed(screen.textWidth(label, res.labelFont)), y + 4, label, white,
                 res.labelFont);
        } else {
            // The name at the outer end; the title over the points at the inner.
            const std::string_view name = seatNames[seat];
            text(placed(screen.textWidth(name, res.lineFont)), y + 8, name, white, res.lineFont);
            const int place = table.finishPlace[seat];
            const std::string points = std::to_string(table.totalPoints(seat)) + "点";
            // Mirrors placed at the end nearer the table: left-hand texts end at x = 202,
            // right-hand ones start at 440.
            const auto inner = [&](int width) { return right ? 440 : 202 - width; };
            // A place outside the table of titles means the seat has none yet, so the points move
            // to the middle of the plate instead of its lower line.
            if (place >= 0 && place < seatCount) {
                const std::string_view title = placeTitles[place].title;
                text(inner(screen.textWidth(title, res.bubbleFont)), y + 2, title, titleGold,
                     res.bubbleFont);
                text(inner(screen.textWidth(points, res.bubbleFont)), y + 20, points, white,
                     res.bubbleFont);
            } else {
                text(inner(screen.textWidth(points, res.bubbleFont)), y + 11, points, white,
                     res.bubbleFont);
            }
        }
        if (table.passed[seat]) {
            // On the plate's outer side, at the end toward the table.
            const int tagX = right ? 437 : 155;
            // Seats 0 and 3 have the tag below the plate, at 240 + 42 = 282; seats 1 and 2 have it
            // above, at 200 - 22 = 178.
            const int tagY = seat == 0 || seat == 3 ? y + 42 : y - 22;
            fillBox(screen, tagX, tagY, tagX + 48, tagY + 20, passRed, 230);
            outlineBox(screen, tagX, tagY, tagX + 48, tagY + 20, white);
            const int width = screen.textWidth("パス", res.bubbleFont);
            text(tagX + 24 - width / 2, tagY + 1, "パス", white, res.bubbleFont);
        }
    }
}

void drawPlayerHand(App& app) {
    const GameState& state = app.state;
    const GameResources& res = state.resources;
    Screen& screen = app.platform.screen;
    const int n = state.handCount[0];
    const float f = state.spreadFactor[0];
    // Rounds up to rows of five: 13 slots make 3 rows, and an empty hand makes none, so the loop
    // does not run.
    const int rows = (n + 4) / 5;
    // From the last row down to row 0, left to right: row 0 and the
    // right-hand cards lie on top.
    for (int row = rows - 1; row >= 0; --row) {
        // Only the last row can be short: 13 slots leave (17 % 5) + 1 = 3 columns, while 15 leave
        // (19 % 5) + 1 = 5, not 0.
        const int columns = row == rows - 1 ? ((n + 4) % 5) + 1 : 5;
        for (int col = 0; col < columns; ++col) {
            const int slot = row * 5 + col;
            const Card card = state.hands[0][slot];
            // An empty slot keeps its place, so the other cards do not close up.
            if (card == emptySlot) continue;
            Colour tint = white;
            if (!handTint(state, slot, tint)) continue;
            // The spread scales the offsets from the first card: at 0 every card lies at (16,
            // 366), and at 1 slot 7 (row 1, column 2) lies at (80, 330).
            drawPlain(screen, cardFaceImage(state, card), 16 + 32 * static_cast<float>(col) * f,
                      366 - 36 * static_cast<float>(row) * f, tint);
        }
    }
    drawPlain(screen, res.buttons[state.playButtonEnabled ? 0 : 1], 217, 410);
    drawPlain(screen, res.buttons[state.passButtonEnabled ? 2 : 3], 217, 439);
}

// Has to come after drawPlayerHand, because the focused card is drawn a second time over the hand.
// A focus whose id has no hit area draws nothing.
void drawTableFocus(App& app) {
    const GameState& state = app.state;
    const TableFocus& focus = state.tableFocus;
    if (!focus.shown) return;
    const auto area = std::find_if(state.hitAreas.begin(), state.hitAreas.end(),
                                   [&](const HitArea& a) { return a.id == focus.id; });
    if (area == state.hitAreas.end()) return;
    Screen& screen = app.platform.screen;
    int x1 = area->x, y1 = area->y;
    int x2 = area->x + area->width, y2 = area->y + area->height;
    if (focus.id >= 0 && focus.id < handSlots) {
        // The card lifted a little and laid over its neighbours, whole.
        const int slot = focus.id;
        const Card card = state.hands[0][slot];
        Colour tint = white;
        // Without this test the focus would frame an empty slot or bring back a card the hand
        // leaves out.
        if (card == emptySlot || !handTint(state, slot, tint)) return;
        const float f = state.spreadFactor[0];
        // The same layout as in drawPlayerHand, raised by focusLift; a change to one must be made
        // to the other.
        const float x = 16 + 32 * static_cast<float>(slot % 5) * f;
        const float y = 366 - 36 * static_cast<float>(slot / 5) * f - focusLift;
        drawPlain(screen, cardFaceImage(state, card), x, y, tint);
        // The frame goes round the whole 64 by 96 card at its lifted place, in place of the hit
        // area.
        x1 = static_cast<int>(x);
        y1 = static_cast<int>(y);
        x2 = x1 + 64;
        y2 = y1 + 96;
    }
    // Two solid lines lie 1 and 2 pixels outside the box; the second call starts from a box 2
    // pixels larger, so its faint line lies at 3.
    drawFrame(screen, x1, y1, x2, y2, 2, focusGold, 255);
    drawFrame(screen, x1 - 2, y1 - 2, x2 + 2, y2 + 2, 1, focusGold, 110);
}

void drawComputerHands(App& app) {
    const GameState& state = app.state;
    Screen& screen = app.platform.screen;
    for (int seat = 1; seat < seatCount; ++seat) {
        // From the last slot, so that slot 0 lies on top.
        for (int slot = state.handCount[seat] - 1; slot >= 0; --slot) {
            if (state.hands[seat][slot] == emptySlot) continue;
            const CanvasPoint centre = slotCentre(state, seat, slot);
            screen.setBrightness(white);
            screen.setBlendAlpha(255);
            // slotCentre gives the middle of the card, and the back is shrunk to 32 by 48 around
            // it.
            screen.drawImageStretched(state.resources.cards[cardBackCell], centre.x - 16,
                                      centre.y - 24, centre.x + 16, centre.y + 24);
        }
    }
    // How many cards each opponent holds, in a small badge by its backs.
    constexpr std::array<std::array<int, 2>, seatCount> badges{
        {{0, 0}, {282, 20}, {330, 20}, {330, 452}}};
    const FontHandle font = state.resources.bubbleFont;
    for (int seat = 1; seat < seatCount; ++seat) {
        const Hand& hand = state.hands[seat];
        // Counted from the cards themselves, since a slot below handCount may be empty.
        const auto held =
            std::count_if(hand.begin(), hand.end(), [](Card card) { return card != emptySlot; });
        if (held == 0) continue;
        const std::string count = std::to_string(held);
        const int x = badges[seat][0], y = badges[seat][1];
        fillBox(screen, x, y, x + 28, y + 22, badgeNavy, 200);
        screen.setBrightness(white);
        screen.setBlendAlpha(255);
        screen.drawText(x + 14 - screen.textWidth(count, font) / 2, y + 2, count, white, font);
    }
}

void drawDeck(App& app) {
    Screen& screen = app.platform.screen;
    for (const CanvasPoint& back : deckCardBacks(app.state)) {
        // The points are used as top-left corners here, unlike those of slotCentre; later backs
        // cover earlier ones.
        drawPlain(screen, app.state.resources.cards[cardBackCell], back.x, back.y);
    }
}

void drawCardSprites(const TableCanvas& canvas, const RulesState& table) {
    const GameResources& res = canvas.resources;
    Screen& screen = canvas.screen;
    // In the exchange flight the cards fly face down; otherwise the moving
    // cards are covered, discarded or swept ones and lie darkened.
    const bool exchangeFlight = table.gamePhase == ExchangeFlight;
    for (const CardSprite& sprite : table.movingCards) {
        const ImageHandle image =
            exchangeFlight ? res.cards[cardBackCell] : canvas.cardFace(sprite.card);
        // A sprite's position is its centre, so half of the 64 by 96 card is taken off to reach
        // the corner.
        drawPlain(screen, image, sprite.x - 32, sprite.y - 48, darkened);
    }
    // Field cards come second, so they lie on top of the moving ones.
    for (const CardSprite& sprite : table.fieldSprites) {
        drawPlain(screen, canvas.cardFace(sprite.card), sprite.x - 32, sprite.y - 48);
    }
    if (table.fieldClearedFrames > 0) {
        // 流れ: the trick is over; it fades over its last eight frames.
        const int alpha = std::min(table.fieldClearedFrames * 32, 255);
        const std::string_view mark = "流れ";
        const int width = screen.textWidth(mark, res.titleFont);
        fillBox(screen, 320 - width / 2 - 16, 212, 320 + width / 2 + 16, 272, badgeNavy,
                alpha * 3 / 4);
        screen.setBrightness(white);
        screen.setBlendAlpha(alpha);
        screen.drawText(320 - width / 2, 218, mark, white, res.titleFont);
    }
}

void drawRuleIcons(App& app) {
    const GameState& state = app.state;
    Screen& screen = app.platform.screen;
    // The order here is the order on screen from left to right; the number is the icon's cell in
    // ruleIcons.
    const std::array<std::pair<bool, int>, 10> icons{{
        {state.permanentRevolution, 10},
        {state.revolution, 1},
        {state.stairsOnField, 9},
        {state.suitLock, 0},
        {state.reverseOrder, 6},
        {state.jackBack, 5},
        {state.skipCount != 0, 2},
        {state.cutMode == 1, 3},
        {state.cutMode == 2, 4},
        {state.discardCount != 0, 7},
    }};
    int drawn = 0;
    for (const auto& [shown, cell] : icons) {
        if (!shown) continue;
        drawPlain(screen, state.resources.ruleIcons[cell],
                  226.5f + 38.0f * static_cast<float>(drawn++), 141);
    }
}

void drawFastForwardMark(App& app) {
    Screen& screen = app.platform.screen;
    const GameResources& res = app.state.resources;
    constexpr const char* mark = "▶▶ ×8";
    const int width = screen.textWidth(mark, res.bubbleFont);
    const int x = 320 - width / 2;
    // The box is measured from the text, 8 pixels wider on each side, so it follows the font.
    fillBox(screen, x - 8, 4, x + width + 8, 30, Colour{0, 0, 0}, 150);
    screen.setBrightness(white);
    screen.setBlendAlpha(255);
    screen.drawText(x, 8, mark, focusGold, res.bubbleFont);
}

void expireOutlineEffects(GameState& state) {
    // Past 60 frames an outline is wholly transparent.
    std::erase_if(state.outlineEffects, [&](const OutlineEffect& effect) {
        // An effect started at frame 100 is kept through frame 160, where its strength is already
        // 0, and dropped at 161.
        return static_cast<int>(state.frameCounter - effect.startFrame) > 60;
    });
}

// A played card sends out two rings of warm light that slow as they grow
// and fade away over 60 frames. Each ring is a soft band, brightest in its
// middle line, so it reads as a glow and not as a line drawn on the table.
void drawOutlineEffects(App& app) {
    constexpr Colour glow{255, 226, 150};
    constexpr std::array<float, 3> band{1.0f, 0.45f, 0.18f};  // by distance from the middle
    const GameState& state = app.state;
    Screen& screen = app.platform.screen;
    for (const OutlineEffect& effect : state.outlineEffects) {
        const auto age = static_cast<int>(state.frameCounter - effect.startFrame);
        // The clamp keeps an effect older than 60 frames at 0, so one not yet dropped is skipped
        // by the alpha test below.
        const float left = 1.0f - std::clamp(static_cast<float>(age) / 60.0f, 0.0f, 1.0f);
        // Squaring makes the light fade fast at first and then slowly. At age 30, left is 0.5,
        // strength 50 and spread 0.75, so the rings stand 27 and 12 pixels out.
        const float strength = 200.0f * left * left;
        const float spread = 1.0f - left * left;  // eases out
        for (const float reach : {36.0f, 16.0f}) {
            const float d = reach * spread;
            // Five outlines make one band: at strength 50 their alphas are 9, 22, 50, 22 and 9.
            for (int offset = -2; offset <= 2; ++offset) {
                const int alpha = static_cast<int>(strength * band[std::abs(offset)]);
                if (alpha <= 0) continue;
                // Can be negative at the start: at age 0 the band runs from 2 pixels inside the
                // card's edge to 2 outside.
                const float fd = d + static_cast<float>(offset);
                outlineBox(screen, static_cast<int>(effect.x - effect.halfWidth - fd),
                           static_cast<int>(effect.y - effect.halfHeight - fd),
                           static_cast<int>(effect.x + effect.halfWidth + fd),
                           static_cast<int>(effect.y + effect.halfHeight + fd), glow, alpha);
            }
        }
    }
}

}  // namespace kirari
