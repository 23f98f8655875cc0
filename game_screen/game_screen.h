// The game scene's table: its resources, the per-game start, the frame's
// step and drawing, the messages and the records screen.
#pragma once

#include "game_screen/game_resources.h"
#include "game_screen/game_table.h"
#include "game_screen/messages.h"
#include "game_screen/records_screen.h"
#include "game_screen/table_drawing.h"
#include "game_screen/table_focus.h"

namespace kirari {

// Before every game, after the records pages.
void startGame(GameTable& table);

// True while a message is up or held for the cards that caused it to land
// (the round flow then waits).
bool messageWaiting(const App& app);

// Seat 0 is choosing: its turn, its 10捨て, the cards it gives.
bool seat0Choosing(const GameState& state);

// Game frames the next frame shown runs: the speed chosen, ×8 while the
// fast-forward button (Space, or a pad button other than the directions,
// Decide and Cancel) is held, but ×1 while seat 0 chooses or the table
// waits for a click.
int tableSpeed(App& app);
// The fast-forward button is held and the table runs at ×8.
bool fastForwarding(App& app);

// One game frame of the table, shown or not. Nothing is drawn.
void stepTable(GameTable& table);
// The table as it stands: reads the state only.
void drawTable(App& app);
// One frame shown: as many steps as tableSpeed asks, then the drawing.
void runTableFrame(GameTable& table);

}  // namespace kirari
