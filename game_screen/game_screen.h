// The game scene's resources, table drawing, messages and records screen.
#pragma once

#include "game_screen/game_resources.h"
#include "state/game_state.h"

namespace kirari {

void startGame(App& app);
void showRecordsScreen(App& app);

void drawTableBackground(App& app);
void drawSeats(App& app);
void drawPlayerHand(App& app);
void drawComputerHands(App& app);
void drawCardSprites(App& app);
void drawRuleIcons(App& app);
void drawOutlineEffects(App& app);

// True while the message queue holds a message (the round flow then waits).
bool messageWaiting(const App& app);

}  // namespace kirari
