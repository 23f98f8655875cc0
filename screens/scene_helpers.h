// What the menus and side screens share: one pass of a scene and a few
// ways of drawing.
#pragma once

#include <initializer_list>

#include "services/box_drawing.h"
#include "services/frame_services.h"
#include "state/game_state.h"

namespace kirari {

inline constexpr Colour white{255, 255, 255};
inline constexpr Colour black{0, 0, 0};

inline Colour grey(int level) {
    const auto value = static_cast<std::uint8_t>(level);
    return {value, value, value};
}

// A picture with its brightness and alpha set just before it is drawn.
inline void drawPicture(Screen& screen, ImageHandle image, float x, float y,
                        Colour brightness = white, int alpha = 255) {
    screen.setBrightness(brightness);
    screen.setBlendAlpha(alpha);
    screen.drawImage(image, x, y);
}

// The whole screen in one colour (the brightness is the colour too).
inline void fillScreen(Screen& screen, Colour colour) {
    fillBox(screen, 0, 0, 640, 480, colour);
}

// The menus' translucent dark box.
inline void drawDarkBox(Screen& screen, int x1, int y1, int x2, int y2) {
    fillBox(screen, x1, y1, x2, y2, black, 150);
}

// One pass of a scene: false, before the frame services run, when the
// pause menu has sent the player back to the title. The mouse buttons are
// counted on every frame, the scene's animations too, so that only a press
// made on this screen reads as fresh: the click that closed the last one
// is still held, or already let go.
inline bool nextFrame(App& app) {
    if (app.state.returnToTitle) return false;
    frameServices(app);
    updateMouseCounters(app);
    return true;
}

// A menu's items as rows of equal height, one under the other, each as
// wide as the menu: a pointer between two items' pictures still counts
// for one of them.
struct MenuRows {
    float left = 0, right = 0;
    float top = 0;  // the first row's top
    float pitch = 0;
    int count = 0;

    // The row under a canvas point, or -1.
    int rowAt(MousePoint point) const {
        if (point.x < left || point.x >= right || point.y < top) return -1;
        const int row = static_cast<int>((point.y - top) / pitch);
        return row < count ? row : -1;
    }
};

// Where the mouse is as a menu opens: it must move from here before it
// points at anything.
inline void notePointer(App& app) {
    const MousePoint point = mouseOnCanvas(app);
    app.state.menuPointerX = point.x;
    app.state.menuPointerY = point.y;
}

// The row the pointer stands on, once per frame: -1 unless it has moved
// since the last call (or the menu's opening).
inline int rowMovedOnto(App& app, const MenuRows& rows) {
    const MousePoint point = mouseOnCanvas(app);
    const bool moved = point.x != app.state.menuPointerX || point.y != app.state.menuPointerY;
    notePointer(app);
    return moved ? rows.rowAt(point) : -1;
}

// The row a fresh left click falls on, or -1.
inline int rowClicked(App& app, const MenuRows& rows) {
    return app.state.mouseLeftCounter == 1 ? rows.rowAt(mouseOnCanvas(app)) : -1;
}

// The mouse over a menu, once per frame: moving onto an item selects it
// (with the select sound); a click chooses the item it falls on, pointed
// at or not. True when an item was clicked.
inline bool mouseChoosesFromMenu(App& app, const MenuRows& rows, int& selection) {
    const int pointed = rowMovedOnto(app, rows);
    if (pointed >= 0 && pointed != selection) {
        selection = pointed;
        playSystemSound(app, SystemSound::Select);
    }
    const int clicked = rowClicked(app, rows);
    if (clicked >= 0) selection = clicked;
    return clicked >= 0;
}

inline void deletePictures(Screen& screen, std::initializer_list<ImageHandle> images) {
    for (ImageHandle image : images) screen.deleteImage(image);
}

}  // namespace kirari
