/*
 * Builds the shared look from vector shapes and gradients painted onto a canvas. Later fills cover
 * earlier ones, so the order of shadow, rim, body and highlight matters in each drawing function.
 * Cards go from drawCard to cardPicture, which chooses the back, a joker, a court panel or a
 * single large suit symbol, and then lays one corner index picture twice. Card measures are units
 * of a 64 x 96 card multiplied by the scale s. No state is kept here between calls; nightSky takes
 * its variation from the seed.
 */
#include "style.h"

#include <algorithm>
#include <cmath>

namespace resgen {

// Walks points * 2 corners at equal angles, even ones at the outer radius and odd ones at the
// inner. With 5 points the step is 180 / 5 = 36 degrees. As y grows downwards, a start of -90 puts
// the first tip straight up. With points at 0 the loop adds no corner and polygon gets an empty
// list.
Shape star(float cx, float cy, float outer, float inner, int points, float degrees) {
    std::vector<Point> corners;
    for (int i = 0; i < points * 2; ++i) {
        float angle = (degrees + 180.0f * i / points) * 3.14159265f / 180.0f;
        float r = (i % 2) ? inner : outer;
        corners.push_back({cx + r * std::cos(angle), cy + r * std::sin(angle)});
    }
    return polygon(corners);
}

void sparkle(Canvas& canvas, float cx, float cy, float size, Colour colour) {
    // The halo goes down first so that the twinkle lies on top of it. It fades to alpha 0 at its
    // own radius, so it shows no edge.
    fill(canvas, circle(cx, cy, size * 0.9f),
         radialGradient(cx, cy, size * 0.9f, withAlpha(colour, colour.a * 0.45f),
                        withAlpha(colour, 0)));
    // The waist corners sit close to the centre, which makes the arms thin: for size 10 the tips
    // are 10 away, the waist corners 1.6 in x and in y.
    float w = size * 0.16f;
    fill(canvas,
         polygon({{cx, cy - size},
                  {cx + w, cy - w},
                  {cx + size, cy},
                  {cx + w, cy + w},
                  {cx, cy + size},
                  {cx - w, cy + w},
                  {cx - size, cy},
                  {cx - w, cy - w}}),
         colour);
    fill(canvas, circle(cx, cy, size * 0.14f), lighten(colour, 0.8f));
}

Shape suitShape(int suit, float cx, float cy, float size) {
    float u = size;  // shapes are laid out in a unit box of height 1 centred on (cx, cy)
    // Maps unit-box coordinates to the canvas: with size 30 and centre (34, 51), at(0, 0.5) is
    // (34, 66).
    auto at = [&](float x, float y) { return Point{cx + x * u, cy + y * u}; };
    switch (suit) {
        case 1: {  // heart
            // The lobes reach 0.24 + 0.27 = 0.51 to each side and the triangle's top corners
            // 0.505, so the outline passes from lobe to point with hardly a step.
            Shape lobes = unite(circle(cx - 0.24f * u, cy - 0.2f * u, 0.27f * u),
                                circle(cx + 0.24f * u, cy - 0.2f * u, 0.27f * u));
            return unite(lobes, polygon({at(-0.505f, -0.12f), at(0.505f, -0.12f), at(0, 0.5f)}));
        }
        case 2:  // diamond, with gently curved sides
            return smoothPolygon({at(0, -0.52f), at(0.2f, -0.2f), at(0.4f, 0), at(0.2f, 0.2f),
                                  at(0, 0.52f), at(-0.2f, 0.2f), at(-0.4f, 0), at(-0.2f, -0.2f)},
                                 6);
        case 3: {  // club
            Shape leaves = unite(circle(cx, cy - 0.24f * u, 0.215f * u),
                                 unite(circle(cx - 0.24f * u, cy + 0.06f * u, 0.215f * u),
                                       circle(cx + 0.24f * u, cy + 0.06f * u, 0.215f * u)));
            // Each leaf's middle is at least 0.24 from the centre while its radius is 0.215, so
            // without this small circle a gap would show where the three meet.
            leaves = unite(leaves, circle(cx, cy, 0.12f * u));
            return unite(leaves, polygon({at(-0.05f, 0.0f), at(0.05f, 0.0f), at(0.17f, 0.5f),
                                          at(-0.17f, 0.5f)}));
        }
        // Takes suit 0 and also any value outside 1 to 3, so the switch returns a shape for every
        // input.
        default: {  // spade
            Shape lobes = unite(circle(cx - 0.235f * u, cy + 0.1f * u, 0.24f * u),
                                circle(cx + 0.235f * u, cy + 0.1f * u, 0.24f * u));
            Shape body =
                unite(lobes, polygon({at(-0.47f, 0.04f), at(0.47f, 0.04f), at(0, -0.52f)}));
            return unite(body, polygon({at(-0.04f, 0.1f), at(0.04f, 0.1f), at(0.17f, 0.5f),
                                        at(-0.17f, 0.5f)}));
        }
    }
}

// The two four-colour exceptions return early; everything else shares the last line. Suit 2 is
// thus blue or red and suit 3 green or ink depending on the mode, while hearts and spades look the
// same in both.
Colour suitColour(int suit, SuitColours colours) {
    if (colours == SuitColours::four && suit == 2) return palette::cardBlue;
    if (colours == SuitColours::four && suit == 3) return palette::cardGreen;
    return (suit == 1 || suit == 2) ? palette::cardRed : palette::ink;
}

void panel(Canvas& canvas, float x, float y, float width, float height, float radius,
           const Paint& inside, Colour rim, float rimWidth) {
    shadow(canvas, offsetShape(roundRect(x, y, width, height, radius), 0, 3),
           Colour{0, 0, 0, 0.45f}, 5);
    fill(canvas, roundRect(x, y, width, height, radius),
         verticalGradient(y, lighten(rim, 0.35f), y + height, darken(rim, 0.25f)));
    // Taking the rim width off the radius keeps the rim equally wide round the corners: radius 12
    // with rim 3 leaves 9. The floor of 1 covers a rim as thick as the radius. Width and height
    // must exceed twice rimWidth, or no inside is left.
    fill(canvas,
         roundRect(x + rimWidth, y + rimWidth, width - 2 * rimWidth, height - 2 * rimWidth,
                   std::max(1.0f, radius - rimWidth)),
         inside);
}

// Covers the whole canvas, so it has to run before anything else is drawn there. The glows, stars
// and twinkles draw from one Random in turn, so adding or moving a draw changes all that follow it
// for the same seed.
void nightSky(Canvas& canvas, std::uint32_t seed, Colour top, Colour bottom) {
    float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
    fill(canvas, roundRect(0, 0, w, h, 0), verticalGradient(0, top, h, bottom));
    // Soft clouds of colour.
    fill(canvas, roundRect(0, 0, w, h, 0), [=](float x, float y) {
        // Mixes coarse and fine noise 0.6 to 0.4, with another seed for the fine layer so that the
        // two patterns differ. A sum of 0.75 gives alpha (0.75 - 0.45) * 0.5 = 0.15; sums below
        // 0.45 clamp to 0 and leave clear sky between the clouds.
        float n = valueNoise(x / 120.0f, y / 120.0f, seed) * 0.6f +
                  valueNoise(x / 45.0f, y / 45.0f, seed + 7) * 0.4f;
        return withAlpha(palette::violet, std::max(0.0f, n - 0.45f) * 0.5f);
    });
    Random random(seed);
    for (int i = 0; i < 14; ++i) {  // bokeh
        float cx = random.range(0, w), cy = random.range(0, h), r = random.range(18, 60);
        Colour c = (i % 3 == 0) ? palette::pink : (i % 3 == 1 ? palette::sky : palette::goldPale);
        // The alpha ends at 0.02 rather than 0, so each faint disc keeps a slight round edge,
        // unlike the halo of a sparkle.
        fill(canvas, circle(cx, cy, r),
             radialGradient(cx, cy, r, withAlpha(c, 0.10f), withAlpha(c, 0.02f)));
    }
    for (int i = 0; i < 70; ++i) {  // pin-point stars
        float cx = random.range(0, w), cy = random.range(0, h);
        fill(canvas, circle(cx, cy, random.range(0.5f, 1.3f)),
             withAlpha(palette::white, random.range(0.3f, 0.8f)));
    }
    for (int i = 0; i < 9; ++i) {
        float cx = random.range(0, w), cy = random.range(0, h);
        sparkle(canvas, cx, cy, random.range(5, 11),
                withAlpha(i % 2 ? palette::goldPale : palette::white, 0.85f));
    }
}

// Stacks a full-size rim, a body inset by 2, a gloss and the label. A disabled button keeps the
// same geometry but takes greys throughout, so base then has no effect.
void pillButton(Canvas& canvas, float x, float y, float width, float height,
                const std::string& text, Colour base, bool enabled, int textSize) {
    Colour body = enabled ? base : rgb(0x8A8FA6);
    // A radius of half the height makes the ends semicircles; the inner shape takes 2 off its
    // radius to match its inset.
    Shape outer = roundRect(x, y, width, height, height / 2);
    fill(canvas, outer, enabled ? palette::goldPale : rgb(0x6F7488));
    Shape inner = roundRect(x + 2, y + 2, width - 4, height - 4, height / 2 - 2);
    fill(canvas, inner, verticalGradient(y, lighten(body, 0.35f), y + height, darken(body, 0.15f)));
    // Glossy upper half.
    fill(canvas, roundRect(x + 5, y + 3, width - 10, (height - 6) * 0.45f, (height - 6) * 0.22f),
         withAlpha(palette::white, enabled ? 0.35f : 0.15f));
    TextStyle style;
    style.size = textSize;
    style.bold = true;
    style.fill = enabled ? palette::white : rgb(0xD9DBE6);
    style.outline = 1.6f;
    style.outlineColour = enabled ? darken(base, 0.45f) : rgb(0x5A5E70);
    // This mask is made just to measure the text, so that the space above and below comes out
    // equal: at y = 100 with height 40, a mask 20 high starts at 110. Rounding keeps the text on
    // whole pixels.
    Mask probe = textMask(text, textSize, true);
    drawTextCentred(canvas, text, x + width / 2, std::round(y + (height - probe.height) / 2.0f),
                    style);
}

TextStyle headingStyle(int size) {
    TextStyle style;
    style.size = size;
    style.bold = true;
    style.fill = palette::white;
    // The outline grows with the text but never drops below 2: sizes up to 24 get 2, size 48 gets
    // 4.
    style.outline = std::max(2.0f, size / 12.0f);
    style.outlineColour = palette::outlineNavy;
    style.shadowOffset = 2;
    style.shadowColour = Colour{0, 0, 0, 0.55f};
    return style;
}

// Leaves bold and the shadow at TextStyle's defaults, and keeps the outline at 1.5 whatever the
// size.
TextStyle bodyStyle(int size) {
    TextStyle style;
    style.size = size;
    style.fill = palette::white;
    style.outline = 1.5f;
    style.outlineColour = palette::outlineNavy;
    return style;
}

// ---- Cards

namespace {

// Indexes the table directly, so number must be 0 to 12. The ace comes first, which makes 0 the A
// and 9 the 10.
const char* rankText(int number) {
    static const char* texts[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
    return texts[number];
}

// The rank with its suit below, as a small picture (drawn turned for the
// lower corner). Compact, so that both show in the top strip of a card the
// hand's next row covers.
Canvas cornerIndex(int number, int suit, float s, SuitColours colours) {
    const Colour colour = suitColour(suit, colours);
    // Rounding up keeps a part pixel from being cut off: at s = 1.3 the 31.2 x 54.6 area becomes
    // 32 x 55.
    Canvas index(static_cast<int>(std::ceil(24 * s)), static_cast<int>(std::ceil(42 * s)));
    std::string text = rankText(number);
    int size = static_cast<int>(std::round(20 * s));
    // The rank 10 has two characters, so the 20 unit size is passed through fittingSize with the
    // picture's 24 unit width as its limit.
    size = fittingSize(text, size, static_cast<int>(24 * s), true);
    TextStyle style;
    style.size = size;
    style.bold = true;
    style.fill = colour;
    drawTextCentred(index, text, 12 * s, 0, style);
    fill(index, suitShape(suit, 12 * s, 24.5f * s, 12 * s), colour);
    return index;
}

// Traces one outline: bottom left, a zigzag along the top, bottom right. Even steps are tips and
// odd ones valleys. With 3 spikes the steps run 0 to 6 and the tips fall on 0, 2, 4 and 6, one
// more than spikes, because both outer edges are tips.
void crown(Canvas& canvas, float cx, float cy, float w, int spikes, Colour colour) {
    std::vector<Point> points{{cx - w / 2, cy + w * 0.3f}};
    for (int i = 0; i <= spikes * 2; ++i) {
        float x = cx - w / 2 + w * i / (spikes * 2.0f);
        float y = (i % 2 == 0) ? cy - w * 0.32f : cy + w * 0.02f;
        points.push_back({x, y});
    }
    points.push_back({cx + w / 2, cy + w * 0.3f});
    Shape body = polygon(points);
    // The grown copy must go under the body, where just its border stays visible as a dark edge.
    // Its 1.2 is not multiplied by a scale, so the edge is equally thick on small and large
    // crowns.
    fill(canvas, grow(body, 1.2f), darken(colour, 0.5f));
    fill(canvas, body,
         verticalGradient(cy - w * 0.3f, lighten(colour, 0.4f), cy + w * 0.3f, colour));
    // Runs up to and including spikes to put a bead on each tip; w * i / spikes is the x of the
    // zigzag's even step 2 * i.
    for (int i = 0; i <= spikes; ++i) {
        float x = cx - w / 2 + w * i / spikes;
        fill(canvas, circle(x, cy - w * 0.34f, w * 0.06f), palette::cream);
    }
    fill(canvas, circle(cx, cy + w * 0.15f, w * 0.08f), palette::cardRed);
}

void courtPanel(Canvas& canvas, int number, int suit, float s, SuitColours colours) {
    // The picture keeps clear of both corner indexes: top left and bottom right.
    float px = 23 * s, py = 5 * s, pw = 36 * s, ph = 56 * s;
    // The tint is chosen from this colour's red channel and not from the suit, so a blue diamond
    // in four-colour mode gets the cool panel. cardRed has 0xD8 / 255 = 0.85, the other suit
    // colours less than 0.13.
    const Colour colour = suitColour(suit, colours);
    // A warm panel behind a red suit, a cool one behind the others.
    Colour tint = colour.r > 0.5f ? rgb(0xFFDDE4) : rgb(0xDDE3FF);
    fill(canvas, roundRect(px, py, pw, ph, 4 * s), palette::goldDeep);
    fill(canvas, roundRect(px + 1.5f * s, py + 1.5f * s, pw - 3 * s, ph - 3 * s, 3 * s),
         verticalGradient(py, palette::cream, py + ph, tint));
    float cx = px + pw / 2;
    // By rankText 12 is the king and 11 the queen; cardPicture calls this from 10 upwards, so the
    // star is left for the jack.
    if (number == 12)
        crown(canvas, cx, py + 11 * s, 22 * s, 3, palette::gold);
    else if (number == 11)
        crown(canvas, cx, py + 11 * s, 18 * s, 2, palette::pink);
    else
        fill(canvas, star(cx, py + 10 * s, 8 * s, 3.5f * s, 5), palette::sky);
    TextStyle letter;
    letter.size = static_cast<int>(std::round(28 * s));
    letter.bold = true;
    letter.paint =
        verticalGradient(py + 20 * s, lighten(colour, 0.25f), py + 46 * s, darken(colour, 0.2f));
    letter.outline = 1.5f * s;
    letter.outlineColour = palette::goldPale;
    drawTextCentred(canvas, rankText(number), cx, py + 18 * s, letter);
    // The symbol fills the free lower left. At 16 units high it spans about 62 to 78, below the
    // panel, which ends at 61, and the upper index, which ends at 45.
    fill(canvas, suitShape(suit, 14 * s, 70 * s, 16 * s), colour);
}

// Both jokers share the frame, the lettering and the lower star; the branch draws the figure
// alone. cardPicture passes warm for code 52 and the other design for 53.
void joker(Canvas& canvas, bool warm, float s) {
    Colour main = warm ? palette::cardRed : rgb(0x3B5BDB);
    Colour second = warm ? palette::gold : rgb(0x9C6ADE);
    float px = 13 * s, py = 12 * s, pw = 45 * s, ph = 72 * s;
    fill(canvas, roundRect(px, py, pw, ph, 5 * s),
         verticalGradient(py, lighten(second, 0.55f), py + ph, lighten(main, 0.6f)));
    // The figure's parts are all placed from this point, (35.5, 49.44) at s = 1, so changing it
    // moves the figure as a whole.
    float cx = px + pw / 2, cy = py + ph * 0.52f;
    if (warm) {
        // A jester's cap with three bells.
        Shape cap = polygon({{cx - 15 * s, cy + 4 * s},
                             {cx - 20 * s, cy - 16 * s},
                             {cx - 6 * s, cy - 6 * s},
                             {cx, cy - 22 * s},
                             {cx + 6 * s, cy - 6 * s},
                             {cx + 20 * s, cy - 16 * s},
                             {cx + 15 * s, cy + 4 * s}});
        fill(canvas, grow(cap, 1.2f * s), darken(main, 0.5f));
        fill(canvas, cap, horizontalGradient(cx - 20 * s, main, cx + 20 * s, second));
        for (Point p : {Point{cx - 20 * s, cy - 16 * s}, Point{cx, cy - 22 * s},
                        Point{cx + 20 * s, cy - 16 * s}})
            fill(canvas, circle(p.x, p.y, 3.2f * s), palette::goldPale);
        // The band spans 2 to 8 units below cy and so hides the cap's lower edge at 4. The face,
        // drawn next, starts at 7 and overlaps the band by 1, leaving no gap.
        fill(canvas, roundRect(cx - 16 * s, cy + 2 * s, 32 * s, 6 * s, 3 * s), palette::gold);
        // A grinning face under the cap.
        fill(canvas, circle(cx, cy + 17 * s, 10 * s), palette::cream);
        fill(canvas, outlineOf(circle(cx, cy + 17 * s, 10 * s), 1.2f * s), darken(main, 0.4f));
        fill(canvas, circle(cx - 4 * s, cy + 14 * s, 1.5f * s), palette::ink);
        fill(canvas, circle(cx + 4 * s, cy + 14 * s, 1.5f * s), palette::ink);
        // The mouth is a ring centred at 17 units below cy, clipped to what lies below 18, which
        // leaves its lower arc as a smile.
        fill(canvas,
             intersect(outlineOf(circle(cx, cy + 17 * s, 5.5f * s), 1.6f * s),
                       roundRect(cx - 8 * s, cy + 18 * s, 16 * s, 8 * s, 0)),
             palette::cardRed);
    } else {
        // A crescent moon holding a star.
        Shape moon = subtract(circle(cx - 2 * s, cy + 2 * s, 16 * s),
                              circle(cx + 6 * s, cy - 3 * s, 13 * s));
        // Growing the finished crescent, not its two circles, puts the dark edge along the inner
        // curve as well.
        fill(canvas, grow(moon, 1.2f * s), darken(main, 0.4f));
        fill(canvas, moon, verticalGradient(cy - 16 * s, second, cy + 18 * s, main));
        Shape big = star(cx + 7 * s, cy + 2 * s, 9 * s, 4 * s, 5);
        fill(canvas, grow(big, 1.0f * s), darken(second, 0.5f));
        fill(canvas, big, palette::gold);
        fill(canvas, star(cx - 9 * s, cy - 20 * s, 4 * s, 1.6f * s, 4, 0), palette::gold);
        fill(canvas, star(cx + 14 * s, cy + 22 * s, 3.5f * s, 1.4f * s, 4, 0), palette::gold);
    }
    // The word JOKER down the left edge, where the rank would be.
    const char* letters[] = {"J", "O", "K", "E", "R"};
    TextStyle style;
    style.size = static_cast<int>(std::round(12 * s));
    style.bold = true;
    style.fill = main;
    // Letter i starts at 3 + 12.5 * i units, so the R starts at 53 and the column stays in the
    // strip left of the frame at 13.
    for (int i = 0; i < 5; ++i)
        drawTextCentred(canvas, letters[i], 7 * s, (3 + 12.5f * i) * s, style);
    fill(canvas, star(56 * s, 87 * s, 6 * s, 2.5f * s, 5), main);
}

// Paints over the body that cardPicture has already filled, leaving 3 units of it as a border.
void cardBack(Canvas& canvas, float s) {
    float w = 64 * s, h = 96 * s;
    fill(canvas, roundRect(3 * s, 3 * s, w - 6 * s, h - 6 * s, 4 * s),
         verticalGradient(0, rgb(0x2C3A8C), h, rgb(0x1A2157)));
    // A lattice of gold diamonds, spaced wide so that it survives halving.
    Shape inner = roundRect(6 * s, 6 * s, w - 12 * s, h - 12 * s, 3 * s);
    fill(canvas, inner, [=](float x, float y) {
        // u + v and u - v measure along the two diagonals, with 8 units to a step. The folding
        // makes a and b 0 at odd values and 1 at even ones, so lines run where the sum or the
        // difference is odd.
        float u = (x - w / 2) / (8 * s), v = (y - h / 2) / (8 * s);
        float a = std::abs(std::fmod(std::abs(u + v), 2.0f) - 1.0f);
        float b = std::abs(std::fmod(std::abs(u - v), 2.0f) - 1.0f);
        // Turns the nearer line's distance into strength, fading out at 1.6 units: a = 0.1 with a
        // larger b gives 1 - 0.1 * 8 / 1.6 = 0.5, hence alpha 0.175.
        float line = std::max(0.0f, 1.0f - std::min(a, b) * 8 * s / (1.6f * s));
        return withAlpha(palette::gold, 0.35f * std::min(1.0f, line));
    });
    // Drawn after the lattice so that the frame covers the cut ends of its lines.
    fill(canvas, outlineOf(inner, 1.6f * s), palette::gold);
    float cx = w / 2, cy = h / 2;
    fill(canvas, circle(cx, cy, 15 * s),
         verticalGradient(cy - 15 * s, rgb(0x3E4FB8), cy + 15 * s, rgb(0x222B70)));
    fill(canvas, outlineOf(circle(cx, cy, 15 * s), 2 * s), palette::gold);
    Shape emblem = star(cx, cy, 11 * s, 4.5f * s, 4, -90);
    fill(canvas, emblem,
         verticalGradient(cy - 11 * s, palette::goldPale, cy + 11 * s, palette::gold));
    // Turned 45 degrees from the emblem, so its tips point between the larger star's arms; at
    // radius 5 they reach just past the inner corners at 4.5.
    fill(canvas, star(cx, cy, 5 * s, 2 * s, 4, -45), palette::white);
}

}  // namespace

// Splits a code below 52 into number = code / 4 and suit = code % 4: code 41 gives 10 and 1, the
// jack of hearts. The back and the jokers return before that division, so their codes never reach
// the rank table.
Canvas cardPicture(int code, float scale, SuitColours colours) {
    float s = scale;
    Canvas card(static_cast<int>(std::round(64 * s)), static_cast<int>(std::round(96 * s)));
    float w = 64 * s, h = 96 * s;
    Shape body = roundRect(0, 0, w, h, 5 * s);
    fill(card, body, code == 54 ? palette::cream : rgb(0xB9B4C9));
    if (code == 54) {
        cardBack(card, s);
        return card;
    }
    // Inset by 1 unit, so the body fill beneath stays visible as a thin edge that sets overlapping
    // cards apart.
    fill(card, roundRect(1 * s, 1 * s, w - 2 * s, h - 2 * s, 4 * s),
         verticalGradient(0, palette::white, h, rgb(0xF6F1E6)));
    if (code >= 52) {
        joker(card, code == 52, s);
        return card;
    }
    int number = code / 4, suit = code % 4;
    if (number >= 10) {
        courtPanel(card, number, suit, s, colours);
    } else {
        float size = (number == 0 ? 38 : 30) * s;
        float cx = 34 * s, cy = 51 * s;
        // The ace alone gets a gold disc, laid before its symbol, and a ring after it. The radius
        // of 22 leaves room round the 38 unit symbol, which reaches about 19 or 20 up and down.
        if (number == 0) fill(card, circle(cx, cy, 22 * s), withAlpha(palette::gold, 0.25f));
        const Colour colour = suitColour(suit, colours);
        fill(card, suitShape(suit, cx, cy, size),
             verticalGradient(cy - size / 2, lighten(colour, 0.2f), cy + size / 2,
                              darken(colour, 0.15f)));
        if (number == 0) fill(card, outlineOf(circle(cx, cy, 22 * s), 1.2f * s), palette::goldDeep);
    }
    if (code < 52) {
        Canvas index = cornerIndex(number, suit, s, colours);
        drawCanvas(card, index, static_cast<int>(std::round(1 * s)),
                   static_cast<int>(std::round(3 * s)));
        // The lower corner repeats it turned round, a little smaller, clear of the centre.
        drawTransformed(card, index, w - 1 * s - index.width() * 0.4f,
                        h - 3 * s - index.height() * 0.4f, 180, 0.8f);
    }
    return card;
}

// Renders the card anew on each call and then places it on whole pixels, so a fractional x or y
// shifts the finished picture without changing its details.
void drawCard(Canvas& canvas, float x, float y, int code, float scale, SuitColours colours) {
    Canvas card = cardPicture(code, scale, colours);
    drawCanvas(canvas, card, static_cast<int>(std::round(x)), static_cast<int>(std::round(y)));
}

}  // namespace resgen
