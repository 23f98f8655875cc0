// The saved files under data/sd/.
#pragma once

#include "shell/game_state.h"

namespace kirari {

// Start-up: data/sd/cfg.am into state.padButtons, when the file exists.
void readPadButtonConfigAtStartUp(App& app);
// Start-up: data/sd/sd.am is read and checked when it exists.
void checkScoreFileAtStartUp(App& app);

}  // namespace kirari
