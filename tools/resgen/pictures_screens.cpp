// The pictures of the side screens: pause background and frame-rate digits,
// title and instruction pages, configuration, music room, logo, pause menu.
#include <cmath>

#include "pictures.h"

namespace resgen {

namespace {

using namespace palette;

// Boxes are given as left, top, width and height in sheet pixels; screenPictures uses them to mark
// out the parts of a sheet.
Box cell(float x, float y, float w, float h) {
    return {x, y, w, h};
}

// A page heading on a ribbon.
void ribbonTitle(Canvas& canvas, const std::string& text, float cy, int size) {
    // The 80 extra pixels leave 40 at each end of the text, room for the sparkles, which are
    // centred 22 in from the ribbon's ends.
    int w = textWidth(text, size, true) + 80;
    // 320 is the middle of a 640-pixel picture, so the ribbon suits full-screen canvases. Height
    // follows the lettering: size 26 gives h = 46, and the corner radius h / 2 = 23 makes the ends
    // half circles.
    float x = 320 - w / 2.0f, h = size + 20.0f;
    Shape ribbon = roundRect(x, cy - h / 2, static_cast<float>(w), h, h / 2);
    // The shadow goes down first, 3 pixels lower, so that the ribbon painted next covers all but
    // its lower edge.
    shadow(canvas, offsetShape(ribbon, 0, 3), Colour{0, 0, 0, 0.5f}, 5);
    fill(canvas, ribbon,
         verticalGradient(cy - h / 2, lighten(violet, 0.2f), cy + h / 2, darken(violet, 0.3f)));
    fill(canvas, outlineOf(grow(ribbon, -3), 1.5f), withAlpha(goldPale, 0.9f));
    Mask probe = textMask(text, size, true);
    // Centring uses the height of the rendered text rather than the nominal size, and the result
    // is rounded so that the lettering starts on a whole pixel row.
    drawTextCentred(canvas, text, 320, std::round(cy - probe.height / 2.0f), headingStyle(size));
    sparkle(canvas, x + 22, cy, 9, goldPale);
    sparkle(canvas, x + w - 22, cy, 9, goldPale);
}

// The big title lettering: gold to white with a dark rim.
void titleLettering(Canvas& canvas, const std::string& text, float cx, float y, int size,
                    Colour top, Colour bottom) {
    // All layers come from this one mask, widened by different amounts and painted from back to
    // front: glow, dark rim, navy rim, white edge, coloured face. Changing the order would hide
    // the narrower layers under the wider ones.
    Mask mask = textMask(text, size, true);
    float x = std::round(cx - mask.width / 2.0f);
    Mask rim = dilate(mask, size / 9.0f);
    // A widened mask is drawn this much further up and left so that it stays centred on the
    // letters. For size 60, 60 / 9 = 6.67 gives a pad of 7; the glow moves another 6 for its blur.
    float pad = std::ceil(size / 9.0f);
    Mask glow = blur(rim, 6);
    drawMask(canvas, glow, x - pad - 6, y - pad - 6, withAlpha(pink, 0.55f));
    // The same rim painted 3 pixels lower gives the letters a thick lower edge; the navy rim then
    // covers the rest of it.
    drawMask(canvas, rim, x - pad, y - pad + 3, rgb(0x0B0F2A));
    drawMask(canvas, rim, x - pad, y - pad, outlineNavy);
    Mask inner = dilate(mask, size / 22.0f);
    // The white edge needs its own, smaller pad: for size 60, 60 / 22 = 2.73 gives 3.
    float innerPad = std::ceil(size / 22.0f);
    drawMask(canvas, inner, x - innerPad, y - innerPad, white);
    // The gradient is placed relative to y, so it moves with the text: at size 60 it runs from y +
    // 6 to y + 63.
    drawMask(canvas, mask, x, y, verticalGradient(y + size * 0.1f, top, y + size * 1.05f, bottom));
}

// Painted as sky, then a dark veil, then the faint suits, so that the veil dims the sky but not
// the suits.
Canvas pauseBackground() {
    Canvas back(640, 480);
    nightSky(back, 31, rgb(0x0C1030), rgb(0x222058));
    // A rectangle of the canvas's full size with corner radius 0 serves to tint a whole picture;
    // titlePicture uses the same trick for its rays.
    fill(back, roundRect(0, 0, 640, 480, 0), withAlpha(nightDeep, 0.35f));
    // Big faint suits drifting behind the menu.
    for (int i = 0; i < 4; ++i)
        fill(back,
             rotated(suitShape(i, 90.0f + 150 * i, 400.0f - 40 * (i % 2), 120), 90.0f + 150 * i,
                     400, -12.0f + 8 * i),
             withAlpha(white, 0.05f));
    return back;
}

// Two rows share the sheet: the digits in 20 x 28 cells from y 0, then FPS and the percent sign
// from y 32. screenPictures repeats these positions as cells, so both must change together.
Canvas frameRateDigits() {
    Canvas sheet(200, 60);
    TextStyle style;
    style.size = 24;
    style.bold = true;
    style.fill = white;
    style.outline = 2;
    style.outlineColour = outlineNavy;
    for (int d = 0; d < 10; ++d) {
        // Each digit is measured and centred by itself in its cell: digit 3 is centred on x 70 in
        // the cell from 60 to 80, and vertically within 28 pixels.
        Mask probe = textMask(std::to_string(d), 24, true);
        drawTextCentred(sheet, std::to_string(d), 20.0f * d + 10,
                        std::round((28 - probe.height) / 2.0f), style);
    }
    TextStyle label = style;
    // The label's cell is 45 wide. Fitting the letters to 41 leaves 2 pixels on either side for
    // the outline of 2.
    label.size = fittingSize("FPS", 17, 41, true);
    Mask probe = textMask("FPS", label.size, true);
    label.paint = verticalGradient(32, goldPale, 60, gold);
    drawTextCentred(sheet, "FPS", 22.5f, std::round(32 + (28 - probe.height) / 2.0f), label);
    // The percent sign, drawn rather than typed: the face's sign blurs at this size.
    Shape percent = unite(capsule({77, 37}, {65, 55}, 1.6f),
                          unite(outlineOf(circle(66.5f, 40.5f, 3.2f), 2.6f),
                                outlineOf(circle(75.5f, 51.5f, 3.2f), 2.6f)));
    // The sign has no text style to outline it, so a copy grown by 1.8 is painted underneath. Both
    // must stay inside the cell at x 60, y 32, which is 23 wide and 28 high.
    fill(sheet, grow(percent, 1.8f), outlineNavy);
    fill(sheet, percent, white);
    return sheet;
}

// Layers go from far to near: sky, rays, cards, characters, the dark lower edge, then lettering
// and sparkles. Each step relies on painting over the ones before it.
Canvas titlePicture() {
    Canvas title(640, 480);
    nightSky(title, 41, rgb(0x12154A), rgb(0x5A3C9A));
    // Light rays from behind the title.
    fill(title, roundRect(0, 0, 640, 480, 0), [](float x, float y) {
        // The angle is taken around (320, 120), the point from which the rays spread.
        float a = std::atan2(y - 120, x - 320);
        // The cosine makes 14 rays around the circle, scaled to 0 to 1. Cubing narrows them: a
        // halfway value of 0.5 falls to 0.125 while the peak stays 1. The factor 14 must stay
        // whole, or the pattern would not join up where atan2 jumps between pi and -pi.
        float ray = std::pow(0.5f + 0.5f * std::cos(a * 14), 3.0f);
        // Brightness falls evenly to nothing 420 pixels from the centre, and max keeps the alpha
        // from going negative beyond that. At 210 pixels, the middle of a ray has alpha 0.10 * 1 *
        // 0.5 = 0.05.
        float fade = std::max(0.0f, 1 - std::hypot(x - 320, y - 120) / 420);
        return withAlpha(goldPale, 0.10f * ray * fade);
    });
    // A fan of cards across the middle: the four aces and the jokers.
    const int fan[7] = {53, 4 * 0 + 3, 4 * 0 + 1, 4 * 0 + 0, 4 * 0 + 2, 12 * 4 + 1, 52};
    for (int i = 0; i < 7; ++i) {
        // The seven angles run from -30 to 30 degrees in steps of 10, so card 3 stands upright in
        // the middle.
        float angle = -30.0f + 10 * i;
        float rad = angle * 3.14159265f / 180;
        // A card's number is its rank counted from 0, times 4, plus its suit. The ace is rank 0,
        // so 0 to 3 are aces and 12 * 4 + 1 = 49 has rank 12; the jokers, 52 and 53, follow the 52
        // suited cards.
        Canvas card = cardPicture(fan[i], 1.3f);
        Canvas shade(card.width(), card.height());
        // The shadow is a separate translucent canvas of the card's size, so that it can be turned
        // by the same angle as the card.
        fill(shade, roundRect(0, 0, card.width(), card.height(), 8), Colour{0, 0, 0, 0.4f});
        // Card centres lie on a circle of radius 240 around (320, 540), below the picture. Card 3
        // lands at (320, 300) and card 0 at (200, 332).
        float cx = 320 + 240 * std::sin(rad), cy = 540 - 240 * std::cos(rad);
        // Shadow and card are drawn in pairs, so each shadow falls on the cards already laid down
        // and later cards overlap earlier ones.
        drawTransformed(title, shade, cx + 4, cy + 6, angle, 1);
        drawTransformed(title, card, cx, cy, angle, 1);
    }
    // The three opponents at the corners, as they sit at the table.
    Canvas characters = characterSheet();
    // The character sheet is cut into 164 x 200 pieces from its left column, one character for
    // each 200-pixel row.
    drawTransformed(title, characters.crop(0, 0, 164, 200), 82, 392, 0, 0.95f);
    drawTransformed(title, characters.crop(0, 200, 164, 200), 478, 396, 0, 0.85f);
    drawTransformed(title, characters.crop(0, 400, 164, 200), 574, 400, 0, 0.95f);
    // Painted after the characters so that they sink into the dark. It starts at alpha 0, which
    // leaves no visible edge at y 380.
    fill(title, roundRect(0, 380, 640, 100, 0),
         verticalGradient(380, withAlpha(nightDeep, 0), 480, withAlpha(nightDeep, 0.85f)));
    // The lettering ends above y 120, where the menu's panel begins.
    titleLettering(title, "きらりかーど", 320, 6, 60, goldPale, gold);
    titleLettering(title, "～大富豪～", 320, 70, 30, white, rgb(0xFFB3CF));
    Random random(43);
    for (int i = 0; i < 14; ++i)
        sparkle(title, random.range(40, 600), random.range(20, 200), random.range(6, 14),
                i % 2 ? goldPale : white);
    TextStyle small = bodyStyle(11);
    small.fill = withAlpha(goldPale, 0.9f);
    // At size 11 from y 107, this line ends at about 118, still above the menu panel's limit of
    // 120.
    drawTextCentred(title, "KIRARI CARD  -  DAIFUGO", 320, 107, small);
    return title;
}

// Three parts stand one below another: the prompt from y 0, the item panel from y 80 and the
// cursor from y 480. screenPictures cuts them apart at the same positions.
Canvas menuPicture() {
    Canvas sheet(480, 505);
    // The prompt.
    TextStyle prompt = headingStyle(26);
    prompt.paint = verticalGradient(6, white, 34, goldPale);
    // The prompt is measured so that it can be centred in its 40-pixel-high cell.
    Mask probe = textMask("Ｚキーを押してください", 26, true);
    drawTextCentred(sheet, "Ｚキーを押してください", 240, std::round((40 - probe.height) / 2.0f),
                    prompt);
    sparkle(sheet, 62, 20, 9, goldPale);
    sparkle(sheet, 418, 20, 9, goldPale);
    // The panel: six items, 43 pixels apart, matching the cursor's steps.
    const char* items[6] = {"ゲームを始める", "戦績を見る", "ボタン設定",
                            "音楽を聴く",     "設定",       "終了する"};
    const Colour dots[6] = {pink, gold, mint, sky, rgb(0xFF9F5A), rgb(0xB9A3FF)};
    for (int i = 0; i < 6; ++i) {
        // The item centres run from 104.5 to 319.5. With plates 34 high, 9 pixels stay free
        // between neighbours, and the last plate ends at 336.5, inside the panel cell that ends at
        // 343.
        float cy = 80 + 24.5f + 43 * i;
        Shape plate = roundRect(2, cy - 17, 214, 34, 17);
        fill(sheet, plate,
             horizontalGradient(0, withAlpha(indigo, 0.85f), 216, withAlpha(night, 0.6f)));
        fill(sheet, outlineOf(plate, 1.2f), withAlpha(goldPale, 0.55f));
        fill(sheet, circle(22, cy, 6), dots[i]);
        // A small light spot, up and left of the dot's centre, makes the dot look round.
        fill(sheet, circle(20.5f, cy - 1.5f, 2), withAlpha(white, 0.8f));
        TextStyle style = headingStyle(21);
        style.shadowOffset = 1;
        Mask itemProbe = textMask(items[i], 21, true);
        // Items are left-aligned at x 38, clear of the dot, which ends at x 28; vertically each is
        // centred by its own measured height.
        drawText(sheet, items[i], 38, std::round(cy - itemProbe.height / 2.0f), style);
    }
    // The cursor: a gold pointer.
    Shape pointer = polygon({{2, 3}, {20, 12.5f}, {2, 22}, {7, 12.5f}});
    // The pointer is laid out as if its cell began at (0, 0) and then moved down by 480. Its
    // fourth point, at x 7, notches the back edge.
    fill(sheet, grow(offsetShape(pointer, 0, 480), 1.3f), outlineNavy);
    // Gradient positions are sheet coordinates, so the pointer's own span of 3 to 22 becomes 483
    // to 502.
    fill(sheet, offsetShape(pointer, 0, 480), verticalGradient(483, goldPale, 502, goldDeep));
    return sheet;
}

// ---- Instruction pages

struct Page {
    // The canvas is created at full size before the constructor body paints on it. The page
    // functions then draw straight on it through a reference.
    Canvas canvas{640, 480};
    // Lays down what the instruction pages share, in order: sky, light panel, heading ribbon. The
    // seed and the heading are what differ between pages.
    explicit Page(std::uint32_t seed, const std::string& title) {
        nightSky(canvas, seed, rgb(0x141A4A), rgb(0x2F2C78));
        // The panel covers y 62 to 446. The ribbon, 46 high around y 34, ends at 57, and footer
        // writes below the panel at 453; page text should stay between the panel's edges.
        panel(canvas, 18, 62, 604, 384, 16,
              verticalGradient(62, withAlpha(rgb(0xFFFBF2), 0.97f), 446,
                               withAlpha(rgb(0xF3ECFF), 0.97f)),
              gold, 3);
        ribbonTitle(canvas, title, 34, 26);
    }
    // x and y give the upper left of the line. There is no wrapping or fitting here, so the caller
    // must choose a size at which the line fits.
    void text(const std::string& line, float x, float y, int size, Colour colour = ink,
              bool bold = false) {
        TextStyle style;
        style.size = size;
        style.bold = bold;
        style.fill = colour;
        drawText(canvas, line, x, y, style);
    }
    void heading(const std::string& line, float x, float y, Colour colour) {
        // A coloured bar 6 wide marks the heading, and the text starts 14 to the right of x, in a
        // darker shade of the same colour.
        fill(canvas, roundRect(x, y + 3, 6, 18, 3), colour);
        text(line, x + 14, y, 19, darken(colour, 0.35f), true);
    }
    void footer(const std::string& line) {
        // This line stands on the night sky rather than on the light panel, so it takes the body
        // style instead of the dark ink used by text.
        TextStyle style = bodyStyle(15);
        drawTextCentred(canvas, line, 320, 453, style);
    }
};

Canvas howToPage() {
    Page page(51, "遊び方");
    Canvas& c = page.canvas;
    page.heading("カードを選ぶ", 40, 78, pink);
    page.text("自分の手札（左下）をマウスで左クリックすると、", 60, 106, 16);
    page.text("そのカードが選ばれて赤くなります。もう一度で取り消し。", 60, 128, 16);
    // A small picture of the hand with one card chosen.
    for (int i = 0; i < 4; ++i) {
        // The numbers follow rank * 4 + suit as in titlePicture: two cards of rank index 9, then
        // 16 (rank index 4) and 46 (rank index 11).
        Canvas card = cardPicture(
            i == 0 ? 9 * 4 + 1 : (i == 1 ? 9 * 4 + 3 : (i == 2 ? 4 * 4 : 11 * 4 + 2)), 0.8f);
        // Cards overlap, 28 pixels apart. The chosen one sits 10 pixels higher and gets a red
        // tint, as the text above it describes.
        int x = 60 + 28 * i, y = i == 1 ? 154 : 164;
        drawCanvas(c, card, x, y);
        if (i == 1)
            fill(c, roundRect(x, y, card.width(), card.height(), 4),
                 withAlpha(rgb(0xFF4060), 0.25f));
    }
    fill(c, roundRect(220, 168, 34, 50, 17), verticalGradient(168, white, 218, rgb(0xD8DCEB)));
    fill(c, outlineOf(roundRect(220, 168, 34, 50, 17), 1.5f), ink);
    // Intersecting the mouse's outline with a 17 x 20 box colours the left button and keeps the
    // body's rounded corner.
    fill(c, intersect(roundRect(220, 168, 34, 50, 17), roundRect(220, 168, 17, 20, 0)), pink);
    fill(c, roundRect(236.5f, 168, 1.5f, 20, 0), ink);
    page.text("左クリック", 262, 184, 15, darken(pink, 0.3f), true);

    page.heading("出す・パス", 330, 150, sky);
    pillButton(c, 346, 182, 80, 25, "出す", rgb(0xFF6F91), true, 16);
    pillButton(c, 346, 212, 80, 25, "パス", rgb(0x33B5D8), true, 16);
    page.text("選んだカードを場に出す", 436, 186, 15);
    page.text("今回は出さずに見送る", 436, 216, 15);

    page.heading("メッセージ", 40, 254, mint);
    page.text("ルールの発動などのメッセージは、左クリックで次へ進みます。", 60, 282, 16);
    page.text("メッセージが出ている間は、ゲームは止まって待っています。", 60, 304, 16);

    page.heading("キーボード", 40, 336, violet);
    page.text("Escキー … 一時停止メニュー（いつでも開けます）", 60, 362, 15);
    page.text("メニューでは 方向キーで選び、Ｚで決定、Ｘでキャンセル。", 60, 381, 15);
    page.text("卓では 方向キーとＺでカードを選び、Enterで出す、Ｐでパス、", 60, 400, 15);
    page.text("Spaceを押している間は早送り、Tabで場の流れ。パッドは「ボタン設定」で。", 60, 419,
              15);
    page.footer("Ｚキーで次のページへ");
    // c refers to a member of the local page, so this return copies the canvas out before page is
    // destroyed.
    return c;
}

Canvas purposePage() {
    Page page(53, "ゲームの目的とローカルルール");
    Canvas& c = page.canvas;
    page.heading("目的", 36, 72, pink);
    page.text("場より強いカードを同じ枚数ずつ出し、手札を早くなくした人の勝ち。", 56, 98, 15);
    page.text("強さは ３＜４＜…＜Ｋ＜Ａ＜２＜ジョーカー。全員パスで場が流れます。", 56, 118, 15);
    page.text("上がった順に 大富豪・富豪・貧民・大貧民。次のゲームはカードを交換。", 56, 138, 15);
    page.heading("ローカルルール（発動するとボーナス点）", 36, 160, sky);
    const char* rules[17] = {"８切り：８で場を流す",
                             "４切り：８の倍の数の４で返す",
                             "10捨て：10の数だけ手札を捨てる",
                             "５飛び：５の数だけ順番を飛ばす",
                             "縛り：同じマークが続くと縛り",
                             "ナナシバ：７でマークを縛る",
                             "Ｑ解き：Ｑで縛りを解く",
                             "下出し：同じマークの一つ下",
                             "Ｊバック：流れるまで強さ逆転",
                             "９リバース：順番が逆回り",
                             "階段：同じマークの３枚以上の連番",
                             "エンペラー：違うマークの４連番",
                             "砂嵐：３の３枚はいつでも出せる",
                             "スペ３返し：♠３がジョーカーに勝つ",
                             "革命：４枚出しで強さが逆に",
                             "永久革命：５枚以上で永久に逆転",
                             "クーデター：９の３枚で強さが逆に"};
    // Nine rules go in the left column and eight in the right: rule 9 starts again at y 186 with x
    // 332. The ninth row begins at 186 + 27 * 8 = 402 and ends at 426, above the panel's edge at
    // 446.
    for (int i = 0; i < 17; ++i) {
        float x = i < 9 ? 40.0f : 332.0f, y = 186.0f + 27 * (i % 9);
        std::string line = rules[i];
        std::size_t colon = line.find("：");
        // The full-width colon takes three bytes in UTF-8, hence the + 3 to step over it. Every
        // entry in the table must contain one, because a failed find would make both pieces wrong.
        std::string name = line.substr(0, colon), rest = line.substr(colon + 3);
        fill(c, roundRect(x, y, 272, 24, 12), withAlpha(i % 2 ? sky : pink, 0.14f));
        int nameSize = 15;
        TextStyle nameStyle;
        nameStyle.size = nameSize;
        nameStyle.bold = true;
        nameStyle.fill = darken(violet, 0.2f);
        // drawText gives back the width it used, which decides where the explanation starts and
        // how much room it has.
        int nameWidth = drawText(c, name, x + 8, y + 4, nameStyle);
        // The explanation gets what is left of the 272-pixel plate. With a name 60 wide it starts
        // 74 pixels in and may take 186, ending 12 before the plate's right edge.
        int restSize = fittingSize(rest, 14, static_cast<int>(272 - 20 - nameWidth - 6));
        TextStyle restStyle;
        restStyle.size = restSize;
        restStyle.fill = ink;
        // Half of the size lost in fitting is added to y, so that smaller text stays level with
        // the name: size 12 moves down by 1.
        drawText(c, rest, x + 8 + nameWidth + 6, y + 5 + (14 - restSize) / 2.0f, restStyle);
    }
    page.footer("Ｚキーでゲーム開始");
    return c;
}

// ---- Configuration

Canvas configBackground() {
    Canvas back(640, 480);
    nightSky(back, 61, rgb(0x10284A), rgb(0x23508A));
    // This panel, y 104 to 254, is a dark ground for text; the pad drawn below is placed relative
    // to cx and cy, so it can be moved as a whole.
    panel(back, 48, 104, 544, 150, 14,
          verticalGradient(104, withAlpha(nightDeep, 0.8f), 254, withAlpha(night, 0.8f)), gold,
          2.5f);
    // A pad drawn below the text.
    float cx = 320, cy = 350;
    // Joining the bar and both grips into one shape gives a single shadow, gradient and outline,
    // with no seams where they overlap. The grips reach down to cy + 62, where the gradient ends.
    Shape body = unite(roundRect(cx - 110, cy - 40, 220, 80, 40),
                       unite(circle(cx - 90, cy + 20, 42), circle(cx + 90, cy + 20, 42)));
    shadow(back, offsetShape(body, 0, 4), Colour{0, 0, 0, 0.5f}, 6);
    fill(back, body, verticalGradient(cy - 40, rgb(0xE8ECF7), cy + 62, rgb(0xA9B1CC)));
    fill(back, outlineOf(body, 2), outlineNavy);
    // Both bars of the cross are centred on (cx - 82, cy), mirroring the button group centred on
    // (cx + 82, cy).
    Shape cross =
        unite(roundRect(cx - 106, cy - 8, 48, 16, 3), roundRect(cx - 90, cy - 24, 16, 48, 3));
    fill(back, cross, rgb(0x3A3F55));
    const Colour buttons[4] = {pink, mint, sky, gold};
    const Point at[4] = {{cx + 82, cy - 20}, {cx + 104, cy}, {cx + 60, cy}, {cx + 82, cy + 20}};
    for (int i = 0; i < 4; ++i) {
        // Each button's gradient is tied to its own centre, so all four are lit from above in the
        // same way.
        fill(back, circle(at[i].x, at[i].y, 10),
             verticalGradient(at[i].y - 10, lighten(buttons[i], 0.3f), at[i].y + 10, buttons[i]));
        fill(back, outlineOf(circle(at[i].x, at[i].y, 10), 1.5f), darken(buttons[i], 0.5f));
    }
    fill(back, roundRect(cx - 26, cy - 4, 18, 7, 3.5f), rgb(0x5A607A));
    fill(back, roundRect(cx + 8, cy - 4, 18, 7, 3.5f), rgb(0x5A607A));
    return back;
}

// The heading has a 232 x 45 cell at the top. Four lines follow, 23 high and 25 apart from y 50,
// which gives the sheet height: 50 + 3 * 25 + 23 = 148.
Canvas configText() {
    Canvas sheet(491, 148);
    Mask probe = textMask("ボタン設定", 30, true);
    TextStyle heading = headingStyle(30);
    heading.paint = verticalGradient(8, white, 38, goldPale);
    // 116 is the middle of the heading's 232-pixel cell, not of the whole sheet.
    drawTextCentred(sheet, "ボタン設定", 116, std::round((45 - probe.height) / 2.0f), heading);
    sparkle(sheet, 18, 22, 8, goldPale);
    sparkle(sheet, 214, 22, 8, goldPale);
    const char* lines[4] = {
        "決定ボタンにするボタンを押してください", "キャンセルボタンにするボタンを押してください",
        "Ｘキーを押すと、保存せずにタイトルへ戻ります", "※ 方向キー（十字キー）は選べません"};
    for (int k = 0; k < 4; ++k) {
        // The first two lines are bold. The same k < 2 must be used for fitting, drawing and
        // measuring, since bold text has a different width.
        TextStyle style = bodyStyle(fittingSize(lines[k], 19, 480, k < 2));
        style.bold = k < 2;
        // The gradient moves down with the line, 25 pixels a step, so both bold lines are shaded
        // alike.
        if (k < 2) style.paint = verticalGradient(50 + 25 * k, white, 73 + 25 * k, goldPale);
        if (k == 3) style.fill = rgb(0xFFD0DC);
        Mask lineProbe = textMask(lines[k], style.size, style.bold);
        drawText(sheet, lines[k], 4, std::round(50 + 25 * k + (23 - lineProbe.height) / 2.0f),
                 style);
    }
    return sheet;
}

// ---- Settings

Canvas settingsBackground() {
    Canvas back(640, 480);
    nightSky(back, 81, rgb(0x131A4C), rgb(0x35307E));
    // The ribbon ends at 33 + 23 = 56, one pixel above the rows' panel.
    ribbonTitle(back, "設定", 33, 26);
    // The rows' panel, with a faint line between rows (28 apart from y 62).
    panel(back, 30, 57, 580, 318, 14,
          verticalGradient(57, withAlpha(nightDeep, 0.85f), 375, withAlpha(night, 0.85f)), gold,
          2.5f);
    // Ten lines separate eleven rows. The rows cover y 62 to 370, inside the panel that ends at
    // 375, and no line is drawn above the first row or below the last.
    for (int i = 1; i < 11; ++i)
        fill(back, roundRect(60, 62.0f + 28 * i - 0.5f, 520, 1, 0.5f), withAlpha(goldPale, 0.14f));
    // The cards' baize, under the panel: the cards' upper parts show.
    panel(back, 71, 378, 498, 54, 12, verticalGradient(378, felt, 432, feltDark), goldDeep, 2);
    // The string measured here must be the same as the one drawn below, or the fitted size would
    // not suit it.
    TextStyle help = bodyStyle(
        fittingSize("↑↓ 項目を選ぶ　←→・クリック 変える　Ｘ・右クリック 保存して戻る", 15, 500));
    help.fill = goldPale;
    // Centred on 276 instead of 320: at its greatest width of 500 the text runs from 26 to 526,
    // leaving the right end of the line free.
    drawTextCentred(back, "↑↓ 項目を選ぶ　←→・クリック 変える　Ｘ・右クリック 保存して戻る", 276,
                    443, help);
    return back;
}

// A value's text, centred in its 220 x 30 cell at (x, y).
void valueText(Canvas& sheet, const std::string& text, float cx, float y, int size = 20) {
    // cx is the middle of the cell, not its left edge, while y is its top: the cells from x 210
    // are filled with cx 320. The gradient is tied to y, so values look alike in every row.
    TextStyle style = headingStyle(size);
    style.shadowOffset = 1;
    style.paint = verticalGradient(y + 5, white, y + 26, goldPale);
    Mask probe = textMask(text, size, true);
    drawTextCentred(sheet, text, cx, std::round(y + (30 - probe.height) / 2.0f), style);
}

// The four suits on a small white card, in the two-colour or the
// four-colour set (♦ blue, ♣ green).
void suitChip(Canvas& sheet, float x, float y, bool fourColours) {
    // The chip is 22 high and starts 4 below y, which centres it in a 30-pixel cell.
    fill(sheet, roundRect(x, y + 4, 76, 22, 5), cream);
    fill(sheet, outlineOf(roundRect(x, y + 4, 76, 22, 5), 1.2f), goldDeep);
    // ♠ ♥ ♦ ♣, as the cards show them.
    for (int suit = 0; suit < 4; ++suit) {
        // The suits are 18 apart, from 11 to 65 within the chip's 76 pixels, leaving 11 on both
        // sides.
        fill(sheet, suitShape(suit, x + 11 + 18 * suit, y + 15, 14),
             suitColour(suit, fourColours ? SuitColours::four : SuitColours::two));
    }
}

// The sheet is divided into columns: names from x 0, choices from 210, volumes from 440 and later
// additions from 670. Arrows, cursor, button and row plate fill the gaps in the first columns.
// Every position here is repeated in screenPictures.
Canvas settingsSheet() {
    Canvas sheet(890, 392);
    // The rows' names, one 200 x 30 cell each, 32 apart; the last three
    // below the arrows.
    const char* labels[10] = {"速さ",        "メッセージ", "自動パス", "ＢＧＭ 音量",
                              "効果音 音量", "カードの色", "画面",     "遊び方を毎回表示",
                              "FPS表示",     "まとめ表示"};
    const Colour dots[10] = {pink,          gold, mint, sky, rgb(0xFF9F5A),
                             rgb(0xB9A3FF), pink, mint, sky, gold};
    for (int k = 0; k < 10; ++k) {
        // Names 0 to 6 end at y 222, and names 7 to 9 start at 264. The gap holds the arrows,
        // cursor and button from y 230; the last name ends at 358, just above the plate's cell at
        // 360.
        float y = k < 7 ? 32.0f * k : 264.0f + 32 * (k - 7);
        fill(sheet, circle(8, y + 15, 5.5f), dots[k]);
        fill(sheet, circle(6.8f, y + 13.8f, 1.8f), withAlpha(white, 0.8f));
        TextStyle style = headingStyle(20);
        style.shadowOffset = 1;
        Mask probe = textMask(labels[k], 20, true);
        drawText(sheet, labels[k], 22, std::round(y + (30 - probe.height) / 2.0f), style);
    }
    // The choices, one 220 x 30 cell each from x 210, row after row.
    const char* choices[11] = {"ふつう ×1", "はやい ×2",  "とても速い ×4", "クリックで進む",
                               "自動",      "しない",     "する",          "",
                               "",          "ウィンドウ", "フルスクリーン"};
    // A choice's place in the table is also its row, and so its cell. The two empty entries keep
    // rows 7 and 8 for the card colour choices, which need a chip beside the text.
    for (int k = 0; k < 11; ++k) {
        float y = 32.0f * k;
        if (k == 7 || k == 8) {
            Mask probe = textMask("２色", 20, true);
            // Text, an 8-pixel gap and the chip are centred together on 320. If the text were 40
            // wide, the total would be 124, the text would start at 258 and the chip would cover
            // 306 to 382. Both rows use the measurement of the first text, so their chips line up.
            float total = probe.width + 8 + 76.0f;
            float x = std::round(320 - total / 2);
            valueText(sheet, k == 7 ? "２色" : "４色", x + probe.width / 2.0f, y);
            suitChip(sheet, x + probe.width + 8, y, k == 8);
        } else {
            valueText(sheet, choices[k], 320, y);
        }
    }
    // The volumes 0 to 10 from x 440: ten pips rising to the right, the lit
    // ones gold, and the number.
    for (int level = 0; level <= 10; ++level) {
        // The level is also the row number, so a volume's cell is found directly from its value.
        float y = 32.0f * level;
        for (int k = 0; k < 10; ++k) {
            // The pips stand on a common base at y + 24 and grow from 9 to 18 pixels high; the
            // last one ends at x 604.
            float h = 9.0f + k, x = 448.0f + 16 * k;
            Shape pip = roundRect(x, y + 24 - h, 12, h, 2.5f);
            // Exactly as many pips are lit as the level says: none at 0, all ten at 10.
            if (k < level) {
                fill(sheet, pip, verticalGradient(y + 24 - h, goldPale, y + 24, goldDeep));
                fill(sheet, outlineOf(pip, 1), darken(goldDeep, 0.4f));
            } else {
                fill(sheet, pip, withAlpha(white, 0.12f));
                fill(sheet, outlineOf(pip, 1), withAlpha(goldPale, 0.45f));
            }
        }
        // 632 lies midway between the last pip's end at 604 and the cell's end at 660.
        valueText(sheet, std::to_string(level), 632, y);
    }
    // The recap's two choices, in a column of their own from x 670, then
    // the opponents' strength: its two choices and its name.
    valueText(sheet, "いつも", 780, 0);
    valueText(sheet, "×1のときだけ", 780, 32);
    valueText(sheet, "いつもの", 780, 64);
    valueText(sheet, "本気", 780, 96);
    {
        // Built like the names in the first column but moved 670 to the right: the dot goes from 8
        // to 678 and the text from 22 to 692.
        const float y = 128;
        fill(sheet, circle(678, y + 15, 5.5f), rgb(0xFF6B6B));
        fill(sheet, circle(676.8f, y + 13.8f, 1.8f), withAlpha(white, 0.8f));
        TextStyle style = headingStyle(20);
        style.shadowOffset = 1;
        Mask probe = textMask("相手の強さ", 20, true);
        drawText(sheet, "相手の強さ", 692, std::round(y + (30 - probe.height) / 2.0f), style);
    }
    // The arrows ◀ ▶, the cursor and 戻る.
    Shape left = polygon({{19, 235}, {19, 255}, {5, 245}});
    // Each arrow has a 24 x 30 cell, from x 0 and x 30, with 5 pixels free at its sides for the
    // grown outline.
    Shape right = polygon({{35, 235}, {35, 255}, {49, 245}});
    for (const Shape& arrow : {left, right}) {
        fill(sheet, grow(arrow, 1.6f), outlineNavy);
        fill(sheet, arrow, verticalGradient(235, goldPale, 255, gold));
    }
    // The same pointer as in menuPicture, moved by (60, 230) into its cell.
    Shape pointer = polygon({{62, 233}, {80, 242.5f}, {62, 252}, {67, 242.5f}});
    fill(sheet, grow(pointer, 1.3f), outlineNavy);
    fill(sheet, pointer, verticalGradient(233, goldPale, 252, goldDeep));
    pillButton(sheet, 100, 230, 88, 30, "戻る", violet, true, 17);
    // The chosen row's plate.
    Shape plate = roundRect(1, 361, 558, 30, 15);
    // The plate is translucent and fades to the right, so what lies behind it stays visible. It
    // keeps a pixel free on each side of its 560 x 32 cell for the outline.
    fill(sheet, plate, horizontalGradient(0, withAlpha(gold, 0.42f), 560, withAlpha(gold, 0.06f)));
    fill(sheet, outlineOf(plate, 1.2f), withAlpha(goldPale, 0.85f));
    return sheet;
}

// ---- Music room

Canvas listenBackground() {
    Canvas back(640, 480);
    nightSky(back, 71, rgb(0x1A0F3F), rgb(0x4A2A7E));
    ribbonTitle(back, "ミュージックルーム", 56, 26);
    // A record turning behind the list.
    float cx = 320, cy = 242;
    fill(back, circle(cx, cy, 176),
         radialGradient(cx, cy, 176, withAlpha(rgb(0x2A2440), 0.75f),
                        withAlpha(rgb(0x0E0B1C), 0.8f)));
    // Grooves run from radius 60 in steps of 9 up to 168, outside the label of radius 46 and
    // inside the record's edge at 176.
    for (int r = 60; r < 176; r += 9)
        fill(back, outlineOf(circle(cx, cy, static_cast<float>(r)), 0.8f), withAlpha(white, 0.06f));
    fill(back, circle(cx, cy, 46), verticalGradient(cy - 46, pink, cy + 46, violet));
    fill(back, circle(cx, cy, 5), nightDeep);
    // The list's window is centred on the record at (320, 242). Its width of 272 leaves 8 pixels
    // on each side of the 256-pixel strips from listenStrips.
    fill(back, roundRect(184, 160, 272, 164, 12), withAlpha(nightDeep, 0.55f));
    fill(back, outlineOf(roundRect(184, 160, 272, 164, 12), 1.5f), withAlpha(goldPale, 0.6f));
    TextStyle hint = bodyStyle(15);
    drawTextCentred(back, "↑↓で選曲　Ｘキーで戻る", 320, 430, hint);
    // Notes floating at the sides.
    for (int i = 0; i < 6; ++i) {
        // Three notes go on each side; i % 3 sets the height in steps of 70, and each note stands
        // 22 further right than the one above it.
        float x = i < 3 ? 70.0f + 22 * i : 500.0f + 22 * (i - 3), y = 150.0f + 70 * (i % 3);
        fill(back, ellipse(x, y + 22, 8, 6), withAlpha(goldPale, 0.5f));
        fill(back, roundRect(x + 6, y - 6, 2.5f, 28, 1), withAlpha(goldPale, 0.5f));
        fill(back, polygon({{x + 8.5f, y - 6}, {x + 20, y + 2}, {x + 8.5f, y + 4}}),
             withAlpha(goldPale, 0.5f));
    }
    return back;
}

Canvas listenStrips(const std::vector<MusicTitle>& music) {
    int n = static_cast<int>(music.size());
    // Strips are 28 high with a gap of 2, and the last has no gap after it: five titles give 148.
    // There must be at least one title, as an empty list would give a height of -2.
    Canvas sheet(256, 30 * n - 2);
    const Colour tints[5] = {pink, sky, gold, mint, rgb(0xB9A3FF)};
    for (int i = 0; i < n; ++i) {
        float y = 30.0f * i;
        // The five tints repeat, so title 6 has the colour of title 1 again.
        Colour tint = tints[i % 5];
        // Half a pixel stays free on every side, so the smoothed edge stays within the 256 x 28
        // cell.
        Shape strip = roundRect(0.5f, y + 0.5f, 255, 27, 13.5f);
        fill(sheet, strip,
             horizontalGradient(0, withAlpha(darken(tint, 0.35f), 0.95f), 256,
                                withAlpha(night, 0.9f)));
        fill(sheet, outlineOf(grow(strip, -1), 1.2f), withAlpha(goldPale, 0.8f));
        fill(sheet, circle(16, y + 14, 9), tint);
        TextStyle number;
        number.size = 12;
        number.bold = true;
        number.fill = outlineNavy;
        Mask probe = textMask(std::to_string(i + 1), 12, true);
        // Titles are numbered from 1 for display, although their strips and cells count from 0.
        drawTextCentred(sheet, std::to_string(i + 1), 16, std::round(y + 14 - probe.height / 2.0f),
                        number);
        // Title lengths depend on the caller, so each is fitted by itself. From x 32, a width of
        // 220 ends at 252, just inside the strip.
        TextStyle style = bodyStyle(fittingSize(music[i].title, 17, 220));
        Mask titleProbe = textMask(music[i].title, style.size, false);
        drawText(sheet, music[i].title, 32, std::round(y + 14 - titleProbe.height / 2.0f), style);
    }
    return sheet;
}

// ---- Opening logo: mostly white shapes, because the logo is also shown as a
// black silhouette and tinted on red.

Canvas logoParts() {
    // Three rows of 64 pixels hold the first word, the suits and the second word; the finished
    // mark takes the 128 below them. Contents are centred on each row's middle: y 32, 96 and 160,
    // with the mark's ring at 256.
    Canvas sheet(512, 320);
    TextStyle big;
    big.size = 48;
    big.bold = true;
    big.fill = white;
    Mask probe = textMask("KIRARI", 48, true);
    drawTextCentred(sheet, "KIRARI", 256, std::round(32 - probe.height / 2.0f), big);
    for (int i = 0; i < 4; ++i) fill(sheet, suitShape(i, 160.0f + 64 * i, 96, 46), white);
    // The probe is measured again because the second word's rendered height may differ from the
    // first's.
    probe = textMask("WORKS", 48, true);
    drawTextCentred(sheet, "WORKS", 256, std::round(160 - probe.height / 2.0f), big);
    // The whole mark: a star in a ring beside the name.
    float cx = 92, cy = 256;
    fill(sheet, outlineOf(circle(cx, cy, 50), 6), white);
    fill(sheet, star(cx, cy, 40, 15, 4), white);
    fill(sheet, star(cx + 34, cy - 34, 12, 4, 4), white);
    TextStyle name = big;
    name.size = 50;
    drawText(sheet, "KIRARI", 162, 200, name);
    TextStyle works = big;
    works.size = 30;
    works.fill = rgb(0xE8E8F0);
    drawText(sheet, "WORKS  presents", 166, 262, works);
    return sheet;
}

// ---- Pause menu

Canvas pausePicture() {
    // The banner fills the top 57 rows; the items start at y 60, with the cursor to their right
    // from x 240.
    Canvas sheet(389, 273);
    Shape banner = roundRect(2, 2, 385, 53, 26);
    shadow(sheet, offsetShape(banner, 0, 2), Colour{0, 0, 0, 0.5f}, 2);
    fill(sheet, banner, verticalGradient(2, lighten(violet, 0.25f), 55, darken(violet, 0.35f)));
    fill(sheet, outlineOf(grow(banner, -3), 1.5f), goldPale);
    Mask probe = textMask("ＰＡＵＳＥ", 30, true);
    TextStyle heading = headingStyle(30);
    heading.paint = verticalGradient(10, white, 44, goldPale);
    // 194.5 is half of the sheet's width of 389.
    drawTextCentred(sheet, "ＰＡＵＳＥ", 194.5f, std::round(28 - probe.height / 2.0f), heading);
    sparkle(sheet, 40, 28, 10, goldPale);
    sparkle(sheet, 349, 28, 10, goldPale);
    // Four items, 46 pixels apart, matching the cursor's steps.
    const char* items[4] = {"ゲームに戻る", "タイトルへ戻る", "設定", "ゲームを終了する"};
    for (int i = 0; i < 4; ++i) {
        // Item centres run from 83.5 to 221.5. Plates 36 high leave 10 pixels between them, and
        // the last ends at 239.5, inside the panel cell that ends at 244.
        float cy = 60 + 23.5f + 46 * i;
        Shape plate = roundRect(1, cy - 18, 228, 36, 18);
        fill(sheet, plate,
             horizontalGradient(0, withAlpha(indigo, 0.92f), 230, withAlpha(night, 0.8f)));
        fill(sheet, outlineOf(plate, 1.3f), withAlpha(goldPale, 0.7f));
        // The longest items may need a smaller size: 196 leaves 16 pixels at each end of the
        // 228-pixel plate. The text is then measured at the size chosen here, not at 21.
        TextStyle style = headingStyle(fittingSize(items[i], 21, 196, true));
        style.shadowOffset = 1;
        Mask itemProbe = textMask(items[i], style.size, true);
        drawTextCentred(sheet, items[i], 115, std::round(cy - itemProbe.height / 2.0f), style);
    }
    // The cursor, beside the items: a sparkle.
    fill(sheet, star(255, 76.5f, 14, 5, 4), radialGradient(255, 76.5f, 14, white, gold));
    // The star's centre, (255, 76.5), is the middle of its 30 x 33 cell at (240, 60).
    fill(sheet, outlineOf(star(255, 76.5f, 14, 5, 4), 1.2f), darken(goldDeep, 0.3f));
    return sheet;
}

}  // namespace

// Each entry joins an output path, the painted canvas and the cells within it. Cells are told
// apart by their order, so inserting or moving one shifts the numbers of those after it.
std::vector<Picture> screenPictures(const std::vector<MusicTitle>& music) {
    std::vector<Picture> pictures;
    // Full-screen pictures are .jpg files with a single cell covering everything; the sheets are
    // .png files, because they need transparency, which JPEG lacks.
    pictures.push_back({"system/back.jpg", pauseBackground(), {cell(0, 0, 640, 480)}});
    Picture fps{"fps/fps.png", frameRateDigits(), {}};
    // Digit d gets cell d. FPS follows as cell 10 and the percent sign as cell 11.
    for (int d = 0; d < 10; ++d) fps.cells.push_back(cell(20.0f * d, 0, 20, 28));
    fps.cells.push_back(cell(0, 32, 45, 28));
    fps.cells.push_back(cell(60, 32, 23, 28));
    // Moving hands over the canvas and cells instead of copying them; fps must not be used after
    // this.
    pictures.push_back(std::move(fps));
    pictures.push_back({"title/title.jpg", titlePicture(), {cell(0, 0, 640, 480)}});
    pictures.push_back({"title/menu.png",
                        menuPicture(),
                        {cell(0, 0, 480, 40), cell(0, 80, 220, 263), cell(0, 480, 22, 25)}});
    pictures.push_back({"title/howto.jpg", howToPage(), {cell(0, 0, 640, 480)}});
    pictures.push_back({"title/purpose.jpg", purposePage(), {cell(0, 0, 640, 480)}});
    pictures.push_back({"config/back.jpg", configBackground(), {cell(0, 0, 640, 480)}});
    Picture config{"config/config.png", configText(), {cell(0, 0, 232, 45)}};
    // Cell 0 is the heading, so line k of configText becomes cell k + 1.
    for (int k = 0; k < 4; ++k) config.cells.push_back(cell(0, 50.0f + 25 * k, 491, 23));
    pictures.push_back(std::move(config));
    pictures.push_back({"config/settings.jpg", settingsBackground(), {cell(0, 0, 640, 480)}});
    // The first five cells are the left arrow, right arrow, cursor, back button and row plate,
    // numbers 0 to 4.
    Picture settings{"config/settings.png",
                     settingsSheet(),
                     {cell(0, 230, 24, 30), cell(30, 230, 24, 30), cell(60, 230, 22, 25),
                      cell(100, 230, 88, 30), cell(0, 360, 560, 32)}};
    // Names take cells 5 to 14. Two loops are needed because the last three stand below the
    // arrows, yet their numbers follow on without a gap.
    for (int k = 0; k < 7; ++k) settings.cells.push_back(cell(0, 32.0f * k, 200, 30));
    for (int k = 0; k < 3; ++k) settings.cells.push_back(cell(0, 264.0f + 32 * k, 200, 30));
    // Choices take cells 15 to 25 and the volumes 26 to 36, so volume 7 is cell 33.
    for (int k = 0; k < 11; ++k) settings.cells.push_back(cell(210, 32.0f * k, 220, 30));
    for (int k = 0; k < 11; ++k) settings.cells.push_back(cell(440, 32.0f * k, 220, 30));
    // The column from x 670 gives cells 37 to 40, and the name below it is cell 41. That one is
    // 200 wide like the other names, not 220.
    for (int k = 0; k < 4; ++k) settings.cells.push_back(cell(670, 32.0f * k, 220, 30));
    settings.cells.push_back(cell(670, 128, 200, 30));
    pictures.push_back(std::move(settings));
    pictures.push_back({"listen/back.jpg", listenBackground(), {cell(0, 0, 640, 480)}});
    // The cells follow the order of music, so title i has cell i; their step of 30 must match
    // listenStrips.
    Picture strips{"listen/listen.png", listenStrips(music), {}};
    for (std::size_t i = 0; i < music.size(); ++i)
        strips.cells.push_back(cell(0, 30.0f * i, 256, 28));
    pictures.push_back(std::move(strips));
    pictures.push_back({"circle/circle.png",
                        logoParts(),
                        {cell(0, 0, 512, 64), cell(0, 64, 512, 64), cell(0, 128, 512, 64),
                         cell(0, 192, 512, 128)}});
    // Cell 0 is the banner, 1 all four items together and 2 the cursor, which is kept apart so
    // that it can be placed beside any item.
    pictures.push_back({"pause/pause.png",
                        pausePicture(),
                        {cell(0, 0, 389, 57), cell(0, 60, 230, 184), cell(240, 60, 30, 33)}});
    return pictures;
}

}  // namespace resgen
