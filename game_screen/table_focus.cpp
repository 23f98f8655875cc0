/*
 * Lets the player choose by keyboard or pad, by turning those presses into mouse clicks. A focus
 * id walks over the ids of the current hit areas, and the helpers work out its order, its nearest
 * valid place and its next step. updateTableFocus runs them for a frame: it drops the last key
 * click, hides the focus when the mouse is used, moves it, and then writes clicks into the mouse
 * counters and tableFocus.
 */
#include "game_screen/table_focus.h"

#include <algorithm>

#include "game_screen/round_flow.h"
#include "game_screen/table_geometry.h"
#include "services/frame_services.h"

namespace kirari {

namespace {

// A card's place in the walking order is its slot; the buttons follow.
int rankOf(int id) {
    // The buttons are ranked after the last slot, whatever their ids are.
    if (id == playButtonId) return handSlots;
    if (id == passButtonId) return handSlots + 1;
    return id;
}

bool holds(const TableControls& controls, int id) {
    return std::any_of(controls.hitAreas.begin(), controls.hitAreas.end(),
                       [id](const HitArea& area) { return area.id == id; });
}

// movedFocus takes this as one past the last card's slot, which needs one area for each card slot,
// from 0 without gaps.
int cardCount(const TableControls& controls) {
    return static_cast<int>(
        std::count_if(controls.hitAreas.begin(), controls.hitAreas.end(),
                      [](const HitArea& area) { return area.id >= 0 && area.id < handSlots; }));
}

}  // namespace

std::vector<int> focusOrder(const TableControls& controls) {
    std::vector<int> order;
    for (const HitArea& area : controls.hitAreas) {
        if (area.id != noHit) order.push_back(area.id);
    }
    std::sort(order.begin(), order.end(), [](int a, int b) { return rankOf(a) < rankOf(b); });
    // Sorting has put equal ids side by side, so each id is one stop.
    order.erase(std::unique(order.begin(), order.end()), order.end());
    return order;
}

int settledFocus(const TableControls& controls, int id) {
    const std::vector<int> order = focusOrder(controls);
    if (order.empty()) return noHit;
    if (id == noHit) return order.front();
    // Keeps the last stop ranked no higher than id: if card 4 is gone and cards 0 to 3 remain, the
    // focus falls to 3. With nothing lower, the first stop stands.
    int settled = order.front();
    for (int candidate : order) {
        if (rankOf(candidate) <= rankOf(id)) settled = candidate;
    }
    return settled;
}

int movedFocus(const TableControls& controls, int id, PadInput direction) {
    const std::vector<int> order = focusOrder(controls);
    if (order.empty()) return noHit;
    // Settling first ensures that find succeeds and at is a valid index.
    id = settledFocus(controls, id);
    const auto at = static_cast<int>(std::find(order.begin(), order.end(), id) - order.begin());
    const int size = static_cast<int>(order.size());
    switch (direction) {
        case PadInput::Left:
            // Adding size keeps the index from going negative, so Left from the first stop wraps
            // to the last.
            return order[(at + size - 1) % size];
        case PadInput::Right:
            return order[(at + 1) % size];
        case PadInput::Up:
        case PadInput::Down: {
            const bool up = direction == PadInput::Up;
            // Up does not lead from 出す back to the cards; Left and Right do.
            if (id == playButtonId) return !up && holds(controls, passButtonId) ? passButtonId : id;
            if (id == passButtonId) return up ? playButtonId : id;
            // Row 0 lies in front, at the bottom; the rows behind it go up,
            // and below it lie the buttons.
            const int cards = cardCount(controls);
            // With 13 cards, Down from 7 gives row 0 and card 2, and Down again gives row -1,
            // which means 出す.
            const int row = id / 5 + (up ? 1 : -1);
            if (row < 0) return holds(controls, playButtonId) ? playButtonId : id;
            if (row * 5 >= cards) return id;
            // A short back row is clamped: with 13 cards, Up from 9 aims at 14 and lands on 12.
            return std::min(row * 5 + id % 5, cards - 1);
        }
        default:
            return id;
    }
}

CanvasPoint focusClickPoint(const TableControls& controls, int id) {
    const std::map<int, CanvasPoint> centres = visibleCentres(controls);
    const auto centre = centres.find(id);
    // An id without a centre gives a default point, so callers check the id first.
    return centre == centres.end() ? CanvasPoint{} : centre->second;
}

// A counter of 1 reads as a fresh press, and keyClick marks that the click has its own point. The
// focus itself stays where it is.
void clickForThePlayer(GameState& state, int id) {
    const CanvasPoint point = focusClickPoint(state, id);
    state.mouseLeftCounter = 1;
    state.tableFocus.keyClick = true;
    state.tableFocus.clickX = point.x;
    state.tableFocus.clickY = point.y;
}

void updateTableFocus(App& app) {
    GameState& state = app.state;
    TableFocus& focus = state.tableFocus;
    // A key click lasts for one frame only.
    focus.keyClick = false;

    int x = 0, y = 0;
    app.platform.input.mousePosition(x, y);
    // The first call has no earlier position to compare, so it does not count as a move.
    const bool moved = focus.pointerSeen && (x != focus.pointerX || y != focus.pointerY);
    focus.pointerSeen = true;
    focus.pointerX = x;
    focus.pointerY = y;
    // Must come before the counters are set below, or a key's own click would hide the focus.
    if (moved || state.mouseLeftCounter == 1 || state.mouseRightCounter == 1) focus.shown = false;

    const bool choosing = !state.hitAreas.empty();
    // Settled even while hidden; between choices the old id is kept, so the focus comes back near
    // it.
    if (choosing) focus.id = settledFocus(state, focus.id);

    // A message window lies over the hand: the arrows wait for it to go.
    if (choosing && state.messageQueue.empty()) {
        for (PadInput direction : {PadInput::Left, PadInput::Right, PadInput::Up, PadInput::Down}) {
            if (!pressed(state, direction)) continue;
            if (focus.shown) {
                focus.id = movedFocus(state, focus.id, direction);
            } else {
                // The first arrow only shows the focus; the next one moves it.
                focus.shown = true;
            }
            playSystemSound(app, SystemSound::Select);
            break;
        }
    }

    const bool aimed = focus.shown && choosing;
    const auto clickHere = [&](int& counter) {
        counter = 1;
        // Without an aim the press still counts, but carries no point.
        if (!aimed) return;
        const CanvasPoint point = focusClickPoint(state, focus.id);
        focus.keyClick = true;
        focus.clickX = point.x;
        focus.clickY = point.y;
    };
    if (pressed(state, PadInput::Decide) && state.mouseLeftCounter == 0) {
        // Messages and the end of the game take a press anywhere, so no focus is needed.
        const bool needsNoAim = !state.messageQueue.empty() || state.gamePhase == GameOver;
        if (aimed || needsNoAim) clickHere(state.mouseLeftCounter);
    }
    // Works with the focus hidden too, then without a point.
    if (pressed(state, PadInput::Cancel) && state.mouseRightCounter == 0 && choosing)
        clickHere(state.mouseRightCounter);

    // Enter plays the marked cards and P passes, wherever the focus is: a
    // click on 出す or パス made for the player.
    const bool enterPressed = focus.enterKey.step(app.platform.input);
    const bool passPressed = focus.passKey.step(app.platform.input);
    // The counter is no longer 0 if Decide has just clicked, so one frame does not make two
    // clicks.
    if (choosing && state.messageQueue.empty() && state.mouseLeftCounter == 0) {
        if (enterPressed && holds(state, playButtonId)) {
            clickForThePlayer(state, playButtonId);
        } else if (passPressed && holds(state, passButtonId)) {
            clickForThePlayer(state, passButtonId);
        }
    }
}

}  // namespace kirari
