// The menus and side screens.
#pragma once

#include "shell/shell.h"

namespace kirari {

void showOpeningLogo(App& app);
MenuChoice showTitleMenu(App& app);
void showInstructionPages(App& app);
void showConfigurationScreen(App& app);
void showMusicRoom(App& app);
// True when the player chose to end the program.
bool showPauseMenu(App& app);

}  // namespace kirari
