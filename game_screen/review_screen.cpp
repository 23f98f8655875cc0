/*
 * Replays finished games from their stored chronicles. A game is a row of numbered steps: the
 * deal, the exchange if there was one, then one step for each move. reviewPositionAt works out
 * hands, field and passes at a step; reviewTableAt turns that into a table record which the game's
 * own drawing functions can show. watchGame moves through the steps on keys and clicks and
 * rebuilds that record on a change. showPastGames loads the games, runs the list and hands the
 * chosen entry to watchGame, which borrows it and therefore needs the list to stay alive.
 */
#include "game_screen/review_screen.h"

#include <algorithm>
#include <ctime>
#include <deque>
#include <string>
#include <utility>

#include "game_screen/game_resources.h"
#include "game_screen/messages.h"
#include "game_screen/records_screen.h"
#include "game_screen/round_flow.h"
#include "game_screen/seat_titles.h"
#include "game_screen/table_drawing.h"
#include "game_screen/table_geometry.h"
#include "platform/key_press.h"
#include "rules/cards.h"
#include "rules/series.h"
#include "services/box_drawing.h"
#include "services/frame_services.h"
#include "services/review_store.h"

namespace kirari {

namespace {

constexpr Colour white{255, 255, 255};
constexpr Colour gold{255, 214, 40};
constexpr Colour pale{200, 200, 220};
constexpr Colour navy{20, 24, 60};

// Step 0 is the deal. With an exchange, step 1 is the table after it and the first move is step 2;
// without one, the first move is step 1.
int firstMoveStep(const GameChronicle& chronicle) {
    return chronicle.exchange.empty() ? 1 : 2;
}

// The step must already lie within the game, since the move is looked up without a check. The
// result refers into the chronicle, so it lasts no longer than the chronicle does.
const CardPlaces& placesAt(const GameChronicle& chronicle, int step) {
    const int first = firstMoveStep(chronicle);
    if (step >= first) return chronicle.moves[static_cast<std::size_t>(step - first)].places;
    return step == 0 ? chronicle.dealtPlaces : chronicle.exchangedPlaces;
}

// The trick of a step; -1 before the first move.
int trickAt(const GameChronicle& chronicle, int step) {
    // With an exchange, step 1 gives move -1 and so no trick, and step 2 gives move 0.
    const int move = step - firstMoveStep(chronicle);
    return move < 0 ? -1 : chronicle.moves[static_cast<std::size_t>(move)].trick;
}

}  // namespace

int reviewStepCount(const GameChronicle& chronicle) {
    // An exchange and 30 moves make 32 steps, numbered 0 to 31. The count is at least 1 even
    // without moves, because the deal is a step.
    return firstMoveStep(chronicle) + static_cast<int>(chronicle.moves.size());
}

ReviewPosition reviewPositionAt(const GameChronicle& chronicle, int step) {
    // Brings a number from outside the game to its first or last step, which placesAt relies on.
    step = std::clamp(step, 0, reviewStepCount(chronicle) - 1);
    ReviewPosition position;
    const CardPlaces& places = placesAt(chronicle, step);
    for (Card card = 0; card < deckSize; ++card) {
        // A value from 0 to 3 is the seat holding the card; other values mean that it is in no
        // hand.
        const int place = places[static_cast<std::size_t>(card)];
        if (place >= 0 && place < seatCount) position.hands[place].push_back(card);
    }
    // The hands are sorted under a default rule state at each step, not under the rules in force
    // at that moment of the game.
    const RuleState plain;
    for (auto& hand : position.hands) sortCards(plain, hand);

    const int first = firstMoveStep(chronicle);
    position.exchange = step == 1 && first == 2;
    // How many moves have been made, this step's included: with the first move at step 2, step 4
    // gives 3. At the deal and after the exchange it is 0 or less, and the position ends with
    // hands alone.
    const int moveCount = step - first + 1;
    if (moveCount <= 0) return position;
    const auto& moves = chronicle.moves;
    const ChronicleMove& current = moves[static_cast<std::size_t>(moveCount - 1)];
    // Points into the chronicle's own list, so the position must not outlive the chronicle, nor
    // may its moves change meanwhile.
    position.move = &current;
    // Two kinds of place meet here: placesAfter holds the seats' finishing places after the move,
    // while the places read above say where the cards are.
    position.places = current.placesAfter;

    // The plays and passes of the trick on the table, up to this move.
    int lastPlay = -1;
    for (int i = 0; i < moveCount; ++i) {
        const ChronicleMove& move = moves[static_cast<std::size_t>(i)];
        if (move.trick != current.trick) continue;
        // Each later move of a seat overwrites its earlier one, so the seat's last move in the
        // trick decides whether it counts as passed.
        position.passed[move.seat] = move.kind == ChronicleMove::Pass;
        // A discard does not count as a play, so the last real play stays the one that gives the
        // field its order and its owner.
        if (move.kind == ChronicleMove::Play) lastPlay = i;
    }
    // The field in the order its play put it down; what else lies there
    // after it, weakest first.
    if (lastPlay >= 0) {
        const ChronicleMove& play = moves[static_cast<std::size_t>(lastPlay)];
        for (const Card card : play.cards) {
            // The play's cards may have left the field by this step. If none of them is there, the
            // field gets no owner.
            if (places[static_cast<std::size_t>(card)] == onField) position.field.push_back(card);
        }
        if (!position.field.empty()) position.fieldOwner = play.seat;
    }
    // Adds the remaining field cards in the order of their numbers. If the play put down 12 and
    // 11, and 3 and 7 lie there too, the field becomes 12, 11, 3, 7.
    for (Card card = 0; card < deckSize; ++card) {
        if (places[static_cast<std::size_t>(card)] == onField &&
            std::find(position.field.begin(), position.field.end(), card) == position.field.end())
            position.field.push_back(card);
    }
    return position;
}

// Finds the first later step whose trick differs. From the deal or the exchange, whose trick is
// -1, that is the first move; within the last trick there is none, and the result is the game's
// last step.
int nextTrickStep(const GameChronicle& chronicle, int step) {
    const int last = reviewStepCount(chronicle) - 1;
    const int trick = trickAt(chronicle, step);
    for (int s = std::max(step + 1, firstMoveStep(chronicle)); s <= last; ++s) {
        if (trickAt(chronicle, s) != trick) return s;
    }
    return last;
}

// With tricks 0, 0, 1, 1 at steps 1 to 4, step 4 goes to 3, step 3 goes to 1, and step 1 goes to
// the deal at 0.
int previousTrickStep(const GameChronicle& chronicle, int step) {
    // The start of this trick, or of the one before when already there.
    int s = step;
    // The second condition keeps the deal and the exchange, which share the value -1, from being
    // taken for one trick.
    while (s > 0 && trickAt(chronicle, s - 1) == trickAt(chronicle, s) &&
           trickAt(chronicle, s) >= 0)
        --s;
    if (s < step) return s;
    if (s <= firstMoveStep(chronicle)) return 0;
    // Already at a trick's start, so one step back lands on the last move of the trick before; the
    // loop then walks to that trick's first move.
    --s;
    while (s > firstMoveStep(chronicle) && trickAt(chronicle, s - 1) == trickAt(chronicle, s)) --s;
    return s;
}

namespace {

void drawText(App& app, int x, int y, std::string_view text, Colour colour, FontHandle font,
              int alpha = 255) {
    Screen& screen = app.platform.screen;
    screen.setBrightness(white);
    screen.setBlendAlpha(alpha);
    screen.drawText(x, y, text, colour, font);
}

std::string dateOf(std::int64_t seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    // The time is shown in the machine's local zone. When it cannot be converted, dashes of the
    // same shape stand in for it, so the list's column keeps its width.
    std::tm local{};
    if (!localtime_r(&time, &local)) return "----/--/-- --:--";
    char text[32];
    std::strftime(text, sizeof text, "%Y/%m/%d %H:%M", &local);
    return text;
}

// A past game's table at one step, a record of the viewer's own: the
// series under way is never drawn over.
struct ReviewTable {
    RulesState table;
    OpponentsState opponents;
};

// The table as the step has it, for the table's drawing to show: plates,
// field, pass tags, the rule windows not yet taken away.
void layOut(RulesState& table, const ReviewEntry& entry, const ReviewPosition& position, int step,
            std::size_t windowsTaken) {
    const GameChronicle& chronicle = entry.chronicle;
    for (int seat = 0; seat < seatCount; ++seat) {
        const auto& hand = position.hands[seat];
        // The table's hand has a fixed number of slots, so the copy stops at handSlots.
        const int count = std::min(static_cast<int>(hand.size()), handSlots);
        std::copy_n(hand.begin(), count, table.hands[seat].begin());
        table.handCount[seat] = count;
        // The game's plates show the totals; the game's own points come at its end.
        const bool over = step == reviewStepCount(chronicle) - 1;
        // The stored total already includes this game's points. With a total of 1500 and 300 from
        // the game, the plate shows 1200 up to the step before the last, then 1500.
        table.setTotalPoints(seat, entry.totalPoints[seat] - (over ? 0 : entry.gamePoints[seat]));
    }
    table.finishPlace = position.places;
    table.passed = position.passed;
    table.fieldOwner = position.fieldOwner;
    table.currentSeat = position.move ? position.move->seat : -1;
    const int n = static_cast<int>(position.field.size());
    // The centres lie 48 apart until the row would be wider than 136. Three cards stand at 272,
    // 320 and 368; four are squeezed to about 45 apart, from 252 to 388. A single card gets gap 0
    // and stands at 320, and the test also avoids dividing by zero.
    const float gap = n > 1 ? std::min(48.0f, 136.0f / static_cast<float>(n - 1)) : 0.0f;
    const float left = 320 - gap * static_cast<float>(n - 1) / 2;
    for (int j = 0; j < n; ++j) {
        const float x = left + gap * static_cast<float>(j);
        // Cards and messages are appended, so layOut needs a newly made table; used twice on the
        // same one it would double them.
        table.field.push_back(position.field[static_cast<std::size_t>(j)]);
        table.fieldSprites.push_back(
            CardSprite{x, 240, x, 240, position.field[static_cast<std::size_t>(j)]});
    }
    // The exchange's own window: what the player gave and got.
    table.exchangeMoves.assign(chronicle.exchange.begin(), chronicle.exchange.end());
    // The exchange has one window, so taking one away is enough to leave it out of the next
    // layout.
    if (position.exchange && windowsTaken == 0)
        table.messageQueue.push_back(MessageCode::ExchangeDone);
    if (position.move) {
        const auto& rules = position.move->rules;
        // Skips the windows already taken. With three rules and one taken, the second is now first
        // in the queue and so the one on screen.
        for (std::size_t i = windowsTaken; i < rules.size(); ++i) {
            table.messageQueue.push_back(rules[i]);
            table.ruleFiredBy[static_cast<int>(rules[i])] = position.move->seat;
        }
    }
    table.gamePhase = TurnStart;
}

// A character who fired rules calls their names out in its bubble, while
// the step is on the table; the game's own words were its mood of the
// moment and are not kept.
void sayRules(OpponentsState& opponents, const ReviewPosition& position) {
    // Seat 0 is the player and has no bubble, which is why the bubbles are indexed by seat minus
    // one.
    if (!position.move || position.move->seat == 0 || position.move->rules.empty()) return;
    SpeechBubble& bubble =
        opponents.speechBubbles[static_cast<std::size_t>(position.move->seat - 1)];
    const auto& rules = position.move->rules;
    // Rules beyond the bubble's rows are left out of it, though they still get their windows.
    for (std::size_t i = 0; i < rules.size() && i < bubble.rows.size(); ++i) {
        const std::string_view title = messageText(rules[i]).title;
        // Drops whatever the title has in brackets: "A(B)" becomes "A！". Without a bracket, find
        // gives npos and substr keeps the whole title.
        bubble.rows[i] = std::string(title.substr(0, title.find('('))) + "！";
    }
    bubble.timer = 255;  // opaque: it never fades while the step stands
}

ReviewTable reviewTableAt(const ReviewEntry& entry, const ReviewPosition& position, int step,
                          std::size_t windowsTaken) {
    // Starts from an empty record each time, so nothing of the step shown before remains. The
    // bubble does not depend on windowsTaken and stays up after the windows are gone.
    ReviewTable view;
    layOut(view.table, entry, position, step, windowsTaken);
    sayRules(view.opponents, position);
    return view;
}

// Every hand face up. The opponents' small cards are drawn from the top
// row down and left to right, so that each keeps its corner index in view.
void drawHandsFaceUp(const TableCanvas& canvas, const RulesState& table) {
    Screen& screen = canvas.screen;
    struct Small {
        CanvasPoint centre;
        Card card;
    };
    std::vector<Small> smalls;
    for (int seat = 1; seat < seatCount; ++seat) {
        for (int slot = 0; slot < table.handCount[seat]; ++slot)
            smalls.push_back({slotCentre(table, seat, slot), table.hands[seat][slot]});
    }
    // A card drawn later covers those drawn before it, so this order decides which parts stay in
    // view. All three opponents are sorted together, as one set.
    std::sort(smalls.begin(), smalls.end(), [](const Small& a, const Small& b) {
        if (a.centre.y != b.centre.y) return a.centre.y < b.centre.y;
        return a.centre.x < b.centre.x;
    });
    for (const Small& small : smalls) {
        screen.setBrightness(white);
        screen.setBlendAlpha(255);
        screen.drawImageStretched(canvas.cardFace(small.card), small.centre.x - 16,
                                  small.centre.y - 24, small.centre.x + 16, small.centre.y + 24);
    }
    const int n = table.handCount[0];
    // Rounded up to full rows of five: 13 cards make 3 rows, and an empty hand makes none.
    const int rows = (n + 4) / 5;
    // Row 0 is the lowest, at y 366, and each row above is 36 higher. Drawing starts at the top so
    // that lower rows lie over the ones behind them.
    for (int row = rows - 1; row >= 0; --row) {
        // The top row takes the remainder, from 1 to 5: 13 cards leave 3, and 10 cards leave a
        // full 5 instead of 0.
        const int columns = row == rows - 1 ? ((n + 4) % 5) + 1 : 5;
        for (int col = 0; col < columns; ++col) {
            screen.setBrightness(white);
            screen.setBlendAlpha(255);
            screen.drawImage(canvas.cardFace(table.hands[0][row * 5 + col]),
                             16 + 32 * static_cast<float>(col), 366 - 36 * static_cast<float>(row));
        }
    }
}

// What a 10捨て threw away, small and darkened under the field.
void drawThrownCards(const TableCanvas& canvas, const ReviewPosition& position) {
    if (!position.move || position.move->kind != ChronicleMove::Discard) return;
    Screen& screen = canvas.screen;
    const auto& cards = position.move->cards;
    // Each card takes 36: 32 of width and a gap of 4. The 2 shifts the row by half a gap so that
    // it is centred: two cards cover 286 to 318 and 322 to 354, evenly about 320.
    float x = 320 - 18 * static_cast<float>(cards.size()) + 2;
    for (const Card card : cards) {
        screen.setBrightness(Colour{170, 170, 170});
        screen.setBlendAlpha(255);
        screen.drawImageStretched(canvas.cardFace(card), x, 292, x + 32, 340);
        x += 36;
    }
}

std::string moveLine(const ReviewPosition& position, int step) {
    // The deal and the exchange have no move, so both must be answered before position.move is
    // dereferenced.
    if (step == 0) return "配られた手札";
    if (position.exchange) return "カード交換のあと";
    const ChronicleMove& move = *position.move;
    std::string line = std::string(seatNames[move.seat]) + "：";
    switch (move.kind) {
        case ChronicleMove::Pass:
            line += "パス";
            break;
        case ChronicleMove::Discard:
            line += std::to_string(move.cards.size()) + "枚捨てた";
            break;
        case ChronicleMove::Play:
            line += std::to_string(move.cards.size()) + "枚出した";
            break;
    }
    return line;
}

// Which game and step, at the top of the table; the keys below it, where
// the table's buttons stand in a game.
void drawReviewStrip(App& app, const ReviewEntry& entry, const ReviewPosition& position, int step) {
    const GameResources& res = app.state.resources;
    Screen& screen = app.platform.screen;
    const int steps = reviewStepCount(entry.chronicle);
    const int trick = trickAt(entry.chronicle, step);
    // Step 5 of a seventh game with 32 steps reads "7回戦 5/31手": the steps count from 0, so the
    // last number is one less than their count. Tricks also count from 0, but are shown from 1.
    std::string head = std::to_string(entry.game) + "回戦 " + std::to_string(step) + "/" +
                       std::to_string(steps - 1) + "手";
    if (trick >= 0) head += " " + std::to_string(trick + 1) + "場目";
    fillBox(screen, 222, 140, 418, 178, navy, 200);
    drawText(app, 320 - screen.textWidth(head, res.bubbleFont) / 2, 142, head, gold,
             res.bubbleFont);
    const std::string line = moveLine(position, step);
    drawText(app, 320 - screen.textWidth(line, res.bubbleFont) / 2, 160, line, white,
             res.bubbleFont);
    constexpr std::array<std::array<std::string_view, 2>, 5> keys{
        {{"←→", "1手"}, {"↑↓", "1場"}, {"Home", "最初"}, {"End", "最後"}, {"X", "戻る"}}};
    fillBox(screen, 222, 350, 358, 466, navy, 200);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Five rows 22 apart, from 354 to 442, which keeps them inside the box that ends at 466.
        const int y = 354 + 22 * static_cast<int>(i);
        drawText(app, 232, y, keys[i][0], gold, res.bubbleFont);
        drawText(app, 290, y, keys[i][1], pale, res.bubbleFont);
    }
}

// Watching one game: back to the list on X or a right click.
void watchGame(App& app, const ReviewEntry& entry) {
    GameState& state = app.state;
    const GameChronicle& chronicle = entry.chronicle;
    const int last = reviewStepCount(chronicle) - 1;
    int step = 0;
    std::size_t windowsTaken = 0;
    // The position points into entry, which the caller keeps alive for as long as this loop runs.
    ReviewPosition position = reviewPositionAt(chronicle, step);
    ReviewTable view = reviewTableAt(entry, position, step, windowsTaken);
    KeyPress home{keyHome}, end{keyEnd};
    // The watcher is told each step, and each rule window taken away.
    std::string told;
    while (!state.returnToTitle) {
        frameServices(app);
        updateMouseCounters(app);
        int next = step;
        // Each test overwrites the one before, so when several keys arrive in one frame the last
        // in this order wins: End beats Right.
        if (pressed(state, PadInput::Right)) next = std::min(step + 1, last);
        if (pressed(state, PadInput::Left)) next = std::max(step - 1, 0);
        if (pressed(state, PadInput::Down)) next = nextTrickStep(chronicle, step);
        if (pressed(state, PadInput::Up)) next = previousTrickStep(chronicle, step);
        if (home.step(app.platform.input)) next = 0;
        if (end.step(app.platform.input)) next = last;
        if (pressed(state, PadInput::Cancel) || state.mouseRightCounter == 1) {
            playSystemSound(app, SystemSound::Cancel);
            return;
        }
        // Z or a click takes a rule window away, as at the table; with no
        // window up a click goes on one play.
        const bool click = state.mouseLeftCounter == 1;
        const std::size_t windowsBefore = windowsTaken;
        const int stepBefore = step;
        // A key that changes the step goes before a click or Decide. Requiring a waiting window
        // also keeps windowsTaken from passing the number of windows the step has.
        if (next == step && !view.table.messageQueue.empty() &&
            (click || pressed(state, PadInput::Decide))) {
            ++windowsTaken;
        } else if (next == step && click) {
            // On the last step this leaves next unchanged, so the click does nothing and makes no
            // sound.
            next = std::min(step + 1, last);
        }
        if (next != step) {
            step = next;
            // A step starts with all its windows up, also when the player comes back to it.
            windowsTaken = 0;
            playSystemSound(app, SystemSound::Select);
        }
        // The table is laid out anew only when the step or its windows change.
        if (step != stepBefore || windowsTaken != windowsBefore) {
            position = reviewPositionAt(chronicle, step);
            view = reviewTableAt(entry, position, step, windowsTaken);
        }
        if (app.sceneEntered) {
            std::string moment = "past game step " + std::to_string(step);
            if (windowsTaken > 0) moment += ", windows taken " + std::to_string(windowsTaken);
            // Stores the new text and passes it on in one go. As told starts empty, step 0 is
            // reported on the first frame; a later frame reports only a change, such as "past game
            // step 5, windows taken 1".
            if (moment != told) app.sceneEntered(told = std::move(moment));
        }
        const TableCanvas canvas = tableCanvas(app);
        // Later drawing covers earlier: the cards go over the table, the bubbles over the cards,
        // then the rule window, and the cursor on top. sayRules makes its bubbles opaque, so the
        // drawing for fading ones is not needed here.
        drawTableBackground(canvas, view.table);
        drawSeats(canvas, view.table);
        drawHandsFaceUp(canvas, view.table);
        drawCardSprites(canvas, view.table);
        drawThrownCards(canvas, position);
        drawReviewStrip(app, entry, position, step);
        drawSpeechBubbles(canvas, view.opponents);
        drawFirstMessage(canvas, view.table);
        stepGameCursor(app);
        drawGameCursor(app);
    }
}

// One game of the list in its columns: its number, when it ended, the
// player's place and points.
void drawListRow(App& app, const ReviewEntry& entry, int y, Colour colour) {
    const FontHandle font = app.state.resources.lineFont;
    Screen& screen = app.platform.screen;
    // The right edge stays fixed and the start moves with the text's width, so numbers of
    // different length line up at their last character.
    const auto rightAligned = [&](int right, const std::string& text) {
        drawText(app, right - screen.textWidth(text, font), y, text, colour, font);
    };
    rightAligned(140, std::to_string(entry.game) + "回戦");
    drawText(app, 156, y, dateOf(entry.endedAt), colour, font);
    // Seat 0 is the player. A place outside 0 to 3 has no title and shows a dash.
    const int place = entry.places[0];
    drawText(app, 380, y,
             place >= 0 && place < seatCount ? std::string(placeTitles[place].title) : "－", colour,
             font);
    rightAligned(590, std::to_string(entry.gamePoints[0]) + "点");
}

}  // namespace

void showPastGames(App& app) {
    GameState& state = app.state;
    GameResources& res = state.resources;
    Screen& screen = app.platform.screen;
    if (app.sceneEntered) app.sceneEntered("past games");
    // Read once when the screen opens. The rows and watchGame refer to these entries, so the list
    // must stay unchanged until the screen closes.
    const PastGames past = loadPastGames(state.savedFolder);
    const ImageHandle scoreBack = screen.loadImage("data/res/game/scoreback.jpg");
    constexpr int rowsShown = 12;
    const int count = static_cast<int>(past.games.size());
    int chosen = 0;
    int top = 0;
    // Starts at the pointer's present position, so a pointer already resting on a row does not
    // choose it on the first frame.
    MousePoint lastMouse = mouseOnCanvas(app);
    // Told when the list takes keys: after the fade-in, and back from a game.
    bool listTold = false;
    startFadeIn(state);
    while (!state.returnToTitle) {
        frameServices(app);
        updateMouseCounters(app);
        drawRecordsBackground(app, scoreBack);
        const std::string_view title = "- 過去のゲーム -";
        drawText(app, 320 - screen.textWidth(title, res.titleFont) / 2, 20, title, white,
                 res.titleFont);
        if (count == 0) {
            constexpr std::string_view none = "見返せるゲームはまだありません";
            drawText(app, 320 - screen.textWidth(none, res.lineFont) / 2, 220, none, white,
                     res.lineFont);
        }
        // The pointer chooses the row it is moved onto; resting, it leaves
        // the keys' choice alone.
        const MousePoint mouse = mouseOnCanvas(app);
        const bool moved = mouse.x != lastMouse.x || mouse.y != lastMouse.y;
        lastMouse = mouse;
        int pointed = -1;
        // Uses the same top and row height as the drawing below, so the row found is the one the
        // player sees under the pointer. Row 3, for example, covers y 164 to 191.
        for (int row = 0; row < rowsShown && top + row < count; ++row) {
            const int y = 80 + 28 * row;
            if (mouse.x >= 40 && mouse.x < 600 && mouse.y >= y && mouse.y < y + 28)
                pointed = top + row;
        }
        if (pointed >= 0 && moved) chosen = pointed;
        for (int row = 0; row < rowsShown && top + row < count; ++row) {
            const int index = top + row;
            const int y = 80 + 28 * row;
            if (index == chosen) fillBox(screen, 40, y - 2, 600, y + 26, navy, 200);
            drawListRow(app, past.games[static_cast<std::size_t>(index)], y,
                        index == chosen ? gold : white);
        }
        // More games above or below those shown.
        if (top > 0) drawText(app, 312, 58, "▲", pale, res.bubbleFont);
        if (top + rowsShown < count) drawText(app, 312, 416, "▼", pale, res.bubbleFont);
        std::string foot =
            count > 0 ? "↑↓ 選ぶ  Z 見る  X 戻る  (" + std::to_string(count) + "ゲーム)" : "X 戻る";
        if (past.damaged > 0) foot += "  読めなかったゲーム: " + std::to_string(past.damaged);
        drawText(app, 320 - screen.textWidth(foot, res.bubbleFont) / 2, 440, foot, pale,
                 res.bubbleFont);
        stepGameCursor(app);
        drawGameCursor(app);
        // The list is already drawn by now, so the fade shows it while keys and clicks are passed
        // over.
        if (fadeRunning(state)) continue;
        if (!listTold && app.sceneEntered) app.sceneEntered("past games list");
        listTold = true;

        if (pressed(state, PadInput::Cancel) || state.mouseRightCounter == 1) {
            playSystemSound(app, SystemSound::Cancel);
            break;
        }
        // An empty list has to be dealt with before the keys below, where the remainder by count
        // would divide by zero. Here Decide or a click leaves the screen as well.
        if (count == 0) {
            if (pressed(state, PadInput::Decide) || state.mouseLeftCounter == 1) break;
            continue;
        }
        // Up and Down wrap around: with 20 games, Down from 19 gives 0 and Up from 0 gives 19.
        // Left and Right move by twelve rows and stop at the ends.
        if (pressed(state, PadInput::Down)) chosen = (chosen + 1) % count;
        if (pressed(state, PadInput::Up)) chosen = (chosen + count - 1) % count;
        if (pressed(state, PadInput::Right)) chosen = std::min(chosen + rowsShown, count - 1);
        if (pressed(state, PadInput::Left)) chosen = std::max(chosen - rowsShown, 0);
        // Scrolls no further than needed to show the choice: with top at 0, choosing index 12
        // moves top to 1, and rows 1 to 12 are shown.
        if (chosen < top) top = chosen;
        if (chosen >= top + rowsShown) top = chosen - rowsShown + 1;
        // A click takes the row under the pointer even if the keys have since moved the choice
        // elsewhere. A click outside the rows opens nothing.
        if (state.mouseLeftCounter == 1 && pointed >= 0) chosen = pointed;
        if (pressed(state, PadInput::Decide) || (state.mouseLeftCounter == 1 && pointed >= 0)) {
            playSystemSound(app, SystemSound::Ok);
            // Runs its own frame loop and comes back when the player leaves the game or
            // returnToTitle is set; in the second case this loop ends as well.
            watchGame(app, past.games[static_cast<std::size_t>(chosen)]);
            listTold = false;
        }
    }
    // Reached on every way out of the loop, so the image loaded above is released once.
    screen.deleteImage(scoreBack);
}

}  // namespace kirari
