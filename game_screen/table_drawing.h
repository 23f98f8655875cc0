// The card table, drawn in the game scene's order: later calls paint over
// earlier ones. Drawing only reads the state: a game frame can be stepped
// without being drawn (the table runs faster than ×1). Those that take the
// table as a record of their own draw a past game's as well.
#pragma once

#include "game_screen/game_resources.h"
#include "game_screen/game_table.h"
#include "state/game_state.h"

namespace kirari {

// The turn's highlight, the field owner's blinking plate frame, the
// pattern and the table.
void drawTableBackground(const TableCanvas& canvas, const RulesState& table);
// The backtext tile drifting 8 pixels left and down a frame (also behind
// the records pages).
void drawScrollingPattern(const TableCanvas& canvas);
// The characters, and each seat's plate: name, title and total points (or
// a new title in large type), with a パス tag by a seat that passed.
void drawSeats(const TableCanvas& canvas, const RulesState& table);
void drawPlayerHand(App& app);
// The keyboard's focus (game_screen/table_focus.h) over the hand or a
// button: the focused card lifted above the others in a bright frame, or a
// bright frame round the button. Nothing while the focus is hidden or the
// table has no hit areas.
void drawTableFocus(App& app);
void drawComputerHands(App& app);
// The deck while it builds up, stands and is dealt.
void drawDeck(App& app);
// The moving and field cards, where this frame's step left them, and the
// 流れ mark of a cleared field.
void drawCardSprites(const TableCanvas& canvas, const RulesState& table);
void drawRuleIcons(App& app);
void drawOutlineEffects(App& app);
// The small mark that shows the table fast-forwarding.
void drawFastForwardMark(App& app);
// The outlines' part of a frame's step: those wholly faded are dropped.
void expireOutlineEffects(GameState& state);

}  // namespace kirari
