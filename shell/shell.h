// Start-up, the scene loop, the game scene's frame and the one way out.
#pragma once

#include <string>

#include "state/game_state.h"

namespace kirari {

enum class MenuChoice : int {
    PlayGame = 0,
    Records = 1,
    Configuration = 2,
    MusicRoom = 3,
    Quit = 4,
    Interrupted = 6,
    IdleTimeout = 7,
};

inline constexpr const char* windowTitle = "きらりかーど ～大富豪～";

// Thrown by shutDown once the shell's resources are released; the entry
// point catches it and ends the process with its status. Unwinding (rather
// than exit()) lets tests run the real shell and see where it ended.
struct ProgramEnd {
    int status = 0;
    std::string failure;  // empty for a normal end
};

void startUp(App& app, float displayScale);
[[noreturn]] void runSceneLoop(App& app);
void runGameScene(App& app);
// Releases the shell's resources and the platform, then ends the program.
// A failure (non-empty reason) ends it with status 1 and says why; the
// player quitting or closing the window ends it with 0.
[[noreturn]] void shutDown(App& app, const std::string& failure = {});

// Reads data/res/nerio.als through the resource files; true when it holds
// the value this build expects.
bool resourceCheckPasses(App& app);

}  // namespace kirari
