/*
 * Converts between window points and canvas pixels: the placement letterbox returns is what the
 * two point functions map through, one in each direction, while windowedScale works apart from
 * them in whole numbers.
 */
#include "platform/canvas_placement.h"

#include <algorithm>
#include <cmath>

namespace kirari {

CanvasPlacement letterbox(int windowWidth, int windowHeight) {
    // The tighter side decides: 1920 x 1080 gives min(3, 2.25) = 2.25, so 1440 x 1080 with 240
    // left on either side.
    const float scale = std::min(static_cast<float>(windowWidth) / canvasWidth,
                                 static_cast<float>(windowHeight) / canvasHeight);
    const float width = canvasWidth * scale;
    const float height = canvasHeight * scale;
    return {(static_cast<float>(windowWidth) - width) / 2,
            (static_cast<float>(windowHeight) - height) / 2, width, height};
}

void canvasPointAt(const CanvasPlacement& shown, float windowX, float windowY, int& x, int& y) {
    const float scaleX = shown.width > 0 ? canvasWidth / shown.width : 1.0f;
    const float scaleY = shown.height > 0 ? canvasHeight / shown.height : 1.0f;
    // Floor, since a bare cast would turn -0.5 into 0 and count a point on the bar as canvas.
    x = static_cast<int>(std::floor((windowX - shown.x) * scaleX));
    y = static_cast<int>(std::floor((windowY - shown.y) * scaleY));
}

void windowPointOf(const CanvasPlacement& shown, int x, int y, float& windowX, float& windowY) {
    windowX = shown.x + (static_cast<float>(x) + 0.5f) * shown.width / canvasWidth;
    windowY = shown.y + (static_cast<float>(y) + 0.5f) * shown.height / canvasHeight;
}

int windowedScale(int usableWidth, int usableHeight) {
    return std::max(1, std::min(usableWidth / canvasWidth, usableHeight / canvasHeight));
}

}  // namespace kirari
