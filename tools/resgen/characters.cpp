// The three opponents as busts, 164 x 200 each: ゆらのえ (polite, cheerful:
// warm honey hair, round bright eyes, an open smile), セタ (calm, terse: short
// navy hair, glasses, level eyes) and カズネ (sharp, teasing: violet twin
// tails, upturned crimson eyes, a fanged smirk).
#include <cmath>

#include "pictures.h"

namespace resgen {

namespace {

using namespace palette;

// Paints three 164 by 200 busts on canvases of their own and stacks them into one 164 by 600
// sheet. Each character function fills in a set of colours and eye measurements, hands it to a
// painter bound to the canvas, and then mixes that painter's shared parts with its own clothes and
// hair outlines. Nothing records depth, so the order of calls is the stacking order: glow, back
// hair, neck and face, clothes, features, fringe shadow, fringe, shine. Coordinates are fixed
// pixels around the vertical axis x = 82, and moving one part usually means moving those that meet
// it.
struct Looks {
    Colour hair, hairShadow, hairLight;
    Colour iris, irisDeep;
    Colour aura;
    // None of the three characters overrides these two, so a change here alters every face, neck
    // and fringe shadow.
    Colour skin = rgb(0xFFE6D6), skinShade = rgb(0xF2C2AC);
    // Half-sizes, used as ellipse radii: 10 gives an eye 20 pixels wide.
    float eyeWidth = 10, eyeHeight = 12.5f;
    float eyeTilt = 0;  // degrees; positive lifts the outer corners
    float lidDrop = 0;  // pixels the upper lid hangs over the eye
};

// Shared by all three characters, whatever their hair colour.
const Colour lash = rgb(0x3A2230);

// Holds the canvas by reference, so it must not outlive it, but keeps its own copy of the looks:
// they have to be complete before the Bust is built, as later changes to the caller's variable do
// not reach it.
struct Bust {
    Canvas& c;
    Looks looks;

    // Built afresh on each call. The skin and the fringe shadow both use it, which keeps the
    // shadow exactly within the face.
    Shape face() const {
        return smoothPolygon({{46, 76},
                              {48, 104},
                              {58, 124},
                              {72, 135},
                              {82, 138},
                              {92, 135},
                              {106, 124},
                              {116, 104},
                              {118, 76},
                              {108, 52},
                              {82, 44},
                              {56, 52}},
                             6);
    }

    // A soft glow in the character's colour, with a few marks that suit them.
    void aura(int marks) {
        // Fades out before the cell's sides, so no edge shows where the picture ends.
        fill(c, circle(82, 100, 80),
             radialGradient(82, 100, 80, withAlpha(looks.aura, 0.6f), withAlpha(looks.aura, 0)));
        // The seed depends on the kind of mark alone (3, 10 or 17), so the scatter does not vary
        // with anything else. Adding or reordering the draws below moves every later mark.
        Random random(static_cast<std::uint32_t>(marks * 7 + 3));
        for (int i = 0; i < 7; ++i) {
            // Odd marks go to the left strip and even ones to the right, three and four of them,
            // leaving out the middle that the head covers.
            float x = i % 2 ? random.range(4, 34) : random.range(130, 160),
                  y = random.range(12, 150);
            Colour mark = withAlpha(lighten(looks.aura, 0.5f), random.range(0.5f, 0.8f));
            float size = random.range(4, 7);
            if (marks == 0)
                fill(c, suitShape(1, x, y, size * 1.6f), mark);  // hearts
            else if (marks == 1)
                fill(c, outlineOf(circle(x, y, size), 1.2f), mark);  // quiet rings
            else
                fill(c, star(x, y, size * 1.3f, size * 0.45f, 4), mark);  // sharp twinkles
        }
    }

    // Call it after the back hair, which the face must cover, and before the clothes, which hide
    // the square lower end of the neck.
    void neckAndSkin() {
        fill(c, roundRect(70, 120, 24, 44, 8), looks.skinShade);
        // The ears are centred on the sides of the face, so the face painted later covers their
        // inner halves.
        fill(c, ellipse(46, 98, 6, 10), looks.skinShade);
        fill(c, ellipse(118, 98, 6, 10), looks.skinShade);
        // Moved down by 7, this same outline darkens the neck. The face then covers all of that
        // but a strip about 7 pixels deep under the chin.
        Shape f = face();
        // The chin's shadow on the neck, then the face over it.
        fill(c, intersect(roundRect(70, 120, 24, 44, 8), offsetShape(f, 0, 7)),
             withAlpha(darken(looks.skinShade, 0.12f), 0.8f));
        fill(c, f, verticalGradient(50, looks.skin, 140, mix(looks.skin, looks.skinShade, 0.45f)));
        fill(c, outlineOf(f, 1.0f), withAlpha(darken(looks.skinShade, 0.25f), 0.6f));
    }

    // Bangs cast a soft shadow on the forehead.
    void bangsShadow(const Shape& bangs) {
        // Must come before the bangs themselves: they are the same shape 5 pixels higher and cover
        // all but the lower rim of this shadow. The brows are already painted by then, so they are
        // tinted where the shadow crosses them.
        fill(c, intersect(offsetShape(bangs, 0, 5), face()), withAlpha(looks.skinShade, 0.85f));
    }

    // Three layers make one mass of hair. The gradients follow the shape's own box, so a short
    // lock runs from light to dark just as the long back hair does.
    void hair(const Shape& shape) {
        // Painted first and 1.2 pixels larger, so what stays visible is a thin dark rim.
        fill(c, grow(shape, 1.2f), darken(looks.hairShadow, 0.35f));
        fill(c, shape,
             verticalGradient(shape.box.y0, looks.hairLight, shape.box.y1, looks.hairShadow));
        // A glaze of the main hair colour, strong at the top and weak 60 pixels down, so the
        // light-to-shadow gradient beneath shows through more towards the tips.
        fill(c, shape,
             verticalGradient(shape.box.y0, withAlpha(looks.hair, 0.9f), shape.box.y0 + 60,
                              withAlpha(looks.hair, 0.2f)));
    }

    // Thin darker strands that follow the hair's fall.
    void strands(const std::vector<std::pair<Point, Point>>& lines) {
        // Translucent lines that darken what is already there, so they have to follow the hair
        // they lie on.
        for (const auto& [a, b] : lines)
            fill(c, capsule(a, b, 0.6f), withAlpha(looks.hairShadow, 0.55f));
    }

    // The glossy ring across the crown of the head.
    void shine(float y) {
        // The strip keeps just the upper arc of the ring. With y = 40 the ellipse is centred at 66
        // and peaks at 44, its band covers 41.5 to 46.5 there, and the strip from 38 to 56 cuts
        // off the rest.
        Shape ring =
            intersect(outlineOf(ellipse(82, y + 26, 34, 22), 5), roundRect(40, y - 2, 84, 18, 0));
        fill(c, ring, withAlpha(lighten(looks.hairLight, 0.5f), 0.7f));
    }

    // The white is shaped first and the iris, pupil and lid shadow are clipped to it, so a
    // drooping or tilted lid cuts them all alike. The lashes and catch-lights go on top unclipped.
    void eye(float cx, float cy, int side) {  // side -1: the eye on the left of the picture
        // The sign follows the side so that the two eyes turn as mirror images: a tilt of 13
        // becomes 13 on the left and -13 on the right.
        float w = looks.eyeWidth, h = looks.eyeHeight, tilt = -side * looks.eyeTilt;
        // Every turned part pivots on the eye's centre, which keeps white, lid and lashes
        // together. The iris and pupil stay upright and are merely clipped by the turned white.
        auto turn = [&](const Shape& s) { return rotated(s, cx, cy, tilt); };
        // The upper lid is the top of a large circle, flattened when the lid droops.
        float lidY = cy - h + looks.lidDrop;
        // A radius this large is nearly flat across the eye: 10 pixels from the middle the arc has
        // dropped by about 1.3.
        float big = 40;
        // The circle's top touches lidY. With no lid drop the whole eye ellipse lies inside it and
        // nothing is cut. For セタ lidY is 101 - 10 + 4 = 95 while the ellipse starts at 91, so the
        // top 4 pixels go.
        Shape lidArc = circle(cx, lidY + big, big);
        Shape eyeWhite = turn(intersect(ellipse(cx, cy, w, h), lidArc));
        fill(c, eyeWhite, rgb(0xFFFFFF));
        // The iris rim further down repeats these ellipse numbers; change both together or the rim
        // leaves the iris.
        Shape irisShape =
            intersect(eyeWhite, ellipse(cx + side * 0.5f, cy + 1, w * 0.74f, h * 0.86f));
        // Dark under the lid and light at the bottom, which gives the iris its depth.
        fill(c, irisShape,
             verticalGradient(cy - h, looks.irisDeep, cy + h, lighten(looks.iris, 0.35f)));
        fill(c, intersect(eyeWhite, ellipse(cx + side * 0.5f, cy + 2, w * 0.36f, h * 0.44f)),
             darken(looks.irisDeep, 0.5f));
        fill(c,
             intersect(eyeWhite,
                       outlineOf(ellipse(cx + side * 0.5f, cy + 1, w * 0.74f, h * 0.86f), 1.2f)),
             darken(looks.irisDeep, 0.4f));
        // The lid shadow and the lashes.
        fill(c,
             intersect(
                 eyeWhite,
                 offsetShape(subtract(roundRect(cx - w - 2, lidY - 20, 2 * w + 4, 24, 0), lidArc),
                             0, 3)),
             withAlpha(looks.irisDeep, 0.35f));
        // The band would run right round the large circle. The rectangle keeps the stretch over
        // the eye, 1.5 pixels past each corner, and is turned along with it.
        Shape lid = turn(intersect(outlineOf(lidArc, 3.2f),
                                   roundRect(cx - w - 1.5f, lidY - 6, 2 * w + 3, h, 0)));
        fill(c, lid, lash);
        Shape flick = turn(polygon({{cx - side * (w - 1), lidY + 3},
                                    {cx - side * (w + 5), lidY - 1},
                                    {cx - side * (w + 1), lidY + 7}}));
        fill(c, flick, lash);
        fill(c, turn(capsule({cx - w * 0.5f, cy + h - 0.5f}, {cx + w * 0.3f, cy + h - 0.5f}, 0.7f)),
             withAlpha(lash, 0.6f));
        // Catch-lights.
        fill(c, circle(cx - side * 2.5f - 1, cy - h * 0.3f, w * 0.26f), withAlpha(white, 0.95f));
        // The smaller light sits low on the other side of the iris from the large one. Both are
        // painted last and are neither turned nor clipped, so they stay round.
        fill(c, circle(cx + side * 2.5f, cy + h * 0.45f, w * 0.12f), withAlpha(white, 0.85f));
    }

    // A brow as a gentle curve: `lift` raises the outer end, `arch` bows the middle up.
    void brow(float cx, float y, int side, float lift, float arch) {
        // Picture y grows downwards, so lift and arch are subtracted. カズネ's left brow, at (66, 86)
        // with lift 3 and arch 1, runs from (73, 86) by the nose through (65, 85) to (57, 83).
        Point inner{cx + side * -7, y}, middle{cx + side * 1, y - arch},
            outer{cx + side * 9, y - lift};
        Colour colour = withAlpha(looks.hairShadow, 0.75f);
        // United before filling because the colour is translucent: two separate fills would leave
        // a darker spot where the strokes overlap.
        fill(c, unite(capsule(inner, middle, 0.9f), capsule(middle, outer, 0.7f)), colour);
    }

    void blush(float alpha) {
        for (int side : {-1, 1}) {
            // Gives cheeks at x = 58 and x = 106.
            float x = 82 + side * 24;
            fill(c, ellipse(x, 116, 9, 4.5f), withAlpha(rgb(0xFF7F98), alpha));
            // Three short strokes 4 pixels apart, leaning the same way on both cheeks. For x = 58
            // they start at 53, 57 and 61.
            for (int k = 0; k < 3; ++k)
                fill(c, capsule({x - 5 + 4.0f * k, 117}, {x - 3 + 4.0f * k, 114}, 0.5f),
                     withAlpha(rgb(0xE0607A), alpha));
        }
    }

    void nose() { fill(c, capsule({83, 110}, {82, 113}, 0.8f), withAlpha(looks.skinShade, 0.9f)); }
};

// ---- ゆらのえ

void yuranoe(Canvas& c) {
    Looks looks;
    looks.hair = rgb(0xF3AC62);
    looks.hairShadow = rgb(0xC8763F);
    looks.hairLight = rgb(0xFFD9A2);
    looks.iris = rgb(0x2FA7E0);
    looks.irisDeep = rgb(0x1B4F8F);
    looks.aura = rgb(0xFF9EC0);
    // Taller than the 10 it is wide, for the roundest eyes of the three.
    looks.eyeHeight = 13;
    Bust b{c, looks};
    b.aura(0);
    // Long wavy hair behind the shoulders.
    Shape back = smoothPolygon({{82, 26},
                                {124, 36},
                                {146, 74},
                                {148, 116},
                                {158, 150},
                                {152, 176},
                                {160, 200},
                                {4, 200},
                                {12, 176},
                                {6, 150},
                                {16, 116},
                                {18, 74},
                                {40, 36}},
                               8);
    // Reaches the bottom of the picture, so it must go down before the neck and blouse that stand
    // in front of it.
    b.hair(back);
    // Drawn before the blouse, which therefore hides the lower ends of the inner pair.
    b.strands({{{22, 120}, {14, 170}},
               {{30, 140}, {24, 196}},
               {{142, 120}, {150, 170}},
               {{134, 140}, {140, 196}}});
    // Shoulders: a white blouse with a pink sailor collar and a red bow.
    Shape body = smoothPolygon(
        {{14, 204}, {22, 176}, {46, 160}, {82, 156}, {118, 160}, {142, 176}, {150, 204}}, 6);
    b.neckAndSkin();
    // The outline runs to y = 204, past the picture's last row, so its rounded lower edge is never
    // seen.
    fill(c, body, verticalGradient(156, white, 200, rgb(0xE9E4F2)));
    Shape collar = polygon(
        {{40, 164}, {70, 158}, {82, 182}, {94, 158}, {124, 164}, {112, 190}, {82, 200}, {52, 190}});
    fill(c, collar, verticalGradient(158, rgb(0xFF8FB4), 200, rgb(0xE0557F)));
    // White piping that follows the collar's outline a few pixels inside it; it has to be moved
    // with the collar.
    fill(c,
         outlineOf(polygon({{46, 168},
                            {72, 163},
                            {82, 186},
                            {92, 163},
                            {118, 168},
                            {108, 186},
                            {82, 195},
                            {56, 186}}),
                   1.2f),
         withAlpha(white, 0.9f));
    // The two halves of the bow meet at (82, 184), where the knot painted after them hides the
    // joint.
    fill(c, polygon({{82, 184}, {66, 176}, {64, 194}}), rgb(0xE23A55));
    fill(c, polygon({{82, 184}, {98, 176}, {100, 194}}), rgb(0xE23A55));
    fill(c, circle(82, 185, 4.5f), rgb(0xC22A45));
    // Face.
    b.eye(66, 99, -1);
    // Both eyes sit 16 pixels from the axis. The side argument must match the position, since it
    // decides which way the details are mirrored.
    b.eye(98, 99, 1);
    b.brow(66, 83, -1, 0, 3);
    b.brow(98, 83, 1, 0, 3);
    b.nose();
    b.blush(0.45f);
    // An open, happy smile.
    Shape mouth = intersect(ellipse(82, 120, 8, 7), roundRect(70, 120, 24, 10, 0));
    // The mouth is the lower half of an ellipse, cut flat at y = 120: 16 pixels wide and 7 deep.
    // This larger, darker copy goes first and leaves a lip line around it.
    fill(c, grow(mouth, 0.8f), rgb(0x9A3A40));
    fill(c, mouth, rgb(0xC24A55));
    // The tongue is centred on the mouth's lowest point, so clipping leaves its upper half.
    fill(c, intersect(mouth, ellipse(82, 127, 5, 3.5f)), rgb(0xFF8C9A));
    // Bangs with soft points, and locks framing the face.
    Shape bangs = smoothPolygon({{40, 100},
                                 {38, 70},
                                 {54, 42},
                                 {82, 32},
                                 {110, 42},
                                 {126, 70},
                                 {124, 100},
                                 {116, 80},
                                 {108, 88},
                                 {100, 72},
                                 {92, 86},
                                 {82, 70},
                                 {72, 86},
                                 {64, 72},
                                 {56, 88},
                                 {48, 80}},
                                4);
    b.bangsShadow(bangs);
    b.hair(bangs);
    // This lock and the next are exact mirror images (x becomes 164 - x), and they lie over the
    // ends of the bangs.
    b.hair(smoothPolygon({{40, 76}, {48, 98}, {46, 130}, {52, 152}, {40, 148}, {34, 122}, {36, 96}},
                         5));
    b.hair(smoothPolygon(
        {{124, 76}, {116, 98}, {118, 130}, {112, 152}, {124, 148}, {130, 122}, {128, 96}}, 5));
    // Has to follow the bangs, which would otherwise cover it.
    b.shine(40);
    // A big ribbon on one side of the head.
    Colour ribbon = rgb(0xFF6F9E);
    Shape left = polygon({{118, 40}, {98, 24}, {100, 50}});
    Shape right = polygon({{118, 40}, {142, 20}, {144, 52}});
    for (const Shape& lobe : {left, right}) {
        // The darker copy, 2 pixels larger, outlines the lobe. Where the second lobe's outline
        // runs over the first, the knot covers it later.
        fill(c, grow(lobe, 2), darken(ribbon, 0.4f));
        fill(c, lobe, verticalGradient(20, lighten(ribbon, 0.3f), 52, ribbon));
    }
    // The ribbon's tails start under the knot, so they too come before it.
    fill(c, polygon({{116, 42}, {110, 62}, {118, 58}}), darken(ribbon, 0.1f));
    fill(c, polygon({{120, 42}, {130, 62}, {123, 59}}), darken(ribbon, 0.1f));
    fill(c, circle(118, 40, 5.5f), darken(ribbon, 0.15f));
    fill(c, circle(116.5f, 38.5f, 2), withAlpha(white, 0.7f));
}

// ---- セタ

void seta(Canvas& c) {
    Looks looks;
    looks.hair = rgb(0x2E3A62);
    looks.hairShadow = rgb(0x1A2140);
    looks.hairLight = rgb(0x5A6B9E);
    looks.iris = rgb(0x6A8CB8);
    looks.irisDeep = rgb(0x23385E);
    looks.aura = rgb(0x63C9D8);
    looks.eyeHeight = 10;
    looks.eyeWidth = 10;
    // Together with the height of 10 this leaves 16 of the eye's 20 pixels open, from y = 95 to
    // 111.
    looks.lidDrop = 4;
    Bust b{c, looks};
    b.aura(1);
    // Short hair close to the head.
    Shape back = smoothPolygon({{82, 28},
                                {116, 36},
                                {128, 62},
                                {127, 90},
                                {120, 102},
                                {44, 102},
                                {37, 90},
                                {36, 62},
                                {48, 36}},
                               8);
    // Ends at y = 102, well above the shoulders, so no hair shows beside the neck.
    b.hair(back);
    // A navy jacket over a white shirt and a teal tie: broad, still shoulders.
    Shape body = smoothPolygon(
        {{6, 204}, {12, 178}, {40, 160}, {82, 154}, {124, 160}, {152, 178}, {158, 204}}, 6);
    b.neckAndSkin();
    fill(c, body, verticalGradient(154, rgb(0x34416E), 200, rgb(0x1E2748)));
    // Shirt, tie, knot and lapels are layered in that order, and the lapels cover the slanting
    // edges of the shirt. At y = 200 the gap between them, 80 to 84, is exactly the width of the
    // tie.
    fill(c, polygon({{64, 158}, {82, 196}, {100, 158}}), white);
    fill(c, polygon({{82, 166}, {77, 172}, {80, 200}, {84, 200}, {87, 172}}), rgb(0x2A9FA8));
    fill(c, polygon({{78, 163}, {86, 163}, {87, 170}, {77, 170}}), rgb(0x1F7F88));
    fill(c, polygon({{58, 158}, {66, 158}, {80, 200}, {62, 200}, {52, 176}}), rgb(0x3E4C80));
    fill(c, polygon({{106, 158}, {98, 158}, {84, 200}, {102, 200}, {112, 176}}), rgb(0x3E4C80));
    // Level, half-lidded eyes behind thin glasses; a short, straight mouth.
    b.eye(66, 101, -1);
    b.eye(98, 101, 1);
    b.brow(66, 85, -1, 0, 0.5f);
    b.brow(98, 85, 1, 0, 0.5f);
    b.nose();
    b.blush(0.12f);
    fill(c, capsule({77, 122}, {87, 122}, 1.1f), rgb(0xA8605A));
    // The glasses go over the finished eyes and blush so that the tint lies on them. The lens
    // centres, 66 and 98, must stay equal to the eye centres above.
    for (int side : {-1, 1}) {
        float x = 82 + side * 16;
        Shape lens = roundRect(x - 14, 91, 28, 20, 6);
        fill(c, lens, withAlpha(rgb(0xDDF3FF), 0.18f));
        fill(c, outlineOf(lens, 1.6f), rgb(0x2A2C3C));
        // The glint is not mirrored: it sits at the upper left of both lenses, as from one light.
        fill(c, capsule({x - 9, 95}, {x - 4, 93}, 0.9f), withAlpha(white, 0.7f));
    }
    // The bridge spans the gap between the lenses, which end at 80 and begin at 84. The two arms
    // start likewise at the outer edges, 52 and 112.
    fill(c, capsule({80, 96}, {84, 96}, 1), rgb(0x2A2C3C));
    fill(c, capsule({46, 98}, {52, 96}, 1), rgb(0x2A2C3C));
    fill(c, capsule({118, 98}, {112, 96}, 1), rgb(0x2A2C3C));
    // A side-swept fringe.
    Shape bangs = smoothPolygon({{40, 96},
                                 {36, 66},
                                 {50, 40},
                                 {82, 30},
                                 {114, 40},
                                 {128, 66},
                                 {126, 94},
                                 {120, 76},
                                 {114, 86},
                                 {108, 70},
                                 {98, 80},
                                 {94, 64},
                                 {78, 80},
                                 {70, 62},
                                 {56, 78},
                                 {50, 70}},
                                4);
    b.bangsShadow(bangs);
    b.hair(bangs);
    // Plain polygons rather than smoothed ones, which keeps these side locks straight and pointed.
    b.hair(polygon({{40, 80}, {46, 100}, {42, 112}, {36, 96}}));
    b.hair(polygon({{124, 80}, {118, 100}, {122, 112}, {128, 96}}));
    b.shine(38);
}

// ---- カズネ

void kazune(Canvas& c) {
    Looks looks;
    looks.hair = rgb(0x8A55D6);
    looks.hairShadow = rgb(0x502A92);
    looks.hairLight = rgb(0xC09BF5);
    looks.iris = rgb(0xE8385F);
    looks.irisDeep = rgb(0x7A1030);
    looks.aura = rgb(0xC86BFF);
    looks.eyeHeight = 10.5f;
    looks.eyeWidth = 10.5f;
    // The one character whose eyes are turned.
    looks.eyeTilt = 13;
    Bust b{c, looks};
    b.aura(2);
    // Twin tails sweeping out and down.
    Shape leftTail = smoothPolygon({{40, 48},
                                    {24, 70},
                                    {10, 110},
                                    {4, 150},
                                    {12, 190},
                                    {2, 204},
                                    {30, 204},
                                    {28, 160},
                                    {34, 116},
                                    {44, 80}},
                                   8);
    Shape rightTail = smoothPolygon({{124, 48},
                                     {140, 70},
                                     {154, 110},
                                     {160, 150},
                                     {152, 190},
                                     {162, 204},
                                     {134, 204},
                                     {136, 160},
                                     {130, 116},
                                     {120, 80}},
                                    8);
    // The tails go behind the head hair, which covers their inner edges. Their upper ends at (40,
    // 48) and (124, 48) are hidden later by the hair ties.
    b.hair(leftTail);
    b.hair(rightTail);
    b.strands({{{22, 90}, {12, 150}},
               {{28, 120}, {20, 190}},
               {{142, 90}, {152, 150}},
               {{136, 120}, {144, 190}}});
    Shape back = smoothPolygon(
        {{82, 26}, {122, 38}, {134, 78}, {130, 118}, {34, 118}, {30, 78}, {42, 38}}, 8);
    b.hair(back);
    // A black top with red trim and a choker.
    Shape body = smoothPolygon(
        {{22, 204}, {28, 178}, {50, 162}, {82, 158}, {114, 162}, {136, 178}, {142, 204}}, 6);
    b.neckAndSkin();
    fill(c, body, verticalGradient(158, rgb(0x3A2A48), 200, rgb(0x1C1426)));
    // The neckline is made by painting skin over the black top. Clipping to the body keeps it off
    // the hair beside the neck.
    fill(c, intersect(ellipse(82, 158, 26, 16), body), looks.skinShade);
    // Two pixels larger than the opening, so that the 2.5 pixel band frames the skin instead of
    // covering it.
    fill(c, outlineOf(intersect(ellipse(82, 158, 28, 18), body), 2.5f), rgb(0xD8304E));
    // Two pixels wider than the neck on either side, so it appears to wrap around it.
    fill(c, roundRect(68, 142, 28, 6, 3), rgb(0x1C1426));
    fill(c, star(82, 151, 4.5f, 2, 5), gold);
    // Upturned eyes, one brow raised, a fanged smirk.
    b.eye(66, 100, -1);
    b.eye(98, 100, 1);
    // The brows differ on purpose: the right one sits 4 pixels higher and is more arched.
    b.brow(66, 86, -1, 3, 1);
    b.brow(98, 82, 1, 1, 3);
    b.nose();
    b.blush(0.3f);
    std::vector<Point> smile;
    for (int i = 0; i <= 12; ++i) {
        float t = i / 12.0f, x = 74 + 18 * t;
        // The sine bows the line downwards and the square term pulls the right end up: y is 121 at
        // the left, 123.5 in the middle and 117 at the right.
        smile.push_back({x, 121 + 3.5f * std::sin(t * 3.14159f) - 4 * t * t});
    }
    // Thirteen points give twelve strokes. The colour is opaque, so their overlapping round ends
    // leave no marks.
    for (std::size_t i = 0; i + 1 < smile.size(); ++i)
        fill(c, capsule(smile[i], smile[i + 1], 1.1f), rgb(0x9A3A48));
    // Hangs from the raised side of the smirk, and is painted after the line so that its base
    // covers it.
    fill(c, polygon({{85.5f, 122.7f}, {88.5f, 122}, {87.4f, 126}}), white);
    // A sharp, uneven fringe.
    Shape bangs = polygon({{40, 100},
                           {36, 68},
                           {50, 42},
                           {82, 30},
                           {114, 42},
                           {128, 68},
                           {124, 98},
                           {116, 76},
                           {110, 90},
                           {102, 70},
                           {94, 88},
                           {86, 66},
                           {76, 86},
                           {68, 68},
                           {60, 90},
                           {54, 72},
                           {46, 92}});
    // This fringe is not smoothed, so the shadow has the same sharp points.
    b.bangsShadow(bangs);
    b.hair(bangs);
    b.shine(38);
    // Hair ties where the tails start.
    for (float x : {40.0f, 124.0f}) {
        // Each tie is a dark disc, two red triangles meeting at its centre, and a gold knot over
        // the point where they meet.
        fill(c, circle(x, 50, 8), rgb(0x1C1426));
        fill(c, polygon({{x, 50}, {x - 12, 40}, {x - 10, 58}}), rgb(0xD8304E));
        fill(c, polygon({{x, 50}, {x + 12, 40}, {x + 10, 58}}), rgb(0xD8304E));
        fill(c, circle(x, 50, 3.5f), gold);
    }
}

}  // namespace

Canvas characterSheet() {
    Canvas sheet(164, 600);
    // Separate canvases keep the shoulders, which are outlined down to y = 204, from running into
    // the next bust, and let each one be mirrored alone.
    Canvas cells[3] = {Canvas(164, 200), Canvas(164, 200), Canvas(164, 200)};
    yuranoe(cells[0]);
    seta(cells[1]);
    kazune(cells[2]);
    // セタ and カズネ sit on the right of the table: turned to face it.
    drawCanvas(sheet, cells[0], 0, 0);
    // Mirroring swaps the sides: what seta and kazune paint on the left appears on the right of
    // the sheet, カズネ's raised brow included.
    drawCanvas(sheet, cells[1].mirrored(), 0, 200);
    drawCanvas(sheet, cells[2].mirrored(), 0, 400);
    return sheet;
}

}  // namespace resgen
