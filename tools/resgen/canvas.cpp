/*
 * Draws antialiased pictures in floating-point colour and saves them as PNG or JPEG. A shape pairs
 * a signed distance function with a box: the box picks the pixels that fill visits, the distance
 * gives each one's coverage, and a paint gives its colour. Text takes another path, from a
 * rendered glyph mask that may be widened or blurred to drawMask. Both paths end in Canvas::blend,
 * which clips and composites. Text needs startFonts to have succeeded first, and the fonts it
 * opens are shared until stopFonts.
 */
#include "canvas.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace resgen {

namespace {

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// The edges must differ, since their difference is the divisor. Outside them the result stays at 0
// or 1.
float smoothstep(float edge0, float edge1, float x) {
    float t = clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

Box unionBox(const Box& a, const Box& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

Box intersectBox(const Box& a, const Box& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

constexpr float degreesToRadians = 3.14159265358979f / 180.0f;

}  // namespace

// Bits above the low 24 are ignored; alpha comes from its own argument. 0xFF8000 gives 1, about
// 0.502 and 0.
Colour rgb(std::uint32_t hex, float alpha) {
    return {((hex >> 16) & 255) / 255.0f, ((hex >> 8) & 255) / 255.0f, (hex & 255) / 255.0f, alpha};
}

// t is not clamped here, so the gradients clamp it before they call.
Colour mix(Colour from, Colour to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
            from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
}

Colour withAlpha(Colour colour, float alpha) {
    colour.a = alpha;
    return colour;
}

Colour lighten(Colour colour, float amount) {
    return mix(colour, Colour{1, 1, 1, colour.a}, amount);
}

Colour darken(Colour colour, float amount) {
    return mix(colour, Colour{0, 0, 0, colour.a}, amount);
}

// ---- Canvas

Canvas::Canvas(int width, int height, Colour fill)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, fill) {}

// Source-over compositing with colours that are not premultiplied. Red at half coverage over
// opaque blue gives 0.5, 0, 0.5 with alpha 1. Over a fully transparent pixel keep is 0, so the new
// colour goes in unchanged, whatever colour was stored there. Positions off the canvas are
// dropped, and drawMask and drawCanvas lean on that instead of clipping.
void Canvas::blend(int x, int y, Colour colour, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    float sa = clamp01(colour.a * coverage);
    if (sa <= 0) return;
    Colour& d = at(x, y);
    float outA = sa + d.a * (1 - sa);
    if (outA <= 0) {
        d = {0, 0, 0, 0};
        return;
    }
    float keep = d.a * (1 - sa);
    d.r = (colour.r * sa + d.r * keep) / outA;
    d.g = (colour.g * sa + d.g * keep) / outA;
    d.b = (colour.b * sa + d.b * keep) / outA;
    d.a = outA;
}

// Pixel centres lie at half coordinates: x = 0.5 reads column 0 alone, x = 1.0 half of columns 0
// and 1. Neighbours off the canvas add nothing, so the picture fades out across its border.
Colour Canvas::sample(float x, float y) const {
    float fx = x - 0.5f, fy = y - 0.5f;
    int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    float tx = fx - x0, ty = fy - y0;
    // Premultiplied interpolation, so transparent neighbours do not darken edges.
    float r = 0, g = 0, b = 0, a = 0;
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i) {
            int px = x0 + i, py = y0 + j;
            if (px < 0 || py < 0 || px >= width_ || py >= height_) continue;
            float w = (i ? tx : 1 - tx) * (j ? ty : 1 - ty);
            const Colour& c = at(px, py);
            r += c.r * c.a * w;
            g += c.g * c.a * w;
            b += c.b * c.a * w;
            a += c.a * w;
        }
    }
    // Dividing by the summed alpha undoes the premultiplying, which needs some alpha to divide by.
    if (a <= 1e-6f) return {0, 0, 0, 0};
    return {r / a, g / a, b / a, a};
}

// The part of the rectangle past the right or bottom edge keeps the new canvas's default fill. x
// and y are expected not to be negative, as just the far edges are tested.
Canvas Canvas::crop(int x, int y, int width, int height) const {
    Canvas out(width, height);
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
            if (x + i < width_ && y + j < height_) out.at(i, j) = at(x + i, y + j);
    return out;
}

Canvas Canvas::mirrored() const {
    Canvas out(width_, height_);
    for (int j = 0; j < height_; ++j)
        for (int i = 0; i < width_; ++i) out.at(i, j) = at(width_ - 1 - i, j);
    return out;
}

// ---- Shapes

Shape circle(float cx, float cy, float radius) {
    // The convention for the shapes here: negative inside, zero on the edge, positive outside, in
    // pixels. With radius 10, a point 13 from the centre gives 3.
    return {[=](float x, float y) { return std::hypot(x - cx, y - cy) - radius; },
            {cx - radius, cy - radius, cx + radius, cy + radius}};
}

// An estimate of the distance, not the exact one, but right on the outline and on the axes. With
// radii 20 and 10, a point 30 to the right has k0 = 1.5 and k1 = 0.075, which gives 10.
Shape ellipse(float cx, float cy, float rx, float ry) {
    return {[=](float x, float y) {
                float px = (x - cx), py = (y - cy);
                float k0 = std::hypot(px / rx, py / ry);
                float k1 = std::hypot(px / (rx * rx), py / (ry * ry));
                // At the centre k1 is zero and cannot divide; the nearest edge there is the
                // smaller radius away.
                if (k1 < 1e-6f) return -std::min(rx, ry);
                return k0 * (k0 - 1) / k1;
            },
            {cx - rx, cy - ry, cx + rx, cy + ry}};
}

Shape roundRect(float x, float y, float width, float height, float radius) {
    float cx = x + width / 2, cy = y + height / 2;
    // Half the size of the inner rectangle whose corners are the centres of the rounded corners.
    // For 40 by 20 with radius 4 these are 16 and 6, and the middle of the shape gets -6 - 4 =
    // -10, half the height.
    float hx = width / 2 - radius, hy = height / 2 - radius;
    return {[=](float px, float py) {
                float qx = std::abs(px - cx) - hx, qy = std::abs(py - cy) - hy;
                float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
                return outside + std::min(std::max(qx, qy), 0.0f) - radius;
            },
            {x, y, x + width, y + height}};
}

// Needs at least one point. The outline closes itself, and either winding direction works.
Shape polygon(std::vector<Point> points) {
    // Starts inside out so that the first union takes over the first point's box whole.
    Box box{1e9f, 1e9f, -1e9f, -1e9f};
    for (const Point& p : points) box = unionBox(box, {p.x, p.y, p.x, p.y});
    return {[v = std::move(points)](float px, float py) {
                std::size_t n = v.size();
                float d = (px - v[0].x) * (px - v[0].x) + (py - v[0].y) * (py - v[0].y);
                float s = 1;
                // j trails i by one and starts at the last point, which brings in the closing
                // edge.
                for (std::size_t i = 0, j = n - 1; i < n; j = i, ++i) {
                    float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
                    float wx = px - v[i].x, wy = py - v[i].y;
                    // The tiny term keeps two coincident points from dividing by zero.
                    float t =
                        std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey + 1e-12f), 0.0f, 1.0f);
                    float bx = wx - ex * t, by = wy - ey * t;
                    d = std::min(d, bx * bx + by * by);
                    // Even-odd test: the sign flips for each edge that a horizontal ray from the
                    // point crosses, so an odd number of crossings means inside. One comparison
                    // includes its end and the other does not, so that a vertex level with the
                    // point is not counted for both of its edges.
                    bool c1 = py >= v[i].y, c2 = py<v[j].y, c3 = ex * wy> ey * wx;
                    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
                }
                return s * std::sqrt(d);
            },
            box};
}

// Runs a closed Catmull-Rom curve through the points, with indices wrapping round. At t = 0 the
// curve is exactly p1, so the given points stay on the outline; p2 is left to the next segment.
// Five points at 8 steps make 40 vertices.
Shape smoothPolygon(const std::vector<Point>& points, int stepsPerSegment) {
    std::vector<Point> out;
    std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Point& p0 = points[(i + n - 1) % n];
        const Point& p1 = points[i];
        const Point& p2 = points[(i + 1) % n];
        const Point& p3 = points[(i + 2) % n];
        for (int s = 0; s < stepsPerSegment; ++s) {
            float t = static_cast<float>(s) / stepsPerSegment, t2 = t * t, t3 = t2 * t;
            auto curve = [&](float a, float b, float c, float d) {
                return 0.5f * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 +
                               (-a + 3 * b - 3 * c + d) * t3);
            };
            out.push_back({curve(p0.x, p1.x, p2.x, p3.x), curve(p0.y, p1.y, p2.y, p3.y)});
        }
    }
    return polygon(std::move(out));
}

// Distance to the nearest point of the segment, less the radius. When both ends coincide it
// becomes a circle.
Shape capsule(Point a, Point b, float radius) {
    return {[=](float x, float y) {
                float ex = b.x - a.x, ey = b.y - a.y, wx = x - a.x, wy = y - a.y;
                float t =
                    std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey + 1e-12f), 0.0f, 1.0f);
                return std::hypot(wx - ex * t, wy - ey * t) - radius;
            },
            {std::min(a.x, b.x) - radius, std::min(a.y, b.y) - radius, std::max(a.x, b.x) + radius,
             std::max(a.y, b.y) + radius}};
}

Shape unite(const Shape& a, const Shape& b) {
    return {[da = a.distance, db = b.distance](float x, float y) {
                return std::min(da(x, y), db(x, y));
            },
            unionBox(a.box, b.box)};
}

Shape intersect(const Shape& a, const Shape& b) {
    return {[da = a.distance, db = b.distance](float x, float y) {
                return std::max(da(x, y), db(x, y));
            },
            intersectBox(a.box, b.box)};
}

// Negating the second distance turns that shape inside out, and the larger of the two then keeps
// what is in the first and outside the second. The result cannot reach beyond the first shape's
// box.
Shape subtract(const Shape& a, const Shape& b) {
    return {[da = a.distance, db = b.distance](float x, float y) {
                return std::max(da(x, y), -db(x, y));
            },
            a.box};
}

// The box moves forward while the query point moves back by the same amount.
Shape offsetShape(const Shape& shape, float dx, float dy) {
    return {[d = shape.distance, dx, dy](float x, float y) { return d(x - dx, y - dy); },
            {shape.box.x0 + dx, shape.box.y0 + dy, shape.box.x1 + dx, shape.box.y1 + dy}};
}

// Corners turn forward, but query points turn backward into the unrotated shape, hence the
// opposite signs of s below. With y pointing down, positive degrees turn clockwise: at 90, a point
// right of the centre lands below it.
Shape rotated(const Shape& shape, float cx, float cy, float degrees) {
    float c = std::cos(degrees * degreesToRadians), s = std::sin(degrees * degreesToRadians);
    const Box& b = shape.box;
    // The rotated box: the box of the four turned corners.
    Box box{1e9f, 1e9f, -1e9f, -1e9f};
    for (Point p : {Point{b.x0, b.y0}, Point{b.x1, b.y0}, Point{b.x0, b.y1}, Point{b.x1, b.y1}}) {
        float x = cx + (p.x - cx) * c - (p.y - cy) * s, y = cy + (p.x - cx) * s + (p.y - cy) * c;
        box = unionBox(box, {x, y, x, y});
    }
    return {[d = shape.distance, cx, cy, c, s](float x, float y) {
                float dx = x - cx, dy = y - cy;
                return d(cx + dx * c + dy * s, cy - dx * s + dy * c);
            },
            box};
}

// The line lies half inside and half outside the shape's edge.
Shape outlineOf(const Shape& shape, float width) {
    return {[d = shape.distance, width](float x, float y) { return std::abs(d(x, y)) - width / 2; },
            shape.box.grown(width)};
}

Shape grow(const Shape& shape, float by) {
    return {[d = shape.distance, by](float x, float y) { return d(x, y) - by; },
            shape.box.grown(by)};
}

// Pixels beyond the box are not visited, so a shape's box must hold all that its distance covers.
// The extra pixel on each side leaves room for the soft edge.
void fill(Canvas& canvas, const Shape& shape, const Paint& paint) {
    int x0 = std::max(0, static_cast<int>(std::floor(shape.box.x0)) - 1);
    int y0 = std::max(0, static_cast<int>(std::floor(shape.box.y0)) - 1);
    int x1 = std::min(canvas.width() - 1, static_cast<int>(std::ceil(shape.box.x1)) + 1);
    int y1 = std::min(canvas.height() - 1, static_cast<int>(std::ceil(shape.box.y1)) + 1);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            float cx = x + 0.5f, cy = y + 0.5f;
            // A pixel centred on the edge is half covered; half a pixel further in it is full,
            // half a pixel further out empty.
            float coverage = clamp01(0.5f - shape.distance(cx, cy));
            if (coverage > 0) canvas.blend(x, y, paint(cx, cy), coverage);
        }
    }
}

void fill(Canvas& canvas, const Shape& shape, Colour colour) {
    fill(canvas, shape, [colour](float, float) { return colour; });
}

// The distance is remapped so that fill's 0.5 - distance becomes 1 - smoothstep. With softness 8,
// coverage is 1 at 8 pixels inside, 0.5 on the edge and 0 at 8 pixels outside.
void shadow(Canvas& canvas, const Shape& shape, Colour colour, float softness) {
    Shape soft{[d = shape.distance, softness](float x, float y) {
                   // Map the band -softness..softness onto a smooth fall-off.
                   return (smoothstep(-softness, softness, d(x, y)) - 0.5f);
               },
               shape.box.grown(softness)};
    fill(canvas, soft, colour);
}

// Beyond y0 and y1 the end colours carry on. The two must differ, as their difference divides.
Paint verticalGradient(float y0, Colour top, float y1, Colour bottom) {
    return [=](float, float y) { return mix(top, bottom, clamp01((y - y0) / (y1 - y0))); };
}

Paint horizontalGradient(float x0, Colour left, float x1, Colour right) {
    return [=](float x, float) { return mix(left, right, clamp01((x - x0) / (x1 - x0))); };
}

Paint radialGradient(float cx, float cy, float radius, Colour inner, Colour outer) {
    return [=](float x, float y) {
        return mix(inner, outer, clamp01(std::hypot(x - cx, y - cy) / radius));
    };
}

namespace {
// Unsigned arithmetic wraps, so equal inputs give equal results, negative coordinates included.
// The low 24 bits over their largest value give 0 to 1 with both ends possible, and a float holds
// them exactly.
float hashToUnit(std::int32_t x, std::int32_t y, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / 16777215.0f;
}
}  // namespace

// Blends the hashes of the four surrounding lattice points. Flooring, not truncating, keeps the
// cells continuous below zero, and the eased weights flatten the slope at cell borders so that the
// grid shows less.
float valueNoise(float x, float y, std::uint32_t seed) {
    float fx = std::floor(x), fy = std::floor(y);
    auto ix = static_cast<std::int32_t>(fx), iy = static_cast<std::int32_t>(fy);
    float tx = x - fx, ty = y - fy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    float a = hashToUnit(ix, iy, seed), b = hashToUnit(ix + 1, iy, seed);
    float c = hashToUnit(ix, iy + 1, seed), d = hashToUnit(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// ---- Masks and text

Mask dilate(const Mask& mask, float radius) {
    // The result is r pixels larger on each side, so whoever draws it must start r pixels further
    // up and left, as drawText does.
    int r = static_cast<int>(std::ceil(radius));
    Mask out{mask.width + 2 * r, mask.height + 2 * r, {}};
    out.alpha.assign(static_cast<std::size_t>(out.width) * out.height, 0.0f);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            float best = 0;
            // A row that has reached full alpha ends the search, since nothing can exceed it.
            for (int dy = -r; dy <= r && best < 1; ++dy) {
                for (int dx = -r; dx <= r; ++dx) {
                    float dist = std::hypot(static_cast<float>(dx), static_cast<float>(dy));
                    // Softens the rim of the disc. With radius 1.5, a neighbour one pixel away
                    // counts in full, a diagonal one about 0.59, and one two pixels away nothing.
                    float weight = clamp01(radius + 0.5f - dist);
                    if (weight <= 0) continue;
                    best = std::max(best, mask.at(x - r + dx, y - r + dy) * weight);
                }
            }
            out.alpha[static_cast<std::size_t>(y) * out.width + x] = best;
        }
    }
    return out;
}

Mask blur(const Mask& mask, int radius) {
    Mask out{mask.width + 2 * radius, mask.height + 2 * radius, {}};
    out.alpha.assign(static_cast<std::size_t>(out.width) * out.height, 0.0f);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.alpha[static_cast<std::size_t>(y) * out.width + x] =
                mask.at(x - radius, y - radius);
    // Two box passes each way approximate a Gaussian.
    std::vector<float> line;
    for (int pass = 0; pass < 2; ++pass) {
        for (int y = 0; y < out.height; ++y) {
            // Works from a copy of the row, because the averages overwrite the pixels that later
            // windows still need.
            line.assign(out.alpha.begin() + static_cast<std::ptrdiff_t>(y) * out.width,
                        out.alpha.begin() + static_cast<std::ptrdiff_t>(y + 1) * out.width);
            for (int x = 0; x < out.width; ++x) {
                float sum = 0;
                for (int k = -radius; k <= radius; ++k) {
                    int xx = x + k;
                    if (xx >= 0 && xx < out.width) sum += line[xx];
                }
                // Divides by the full window even at the border, so whatever lies outside counts
                // as empty. With radius 2 a lone full pixel becomes five of 0.2 along its row.
                out.alpha[static_cast<std::size_t>(y) * out.width + x] = sum / (2 * radius + 1);
            }
        }
        for (int x = 0; x < out.width; ++x) {
            line.resize(out.height);
            for (int y = 0; y < out.height; ++y)
                line[y] = out.alpha[static_cast<std::size_t>(y) * out.width + x];
            for (int y = 0; y < out.height; ++y) {
                float sum = 0;
                for (int k = -radius; k <= radius; ++k) {
                    int yy = y + k;
                    if (yy >= 0 && yy < out.height) sum += line[yy];
                }
                out.alpha[static_cast<std::size_t>(y) * out.width + x] = sum / (2 * radius + 1);
            }
        }
    }
    return out;
}

// Rounds to whole pixels so that the mask is not resampled and glyphs stay crisp. The paint gets
// canvas coordinates, so a gradient must be laid out on the canvas and not relative to the mask.
void drawMask(Canvas& canvas, const Mask& mask, float x, float y, const Paint& paint) {
    int ox = static_cast<int>(std::lround(x)), oy = static_cast<int>(std::lround(y));
    for (int j = 0; j < mask.height; ++j) {
        for (int i = 0; i < mask.width; ++i) {
            float a = mask.alpha[static_cast<std::size_t>(j) * mask.width + i];
            if (a > 0) canvas.blend(ox + i, oy + j, paint(ox + i + 0.5f, oy + j + 0.5f), a);
        }
    }
}

void drawMask(Canvas& canvas, const Mask& mask, float x, float y, Colour colour) {
    drawMask(canvas, mask, x, y, [colour](float, float) { return colour; });
}

namespace {
// Bold is part of the key because the style is set on the opened font itself; sharing one font
// would turn regular text bold.
struct FontKey {
    int size;
    bool bold;
    bool operator<(const FontKey& o) const {
        return std::pair(size, bold) < std::pair(o.size, o.bold);
    }
};
std::string fontFile;
std::map<FontKey, TTF_Font*> fonts;

// Opens a font at its first use and keeps it until stopFonts. A failure ends the program, so
// callers need not test for null.
TTF_Font* fontOf(int size, bool bold) {
    auto it = fonts.find({size, bold});
    if (it != fonts.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(fontFile.c_str(), size);
    if (!font) {
        SDL_Log("resgen: cannot open %s at %d: %s", fontFile.c_str(), size, TTF_GetError());
        std::abort();
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    if (bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    fonts[{size, bold}] = font;
    return font;
}
}  // namespace

bool startFonts() {
    if (TTF_Init() != 0) return false;
    if (!FcInit()) return false;
    FcPattern* query = FcNameParse(reinterpret_cast<const FcChar8*>("IPAGothic:lang=ja"));
    // Fontconfig expects both substitutions on a query before it is matched.
    FcConfigSubstitute(nullptr, query, FcMatchPattern);
    FcDefaultSubstitute(query);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, query, &result);
    if (match) {
        FcChar8* file = nullptr;
        FcChar8* family = nullptr;
        // Fontconfig offers its nearest font when the wanted one is absent, so the family is
        // compared; with another font the start fails instead of drawing different glyphs. Both
        // strings belong to the match, hence the copy before it is destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
            FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
            std::string(reinterpret_cast<const char*>(family)) == "IPAGothic") {
            fontFile = reinterpret_cast<const char*>(file);
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(query);
    return !fontFile.empty();
}

// The fonts must be closed while SDL_ttf is still running, and the map is emptied so that no
// closed font can be found in it.
void stopFonts() {
    for (auto& [key, font] : fonts) TTF_CloseFont(font);
    fonts.clear();
    TTF_Quit();
}

Mask textMask(const std::string& utf8, int size, bool bold) {
    Mask mask;
    if (utf8.empty()) return mask;
    SDL_Surface* rendered =
        TTF_RenderUTF8_Blended(fontOf(size, bold), utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!rendered) return mask;
    // In this format the bytes lie in the order red, green, blue, alpha on any machine, so the
    // coverage is byte 3 of each pixel. Rows are stepped by pitch, which may be more than four
    // times the width.
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    mask.width = surface->w;
    mask.height = surface->h;
    mask.alpha.resize(static_cast<std::size_t>(mask.width) * mask.height);
    SDL_LockSurface(surface);
    for (int y = 0; y < mask.height; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(surface->pixels) +
                          static_cast<std::ptrdiff_t>(y) * surface->pitch;
        for (int x = 0; x < mask.width; ++x)
            mask.alpha[static_cast<std::size_t>(y) * mask.width + x] = row[x * 4 + 3] / 255.0f;
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    return mask;
}

int textWidth(const std::string& utf8, int size, bool bold) {
    int w = 0, h = 0;
    TTF_SizeUTF8(fontOf(size, bold), utf8.c_str(), &w, &h);
    return w;
}

// Stops at 6 even if the text is still too wide; a size already at or below 6 comes back
// unchanged.
int fittingSize(const std::string& utf8, int size, int maxWidth, bool bold) {
    while (size > 6 && textWidth(utf8, size, bold) > maxWidth) --size;
    return size;
}

// Paints from back to front: shadow, outline, then the letters. The returned width is that of the
// letters alone, without outline or shadow.
int drawText(Canvas& canvas, const std::string& utf8, float x, float y, const TextStyle& style) {
    Mask mask = textMask(utf8, style.size, style.bold);
    if (mask.width == 0) return 0;
    if (style.shadowOffset > 0) {
        Mask soft = blur(style.outline > 0 ? dilate(mask, style.outline) : mask, 2);
        // Makes up for the growth of both steps: an outline of 1.5 widens the mask by 2 and the
        // blur by 2 more, so it starts 4 pixels earlier.
        float pad = 2 + std::ceil(style.outline);
        drawMask(canvas, soft, x - pad + style.shadowOffset, y - pad + style.shadowOffset,
                 style.shadowColour);
    }
    if (style.outline > 0) {
        Mask border = dilate(mask, style.outline);
        float pad = std::ceil(style.outline);
        drawMask(canvas, border, x - pad, y - pad, style.outlineColour);
    }
    // A paint, when set, takes the place of the plain fill colour.
    if (style.paint)
        drawMask(canvas, mask, x, y, style.paint);
    else
        drawMask(canvas, mask, x, y, style.fill);
    return mask.width;
}

int drawTextCentred(Canvas& canvas, const std::string& utf8, float cx, float y,
                    const TextStyle& style) {
    int w = textWidth(utf8, style.size, style.bold);
    // Rounds the start to a whole pixel: text 31 wide centred on 100 starts at 84.5, which becomes
    // 85.
    return drawText(canvas, utf8, std::round(cx - w / 2.0f), y, style);
}

void drawCanvas(Canvas& target, const Canvas& source, int x, int y, float opacity) {
    for (int j = 0; j < source.height(); ++j)
        for (int i = 0; i < source.width(); ++i)
            target.blend(x + i, y + j, source.at(i, j), opacity);
}

// Walks the target's pixels and maps each back into the source, so that turning or enlarging
// leaves no holes. cx and cy are where the source's middle lands; scale must not be zero.
void drawTransformed(Canvas& target, const Canvas& source, float cx, float cy, float degrees,
                     float scale, float opacity) {
    float c = std::cos(degrees * degreesToRadians), s = std::sin(degrees * degreesToRadians);
    float hw = source.width() * scale / 2, hh = source.height() * scale / 2;
    // Half the diagonal covers any angle: a 60 by 80 source at scale 1 reaches 50, plus 2 to
    // spare.
    float reach = std::hypot(hw, hh) + 2;
    int x0 = std::max(0, static_cast<int>(cx - reach)),
        x1 = std::min(target.width() - 1, static_cast<int>(cx + reach));
    int y0 = std::max(0, static_cast<int>(cy - reach)),
        y1 = std::min(target.height() - 1, static_cast<int>(cy + reach));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            float sx = (dx * c + dy * s) / scale + source.width() / 2.0f;
            float sy = (-dx * s + dy * c) / scale + source.height() / 2.0f;
            // The one-pixel margin lets sample fade the border instead of cutting it off.
            if (sx < -1 || sy < -1 || sx > source.width() + 1 || sy > source.height() + 1) continue;
            Colour colour = source.sample(sx, sy);
            if (colour.a > 0) target.blend(x, y, colour, opacity);
        }
    }
}

// ---- Output

namespace {
std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255.0f));
}

// The caller frees the surface. When opaque is set, the colours are flattened onto black.
SDL_Surface* toSurface(const Canvas& canvas, bool opaque) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, canvas.width(), canvas.height(), 32,
                                                          SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    SDL_LockSurface(surface);
    for (int y = 0; y < canvas.height(); ++y) {
        auto* row = static_cast<std::uint8_t*>(surface->pixels) +
                    static_cast<std::ptrdiff_t>(y) * surface->pitch;
        for (int x = 0; x < canvas.width(); ++x) {
            Colour c = canvas.at(x, y);
            if (opaque) c = {c.r * c.a, c.g * c.a, c.b * c.a, 1};
            std::uint8_t r = toByte(c.r), g = toByte(c.g), b = toByte(c.b), a = toByte(c.a);
            // Invisible pixels lose their colour, so no leftover tint is saved with them.
            if (a == 0) r = g = b = 0;
            // Keeps exact 255, 0, 255 out of the surface. The test has to follow the rounding,
            // since nearby colours can round to it.
            if (r == 255 && g == 0 && b == 255) r = 254;
            row[x * 4 + 0] = r;
            row[x * 4 + 1] = g;
            row[x * 4 + 2] = b;
            row[x * 4 + 3] = a;
        }
    }
    SDL_UnlockSurface(surface);
    return surface;
}
}  // namespace

bool savePng(const Canvas& canvas, const std::string& path) {
    SDL_Surface* surface = toSurface(canvas, false);
    bool ok = surface && IMG_SavePNG(surface, path.c_str()) == 0;
    // SDL accepts null here, so a surface that could not be made needs no branch of its own.
    SDL_FreeSurface(surface);
    return ok;
}

bool saveJpeg(const Canvas& canvas, const std::string& path, int quality) {
    SDL_Surface* surface = toSurface(canvas, true);
    // JPEG holds no alpha, so the flattened picture is reduced to three channels before saving.
    SDL_Surface* rgb24 =
        surface ? SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB24, 0) : nullptr;
    bool ok = rgb24 && IMG_SaveJPG(rgb24, path.c_str(), quality) == 0;
    SDL_FreeSurface(rgb24);
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace resgen
