// The card table, drawn every frame in the game scene's order: later calls
// paint over earlier ones. Only drawCardSprites and drawOutlineEffects
// change the state: cards move, land, leave and end the exchange flight.
#pragma once

#include "game_screen/game_table.h"
#include "state/game_state.h"

namespace kirari {

void drawTableBackground(App& app);
// The backtext tile drifting 8 pixels left and down a frame (also behind
// the records pages).
void drawScrollingPattern(App& app);
void drawSeats(App& app);
void drawPlayerHand(App& app);
void drawComputerHands(App& app);
// Draws the moving and field cards, then moves them one step.
void drawCardSprites(GameTable& table);
void drawRuleIcons(App& app);
void drawOutlineEffects(App& app);

}  // namespace kirari
