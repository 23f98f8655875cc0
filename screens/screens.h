// The menus and side screens: the opening logo, the title menu and the
// instruction pages, the configuration screen, the music room, the
// settings and the pause menu.
#pragma once

#include <string>
#include <vector>

#include "state/game_state.h"

namespace kirari {

// What the title menu chose; the scene loop runs it.
enum class MenuChoice : int {
    PlayGame = 0,
    Records = 1,
    Configuration = 2,
    MusicRoom = 3,
    Quit = 4,
    Settings = 5,
    Interrupted = 6,
    IdleTimeout = 7,
};

// Once after start-up: 115 frames to the jingle.
void showOpeningLogo(App& app);

MenuChoice showTitleMenu(App& app);
// One frame of the open menu: moves the selection (arrows, or the pointer
// moving onto an item); 1 when Decide was pressed or an item clicked, 2 for
// Cancel or a right click, else 0.
int titleMenuInput(App& app);
// The two instruction pages shown before every game.
void showInstructions(App& app);

// Asks for the pad's Decide and Cancel buttons and saves them.
void showConfiguration(App& app);

// One piece of the music room's list, and the strip of listen.png that
// shows its title (its place in the list).
struct MusicEntry {
    std::string path;
    int strip = 0;
};
// The next token of the music list (separators: NUL, LF, CR, blank and
// comma); empty at the end of the file.
std::string readListenToken(FileStream& file);
// The count, then that many paths; empty when the list is missing or
// lists nothing.
std::vector<MusicEntry> readMusicList(FileAccess& files);
void showMusicRoom(App& app);

// The player's settings (speed, messages, auto-pass, the two volumes, the
// suits' colours, the display mode): each change takes effect at once, and
// leaving (Cancel, a right click or 戻る) saves them in opt.am.
void showSettings(App& app);

// True when the player chose to end the program.
bool showPauseMenu(App& app);

}  // namespace kirari
