// Start-up, the scene loop, the game scene's frame and the one way out.
#pragma once

#include "screens/screens.h"
#include "services/shut_down.h"
#include "state/game_state.h"

namespace kirari {

inline constexpr const char* windowTitle = "きらりかーど ～大富豪～";

void startUp(App& app, float displayScale);
[[noreturn]] void runSceneLoop(App& app);
void runGameScene(App& app);

// Reads data/res/nerio.als through the resource files; true when it holds
// the value this build expects.
bool resourceCheckPasses(App& app);

}  // namespace kirari
