// The review sheet: every picture on a checkerboard (so transparency shows),
// its cells outlined, its path written above it.
#include <algorithm>
#include <cmath>

#include "pictures.h"

namespace resgen {

namespace {

// Builds one large sheet from the given pictures followed by mock game screens put together from
// those same pictures. The mocks look their pictures up by exact path, where an unknown path
// yields a single transparent pixel, then cut cells out of them and paint from back to front on
// 640 by 480 canvases. The sheet itself takes two passes: the first assigns each picture a place
// in a row, and the second, once the total height is known, draws caption, checkerboard, picture
// and cell outlines there.
const Canvas& find(const std::vector<Picture>& pictures, const std::string& path) {
    for (const Picture& picture : pictures)
        if (picture.path == path) return picture.canvas;
    // Static because the function returns a reference, which must stay valid after the call.
    static const Canvas none(1, 1);
    return none;
}

// Copies one cell, x, y, w and h being in the source and atX, atY on the screen. Half positions
// are rounded down, so 125.5 lands on 125.
void put(Canvas& screen, const Canvas& source, int x, int y, int w, int h, float atX, float atY,
         float opacity = 1) {
    drawCanvas(screen, source.crop(x, y, w, h), static_cast<int>(std::floor(atX)),
               static_cast<int>(std::floor(atY)), opacity);
}

// The table in the middle of a round, its faces cut from `card`.
Canvas tableScreen(const std::vector<Picture>& pictures, const Canvas& card) {
    auto cardAt = [&](Canvas& screen, int code, float x, float y) {
        // Codes run down the columns, four to each, in cells of 64 by 96 spaced 65 by 97 after a 1
        // pixel margin. Code 30 is column 7, row 2, so its face starts at (456, 195).
        put(screen, card, 65 * (code / 4) + 1, 97 * (code % 4) + 1, 64, 96, x, y);
    };
    Canvas screen(640, 480);
    drawCanvas(screen, find(pictures, "game/back.jpg"), 0, 0);
    drawCanvas(screen, find(pictures, "game/tback0.jpg"), 0, 240);
    // Tiles the lettering in steps of 400 by 200 from (-80, -320). Tiles that start at x = 720 or
    // y = 480 lie beyond the screen and add nothing.
    for (int i = -2; i <= 2; ++i)
        for (int j = 0; j <= 2; ++j)
            drawCanvas(screen, find(pictures, "game/backtext.png"), 400 * j - 80, 200 * i + 80);
    drawCanvas(screen, find(pictures, "game/table.png"), 215, 130);
    const Canvas& chara = find(pictures, "game/chara.png");
    // These offsets match the order of characterSheet: the first bust goes on the left, the two
    // mirrored ones on the right.
    put(screen, chara, 0, 0, 164, 200, 0, 0);
    put(screen, chara, 0, 200, 164, 200, 476, 0);
    put(screen, chara, 0, 400, 164, 200, 476, 280);
    TextStyle label;
    label.size = 32;
    drawText(screen, "ＹＯＵ", 5, 244, label);
    drawText(screen, "ゆらのえ", 5, 204, label);
    // Right-aligned to x = 634. The size given to textWidth must equal label.size or the edge
    // shifts.
    drawText(screen, "1250", 634 - textWidth("1250", 32), 204, label);
    drawText(screen, "カズネ", 634 - textWidth("カズネ", 32), 244, label);
    const int hand[13] = {8, 13, 18, 23, 26, 31, 33, 36, 41, 44, 47, 4, 52};
    int n = 13;
    // Rounds up to whole rows: 13 cards make three, with three cards in the last. The back row, at
    // y = 294, is drawn first so that the nearer ones at 330 and 366 overlap it.
    for (int row = (n + 4) / 5 - 1; row >= 0; --row)
        for (int col = 0; col < 5; ++col) {
            int k = row * 5 + col;
            if (k < n) cardAt(screen, hand[k], 16 + 32.0f * col, 366 - 36.0f * row);
        }
    put(screen, find(pictures, "game/ok.png"), 0, 0, 80, 25, 217, 410);
    put(screen, find(pictures, "game/ok.png"), 0, 75, 80, 25, 217, 439);
    // The card back is in the column after the 52 faces, at the cell code 54 would give.
    Canvas back = card.crop(65 * 13 + 1, 97 * 2 + 1, 64, 96);
    // Ten half-size backs for each opponent, drawn from the last to the first so that the first
    // lies on top.
    for (int seat = 1; seat <= 3; ++seat)
        for (int k = 9; k >= 0; --k) {
            int col = k % 5, row = k / 5;
            // Seat 1 fans out rightwards from the left, seats 2 and 3 leftwards from the right.
            // Steps of 16 show half of each 32 pixel card.
            float cx = seat == 1 ? 196 + 16.0f * col : 444 - 16.0f * col;
            float cy = seat == 3 ? 438 - 24.0f * row : 42 + 24.0f * row;
            drawTransformed(screen, back, cx, cy, 0, 0.5f);
        }
    // The positions are written as a centre minus half a card, so this one is centred on (262,
    // 230).
    cardAt(screen, 30, 262 - 32, 230 - 48);
    cardAt(screen, 31, 310 - 32, 250 - 48);
    const Canvas& icons = find(pictures, "game/effect.png");
    put(screen, icons, 35 * 1, 0, 35, 23, 226.5f, 141);
    put(screen, icons, 35 * 5, 0, 35, 23, 264.5f, 141);
    put(screen, icons, 35 * 0, 0, 35, 23, 302.5f, 141);
    const Canvas& window = find(pictures, "game/magicwnd.png");
    Canvas bubble = window.crop(650, 0, 173, 81);
    drawCanvas(screen, bubble, 140, 24);
    // The second bubble is the same cell mirrored.
    drawCanvas(screen, bubble.mirrored(), 324, 24);
    TextStyle speech;
    speech.size = 18;
    speech.fill = rgb(0x422D2A);
    drawText(screen, "お手柔らかに", 160, 36, speech);
    drawText(screen, "お願いしますね", 160, 56, speech);
    drawText(screen, "さて、", 333, 36, speech);
    drawText(screen, "本気でいくぞ", 333, 56, speech);
    return screen;
}

// The screens as the game composes them, to judge the pictures together.
std::vector<Picture> mockScreens(const std::vector<Picture>& pictures) {
    std::vector<Picture> mocks;
    {
        Canvas screen = tableScreen(pictures, find(pictures, "game/card.png"));
        mocks.push_back({"mock: game table", screen, {}});
        mocks.push_back({"mock: game table, four-colour suits",
                         tableScreen(pictures, find(pictures, "game/card4.png")),
                         {}});
        // A copy of the finished table, so the rule window lies over it while the plain table is
        // kept as its own mock.
        Canvas message = screen;
        const Canvas& window = find(pictures, "game/magicwnd.png");
        put(message, window, 0, 0, 640, 190, 0, 290);
        // The cell in column 4, row 2 of a grid of 196 by 180.
        put(message, find(pictures, "game/magic.png"), 196 * 4, 180 * 2, 196, 180, 5, 295);
        TextStyle title;
        title.size = 48;
        drawText(message, "革命(+1000)", 228, 306, title);
        TextStyle line;
        line.size = 24;
        drawText(message, "条件：同じ数字のカードを", 228, 368, line);
        drawText(message, "　　　４枚出す。", 228, 391, line);
        drawText(message, "効果：ゲーム終了まで", 228, 414, line);
        drawText(message, "　　　カードの強さが逆になる。", 228, 437, line);
        mocks.push_back({"mock: rule window", message, {}});
    }
    {
        Canvas screen(640, 480);
        drawCanvas(screen, find(pictures, "title/title.jpg"), 0, 0);
        // Centred on the screen, with 175 pixels left at the sides and 128 above and below, and
        // about 59% opaque.
        fill(screen, roundRect(175, 128, 290, 224, 0), Colour{0, 0, 0, 150 / 255.0f});
        const Canvas& menu = find(pictures, "title/menu.png");
        put(screen, menu, 0, 80, 220, 220, 245, 130);
        put(screen, menu, 0, 480, 22, 25, 215, 142 + 43 * 2);
        put(screen, menu, 0, 0, 480, 40, 80, 400);
        mocks.push_back({"mock: title menu", screen, {}});
    }
    {
        Canvas screen(640, 480);
        drawCanvas(screen, find(pictures, "system/back.jpg"), 0, 0);
        const Canvas& pause = find(pictures, "pause/pause.png");
        // Centred: (640 - 389) / 2 = 125.5.
        put(screen, pause, 0, 0, 389, 57, 125.5f, 90);
        put(screen, pause, 0, 60, 230, 160, 278, 245);
        put(screen, pause, 0, 240, 30, 33, 232, 249 + 58);
        const Canvas& fps = find(pictures, "fps/fps.png");
        put(screen, fps, 0, 32, 45, 28, 520, 6, 200 / 255.0f);
        // The glyphs are 20 pixels wide but set 15 apart, so their cells overlap.
        put(screen, fps, 0, 0, 20, 28, 563, 6, 200 / 255.0f);
        put(screen, fps, 180, 0, 20, 28, 578, 6, 200 / 255.0f);
        put(screen, fps, 140, 0, 20, 28, 593, 6, 200 / 255.0f);
        put(screen, fps, 60, 32, 23, 28, 608, 7, 200 / 255.0f);
        mocks.push_back({"mock: pause", screen, {}});
    }
    {
        Canvas screen(640, 480);
        drawCanvas(screen, find(pictures, "config/back.jpg"), 0, 0);
        const Canvas& config = find(pictures, "config/config.png");
        put(screen, config, 0, 0, 232, 45, 204, 40);
        put(screen, config, 0, 50, 491, 23, 74.5f, 128);
        put(screen, config, 0, 100, 491, 23, 74.5f, 156);
        put(screen, config, 0, 125, 491, 23, 74.5f, 214);
        mocks.push_back({"mock: configuration", screen, {}});
    }
    {
        Canvas screen(640, 480);
        drawCanvas(screen, find(pictures, "listen/back.jpg"), 0, 0);
        const Canvas& strips = find(pictures, "listen/listen.png");
        // Strips are 28 high and repeat every 30, with no gap after the last. Adding those 2
        // pixels makes the division exact: a height of 88 gives 3.
        int n = (strips.height() + 2) / 30;
        for (int k = -2; k <= 2; ++k) {
            // The remainder of a negative number is negative in C++, so n is added before the
            // second one. With five strips, k = -2 gives -1 and then 4, the last.
            int entry = ((1 + k) % n + n) % n;
            // The middle strip is opaque and its neighbours fade with distance, to two thirds and
            // then one third.
            put(screen, strips, 0, 30 * entry, 256, 28, 192, 228 + 30.0f * k,
                (255 - 85 * std::abs(k)) / 255.0f);
        }
        mocks.push_back({"mock: music room", screen, {}});
    }
    {
        Canvas screen(640, 480);
        drawCanvas(screen, find(pictures, "game/scoreback.jpg"), 0, 0);
        TextStyle big;
        big.size = 48;
        drawTextCentred(screen, "- 3回戦目 -", 320, 20, big);
        TextStyle text;
        text.size = 24;
        drawTextCentred(screen, "(現在、2連勝)", 320, 70, text);
        const char* names[4] = {"ＹＯＵ(★)", "ゆらのえ", "セタ", "カズネ"};
        // In the order of the names: lower left, upper left, upper right, lower right.
        const Point at[4] = {{50, 350}, {50, 110}, {370, 110}, {370, 350}};
        for (int s = 0; s < 4; ++s) {
            drawText(screen, names[s], at[s].x, at[s].y, text);
            drawText(screen, "：2450 (+1150)", at[s].x, at[s].y + 25, text);
            drawText(screen, "[大富豪]", at[s].x, at[s].y + 50, text);
        }
        mocks.push_back({"mock: standings", screen, {}});
    }
    return mocks;
}

}  // namespace

Canvas contactSheet(const std::vector<Picture>& originals) {
    // A copy, so the mocks can be appended while mockScreens reads the caller's list.
    std::vector<Picture> pictures = originals;
    for (Picture& mock : mockScreens(originals)) pictures.push_back(std::move(mock));
    constexpr int sheetWidth = 2000, gap = 16, caption = 22;
    // Lay the pictures out in rows, left to right.
    struct Place {
        int x, y;
    };
    std::vector<Place> places;
    int x = gap, y = gap, rowHeight = 0;
    for (const Picture& picture : pictures) {
        int w = picture.canvas.width(), h = picture.canvas.height() + caption;
        // Three pictures 640 wide fit, at x = 16, 672 and 1328; a fourth at 1984 wraps. The second
        // test keeps an overwide picture that already starts a row from opening another and
        // leaving an empty gap.
        if (x + w + gap > sheetWidth && x > gap) {
            x = gap;
            y += rowHeight + gap;
            rowHeight = 0;
        }
        places.push_back({x, y});
        x += w + gap;
        rowHeight = std::max(rowHeight, h);
    }
    // Created after the layout because the height depends on where the last row ended.
    Canvas sheet(sheetWidth, y + rowHeight + gap, rgb(0x303030));
    TextStyle label;
    label.size = 16;
    label.fill = rgb(0xFFFFFF);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const Picture& picture = pictures[i];
        int px = places[i].x, py = places[i].y + caption;
        drawText(sheet, picture.path, static_cast<float>(px), static_cast<float>(places[i].y),
                 label);
        // Overwrites the sheet in 8 pixel squares counted from the picture's corner, so it must
        // come before the picture is composited.
        for (int j = 0; j < picture.canvas.height(); ++j)
            for (int k = 0; k < picture.canvas.width(); ++k)
                sheet.at(px + k, py + j) = ((k / 8 + j / 8) % 2) ? rgb(0x9A9A9A) : rgb(0x7A7A7A);
        drawCanvas(sheet, picture.canvas, px, py);
        // Drawn last so the picture cannot hide the lines. The mocks carry no cells and get none.
        for (const Box& cell : picture.cells)
            fill(sheet,
                 outlineOf(roundRect(px + cell.x0 - 0.5f, py + cell.y0 - 0.5f, cell.x1 + 1,
                                     cell.y1 + 1, 0),
                           1),
                 Colour{1, 0.1f, 0.1f, 0.8f});
    }
    return sheet;
}

}  // namespace resgen
