// The game's one look: its palette and the pieces every screen shares
// (night-sky backgrounds, gold-rimmed panels, sparkles, buttons, cards).
#pragma once

#include <string>
#include <vector>

#include "canvas.h"

namespace resgen {

namespace palette {
inline const Colour nightDeep = rgb(0x10163A);
inline const Colour night = rgb(0x1E2760);
inline const Colour indigo = rgb(0x39408F);
inline const Colour violet = rgb(0x6B4FB3);
inline const Colour gold = rgb(0xF7C948);
inline const Colour goldDeep = rgb(0xC48A1C);
inline const Colour goldPale = rgb(0xFFE9A8);
inline const Colour cream = rgb(0xFFFAF0);
inline const Colour pink = rgb(0xFF7FAA);
inline const Colour mint = rgb(0x49CDAE);
inline const Colour sky = rgb(0x6CC4FF);
inline const Colour cardRed = rgb(0xD8263F);
inline const Colour cardBlue = rgb(0x1F5BD8);
inline const Colour cardGreen = rgb(0x17843A);
inline const Colour ink = rgb(0x1D2238);
inline const Colour felt = rgb(0x1C7A5E);
inline const Colour feltDark = rgb(0x0F4A3A);
inline const Colour white = rgb(0xFFFFFF);
inline const Colour outlineNavy = rgb(0x121838);
}  // namespace palette

// A picture of the tree and, for the contact sheet, the cells the game cuts from it.
struct Picture {
    std::string path;  // below data/res/
    Canvas canvas;
    std::vector<Box> cells;  // x0, y0 = left, top; x1, y1 = width, height
};

Shape star(float cx, float cy, float outer, float inner, int points, float degrees = -90);
// A four-pointed twinkle with a soft halo.
void sparkle(Canvas& canvas, float cx, float cy, float size, Colour colour);
// Suit 0 spade, 1 heart, 2 diamond, 3 club; `size` is the symbol's height.
Shape suitShape(int suit, float cx, float cy, float size);
// Red hearts and diamonds with black spades and clubs, or a colour for each
// suit so that a glance tells all four apart: blue diamonds, green clubs.
enum class SuitColours { two, four };
Colour suitColour(int suit, SuitColours colours = SuitColours::two);
// A gold-rimmed panel with a soft shadow.
void panel(Canvas& canvas, float x, float y, float width, float height, float radius,
           const Paint& inside, Colour rim = palette::gold, float rimWidth = 3);
// The night-sky gradient with glows and twinkles shared by every full screen.
void nightSky(Canvas& canvas, std::uint32_t seed, Colour top = palette::nightDeep,
              Colour bottom = palette::indigo);
// A rounded label: gradient body, light rim, centred text.
void pillButton(Canvas& canvas, float x, float y, float width, float height,
                const std::string& text, Colour base, bool enabled, int textSize);

// Card code 0..53 or 54 for the back, drawn at 64 x 96 times `scale` with its
// top-left corner at (x, y). Only the suits' colours change with `colours`.
void drawCard(Canvas& canvas, float x, float y, int code, float scale = 1.0f,
              SuitColours colours = SuitColours::two);
Canvas cardPicture(int code, float scale = 1.0f, SuitColours colours = SuitColours::two);

// Heading text: white with a navy border and a drop shadow.
TextStyle headingStyle(int size);
TextStyle bodyStyle(int size);

}  // namespace resgen
