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
// The keyboard's focus (game_screen/table_focus.h) over the hand or a
// button: the focused card lifted above the others in a bright frame, or a
// bright frame round the button. Nothing while the focus is hidden or the
// table has no hit areas.
void drawTableFocus(App& app);
void drawComputerHands(App& app);
// Draws the moving and field cards, then moves them one step.
void drawCardSprites(GameTable& table);
void drawRuleIcons(App& app);
void drawOutlineEffects(App& app);

}  // namespace kirari
