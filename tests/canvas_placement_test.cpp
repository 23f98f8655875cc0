#include "platform/canvas_placement.h"

#include <gtest/gtest.h>

namespace kirari {
namespace {

TEST(WindowedScale, IsTheLargestWholeMultipleThatFitsAndAtLeastOne) {
    struct Case {
        int width, height, scale;
    };
    const Case cases[] = {
        {1920, 1080, 2},  // 1280 x 960
        {1920, 1040, 2},  // the same desktop less a panel
        {1280, 1024, 2},  // 1280 x 960 just fits
        {1280, 960, 2},  {1279, 960, 1}, {1280, 959, 1}, {2560, 1440, 3},  // 1920 x 1440
        {3840, 2160, 4},                                                   // 2560 x 1920
        {800, 600, 1},   {640, 480, 1},  {600, 400, 1},  // smaller than the canvas: the window is
                                                         // still whole
        {0, 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(windowedScale(c.width, c.height), c.scale) << c.width << " x " << c.height;
}

// The whole canvas, centred, bars on the longer side only.
TEST(Letterbox, FitsTheWholeCanvasCentredWithItsShape) {
    struct Case {
        int width, height;
        CanvasPlacement placed;
    };
    const Case cases[] = {
        {640, 480, {0, 0, 640, 480}},       {1280, 960, {0, 0, 1280, 960}},
        {1920, 1080, {240, 0, 1440, 1080}}, {1280, 1024, {0, 32, 1280, 960}},
        {1000, 1000, {0, 125, 1000, 750}},  {320, 480, {0, 120, 320, 240}},
        {3840, 2160, {480, 0, 2880, 2160}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(letterbox(c.width, c.height), c.placed) << c.width << " x " << c.height;
}

// Window points to canvas pixels, over the picture and over the bars.
TEST(Letterbox, WindowPointsMapOntoCanvasPixels) {
    struct Case {
        int width, height;
        float windowX, windowY;
        int canvasX, canvasY;
    };
    const Case cases[] = {
        {1280, 960, 0, 0, 0, 0},
        {1280, 960, 1279, 959, 639, 479},
        {1280, 960, 101, 51, 50, 25},
        {1920, 1080, 240, 0, 0, 0},
        {1920, 1080, 239, 540, -1, 240},  // the left bar
        {1920, 1080, 1679, 1079, 639, 479},
        {1920, 1080, 1680, 540, 640, 240},  // the right bar
        {1920, 1080, 960, 540, 320, 240},
        {1280, 1024, 0, 31, 0, -1},  // the top bar
        {1280, 1024, 0, 32, 0, 0},
        {1280, 1024, 1279, 991, 639, 479},
        {1000, 1000, 500, 500, 320, 240},
    };
    for (const Case& c : cases) {
        int x = 0, y = 0;
        canvasPointAt(letterbox(c.width, c.height), c.windowX, c.windowY, x, y);
        EXPECT_EQ(x, c.canvasX) << c.width << " x " << c.height << " at " << c.windowX;
        EXPECT_EQ(y, c.canvasY) << c.width << " x " << c.height << " at " << c.windowY;
    }
}

// What the game pushes as a pointer comes back as the same pixel at any
// window size, whole multiples or not.
TEST(Letterbox, EveryCanvasPixelComesBackFromItsWindowPoint) {
    const int sizes[][2] = {{640, 480}, {1280, 960}, {1920, 1080}, {1000, 1000}, {701, 523}};
    for (const auto& size : sizes) {
        const CanvasPlacement shown = letterbox(size[0], size[1]);
        int wrong = 0;
        for (int y = 0; y < canvasHeight; ++y) {
            for (int x = 0; x < canvasWidth; ++x) {
                float windowX = 0, windowY = 0;
                windowPointOf(shown, x, y, windowX, windowY);
                int backX = -1, backY = -1;
                canvasPointAt(shown, windowX, windowY, backX, backY);
                wrong += backX != x || backY != y;
            }
        }
        EXPECT_EQ(wrong, 0) << size[0] << " x " << size[1];
    }
}

}  // namespace
}  // namespace kirari
