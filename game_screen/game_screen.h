// The game scene's resources, table drawing, messages and records screen.
#pragma once

#include "state/game_state.h"

namespace kirari {

void loadGameResources(App& app);
void unloadGameResources(App& app);
void startGame(App& app);
void showRecordsScreen(App& app);

void drawTableBackground(App& app);
void drawSeats(App& app);
void drawPlayerHand(App& app);
void drawComputerHands(App& app);
void drawCardSprites(App& app);
void drawRuleIcons(App& app);
void drawOutlineEffects(App& app);
void drawSpeechBubbles(App& app);
void drawMessageWindow(App& app);
void drawGameCursor(App& app);

// True while the message queue holds a message (the round flow then waits).
bool messageWaiting(const App& app);
void dismissMessage(App& app);

}  // namespace kirari
