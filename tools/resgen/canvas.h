// Software drawing for the resource generator: float RGBA canvases, shapes
// given as signed distance functions (so every edge is anti-aliased the same
// way), text from the game's gothic face, and PNG / JPEG output.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "random.h"

namespace resgen {

// Straight (not premultiplied) colour, each channel 0..1.
struct Colour {
    float r = 0, g = 0, b = 0, a = 1;
};

Colour rgb(std::uint32_t hex, float alpha = 1.0f);
Colour mix(Colour from, Colour to, float t);
Colour withAlpha(Colour colour, float alpha);
Colour lighten(Colour colour, float amount);  // towards white
Colour darken(Colour colour, float amount);   // towards black

struct Point {
    float x = 0, y = 0;
};

struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Box grown(float by) const { return {x0 - by, y0 - by, x1 + by, y1 + by}; }
};

class Canvas {
  public:
    Canvas() = default;
    Canvas(int width, int height, Colour fill = {0, 0, 0, 0});
    int width() const { return width_; }
    int height() const { return height_; }
    Colour& at(int x, int y) { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
    const Colour& at(int x, int y) const {
        return pixels_[static_cast<std::size_t>(y) * width_ + x];
    }
    // Source-over compositing of one pixel, with the colour's alpha scaled by coverage.
    void blend(int x, int y, Colour colour, float coverage = 1.0f);
    // Bilinear sample with transparent outside; coordinates in pixel units (centres at +0.5).
    Colour sample(float x, float y) const;
    Canvas crop(int x, int y, int width, int height) const;
    Canvas mirrored() const;

  private:
    int width_ = 0, height_ = 0;
    std::vector<Colour> pixels_;
};

// A filled region: negative distance inside, in pixels, and the box that holds it.
struct Shape {
    std::function<float(float, float)> distance;
    Box box;
};

using Paint = std::function<Colour(float, float)>;

Shape circle(float cx, float cy, float radius);
Shape ellipse(float cx, float cy, float rx, float ry);
Shape roundRect(float x, float y, float width, float height, float radius);
Shape polygon(std::vector<Point> points);
// A closed smooth outline through the points (Catmull-Rom), as a polygon.
Shape smoothPolygon(const std::vector<Point>& points, int stepsPerSegment = 8);
Shape capsule(Point a, Point b, float radius);
Shape unite(const Shape& a, const Shape& b);
Shape intersect(const Shape& a, const Shape& b);
Shape subtract(const Shape& a, const Shape& b);
Shape offsetShape(const Shape& shape, float dx, float dy);
Shape rotated(const Shape& shape, float cx, float cy, float degrees);
Shape outlineOf(const Shape& shape, float width);  // a band centred on the edge
Shape grow(const Shape& shape, float by);

void fill(Canvas& canvas, const Shape& shape, Colour colour);
void fill(Canvas& canvas, const Shape& shape, const Paint& paint);
// A soft shadow: the shape blurred by `softness` pixels.
void shadow(Canvas& canvas, const Shape& shape, Colour colour, float softness);

Paint verticalGradient(float y0, Colour top, float y1, Colour bottom);
Paint horizontalGradient(float x0, Colour left, float x1, Colour right);
Paint radialGradient(float cx, float cy, float radius, Colour inner, Colour outer);

// Deterministic value noise in 0..1 (period-free), for grain and clouds.
float valueNoise(float x, float y, std::uint32_t seed);

// Coverage masks (text, glows) placed with their top-left corner.
struct Mask {
    int width = 0, height = 0;
    std::vector<float> alpha;
    float at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0.0f;
        return alpha[static_cast<std::size_t>(y) * width + x];
    }
};

Mask dilate(const Mask& mask, float radius);
Mask blur(const Mask& mask, int radius);
void drawMask(Canvas& canvas, const Mask& mask, float x, float y, const Paint& paint);
void drawMask(Canvas& canvas, const Mask& mask, float x, float y, Colour colour);

struct TextStyle {
    int size = 20;
    bool bold = false;
    Colour fill = {1, 1, 1, 1};
    Paint paint;        // overrides fill when set; given canvas coordinates
    float outline = 0;  // width of a surrounding border, 0 for none
    Colour outlineColour = {0, 0, 0, 1};
    float shadowOffset = 0;  // a soft drop shadow down and right
    Colour shadowColour = {0, 0, 0, 0.5f};
};

// The text's coverage, trimmed to the font's line box (ascent to descent).
Mask textMask(const std::string& utf8, int size, bool bold);
int textWidth(const std::string& utf8, int size, bool bold = false);
// Largest size up to `size` at which the text fits in `maxWidth` pixels.
int fittingSize(const std::string& utf8, int size, int maxWidth, bool bold = false);
// Draws the text with its line box's top-left at (x, y); returns its width.
int drawText(Canvas& canvas, const std::string& utf8, float x, float y, const TextStyle& style);
// The same, centred horizontally on cx.
int drawTextCentred(Canvas& canvas, const std::string& utf8, float cx, float y,
                    const TextStyle& style);

void drawCanvas(Canvas& target, const Canvas& source, int x, int y, float opacity = 1.0f);
// Draws the source centred on (cx, cy), turned by `degrees` and scaled.
void drawTransformed(Canvas& target, const Canvas& source, float cx, float cy, float degrees,
                     float scale, float opacity = 1.0f);

// Writing. JPEG pictures are flattened onto black; opaque pure magenta, which
// the game treats as transparent, is nudged off that exact value.
bool savePng(const Canvas& canvas, const std::string& path);
bool saveJpeg(const Canvas& canvas, const std::string& path, int quality = 92);

// Opens the gothic face through fontconfig; false when it cannot be found.
bool startFonts();
void stopFonts();

}  // namespace resgen
