// The player's music and effect volumes, as the sound hears them.
#pragma once

#include "state/game_state.h"

namespace kirari {

// Gives the options' music and effect volumes to the platform's sound; at
// start-up and whenever the player changes one.
void applySoundVolumes(App& app);

}  // namespace kirari
