// The game table's pictures: background and turn highlights, the table,
// cards, buttons, the message window and rule pictures, icons and cursor.
#include <cmath>

#include "pictures.h"

namespace resgen {

namespace {

using namespace palette;

Box cell(float x, float y, float w, float h) {
    return {x, y, w, h};
}

// The seat name plates: the blinking frame of the field owner runs round them.
const Point labelAreas[4] = {{0, 240}, {0, 200}, {433, 200}, {433, 240}};

// Paints from back to front: sky, glow, name plates, then the stage. gamePictures saves the result
// as the full background and also hands it to turnHighlight, so a change here shows up in the four
// lit quarters as well.
Canvas tableBackground() {
    Canvas back(640, 480);
    nightSky(back, 11, nightDeep, rgb(0x2B2F77));
    // A soft pool of light where the table stands.
    fill(back, circle(320, 240, 260),
         radialGradient(320, 240, 260, withAlpha(rgb(0x5B5FC7), 0.35f), withAlpha(night, 0)));
    // The areas stand in seat order, the same order as the corners in turnHighlight. Each is 207
    // wide, so the right-hand ones run from 433 to 640, the canvas edge. The plate sits 3 in and 4
    // down from its area, which leaves a margin for the blinking frame.
    for (Point area : labelAreas) {
        Shape plate = roundRect(area.x + 3, area.y + 4, 201, 32, 8);
        fill(back, plate,
             horizontalGradient(area.x, withAlpha(nightDeep, 0.75f), area.x + 207,
                                withAlpha(night, 0.55f)));
        fill(back, outlineOf(plate, 1.2f), withAlpha(gold, 0.55f));
    }
    // The player's corner: a faint stage for the hand and the buttons.
    fill(back, roundRect(6, 288, 300, 186, 14), withAlpha(nightDeep, 0.35f));
    // The stage spans x 6 to 306 and y 288 to 474, wholly inside the bottom left quarter that
    // turnHighlight cuts out for seat 0, so its edge is not split between two quarters.
    fill(back, outlineOf(roundRect(6, 288, 300, 186, 14), 1), withAlpha(goldPale, 0.25f));
    return back;
}

// A seat's quarter of the background, lit up while it is that seat's turn.
Canvas turnHighlight(const Canvas& back, int seat) {
    // Seats run clockwise from the bottom left: 0 bottom left, 1 top left, 2 top right, 3 bottom
    // right. The glow's start below is chosen by the same numbering, so the two must change
    // together.
    const Point corners[4] = {{0, 240}, {0, 0}, {320, 0}, {320, 240}};
    Point origin = corners[seat];
    // The crop is a canvas of its own, so what follows is in quarter coordinates, 0 to 320 by 0 to
    // 240, and the shared background stays as it was for the next seat.
    Canvas quarter = back.crop(static_cast<int>(origin.x), static_cast<int>(origin.y), 320, 240);
    // The glow starts from the seat's outer corner.
    float gx = seat == 0 || seat == 1 ? 0 : 320, gy = seat == 1 || seat == 2 ? 0 : 240;
    // For seat 2 the centre is (320, 0), the top right of the screen. The quarter's diagonal is
    // 400, so a radius of 380 carries the glow almost to the middle of the table.
    fill(quarter, roundRect(0, 0, 320, 240, 0),
         radialGradient(gx, gy, 380, withAlpha(rgb(0xFFC46B), 0.42f), withAlpha(pink, 0.08f)));
    // The same outline is stroked twice, 3 wide and strong, then 9 wide and faint, which gives a
    // bright line with a halo. The 3 pixel inset on each side keeps the line off the quarter's
    // border.
    fill(quarter, outlineOf(roundRect(3, 3, 314, 234, 10), 3), withAlpha(goldPale, 0.75f));
    fill(quarter, outlineOf(roundRect(3, 3, 314, 234, 10), 9), withAlpha(gold, 0.18f));
    return quarter;
}

// Built as nested round rectangles, each painted over the last: the rim from 2 to 207 across, the
// felt from 7 to 202, the inner line from 12 to 197. The 5 pixels between the first two are what
// remains visible of the gold.
Canvas tablePicture() {
    Canvas table(209, 220);
    Shape outer = roundRect(2, 2, 205, 216, 22);
    shadow(table, outer, Colour{0, 0, 0, 0.5f}, 3);
    fill(table, outer, verticalGradient(0, goldPale, 220, goldDeep));
    Shape felt = roundRect(7, 7, 195, 206, 18);
    fill(table, felt, radialGradient(104, 110, 150, rgb(0x25946F), feltDark));
    // Grain for the felt: the noise value sets the opacity of white, scaled down to a twentieth so
    // it only roughens the gradient beneath.
    fill(table, felt, [](float x, float y) {
        return withAlpha(palette::white, valueNoise(x * 0.9f, y * 0.9f, 5) * 0.05f);
    });
    fill(table, outlineOf(roundRect(12, 12, 185, 196, 14), 1.2f), withAlpha(goldPale, 0.45f));
    // The tray where the rule icons line up.
    fill(table, roundRect(9, 9, 191, 28, 10), withAlpha(rgb(0x06261D), 0.45f));
    // A faint emblem under the cards.
    fill(table, star(104, 116, 44, 18, 4, -90), withAlpha(goldPale, 0.10f));
    // The ring shares the star's centre and is 6 wider than its points (50 against 44), so the two
    // read as one emblem and have to be moved together.
    fill(table, outlineOf(circle(104, 116, 50), 2), withAlpha(goldPale, 0.10f));
    TextStyle mark;
    mark.size = 13;
    mark.bold = true;
    mark.fill = withAlpha(goldPale, 0.28f);
    drawTextCentred(table, "KIRARI CARD", 104, 192, mark);
    return table;
}

Canvas scrollingTile() {
    Canvas tile(400, 200);
    // Every element is drawn at its place and wrapped copies, so the tile repeats seamlessly.
    auto wrapped = [&](auto draw) {
        // The steps equal the canvas size, 200 down and 400 across, and must follow it if it
        // changes. Something that crosses the right edge at x 400 comes in again on the left
        // through the copy drawn at dx -400. Copies lie a whole tile apart, so the translucent
        // paint of a small element does not double up.
        for (int dy = -200; dy <= 200; dy += 200)
            for (int dx = -400; dx <= 400; dx += 400)
                draw(static_cast<float>(dx), static_cast<float>(dy));
    };
    TextStyle word;
    word.size = 26;
    word.bold = true;
    word.fill = withAlpha(white, 0.06f);
    wrapped([&](float dx, float dy) {
        drawText(tile, "きらりかーど", 18 + dx, 22 + dy, word);
        drawText(tile, "DAIFUGO", 228 + dx, 122 + dy, word);
    });
    // The upper row puts suits 0 to 3 at x 250, 288, 326 and 364, right of the first word. The
    // lower row runs 3 to 0 from x 40, left of the second word, so words and suits alternate like
    // a checkerboard.
    for (int i = 0; i < 4; ++i) {
        float x = 250 + 38 * i, y = 38;
        wrapped([&](float dx, float dy) {
            fill(tile, suitShape(i, x + dx, y + dy, 20), withAlpha(white, 0.07f));
        });
        float x2 = 40 + 38 * i, y2 = 138;
        wrapped([&](float dx, float dy) {
            fill(tile, suitShape(3 - i, x2 + dx, y2 + dy, 20), withAlpha(white, 0.07f));
        });
    }
    wrapped([&](float dx, float dy) {
        fill(tile, star(200 + dx, 90 + dy, 9, 3.5f, 4), withAlpha(goldPale, 0.12f));
        fill(tile, star(380 + dx, 180 + dy, 7, 2.8f, 4), withAlpha(goldPale, 0.12f));
    });
    return tile;
}

// Column = number, row = suit; the jokers and the back close the last column.
Canvas cardSheet(SuitColours colours) {
    // Fourteen columns of 65 and four rows of 97. A card is 64 x 96 at scale 1, so each cell keeps
    // one spare pixel each way to stop neighbours from bleeding into one another.
    Canvas sheet(910, 388);
    // The code picks the place: k / 4 is the column and k % 4 the row. Code 30 goes to column 7,
    // row 2, at (456, 195). Codes 52 to 54 fill three places of the last column and leave its
    // fourth empty.
    for (int k = 0; k <= 54; ++k)
        drawCard(sheet, 65 * (k / 4) + 1, 97 * (k % 4) + 1, k, 1.0f, colours);
    return sheet;
}

// Pairs the sheet with its cell list. Cell k is the picture of card code k, so the list has to be
// built in code order.
Picture cardPictures(const char* path, SuitColours colours) {
    Picture cards{path, cardSheet(colours), {}};
    // Repeats the placing of cardSheet, and the two formulas must stay equal or the cells cut
    // across cards. The integer division is bracketed so that the column is whole before it meets
    // the float: code 54 gives 13, hence x 846.
    for (int k = 0; k <= 54; ++k)
        cards.cells.push_back(cell(65.0f * (k / 4) + 1, 97.0f * (k % 4) + 1, 64, 96));
    return cards;
}

// Four rows of 25 pixels, each holding a 24 high button set half a pixel in. gamePictures cuts the
// cells by that pitch, and the two looks of a label lie next to each other, the true one first.
Canvas buttons() {
    Canvas sheet(80, 100);
    pillButton(sheet, 0.5f, 0.5f, 79, 24, "出す", rgb(0xFF6F91), true, 16);
    pillButton(sheet, 0.5f, 25.5f, 79, 24, "出す", rgb(0xFF6F91), false, 16);
    pillButton(sheet, 0.5f, 50.5f, 79, 24, "パス", rgb(0x33B5D8), true, 16);
    pillButton(sheet, 0.5f, 75.5f, 79, 24, "パス", rgb(0x33B5D8), false, 16);
    return sheet;
}

// Wide enough for eight full-width characters a row, three rows.
void speechBubble(Canvas& sheet, float x0) {
    // Coordinates are relative to x0, the left edge of the bubble's cell. With x0 at 650 the body
    // ends at 820 and its shadow at 821.5, just inside the 823 wide sheet; widening the body means
    // widening the sheet and its cell.
    Colour edge = rgb(0x8A6A5E);
    Shape body = roundRect(x0 + 14, 3, 156, 74, 18);
    // The tail starts 4 pixels inside the body's left edge, so the union leaves no gap at the
    // joint.
    Shape tail = polygon({{x0 + 18, 34}, {x0 + 18, 56}, {x0 + 1.5f, 64}});
    Shape whole = unite(body, tail);
    fill(sheet, offsetShape(whole, 1.5f, 2), withAlpha(rgb(0x2A1A30), 0.35f));
    fill(sheet, whole, edge);
    // Edge colour first, then the same outline shrunk by 2: what stays visible is a 2 pixel rim.
    // Shrinking the united shape, not its parts, keeps that rim from running across the joint of
    // body and tail.
    fill(sheet, grow(whole, -2), verticalGradient(3, white, 77, rgb(0xFFF1E6)));
    fill(sheet, roundRect(x0 + 22, 7, 140, 8, 4), withAlpha(white, 0.8f));
}

// Two pictures share this sheet: the window in the first 640 pixels and the speech bubble from 650
// on. The 10 pixels between them stay empty, and gamePictures lists one cell for each.
Canvas messageWindow() {
    Canvas sheet(823, 190);
    panel(sheet, 1, 1, 638, 188, 14,
          verticalGradient(0, withAlpha(rgb(0x27307A), 0.93f), 190, withAlpha(nightDeep, 0.93f)));
    // The picture frame on the left: an emblem shows when no rule picture covers it.
    Shape frame = roundRect(5, 5, 196, 180, 10);
    // The frame measures 196 x 180, exactly a cell of the rule pictures, so a rule picture placed
    // at (5, 5) hides the emblem completely. Change one size and the other has to follow.
    fill(sheet, frame,
         radialGradient(103, 95, 140, withAlpha(indigo, 0.9f), withAlpha(nightDeep, 0.95f)));
    fill(sheet, star(103, 88, 50, 20, 4), verticalGradient(38, goldPale, 138, goldDeep));
    fill(sheet, star(103, 88, 20, 8, 4, -45), withAlpha(white, 0.85f));
    sparkle(sheet, 150, 45, 10, goldPale);
    sparkle(sheet, 56, 140, 8, goldPale);
    TextStyle mark = bodyStyle(15);
    mark.fill = goldPale;
    drawTextCentred(sheet, "きらりかーど", 103, 152, mark);
    // Stroked after the emblem and the frame's filling so that neither paints over the line.
    fill(sheet, outlineOf(frame, 1.5f), withAlpha(gold, 0.8f));
    // A rule under the title line.
    fill(sheet, roundRect(222, 68, 400, 2.5f, 1),
         horizontalGradient(222, gold, 622, withAlpha(gold, 0)));
    sparkle(sheet, 618, 22, 8, goldPale);
    speechBubble(sheet, 650);
    return sheet;
}

// ---- Rule pictures

struct RuleScene {
    // The scene only borrows the sheet and the card pictures, so both must outlive it.
    // rulePictures makes a new scene for each cell over the same two objects, and only the corner
    // differs.
    Canvas& canvas;
    std::vector<Canvas>& cards;  // drawn at 1.24 times and shrunk, each drawn once
    float ox, oy;                // the cell's top-left corner

    // Places a card in cell coordinates, where (98, 90) is the middle. The code must lie within
    // the vector of pictures, as nothing here checks it.
    void card(float cx, float cy, int code, float degrees = 0, float scale = 0.62f,
              float opacity = 1) {
        Canvas& picture = cards[code];
        // A width of 0 marks a card that has not been drawn yet. The reference above points into
        // the shared vector, so the picture stays there and later scenes with the same code reuse
        // it.
        if (picture.width() == 0) picture = cardPicture(code, 1.24f);
        // The shadow is a canvas of the card's own size, so the same turn and scale fit it exactly
        // under the card, shifted by 2 and 3 pixels.
        Canvas shade(picture.width(), picture.height());
        fill(shade, roundRect(0, 0, picture.width(), picture.height(), 6), Colour{0, 0, 0, 0.35f});
        // Dividing by 1.24 undoes the size the picture was drawn at: the default scale of 0.62
        // becomes a factor of one half.
        drawTransformed(canvas, shade, ox + cx + 2, oy + cy + 3, degrees, scale / 1.24f, opacity);
        drawTransformed(canvas, picture, ox + cx, oy + cy, degrees, scale / 1.24f, opacity);
    }
    void shape(const Shape& s, Colour c) { fill(canvas, offsetShape(s, ox, oy), c); }
    // Only the shape is moved to the cell; the paint still receives sheet coordinates. Gradients
    // passed here therefore add oy themselves, and painting functions subtract ox and oy. Without
    // that, a picture in a lower row would take its colours from the wrong stretch of the
    // gradient.
    void shape(const Shape& s, const Paint& p) { fill(canvas, offsetShape(s, ox, oy), p); }
    void text(const std::string& t, float cx, float y, int size, Colour colour) {
        TextStyle style = headingStyle(size);
        style.fill = colour;
        // The heading style brings a shadow with it; setting its offset to 0 lets the plain word
        // stand on the picture.
        style.shadowOffset = 0;
        drawTextCentred(canvas, t, ox + cx, oy + y, style);
    }
    // A thick arrow from a to b with an arrow head at b.
    void arrow(Point a, Point b, float width, Colour c) {
        // The points a and b must differ, since the direction is found by dividing by their
        // distance.
        float dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        // The head's length follows from the width. For the arrow from (118, 140) to (118, 42), 9
        // wide, it is 19.8: the shaft stops at y 61.8 and the head spreads 14.85 to each side
        // there. The shaft's round end disappears inside the head.
        float ux = dx / len, uy = dy / len, head = width * 2.2f;
        Point base{b.x - ux * head, b.y - uy * head};
        Shape body = unite(capsule(a, base, width / 2),
                           polygon({{base.x - uy * head * 0.75f, base.y + ux * head * 0.75f},
                                    b,
                                    {base.x + uy * head * 0.75f, base.y - ux * head * 0.75f}}));
        // The dark, slightly larger copy goes down first and the coloured body on top, which
        // leaves a 1.5 pixel rim. In the other order the rim would cover the arrow.
        shape(grow(body, 1.5f), darken(c, 0.55f));
        shape(body, c);
    }
    // An arc of a circle from one angle to another (degrees), with a head at the end.
    void arcArrow(float cx, float cy, float r, float from, float to, float width, Colour c) {
        std::vector<Point> outer, inner;
        int steps = 40;
        for (int i = 0; i <= steps; ++i) {
            // Angles are interpolated as given, without wrapping at 360, and y grows downwards.
            // From 200 to 340 the middle step is 270 degrees, straight above the centre, so that
            // arc passes over the top. A pair such as 320 and 40 runs back through 180, not across
            // 0.
            float a = (from + (to - from) * i / steps) * 3.14159265f / 180;
            outer.push_back(
                {cx + (r + width / 2) * std::cos(a), cy + (r + width / 2) * std::sin(a)});
            inner.push_back(
                {cx + (r - width / 2) * std::cos(a), cy + (r - width / 2) * std::sin(a)});
        }
        std::vector<Point> band(outer);
        // The inner edge is added backwards so the polygon goes out along one side and returns
        // along the other. In forward order its sides would cross.
        band.insert(band.end(), inner.rbegin(), inner.rend());
        float a = to * 3.14159265f / 180, dir = to > from ? 1.0f : -1.0f;
        // The tip lies 0.35 radians, about 20 degrees, beyond the end angle in the direction of
        // travel, so the drawn arrow reaches further than `to`.
        Point tip{cx + r * std::cos(a + dir * 0.35f), cy + r * std::sin(a + dir * 0.35f)};
        Shape head = polygon(
            {{cx + (r + width * 1.3f) * std::cos(a), cy + (r + width * 1.3f) * std::sin(a)},
             tip,
             {cx + (r - width * 1.3f) * std::cos(a), cy + (r - width * 1.3f) * std::sin(a)}});
        Shape body = unite(polygon(band), head);
        shape(grow(body, 1.5f), darken(c, 0.55f));
        shape(body, c);
    }
    void lock(float cx, float cy, float size, bool open) {
        Colour metal = gold;
        Shape shackle =
            outlineOf(roundRect(cx - size * 0.32f, cy - size * 0.78f - (open ? size * 0.25f : 0),
                                size * 0.64f, size * 0.9f, size * 0.32f),
                      size * 0.14f);
        if (open) shackle = offsetShape(shackle, size * 0.3f, 0);
        // The shackle is a closed ring, and this keeps only what lies above cy. The body begins a
        // tenth of the size higher than cy and is painted afterwards, so it covers the cut ends.
        shape(intersect(shackle, roundRect(cx - size, cy - size * 1.4f, size * 2, size * 1.4f, 0)),
              lighten(rgb(0x9AA3B8), 0.2f));
        Shape body = roundRect(cx - size / 2, cy - size * 0.1f, size, size * 0.75f, size * 0.12f);
        shape(grow(body, 1.5f), darken(metal, 0.5f));
        shape(body,
              verticalGradient(oy + cy - size * 0.1f, goldPale, oy + cy + size * 0.65f, goldDeep));
        shape(circle(cx, cy + size * 0.22f, size * 0.09f), darken(metal, 0.6f));
        shape(roundRect(cx - size * 0.04f, cy + size * 0.22f, size * 0.08f, size * 0.22f,
                        size * 0.03f),
              darken(metal, 0.6f));
    }
    void burst(float cx, float cy, float outer, float inner, int points, Colour c) {
        shape(star(cx, cy, outer, inner, points), c);
    }
};

// Seventeen cells of 196 x 180, five to a row. The cell number is the rule's number, in the same
// order as localRulePages, and it selects both the theme colour and the scene.
Canvas rulePictures() {
    Canvas sheet(980, 720);
    const Colour themes[17] = {
        rgb(0xE8663D), rgb(0xD94E8F), rgb(0x5FA34A), rgb(0xE59A2F), rgb(0x3E8FB0), rgb(0x2EA39A),
        rgb(0xC9577E), rgb(0x5C7BD9), rgb(0x8A5CD1), rgb(0x4B9ED6), rgb(0x3FA86B), rgb(0xB88A2A),
        rgb(0xC7A15A), rgb(0x2F5FA8), rgb(0xD23A3A), rgb(0x9B3FC4), rgb(0x4A4FB8)};
    // One empty canvas for each of the codes 0 to 54, filled by RuleScene::card on first use and
    // kept for the whole sheet.
    std::vector<Canvas> cards(55);
    for (int i = 0; i < 17; ++i) {
        // Integer division gives the row: rule 7 stands in column 2, row 1, with its corner at
        // (392, 180).
        float ox = 196.0f * (i % 5), oy = 180.0f * (i / 5);
        RuleScene s{sheet, cards, ox, oy};
        Colour theme = themes[i];
        s.shape(roundRect(3, 3, 190, 174, 14),
                verticalGradient(oy, lighten(theme, 0.3f), oy + 180, darken(theme, 0.45f)));
        // The cosine of 12 times the angle makes twelve rays round the cell's middle. They are
        // strongest there, at 0.07, and gone 130 pixels out; the max keeps the opacity from
        // turning negative in the corners beyond that.
        s.shape(roundRect(3, 3, 190, 174, 14), [&](float x, float y) {
            float d = std::hypot(x - ox - 98, y - oy - 90);
            float ray = 0.5f + 0.5f * std::cos(std::atan2(y - oy - 90, x - ox - 98) * 12);
            return withAlpha(white, 0.07f * ray * std::max(0.0f, 1 - d / 130));
        });
        s.shape(outlineOf(roundRect(3, 3, 190, 174, 14), 2.5f), goldPale);
        switch (i) {
            case 0:  // 8 cut: an 8 sliced through, the field swept away
                // Card codes are written as (rank - 1) * 4 + suit, so 7 * 4 + 1 is 29, the 8 of
                // hearts.
                s.card(98, 90, 7 * 4 + 1, -8, 0.75f);
                s.shape(polygon({{20, 140}, {172, 38}, {178, 46}, {28, 150}}),
                        withAlpha(white, 0.95f));
                s.shape(polygon({{14, 147}, {180, 34}, {182, 38}, {18, 152}}),
                        withAlpha(goldPale, 0.6f));
                sparkle(sheet, ox + 170, oy + 40, 12, white);
                sparkle(sheet, ox + 28, oy + 146, 10, goldPale);
                break;
            case 1:  // 4 cut: twice as many 4s over the 8s
                s.card(60, 62, 7 * 4, -10, 0.5f, 0.8f);
                s.card(80, 62, 7 * 4 + 2, 6, 0.5f, 0.8f);
                s.shape(polygon({{38, 96}, {118, 28}, {124, 34}, {44, 102}}),
                        withAlpha(white, 0.9f));
                // Two 8s lie faded behind, so four 4s are needed to show the doubled number. Each
                // lies 22 further right and is turned 8 degrees more than the one before, from -12
                // to 12.
                for (int k = 0; k < 4; ++k) s.card(78 + 22 * k, 118, 3 * 4 + k, -12 + 8 * k, 0.55f);
                break;
            case 2: {  // 10 discard: cards thrown into a bin
                s.card(58, 88, 9 * 4 + 2, -6, 0.72f);
                s.shape(polygon({{120, 92}, {176, 92}, {168, 160}, {128, 160}}),
                        verticalGradient(oy + 92, rgb(0xC9D3E0), oy + 160, rgb(0x7D8AA0)));
                s.shape(roundRect(114, 84, 68, 10, 4), rgb(0xE3E9F2));
                for (int k = 0; k < 3; ++k)
                    s.shape(roundRect(133 + 12 * k, 102, 4, 48, 2), withAlpha(rgb(0x4E5A70), 0.6f));
                s.card(146, 54, 4 * 4 + 3, 25, 0.36f);
                s.card(124, 40, 11 * 4, -20, 0.36f);
                s.arrow({96, 40}, {118, 62}, 6, white);
                break;
            }
            case 3: {  // 5 skip: the turn jumps over a seat
                s.card(44, 92, 4 * 4 + 1, -6, 0.66f);
                Colour seats[3] = {pink, sky, mint};
                for (int k = 0; k < 3; ++k) {
                    float x = 98 + 32 * k;
                    s.shape(circle(x, 128, 12), seats[k]);
                    s.shape(circle(x, 108, 8), lighten(seats[k], 0.3f));
                    if (k == 1)
                        s.shape(capsule({x - 12, 96}, {x + 12, 138}, 3), withAlpha(cardRed, 0.9f));
                }
                // The arc begins above the first seat and its tip lands at about (162, 96), just
                // above the third seat's head, clear of the struck-out one in the middle.
                s.arcArrow(130, 96, 32, 200, 340, 7, goldPale);
                break;
            }
            case 4:  // suit lock: the same suit twice, chained
                s.card(62, 86, 5 * 4 + 1, -10, 0.62f);
                s.card(132, 86, 8 * 4 + 1, 10, 0.62f);
                for (int k = 0; k < 4; ++k)
                    s.shape(outlineOf(ellipse(76 + 14 * k, 128, 9, 5), 3),
                            k % 2 ? rgb(0xB8C2D6) : rgb(0xE3E9F2));
                s.lock(98, 120, 30, false);
                break;
            case 5:  // 7 lock
                s.card(98, 80, 6 * 4 + 2, 0, 0.78f);
                s.lock(134, 128, 34, false);
                break;
            case 6:  // Q unlocks
                s.card(80, 86, 11 * 4 + 3, -8, 0.78f);
                s.lock(146, 116, 32, true);
                s.burst(146, 70, 16, 7, 8, withAlpha(goldPale, 0.9f));
                break;
            case 7:  // one lower, same suit
                s.card(64, 78, 5 * 4 + 2, -4, 0.62f);
                s.card(132, 104, 4 * 4 + 2, 4, 0.62f);
                s.arrow({96, 36}, {104, 70}, 7, white);
                s.text("－１", 150, 22, 22, goldPale);
                break;
            case 8:  // jack back: strong and weak trade places
                s.card(58, 90, 10 * 4, -8, 0.72f);
                s.arrow({118, 140}, {118, 42}, 9, rgb(0xFF8A8A));
                s.arrow({156, 42}, {156, 140}, 9, rgb(0x8AC8FF));
                s.text("強", 118, 142, 20, white);
                s.text("弱", 156, 16, 20, white);
                break;
            case 9:  // 9 reverse: the turn order turns round
                s.arcArrow(98, 90, 62, 320, 40, 9, goldPale);
                s.arcArrow(98, 90, 62, 140, 220, 9, goldPale);
                s.card(98, 90, 8 * 4 + 3, 0, 0.72f);
                break;
            case 10:  // stairs: a run in one suit, climbing
                s.shape(polygon({{20, 162},
                                 {20, 136},
                                 {72, 136},
                                 {72, 108},
                                 {124, 108},
                                 {124, 80},
                                 {176, 80},
                                 {176, 162}}),
                        withAlpha(white, 0.22f));
                for (int k = 0; k < 3; ++k)
                    s.card(46 + 52 * k, 100 - 28 * k, (4 + k) * 4, 0, 0.55f);
                break;
            case 11:  // emperor: four in a row, every suit different
                for (int k = 0; k < 4; ++k)
                    s.card(38 + 40 * k, 108, (3 + k) * 4 + k, -9 + 6 * k, 0.54f);
                s.shape(star(98, 36, 8, 3, 4), white);
                {
                    // The extra braces give these points a scope of their own. Without them the
                    // later case labels would jump past an initialised variable, which C++ does
                    // not allow.
                    std::vector<Point> crownPoints{{64, 58},  {60, 22},  {78, 40}, {98, 14},
                                                   {118, 40}, {136, 22}, {132, 58}};
                    s.shape(grow(polygon(crownPoints), 1.5f), goldDeep);
                    s.shape(polygon(crownPoints),
                            verticalGradient(oy + 14, goldPale, oy + 58, gold));
                }
                break;
            case 12: {  // sandstorm: three 3s cut through anything
                for (int k = 0; k < 3; ++k)
                    s.card(62 + 36 * k, 96, 2 * 4 + k + 1, -14 + 14 * k, 0.62f);
                // A fixed seed gives the same dust on each run. The numbers are drawn in sequence,
                // so an added or removed draw in this loop moves the grains that follow.
                Random random(12);
                for (int k = 0; k < 70; ++k) {
                    float a = random.range(0, 6.28f), r = random.range(30, 88);
                    s.shape(circle(98 + r * std::cos(a), 90 + r * 0.7f * std::sin(a),
                                   random.range(1, 2.6f)),
                            withAlpha(rgb(0xFFE2A8), random.range(0.5f, 0.95f)));
                }
                s.arcArrow(98, 90, 80, 190, 300, 5, withAlpha(rgb(0xFFE2A8), 0.9f));
                s.arcArrow(98, 90, 80, 10, 120, 5, withAlpha(rgb(0xFFE2A8), 0.9f));
                break;
            }
            case 13:  // spade 3 over the joker
                s.card(122, 84, 52, 14, 0.7f, 0.85f);
                s.burst(84, 96, 44, 20, 12, withAlpha(goldPale, 0.85f));
                s.card(66, 100, 2 * 4, -12, 0.72f);
                break;
            case 14:  // revolution: four of a kind turn the order over
                for (int k = 0; k < 4; ++k)
                    s.card(52 + 30 * k, 112, 6 * 4 + k, -15 + 10 * k, 0.56f);
                s.arcArrow(98, 64, 40, 200, 340, 8, white);
                s.shape(roundRect(146, 12, 4, 52, 2), rgb(0xE8E8E8));
                s.shape(polygon({{150, 14}, {182, 22}, {150, 34}}), cardRed);
                break;
            case 15: {  // permanent revolution: five and forever
                // There are only four suits, so k % 4 shows the first 10 again as the fifth card.
                // Without it the last code would be 40, the jack of spades.
                for (int k = 0; k < 5; ++k)
                    s.card(42 + 28 * k, 118, 9 * 4 + (k % 4), -18 + 9 * k, 0.5f);
                // The rings are 20 wide each side of 78 and 118 and so meet at 98 to form the
                // figure eight. They are united before growing so that the dark rim surrounds the
                // loop as one shape.
                Shape loop = unite(outlineOf(ellipse(78, 44, 20, 14), 6),
                                   outlineOf(ellipse(118, 44, 20, 14), 6));
                s.shape(grow(loop, 1.5f), goldDeep);
                s.shape(loop, verticalGradient(oy + 28, goldPale, oy + 60, gold));
                break;
            }
            case 16: {  // coup: three 9s and a bolt
                for (int k = 0; k < 3; ++k)
                    s.card(64 + 34 * k, 112, 8 * 4 + k, -12 + 12 * k, 0.56f);
                Shape bolt = polygon(
                    {{112, 10}, {76, 62}, {98, 62}, {84, 100}, {128, 44}, {104, 44}, {120, 10}});
                s.shape(grow(bolt, 2), darken(gold, 0.4f));
                s.shape(bolt, verticalGradient(oy + 10, white, oy + 100, gold));
                break;
            }
        }
        // The key that opens this rule's page of the rules explained, in the
        // corner the pictures leave free.
        const Shape tag = roundRect(ox + 9, oy + 9, 52, 20, 10);
        // The tag is painted straight onto the sheet and not through the scene, which is why its
        // shape already contains ox and oy. It follows the switch so that no scene covers it.
        fill(sheet, tag, withAlpha(nightDeep, 0.78f));
        fill(sheet, outlineOf(tag, 1.2f), withAlpha(goldPale, 0.9f));
        TextStyle key = bodyStyle(13);
        key.bold = true;
        // Measured only for its height, to centre the words on the tag's middle line, oy + 19.
        // Rounding starts the text on a whole pixel. Text and size must match those drawn.
        Mask probe = textMask("？ 説明", 13, true);
        drawTextCentred(sheet, "？ 説明", ox + 35, std::round(oy + 19 - probe.height / 2.0f), key);
    }
    return sheet;
}

// ---- Rule-state icons, 35 x 23 each

Canvas ruleIcons() {
    struct Icon {
        const char* text;
        std::uint32_t colour;
    };
    const Icon icons[11] = {{"縛", 0x2F86B0},  {"革", 0xD63A3A},  {"飛", 0xE8882A},
                            {"8切", 0xE8663D}, {"4切", 0xD94E8F}, {"J返", 0x8A5CD1},
                            {"逆", 0x3B9ED6},  {"捨", 0x4F9E3F},  {"帝", 0xB88A2A},
                            {"階", 0x2E9E6B},  {"永", 0x9B3FC4}};
    // Eleven icons of 35 pixels. An icon's place in the list above is its cell number in
    // gamePictures, so new ones belong at the end.
    Canvas sheet(385, 23);
    for (int i = 0; i < 11; ++i) {
        float x = 35.0f * i;
        Colour c = rgb(icons[i].colour);
        fill(sheet, roundRect(x + 0.5f, 0.5f, 34, 22, 7), goldPale);
        fill(sheet, roundRect(x + 1.8f, 1.8f, 31.4f, 19.4f, 6),
             verticalGradient(0, lighten(c, 0.25f), 23, darken(c, 0.25f)));
        fill(sheet, roundRect(x + 4, 3, 27, 6, 3), withAlpha(white, 0.25f));
        std::string text = icons[i].text;
        // Starts from size 16 and goes smaller where the text would be wider than 29, so the
        // two-character marks stay within the coloured plate. The measuring below has to use the
        // size found here.
        int size = fittingSize(text, 16, 29, true);
        TextStyle style;
        style.size = size;
        style.bold = true;
        style.outline = 1.2f;
        style.outlineColour = darken(c, 0.6f);
        Mask probe = textMask(text, size, true);
        drawTextCentred(sheet, text, x + 17.5f, std::round((23 - probe.height) / 2.0f), style);
    }
    return sheet;
}

Canvas cursorPictures() {
    Canvas sheet(64, 32);
    // The arrow's point is at (2, 2), which leaves room for the 1.3 pixel outline grown round it
    // below without touching the canvas edge.
    Shape arrow = polygon(
        {{2, 2}, {2, 23}, {7.5f, 18}, {11.5f, 27}, {15.5f, 25}, {11.5f, 16.5f}, {19, 16.5f}});
    fill(sheet, offsetShape(arrow, 1.5f, 1.5f), Colour{0, 0, 0, 0.35f});
    fill(sheet, grow(arrow, 1.3f), outlineNavy);
    fill(sheet, arrow, verticalGradient(2, white, 27, rgb(0xFFD6E6)));
    // The spark is centred at (48, 16), the middle of the second cell, which starts at x 32. Its
    // radius of 15 leaves one pixel free on each side.
    fill(sheet, star(48, 16, 15, 3.5f, 4),
         radialGradient(48, 16, 15, white, withAlpha(goldPale, 0.6f)));
    fill(sheet, circle(48, 16, 9),
         radialGradient(48, 16, 9, withAlpha(goldPale, 0.7f), withAlpha(gold, 0)));
    fill(sheet, circle(48, 16, 2.5f), white);
    return sheet;
}

Canvas recordsBackground() {
    // Both record pages write over this freely (titles at the top, lists and
    // standings below), so nothing here has a hard edge for text to cross.
    Canvas back(640, 480);
    nightSky(back, 23, rgb(0x1A1446), rgb(0x3A2F7E));
    // The distance is scaled by the ellipse's own radii, so it is exactly 1 at the rim and the
    // gold fades to nothing there: 0.24 in the middle, 0.06 halfway out. Capping it at 1 matters
    // because the square would grow again beyond the rim.
    fill(back, ellipse(320, 52, 310, 60), [](float x, float y) {
        float d = std::min(1.0f, std::hypot((x - 320) / 310, (y - 52) / 60));
        return withAlpha(palette::gold, 0.24f * (1 - d) * (1 - d));
    });
    // Only the blurred shadow is drawn, with no shape on top, so the darker area for the lists has
    // a soft border.
    shadow(back, roundRect(20, 104, 600, 356, 24), withAlpha(nightDeep, 0.5f), 18);
    return back;
}

}  // namespace

std::vector<Picture> gamePictures() {
    std::vector<Picture> pictures;
    // Kept as one canvas because each seat's highlight is cropped from it; that way a lit quarter
    // matches the background everywhere except for the light.
    Canvas back = tableBackground();
    for (int seat = 0; seat < 4; ++seat)
        pictures.push_back({"game/tback" + std::to_string(seat) + ".jpg",
                            turnHighlight(back, seat),
                            {cell(0, 0, 320, 240)}});
    // Put in front of the four quarters, so the list starts with the whole background although
    // they were added first.
    pictures.insert(pictures.begin(), Picture{"game/back.jpg", back, {cell(0, 0, 640, 480)}});
    pictures.push_back({"game/table.png", tablePicture(), {cell(0, 0, 209, 220)}});
    pictures.push_back({"game/backtext.png", scrollingTile(), {cell(0, 0, 400, 200)}});
    Picture chara{"game/chara.png", characterSheet(), {}};
    for (int i = 0; i < 3; ++i) chara.cells.push_back(cell(0, 200.0f * i, 164, 200));
    pictures.push_back(std::move(chara));
    pictures.push_back(cardPictures("game/card.png", SuitColours::two));
    pictures.push_back(cardPictures("game/card4.png", SuitColours::four));
    Picture ok{"game/ok.png", buttons(), {}};
    for (int i = 0; i < 4; ++i) ok.cells.push_back(cell(0, 25.0f * i, 80, 25));
    pictures.push_back(std::move(ok));
    pictures.push_back(
        {"game/magicwnd.png", messageWindow(), {cell(0, 0, 640, 190), cell(650, 0, 173, 81)}});
    Picture magic{"game/magic.png", rulePictures(), {}};
    // The same column and row sums as in rulePictures; pitch or row length can only change in both
    // places.
    for (int i = 0; i < 17; ++i)
        magic.cells.push_back(cell(196.0f * (i % 5), 180.0f * (i / 5), 196, 180));
    pictures.push_back(std::move(magic));
    Picture effect{"game/effect.png", ruleIcons(), {}};
    for (int i = 0; i < 11; ++i) effect.cells.push_back(cell(35.0f * i, 0, 35, 23));
    pictures.push_back(std::move(effect));
    // The arrow's cell is 30 pixels square and the spark's 32, starting at x 32, so the cells
    // differ in size.
    pictures.push_back(
        {"game/mouse.png", cursorPictures(), {cell(0, 0, 30, 30), cell(32, 0, 32, 32)}});
    pictures.push_back({"game/scoreback.jpg", recordsBackground(), {cell(0, 0, 640, 480)}});
    return pictures;
}

}  // namespace resgen
