// Boxes in one colour at an alpha, for every scene's panels, tags and
// frames. The brightness is set to the box's colour and stays so, with the
// alpha, until the next draw sets them.
#pragma once

#include "platform/platform.h"

namespace kirari {

inline void fillBox(Screen& screen, int x1, int y1, int x2, int y2, Colour colour,
                    int alpha = 255) {
    screen.setBrightness(colour);
    screen.setBlendAlpha(alpha);
    screen.drawBox(x1, y1, x2, y2, colour, true);
}

// The box's edge, one pixel wide.
inline void outlineBox(Screen& screen, int x1, int y1, int x2, int y2, Colour colour,
                       int alpha = 255) {
    screen.setBrightness(colour);
    screen.setBlendAlpha(alpha);
    screen.drawBox(x1, y1, x2, y2, colour, false);
}

}  // namespace kirari
