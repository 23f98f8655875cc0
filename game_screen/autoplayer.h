// Seat 0 played by one of the characters' own procedures, through the mouse
// as a player would: it looks at the table each frame and says where the
// mouse goes next and which buttons it holds. The headless series and the
// window's --autoplay both drive the game with it.
#pragma once

#include <array>
#include <deque>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "game_screen/round_context.h"
#include "state/game_state.h"

namespace kirari {

struct MouseInput {
    int x = 0, y = 0;
    int buttons = 0;
};

class Autoplayer {
public:
    // character: 1, 2 or 3, whose procedure chooses for seat 0.
    Autoplayer(const GameState& state, int character) : state_(state), character_(character) {}

    // The mouse for the next frame: a press, then a release, and so on.
    // atTable: the table is showing (else a records page is, and a click
    // turns it).
    MouseInput nextMouse(bool atTable);

    // Seat 0's choices the rules refused (it then falls back to a pass or
    // its weakest cards).
    int refusals() const { return refusals_; }
    // Even the fallback was refused: the autoplayer cannot go on.
    bool stuck() const { return stuck_; }
    // For tests: offer nothing first at every choice, which the rules refuse
    // wherever nothing is not allowed, to walk the way out of a refusal.
    bool offersNothingFirst = false;
    // How long it looks at a new window, the game's end or a choice put to
    // seat 0 before its first click there, as a newcomer reads first.
    int lookFrames = 0;

private:
    struct Click {
        CanvasPoint at;
        int buttons = mouseLeftMask;
    };
    std::optional<int> seat0Choosing() const;
    std::array<bool, handSlots> askCharacter(int choose) const;
    void queueClick(int id);
    void planChoice(int choose);
    MouseInput press(const Click& click);
    MouseInput released();

    const GameState& state_;
    int character_;
    std::deque<Click> clicks_;
    std::map<std::vector<int>, std::map<int, CanvasPoint>> centres_;
    MouseInput mouse_;
    bool pressed_ = false;
    int attempts_ = 0;
    // What the table shows (phase, messages, whose turn) and for how many
    // calls it has stood so.
    std::tuple<int, std::size_t, int> lastLook_{};
    int standingFrames_ = 0;
    int refusals_ = 0;
    bool stuck_ = false;
};

}  // namespace kirari
