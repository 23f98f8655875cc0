// The game scene's pictures, fonts and sounds: loaded when the scene (or the
// records screen from the title) starts, released when it ends.
#pragma once

#include "state/game_state.h"

namespace kirari {

void loadGameResources(App& app);
void unloadGameResources(App& app);

// The face of `card` (0..53) from the sheet the player's suit colours choose,
// the back for cardBackCell (the same on both sheets), invalidHandle for
// anything else or before the pictures are loaded.
ImageHandle cardFaceImage(const GameState& state, Card card);

}  // namespace kirari
