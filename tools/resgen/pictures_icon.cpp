// The program's icon, for the window and the desktop's menus: two fanned
// cards, the joker over the 2 of spades, under a gold crown on the night
// sky. Drawn at every size the desktop asks for rather than scaled, so the
// small ones stay sharp.
#include <string>

#include "pictures.h"

namespace resgen {

namespace {

Canvas icon(int size) {
    Canvas canvas(size, size);
    const float u = static_cast<float>(size) / 256.0f;
    const Shape tile = roundRect(8 * u, 8 * u, 240 * u, 240 * u, 44 * u);
    shadow(canvas, offsetShape(tile, 0, 3 * u), rgb(0x000000, 0.45f), 6 * u);
    fill(canvas, tile, verticalGradient(8 * u, rgb(0x2a1850), 248 * u, rgb(0x6b2466)));
    fill(canvas, outlineOf(tile, 5 * u), palette::gold);

    // Each card is drawn at its size on this icon, then turned into place.
    const float scale = 1.55f * u;
    const Canvas spade2 = cardPicture(4, scale);
    const Canvas joker = cardPicture(52, scale);
    drawTransformed(canvas, spade2, 104 * u, 150 * u, -14, 1.0f);
    drawTransformed(canvas, joker, 152 * u, 146 * u, 10, 1.0f);

    const std::vector<Point> crown{{70 * u, 78 * u},  {62 * u, 30 * u},  {96 * u, 54 * u},
                                   {128 * u, 20 * u}, {160 * u, 54 * u}, {194 * u, 30 * u},
                                   {186 * u, 78 * u}};
    fill(canvas, grow(polygon(crown), 3 * u), darken(palette::gold, 0.45f));
    fill(canvas, polygon(crown),
         verticalGradient(20 * u, lighten(palette::gold, 0.35f), 78 * u, palette::gold));
    fill(canvas, circle(128 * u, 60 * u, 8 * u), rgb(0xe23056));
    if (size >= 64) sparkle(canvas, 214 * u, 40 * u, 26 * u, rgb(0xfff6d8));
    return canvas;
}

}  // namespace

std::vector<Picture> iconPictures() {
    std::vector<Picture> pictures;
    for (int size : {32, 48, 64, 128, 256})
        pictures.push_back({"icon/kirari" + std::to_string(size) + ".png", icon(size), {}});
    return pictures;
}

}  // namespace resgen
