// The game scene's pictures, fonts and sounds: loaded when the scene (or the
// records screen from the title) starts, released when it ends.
#pragma once

#include "state/game_state.h"

namespace kirari {

void loadGameResources(App& app);
void unloadGameResources(App& app);
// Full volume for the table's sounds again (the end of a game mutes some).
void setGameSoundVolumes(App& app);

}  // namespace kirari
