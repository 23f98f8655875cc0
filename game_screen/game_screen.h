// The game scene's table: its resources, the per-game start, the drawing,
// the messages and the records screen.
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

// True while the message queue holds a message (the round flow then waits).
bool messageWaiting(const App& app);

}  // namespace kirari
