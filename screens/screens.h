// The menus and side screens.
#pragma once

#include "state/game_state.h"

namespace kirari {

// What the title menu chose; the scene loop runs it.
enum class MenuChoice : int {
    PlayGame = 0,
    Records = 1,
    Configuration = 2,
    MusicRoom = 3,
    Quit = 4,
    Interrupted = 6,
    IdleTimeout = 7,
};

void showOpeningLogo(App& app);
MenuChoice showTitleMenu(App& app);
void showInstructionPages(App& app);
void showConfigurationScreen(App& app);
void showMusicRoom(App& app);
// True when the player chose to end the program.
bool showPauseMenu(App& app);

}  // namespace kirari
