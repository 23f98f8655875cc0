// Stand-ins for the game scene's resources and drawing until they are built.
#include "game_screen/game_screen.h"

namespace kirari {

void startGame(App& app) { app.state.gameOver = false; }
void showRecordsScreen(App&) {}

void drawTableBackground(App&) {}
void drawSeats(App&) {}
void drawPlayerHand(App&) {}
void drawComputerHands(App&) {}
void drawCardSprites(App&) {}
void drawRuleIcons(App&) {}
void drawOutlineEffects(App&) {}

bool messageWaiting(const App& app) { return !app.state.messageQueue.empty(); }

}  // namespace kirari
