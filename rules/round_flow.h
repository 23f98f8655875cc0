// The frame-driven flow of one game, from the deal to game over.
#pragma once

#include "rules/rules_context.h"

namespace kirari {

// One step of the round flow; sets state.gameOver when the game has ended.
void runGameStep(RulesContext& ctx);

}  // namespace kirari
