// The trick log: a panel over the table, beside the player's hand, listing
// the plays of the trick on the table and of the trick before. Tab or its
// small button opens and closes it. It only reads the game's chronicle, so
// the game runs on under it exactly as it would without it.
#pragma once

#include <vector>

#include "game_screen/game_table.h"
#include "state/chronicle_state.h"

namespace kirari {

// The moves the log lists: the trick on the table and the one before it,
// each in the order they were made.
struct TrickLogPage {
    std::vector<const ChronicleMove*> before;
    std::vector<const ChronicleMove*> current;
};
TrickLogPage trickLogPage(const GameChronicle& chronicle);

// The button that opens and closes the log with the mouse, in the table's
// top left corner; the panel's heading runs on from it.
struct TrickLogButton {
    int x = 8, y = 6, width = 64, height = 24;
    bool contains(float px, float py) const {
        return px >= static_cast<float>(x) && px < static_cast<float>(x + width) &&
               py >= static_cast<float>(y) && py < static_cast<float>(y + height);
    }
};
inline constexpr TrickLogButton trickLogButton{};

// The panel's bounds: over the table and the characters, clear of the
// player's hand (which rises no higher than y 286) and of the message area.
inline constexpr int trickLogLeft = 8, trickLogTop = 6, trickLogRight = 632, trickLogBottom = 282;

// A game frame's part of the log: Tab pressed, or a fresh left click on its
// button, opens or closes it. A click on the button is the log's alone: the
// table sees the mouse button up until it is let go.
void stepTrickLog(App& app);
// The button, and the panel while it is open: reads the state only.
void drawTrickLog(App& app);

}  // namespace kirari
