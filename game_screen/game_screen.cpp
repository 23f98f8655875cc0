// Stand-ins for the game scene's resources and drawing until they are built.
#include "game_screen/game_screen.h"

namespace kirari {

void loadGameResources(App&) {}
void unloadGameResources(App&) {}
void startGame(App& app) { app.state.gameOver = false; }
void showRecordsScreen(App&) {}

void drawTableBackground(App&) {}
void drawSeats(App&) {}
void drawPlayerHand(App&) {}
void drawComputerHands(App&) {}
void drawCardSprites(App&) {}
void drawRuleIcons(App&) {}
void drawOutlineEffects(App&) {}
void drawSpeechBubbles(App&) {}
void drawMessageWindow(App&) {}
void drawGameCursor(App&) {}

bool messageWaiting(const App&) { return false; }
void dismissMessage(App&) {}

}  // namespace kirari
