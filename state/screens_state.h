// Fields of the menus and side screens.
#pragma once

namespace kirari {

struct ScreensState {
    // The title menu's item, 0 (play) to 4 (quit); 0 each time it opens.
    int menuSelection = 0;
    // The pause menu's item: 0 go on, 1 back to the title, 2 end the program.
    int pauseSelection = 0;
    // The music room's selected piece, and the frames since it last moved:
    // a piece starts only once the selection has rested for a while.
    int listenSelection = 0;
    int listenTimer = 0;
    // Where the mouse stood at the last menu frame (canvas coordinates): a
    // menu follows the pointer only when it moves, so a mouse left alone
    // never takes the selection back from the keys.
    float menuPointerX = 0, menuPointerY = 0;
};

}  // namespace kirari
