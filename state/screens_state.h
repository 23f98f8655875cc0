// Fields of the menus and side screens.
#pragma once

namespace kirari {

struct ScreensState {
    // The title menu's item, 0 (play) to 5 (quit); 0 each time it opens.
    int menuSelection = 0;
    // The pause menu's item: 0 go on, 1 back to the title, 2 the settings,
    // 3 end the program.
    int pauseSelection = 0;
    // The settings screen's row, 0 (speed) to 8 (the frame-rate display); 0
    // each time it opens.
    int settingsSelection = 0;
    // The settings screen is up: the pause menu's 設定 over it only closes
    // the menu, since the player is there already.
    bool settingsOpen = false;
    // The music room's selected piece, and the frames since it last moved:
    // a piece starts only once the selection has rested for a while.
    int listenSelection = 0;
    int listenTimer = 0;
    // Where the mouse stood at the last menu frame (canvas coordinates): a
    // menu follows the pointer only when it moves, so a mouse left alone
    // never takes the selection back from the keys.
    float menuPointerX = 0, menuPointerY = 0;
    // The rules screen: its page (0 the contents) and the contents' entry
    // chosen (0 for page 1); open, so that ? or the pause menu's ルール説明
    // over it does not open it again.
    int rulesPage = 0;
    int rulesEntry = 0;
    bool rulesOpen = false;
};

}  // namespace kirari
