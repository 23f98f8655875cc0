// The frame-driven flow of one game, from the deal to game over.
#pragma once

#include "state/game_state.h"

namespace kirari {

// One step of the round flow; sets state.gameOver when the game has ended.
void runGameStep(App& app);

}  // namespace kirari
