// Where the 640 x 480 canvas lies in a window of any size, and how big a
// window shows it well: plain arithmetic, so it is tested without a display.
#pragma once

namespace kirari {

inline constexpr int canvasWidth = 640;
inline constexpr int canvasHeight = 480;

// A rectangle of the window, in whatever unit the window is measured in.
struct CanvasPlacement {
    float x = 0, y = 0, width = canvasWidth, height = canvasHeight;
    friend bool operator==(const CanvasPlacement&, const CanvasPlacement&) = default;
};

// The whole canvas, as large as fits, centred: black bars fill the rest of
// the longer side, so the picture keeps its shape at any window size.
CanvasPlacement letterbox(int windowWidth, int windowHeight);

// The canvas pixel under a window point (outside 0..639 x 0..479 over the
// bars or beyond the window).
void canvasPointAt(const CanvasPlacement& shown, float windowX, float windowY, int& x, int& y);

// The window point at the middle of a canvas pixel.
void windowPointOf(const CanvasPlacement& shown, int x, int y, float& windowX, float& windowY);

// The window's scale in window mode: the largest whole multiple of the
// canvas that fits the usable part of the desktop, and 1 when even that
// does not fit. Whole multiples keep every canvas pixel the same size.
int windowedScale(int usableWidth, int usableHeight);

}  // namespace kirari
