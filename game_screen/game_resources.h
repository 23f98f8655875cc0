// The game scene's pictures, fonts and sounds: loaded when the scene (or the
// records screen from the title) starts, released when it ends.
#pragma once

#include "state/game_state.h"

namespace kirari {

void loadGameResources(App& app);
void unloadGameResources(App& app);

}  // namespace kirari
