// Keyboard and pad play at the table: a focus over the table's hit areas,
// moved by the arrows, with Decide and Cancel clicking where it is.
//
// The arrows walk the hand's cards by slot (row 0, the front row, left to
// right, then the rows behind it), then playButton, then passButton when it
// is shown; Left and Right wrap round at the ends. Up and Down go to the
// same column of the row behind or in front (the nearest card of a shorter
// row), and between the two buttons; past the last row or button they stay.
// The first arrow press only shows the focus. Any use of the mouse (a move
// of the pointer or a press) hides it again, so a mouse player sees nothing
// of it.
#pragma once

#include <vector>

#include "game_screen/round_context.h"
#include "state/game_state.h"

namespace kirari {

// The ids of the table's hit areas in the order Left and Right walk them.
std::vector<int> focusOrder(const TableControls& controls);

// Where a focus on `id` goes when the hit areas change: the same id while
// the table has it, else the nearest before it in the walking order (a
// slot past the hand's end: the last card; the pass button gone: the play
// button), else the first. noHit while the table has no hit areas.
int settledFocus(const TableControls& controls, int id);

// One arrow press (Down, Left, Right or Up) from a focus on `id`.
int movedFocus(const TableControls& controls, int id, PadInput direction);

// Where a key click on `id` is made: the centre of what shows of the area,
// so that the rules' hit test finds that area there.
CanvasPoint focusClickPoint(const TableControls& controls, int id);

// Every table frame, right after updateMouseCounters: the mouse hides the
// focus, a fresh arrow press shows or moves it (none while a message
// waits, its window over the hand), and a fresh Decide or
// Cancel becomes a left or right click for this frame (at the focus, read
// back through the table's mouseOnCanvas). Decide clicks with the focus
// hidden only where a click needs no aim: a message waiting, the game over.
// Cancel clicks whenever a choice is open.
void updateTableFocus(App& app);

// A left click on the hit area `id` made by the game for the player (the
// auto-pass), exactly as a Decide press on a focus there would make it.
void clickForThePlayer(GameState& state, int id);

}  // namespace kirari
