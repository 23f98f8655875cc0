// What the menus and side screens share: one pass of a scene and a few
// ways of drawing.
#pragma once

#include <initializer_list>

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
    screen.setBrightness(colour);
    screen.setBlendAlpha(255);
    screen.drawBox(0, 0, 640, 480, colour, true);
}

// The menus' translucent dark box.
inline void drawDarkBox(Screen& screen, int x1, int y1, int x2, int y2) {
    screen.setBrightness(black);
    screen.setBlendAlpha(150);
    screen.drawBox(x1, y1, x2, y2, black, true);
}

// One pass of a scene: false, before the frame services run, when the
// pause menu has sent the player back to the title.
inline bool nextFrame(App& app) {
    if (app.state.returnToTitle) return false;
    frameServices(app);
    return true;
}

inline void deletePictures(Screen& screen, std::initializer_list<ImageHandle> images) {
    for (ImageHandle image : images) screen.deleteImage(image);
}

}  // namespace kirari
