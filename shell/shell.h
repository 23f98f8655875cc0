// Start-up, the scene loop, the game scene's frame and the one way out.
#pragma once

#include "game_screen/round_context.h"
#include "screens/screens.h"
#include "services/shut_down.h"
#include "state/game_state.h"

namespace kirari {

inline constexpr const char* windowTitle = "きらりかーど ～大富豪～";
// The program's icon as the desktop's menus show it too.
inline constexpr const char* windowIconPath = "data/res/icon/kirari64.png";

void startUp(App& app, float displayScale);
// The scenes after start-up: the logo and the title's menu, or straight to
// the table when autoplayed.
[[noreturn]] void runScenes(App& app);
// startUp, then runScenes.
[[noreturn]] void runSceneLoop(App& app);
// The game scene's series, until returnToTitle; an observer, when given,
// hears of every game's moments (headless runs keep their log with it).
void runGameScene(App& app, RoundObserver* observer = nullptr);

// Reads data/res/nerio.als through the resource files; true when it holds
// the value this build expects.
bool resourceCheckPasses(App& app);

}  // namespace kirari
