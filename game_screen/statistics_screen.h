// The statistics pages, after the two records pages from the title's
// 戦績を見る. Needs the game's resources.
#pragma once

#include "state/game_state.h"

namespace kirari {

void showStatistics(App& app);

}  // namespace kirari
