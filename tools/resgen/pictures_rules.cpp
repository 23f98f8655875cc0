// The rules screen's pages: a contents page, the card order and how a play
// is made, the titles and points, the exchange, and one page for each of
// the seventeen local rules with an example drawn with the game's cards.
// Every page has the same footer of buttons, which the game's screen finds
// at the same places (screens/rules_screen.cpp).
#include <cmath>
#include <cstdio>

#include "pictures.h"

namespace resgen {

namespace {

using namespace palette;

// Card codes: a rank 1 (A) to 13 (K) in a suit 0 ♠, 1 ♥, 2 ♦, 3 ♣.
constexpr int card(int rank, int suit) {
    // The 8 of hearts is card(8, 1) = 7 * 4 + 1 = 29. Ranks 1 to 13 and suits 0 to 3 give 0 to 51
    // without gaps; nothing checks the range, and a suit of 4 would turn into the next rank's
    // spade.
    return (rank - 1) * 4 + suit;
}
constexpr int joker = 52;
// The contents page, three general pages and seventeen rules, numbered 0 to 20. It has to agree
// with what rulesPictures makes, and contentsPage reads pageCount - 1 names, so raising it without
// adding a page would read past the end of its list.
constexpr int pageCount = 21;

const Colour sections[4] = {pink, sky, mint, rgb(0xB9A3FF)};

// The page's heading on a ribbon, as wide as its text.
void ribbon(Canvas& canvas, const std::string& text, float cy, int size) {
    // The 80 extra pixels leave 40 at each end for the sparkles, which sit 20 in. At size 24 and
    // cy 28 the band is 42 high, from y 7 to 49, and so stays above the panel at 56.
    const int w = textWidth(text, size, true) + 80;
    const float x = 320 - w / 2.0f, h = size + 18.0f;
    Shape band = roundRect(x, cy - h / 2, static_cast<float>(w), h, h / 2);
    shadow(canvas, offsetShape(band, 0, 3), Colour{0, 0, 0, 0.5f}, 5);
    fill(canvas, band,
         verticalGradient(cy - h / 2, lighten(violet, 0.2f), cy + h / 2, darken(violet, 0.3f)));
    fill(canvas, outlineOf(grow(band, -3), 1.5f), withAlpha(goldPale, 0.9f));
    Mask probe = textMask(text, size, true);
    drawTextCentred(canvas, text, 320, std::round(cy - probe.height / 2.0f), headingStyle(size));
    sparkle(canvas, x + 20, cy, 8, goldPale);
    sparkle(canvas, x + w - 20, cy, 8, goldPale);
}

// The frame shared by the pages. Constructing it paints sky, panel, ribbon and footer, and the
// page then draws its content on top through the helpers. These take plain page coordinates, and
// those that place running content return where it ended.
struct Sheet {
    Canvas canvas{640, 480};

    // The number goes only to the footer, where 0 means the contents page. Each page passes a
    // different seed, so the skies are not all alike.
    Sheet(std::uint32_t seed, const std::string& title, int number) {
        nightSky(canvas, seed, rgb(0x141A4A), rgb(0x2F2C78));
        panel(canvas, 18, 56, 604, 378, 16,
              verticalGradient(56, withAlpha(rgb(0xFFFBF2), 0.97f), 434,
                               withAlpha(rgb(0xF3ECFF), 0.97f)),
              gold, 3);
        ribbon(canvas, title, 28, 24);
        footer(number);
    }

    // The buttons every page shares: 前へ, 目次, the page's number, 次へ, 戻る.
    void footer(int number) {
        pillButton(canvas, 20, 444, 96, 28, "◀ 前へ", sky, true, 15);
        // On the contents page itself the flag is false, which gives this button its other look,
        // since it would lead nowhere new.
        pillButton(canvas, 126, 444, 76, 28, "目次", mint, number != 0, 15);
        char count[16];
        // The total is pageCount - 1 because the contents page is not counted: the last page reads
        // 20 / 20.
        std::snprintf(count, sizeof count, "%d / %d", number, pageCount - 1);
        TextStyle style = bodyStyle(16);
        style.bold = true;
        drawTextCentred(canvas, number == 0 ? "目次" : count, 320, 448, style);
        pillButton(canvas, 438, 444, 96, 28, "次へ ▶", sky, true, 15);
        pillButton(canvas, 544, 444, 80, 28, "戻る", violet, true, 15);
    }

    // Draws one line, using a smaller size when it would be wider than maxWidth. The default of
    // 560 suits text that starts at x 56: it ends by 616, inside the panel's edge at 622.
    int text(const std::string& line, float x, float y, int size, Colour colour = ink,
             bool bold = false, int maxWidth = 560) {
        TextStyle style;
        style.size = fittingSize(line, size, maxWidth, bold);
        style.bold = bold;
        style.fill = colour;
        return drawText(canvas, line, x, y, style);
    }
    void heading(const std::string& line, float x, float y, Colour colour) {
        fill(canvas, roundRect(x, y + 2, 6, 17, 3), colour);
        text(line, x + 14, y, 17, darken(colour, 0.4f), true);
    }
    // Lines of a section, 21 pixels apart; the y below the last.
    float lines(const std::vector<std::string>& body, float x, float y, int size = 15) {
        // Each line is fitted by itself, so a long one may come out smaller than its neighbours
        // while the spacing stays the same. Two lines from y 114 return 156.
        for (const auto& line : body) {
            text(line, x, y, size);
            y += 21;
        }
        return y;
    }
    // The hint has a fixed place at y 414, between the example strip, which ends at 408, and the
    // panel's edge at 434. Page content must stop above it.
    void keys(const std::string& line) {
        TextStyle style;
        style.size = fittingSize(line, 13, 560);
        style.fill = withAlpha(darken(violet, 0.3f), 0.85f);
        drawTextCentred(canvas, line, 320, 414, style);
    }
    // Cards side by side from (x, y), `step` apart; the x after the last.
    float cards(const std::vector<int>& codes, float x, float y, float scale, float step) {
        // Starts at x so that an empty list returns the point it was given.
        float right = x;
        for (std::size_t i = 0; i < codes.size(); ++i) {
            drawCard(canvas, x + step * static_cast<float>(i), y, codes[i], scale);
            // The right edge of the last card, not the next free step. Two cards from 52, 36 apart
            // at scale 0.72, end at 88 + 46.08 = 134.08. With a step smaller than the card's
            // width, later cards overlap earlier ones.
            right = x + step * static_cast<float>(i) + 64 * scale;
        }
        return right;
    }
};

// A felt strip with the cards on the field, an arrow and the cards played;
// a cross over the played cards when the game refuses them.
struct Example {
    // Empty when the play opens the field; drawExample then leaves out the field's label and the
    // arrow.
    std::vector<int> field;
    std::vector<int> played;
    std::string caption;
    bool refused = false;
    std::string playedLabel = "出す";
};

// Works from left to right with x as a cursor: label, cards on the field, arrow, cards played,
// caption. What comes later moves along with the number of cards before it.
void drawExample(Sheet& sheet, const Example& example, float top) {
    Canvas& c = sheet.canvas;
    // The bottom is fixed, so a lower top makes a flatter strip. The cards end about 93 below the
    // top, which means a top beyond about 314 would push them over the felt's edge.
    const float bottom = 408;
    panel(c, 34, top, 572, bottom - top, 10, verticalGradient(top, felt, bottom, feltDark),
          goldDeep, 2);
    constexpr float scale = 0.72f, step = 36;
    const float cardY = top + 24;
    TextStyle label = bodyStyle(13);
    label.bold = true;
    label.fill = goldPale;
    float x = 52;
    drawText(c, "例", x, top + 6, label);
    x += 26;
    if (!example.field.empty()) {
        drawText(c, "場", x, top + 6, label);
        x = sheet.cards(example.field, x, cardY, scale, step) + 14;
        // The arrow is 32 wide, and its point is at cardY + 35, half the height of a card at this
        // scale. The cursor then moves on by 46, which leaves a gap of 14.
        Shape arrow = polygon({{x, cardY + 26},
                               {x + 18, cardY + 26},
                               {x + 18, cardY + 18},
                               {x + 32, cardY + 35},
                               {x + 18, cardY + 52},
                               {x + 18, cardY + 44},
                               {x, cardY + 44}});
        fill(c, arrow, goldPale);
        x += 46;
    }
    drawText(c, example.playedLabel, x, top + 6, label);
    // Remembered before x moves past the played cards, because the cross is centred between the
    // two. Four cards from 78 end at 232.08, so its centre is at about 155.
    const float from = x;
    x = sheet.cards(example.played, x, cardY, scale, step);
    if (example.refused) {
        const float cy = cardY + 35, cx = (from + x) / 2;
        Shape cross = unite(capsule({cx - 26, cy - 26}, {cx + 26, cy + 26}, 5),
                            capsule({cx - 26, cy + 26}, {cx + 26, cy - 26}, 5));
        fill(c, grow(cross, 2), white);
        fill(c, cross, cardRed);
    }
    // The caption beside the cards, broken by hand where it has a "\n".
    const float captionX = x + 18;
    float y = cardY + 8;
    std::string rest = example.caption;
    // Each round draws the text up to the next break and keeps what follows it. An empty caption
    // draws nothing, and a break at the very end adds no blank line.
    while (!rest.empty()) {
        const std::size_t cut = rest.find('\n');
        const std::string line = rest.substr(0, cut);
        // The room left depends on how far the cards reached: from the caption's start to 596,
        // which is 10 short of the strip's right edge. Each line is fitted to it separately.
        TextStyle style = bodyStyle(fittingSize(line, 15, static_cast<int>(596 - captionX)));
        drawText(c, line, captionX, y, style);
        y += 21;
        // The test for npos is needed for the loop to end: npos + 1 wraps round to 0, and substr
        // would hand back the same text again and again.
        rest = cut == std::string::npos ? "" : rest.substr(cut + 1);
    }
}

// The table below fills this by position, so a new or moved field means changing each entry with
// it.
struct LocalRulePage {
    std::string name;
    int bonus = 0;
    // Each string is one drawn line, with no automatic wrapping. An empty note makes rulePage
    // leave out that section, heading included.
    std::vector<std::string> condition, effect, note;
    Example example;
};

// The seventeen rules in their numbers' order, as the game fires them.
std::vector<LocalRulePage> localRulePages() {
    // A rule's index here is its number: it selects the page, index + 4, and must match the cell
    // order of rulePictures. The last braces of an entry are field, played cards and caption; only
    // the refused example goes on to set the flag.
    return {
        {"８切り",
         50,
         {"８を含むカードを出す（１枚でも、組でも、階段の中の８でも）。"},
         {"ほかの人は出せず、パスするしかありません。",
          "順番が出した人に戻ると場が流れ、その人がまた好きなカードから出します。"},
         {"８切りの最中でも、３の３枚（砂嵐）と、８の２倍の枚数の４（４切り）は出せます。"},
         {{card(6, 0)}, {card(8, 1)}, "８で場を切って、\nもう一度自分から出せる"}},
        {"４切り",
         300,
         {"８が出た場に、その２倍の枚数の４を出す（８が１枚なら４を２枚）。",
          "ジョーカーも４として数えます。"},
         {"８切りを打ち消して、今度は４を出した人以外が強制パスになります。",
          "場が流れると、４を出した人が親になります。"},
         {"４を４枚出したときは、革命も起きます。"},
         {{card(8, 2)}, {card(4, 0), card(4, 1)}, "８の１枚に４の２枚で\n８切りを返す"}},
        {"10捨て",
         50,
         {"10を含むカードを出す。"},
         {"出した10の枚数だけ、手札から好きなカードを選んで捨てます。",
          "枚数ぴったり選んで「出す」を押します。捨てたカードはこのゲームでは使いません。"},
         {"残った手札より多くは捨てません。最後の手札で10を出したときは捨てません。"},
         {{card(9, 3)}, {card(10, 1)}, "10を１枚出したので、\nいらないカードを１枚捨てる"}},
        {"５飛び",
         50,
         {"５を含むカードを出す。"},
         {"出した５の枚数だけ、次の人から順番が飛ばされます（５が２枚なら２人）。",
          "飛ばされる人は、砂嵐と４切りのほかは出せず、パスになります。"},
         {},
         {{card(4, 2)}, {card(5, 0)}, "次の１人の番が飛ばされる"}},
        {"縛り",
         100,
         {"場の２回目に出した組のマークが、１回目の組のマークと同じ。",
          "ジョーカーはどのマークの代わりにもなります。"},
         {"場が流れるまで、場と同じマークの組しか出せません。"},
         {"Ｑの組を出すと縛りが解けます（Ｑ解き）。階段は縛りを受けません。",
          "Ｑの組やジョーカーだけの組では縛りになりません。"},
         {{card(5, 1)}, {card(9, 1)}, "ハートにハートを重ねて縛り。\n次からはハートしか出せない"}},
        {"ナナシバ",
         50,
         {"縛りのない場に７の組を出す（場が空のときに出してもよい）。"},
         {"場が流れるまで、出した７と同じマークの組しか出せません。"},
         {"縛りと同じく、Ｑの組で解けます。階段は縛りを受けません。"},
         {{card(6, 3)}, {card(7, 3)}, "７でクラブ縛り。\n次からはクラブしか出せない"}},
        {"Ｑ解き",
         150,
         {"縛り（ナナシバも）の場にＱの組を出す。"},
         {"縛りが解けます。Ｑはマークが違っていても出せます。"},
         {"場より強くなければならないのは、いつもと同じです。"},
         {{card(10, 1)}, {card(12, 0)}, "ハート縛りの場に\nスペードのＱで縛りが解ける"}},
        {"下出し",
         100,
         {"場と同じマークで、強さがひとつ下の組を出す。", "場がジョーカーだけのときはできません。"},
         {"場より弱くても出せます。"},
         {"革命などで強さが逆のときは、強さの順でひとつ下（数字ではひとつ上）です。"},
         {{card(13, 3)}, {card(12, 3)}, "クラブのＫにクラブのＱ。\nひとつ弱くても出せる"}},
        {"Ｊバック",
         50,
         {"Ｊを含むカードを出す。"},
         {"場が流れるまで、カードの強さが逆になります（３が最強、２が最弱）。",
          "ジョーカーはそのまま最強です。"},
         {"革命中に出すと、場が流れるまで元の強さに戻ります。"},
         {{card(9, 0)}, {card(11, 2)}, "次からは 10, 9, … 3 の\nＪより「強い」数字だけ"}},
        {"９リバース",
         50,
         {"９を含むカードを出す。"},
         {"場が流れるまで、順番が逆回りになります。"},
         {"同じ場でもう一度９が出ると、元の向きに戻ります。"},
         {{card(7, 2)}, {card(9, 1)}, "順番が逆回りになり、\n前の人の番になる"}},
        {"階段",
         150,
         {"同じマークで強さが続くカードを３枚以上出す。", "ジョーカーで間を埋めることもできます。"},
         {"場が流れるまで、同じ枚数で、より強い階段しか出せません。"},
         {"マークは場の階段と違っていても構いません。",
          "階段の中の８・５・９・10・Ｊは、それぞれのルールも起こします。"},
         {{card(4, 1), card(5, 1), card(6, 1)},
          {card(12, 0), card(13, 0), card(1, 0)},
          "４５６に、より強い\nＱＫＡを出す"}},
        {"エンペラー",
         300,
         {"違うマークで強さが続くカードを４枚出す、というルールです。"},
         {"このゲームでは発動しません。違うマークの連番は「出せない組み合わせ」",
          "として断られ、ボーナスもありません。ルールの一覧に名前だけが載っています。"},
         {"同じマークで続くカードなら、階段として出せます。"},
         {{},
          {card(5, 0), card(6, 1), card(7, 2), card(8, 3)},
          "マークの違う連番は\n出せない",
          true}},
        {"砂嵐",
         200,
         {"場にカードがあるときに、３を３枚出す（ジョーカーも３として数えます）。"},
         {"場の形・枚数・強さに関係なく、いつでも出せます。",
          "８切り・４切り・５飛びの最中でも出せます。"},
         {"場が空のときに出すと、ふつうの３の組です。"},
         {{card(2, 0), card(2, 2)}, {card(3, 0), card(3, 1), card(3, 2)}, "２の組にも\n３の３枚"}},
        {"スペ３返し",
         300,
         {"ジョーカーが１枚だけ出ているときに、スペードの３を１枚出す。"},
         {"最強のジョーカーに勝てます。"},
         {},
         {{joker}, {card(3, 0)}, "スペードの３が\nジョーカーに勝つ"}},
        {"革命",
         1000,
         {"同じ数字のカードを４枚出す（ジョーカーを含めてもよい）。"},
         {"ゲームが終わるまで、カードの強さが逆になります（３が最強、２が最弱）。",
          "もう一度 革命かクーデターが起きると、元に戻ります。"},
         {"ジョーカーはいつでも最強です。永久革命のあとは起きません。"},
         {{}, {card(6, 0), card(6, 1), card(6, 2), card(6, 3)}, "６の４枚で革命"}},
        {"永久革命",
         1500,
         {"同じ数字のカードを５枚以上出す（ジョーカーを使って）。"},
         {"ゲームが終わるまで、カードの強さが逆のままになります。",
          "そのあとは革命もクーデターも起きず、Ｊバックでも戻りません。"},
         {},
         {{}, {card(4, 0), card(4, 1), card(4, 2), card(4, 3), joker}, "４の４枚と\nジョーカー"}},
        {"クーデター",
         500,
         {"９をちょうど３枚出す（ジョーカーを含めてもよい）。"},
         {"革命と同じく、ゲームが終わるまでカードの強さが逆になります。",
          "もう一度 革命かクーデターが起きると、元に戻ります。"},
         {"９なので９リバースも起きます。永久革命のあとは起きません。"},
         {{}, {card(9, 0), card(9, 1), card(9, 2)}, "９の３枚でクーデター"}},
    };
}

constexpr const char* pageKeys = "←→・Ｚ ページをめくる　↑ 目次　Ｘ・右クリック 戻る";

// The two numbers differ: number is the page, from 4 on, and ruleNumber counts the rules from 0
// and is printed plus one.
Canvas rulePage(const LocalRulePage& rule, int number, int ruleNumber) {
    Sheet sheet(201 + number, rule.name, number);
    Canvas& c = sheet.canvas;
    char tag[64];
    std::snprintf(tag, sizeof tag, "ローカルルール %d / 17", ruleNumber + 1);
    sheet.text(tag, 36, 64, 13, darken(violet, 0.2f), true);
    // The bonus as a gold badge at the top right.
    char bonus[32];
    // The buffer is counted in bytes, and the Japanese characters take three each in UTF-8. The
    // longest badge, +1500, needs 22 with its end mark.
    std::snprintf(bonus, sizeof bonus, "ボーナス +%d点", rule.bonus);
    // The text's width plus 14 on each side. The badge hangs from its right edge at 600, so longer
    // amounts grow to the left. The size and weight measured must be those drawn.
    const int width = textWidth(bonus, 15, true) + 28;
    Shape badge = roundRect(600.0f - width, 62, static_cast<float>(width), 24, 12);
    fill(c, badge, verticalGradient(62, goldPale, 86, gold));
    fill(c, outlineOf(badge, 1.2f), goldDeep);
    sheet.text(bonus, 614.0f - width, 65, 15, darken(goldDeep, 0.5f), true);

    // Runs down the page: 24 from a heading to its text, 21 for a line, 6 after a section. Three
    // sections of two lines go from 90 to 162, 234 and 306.
    float y = 90;
    sheet.heading("条件", 36, y, sections[0]);
    y = sheet.lines(rule.condition, 56, y + 24) + 6;
    sheet.heading("効果", 36, y, sections[1]);
    y = sheet.lines(rule.effect, 56, y + 24) + 6;
    if (!rule.note.empty()) {
        sheet.heading("ひとこと", 36, y, sections[2]);
        y = sheet.lines(rule.note, 56, y + 24) + 6;
    }
    // Short pages keep the strip at 296, and longer text pushes it down. Six lines of text bring
    // it to 306, which still fits; a seventh would give 327 and run the cards off the strip.
    drawExample(sheet, rule.example, std::max(y, 296.0f));
    sheet.keys(pageKeys);
    // Returning through the reference copies the canvas, so the page remains valid after the sheet
    // is destroyed.
    return c;
}

// Page 1: the card order and how a play is made.
Canvas orderPage() {
    Sheet sheet(181, "カードの強さと出し方", 1);
    Canvas& c = sheet.canvas;
    sheet.heading("カードの強さ", 36, 64, sections[0]);
    // Weakest to strongest, so the ace and the 2 follow the king and the joker closes the row. The
    // suits merely take turns, as they carry no strength.
    const int order[14] = {card(3, 0),  card(4, 1), card(5, 2),  card(6, 3),  card(7, 0),
                           card(8, 1),  card(9, 2), card(10, 3), card(11, 0), card(12, 1),
                           card(13, 2), card(1, 3), card(2, 0),  joker};
    // At scale 0.6 a card is 38.4 wide, so a step of 39.5 leaves about a pixel between them. The
    // last one ends near x 596.
    for (int i = 0; i < 14; ++i) drawCard(c, 44.0f + 39.5f * i, 90, order[i], 0.6f);
    sheet.text("弱い", 44, 150, 13, darken(sky, 0.4f), true);
    TextStyle strong;
    strong.size = 13;
    strong.bold = true;
    strong.fill = darken(pink, 0.4f);
    drawText(c, "強い", 570, 150, strong);
    fill(
        c,
        polygon({{80, 156}, {560, 154}, {560, 150}, {570, 157}, {560, 164}, {560, 160}, {80, 158}}),
        withAlpha(darken(violet, 0.2f), 0.6f));
    // The second and third literals have no comma between them and join into one string, so this
    // is two lines and returns 214. The long line is shrunk to fit.
    float y =
        sheet.lines({"革命・クーデター・永久革命・Ｊバックの間は逆になり、３が最強、２が最弱です。",
                     "ジョーカーはいつでも最強。マーク（スペード・ハート・ダイヤ・クラブ）に強さの"
                     "差はありません。"},
                    56, 172);
    sheet.heading("出し方", 36, y + 4, sections[1]);
    // Eight lines from y 242 end at 410, right above the key hint at 414. Another line would run
    // into it.
    sheet.lines({"・場が空のとき（親）は、好きな形で出せます：１枚、同じ数字の組（２枚以上）、",
                 "　同じマークで強さが続く３枚以上（階段）。",
                 "・次の人からは、場と同じ形・同じ枚数で、場より強いカードだけを出せます。",
                 "　出せない・出したくないときは「パス」。",
                 "・ジョーカーはどのカードの代わりにもなります。１枚で出すと最強です。",
                 "・全員がパスして、最後に出した人に順番が戻ると場が流れ、その人が親になります。",
                 "・手札を早くなくした順に上がり。３人が上がるとゲーム終了です。",
                 "・１人13枚ずつ配ります。54枚のうち２枚は使いません。"},
                56, y + 28);
    sheet.keys(pageKeys);
    return c;
}

// Page 2: the titles and the points.
Canvas titlesPage() {
    Sheet sheet(183, "身分と得点", 2);
    Canvas& c = sheet.canvas;
    sheet.heading("上がった順の身分と点数", 36, 64, sections[0]);
    // These three arrays are read with the same index, the finishing place minus one.
    const char* titles[4] = {"大富豪", "富豪", "貧民", "大貧民"};
    const char* points[4] = {"+1000点", "+500点", "+250点", "+100点"};
    const Colour tints[4] = {gold, rgb(0xC9D3E6), rgb(0xD89A6A), rgb(0x9AA0B8)};
    for (int i = 0; i < 4; ++i) {
        // Plates 128 wide at a pitch of 140 leave gaps of 12; the fourth ends at 592.
        const float x = 44.0f + 140 * i;
        Shape plate = roundRect(x, 92, 128, 74, 12);
        fill(c, plate, verticalGradient(92, lighten(tints[i], 0.45f), 166, tints[i]));
        fill(c, outlineOf(plate, 1.5f), darken(tints[i], 0.45f));
        char place[16];
        std::snprintf(place, sizeof place, "%d位", i + 1);
        TextStyle small;
        small.size = 13;
        small.bold = true;
        small.fill = ink;
        drawTextCentred(c, place, x + 64, 98, small);
        TextStyle name = headingStyle(21);
        Mask probe = textMask(titles[i], 21, true);
        drawTextCentred(c, titles[i], x + 64, std::round(128 - probe.height / 2.0f), name);
        TextStyle score;
        score.size = 15;
        score.bold = true;
        score.fill = darken(goldDeep, 0.55f);
        drawTextCentred(c, points[i], x + 64, 144, score);
    }
    // Each block starts from the y the one before returned, so an added line moves the rest down.
    // As it stands the last block ends at 400, which leaves no room for another full line before
    // the hint at 414.
    float y = sheet.lines(
        {"最初のゲームの前は、全員が平民です。最後まで手札が残った人が大貧民です。"}, 56, 176);
    sheet.heading("ボーナス点", 36, y + 4, sections[1]);
    y = sheet.lines({"ローカルルールを起こした人は、その場でボーナス点がもらえます",
                     "（８切り +50点 から 永久革命 +1500点 まで。各ルールのページにあります）。",
                     "コンピュータの３人も同じように点を取ります。"},
                    56, y + 28);
    sheet.heading("累計と戦績", 36, y + 4, sections[2]);
    sheet.lines({"点数はゲームをまたいで足されていき、戦績画面で見られます。",
                 "ゲームを終えたとき、あなたの累計点が４人の中で一番（同点を含む）なら連勝が",
                 "ひとつ伸び、そうでなければ０に戻ります。",
                 "次のゲームは前回の大貧民から始めます（最初のゲームはあなたから）。"},
                56, y + 28);
    sheet.keys(pageKeys);
    return c;
}

// Page 3: the exchange, and why there is no 都落ち.
Canvas exchangePage() {
    Sheet sheet(185, "カード交換と都落ち", 3);
    Canvas& c = sheet.canvas;
    sheet.heading("カード交換（２回戦目から）", 36, 64, sections[0]);
    float y = sheet.lines({"ゲームの始めに、前回の身分どうしでカードを交換します。"}, 56, 88);
    struct Trade {
        const char* from;
        const char* to;
        const char* what;
    };
    const Trade trades[4] = {
        {"大貧民", "大富豪", "いちばん強いカード２枚（自動で選ばれます）"},
        {"大富豪", "大貧民", "いらないカード２枚（自分で選びます）"},
        {"貧民", "富豪", "いちばん強いカード１枚（自動で選ばれます）"},
        {"富豪", "貧民", "いらないカード１枚（自分で選びます）"},
    };
    for (int i = 0; i < 4; ++i) {
        const float rowY = y + 4 + 27 * i;
        // The first two rows are the two directions of one exchange and share a tint, and the last
        // two share the other. The order of the list above therefore matters.
        fill(c, roundRect(48, rowY - 2, 548, 24, 12), withAlpha(i < 2 ? pink : sky, 0.14f));
        sheet.text(trades[i].from, 60, rowY + 1, 15, darken(violet, 0.25f), true);
        sheet.text("→", 60.0f + 64, rowY + 1, 15, ink, true);
        sheet.text(trades[i].to, 60.0f + 88, rowY + 1, 15, darken(violet, 0.25f), true);
        sheet.text(trades[i].what, 60.0f + 160, rowY + 1, 15);
    }
    // Steps past the gap of 4, the four rows of 27 and 2 more: the rows begin from 109, so the
    // text goes on at 223.
    y += 4 + 27 * 4 + 2;
    y = sheet.lines({"あなたが大富豪か富豪のときは、渡すカードを選んで「出す」を押します。",
                     "強さは交換のときの並び（ふつうの強さ、ジョーカーが最強）で決まります。"},
                    56, y);
    sheet.heading("都落ち", 36, y + 6, sections[1]);
    sheet.lines(
        {"このゲームに都落ちはありません。前回の大富豪が１位で上がれなくても、",
         "途中で大貧民に落とされることはなく、最後まで遊んで上がった順に身分が決まります。"},
        56, y + 30);
    sheet.keys(pageKeys);
    return c;
}

// Page 0: every page by name, two columns of ten, 34 pixels apart from y 72.
Canvas contentsPage(const std::vector<LocalRulePage>& rules) {
    Sheet sheet(179, "ルール説明", 0);
    Canvas& c = sheet.canvas;
    // The three fixed names must stay in the order of pages 1 to 3. The rules follow them, so
    // entry i belongs to page i + 1. The bonus list runs alongside, with 0 for pages that have
    // none.
    std::vector<std::string> names = {"カードの強さと出し方", "身分と得点", "カード交換と都落ち"};
    std::vector<int> bonuses = {0, 0, 0};
    for (const auto& rule : rules) {
        names.push_back(rule.name);
        bonuses.push_back(rule.bonus);
    }
    for (int i = 0; i < pageCount - 1; ++i) {
        // Entry 12 goes to the right-hand column, third row, at (326, 140), and is labelled 13.
        // The tenth row ends at 408, just above the key hint.
        const float x = i < 10 ? 36.0f : 326.0f, y = 72.0f + 34 * (i % 10);
        fill(c, roundRect(x, y, 278, 30, 15),
             withAlpha(i < 3 ? mint : (i % 2 ? sky : pink), 0.16f));
        fill(c, circle(x + 16, y + 15, 10), i < 3 ? mint : violet);
        TextStyle number;
        number.size = 12;
        number.bold = true;
        number.fill = white;
        const std::string label = std::to_string(i + 1);
        Mask probe = textMask(label, 12, true);
        drawTextCentred(c, label, x + 16, std::round(y + 15 - probe.height / 2.0f), number);
        // Limited to 170 so that a long name stops at x + 204 and stays clear of the bonus, which
        // is set against x + 268 from the right.
        sheet.text(names[i], x + 34, y + 6, 16, ink, true, 170);
        if (bonuses[i] > 0) {
            char bonus[16];
            std::snprintf(bonus, sizeof bonus, "+%d", bonuses[i]);
            TextStyle style;
            style.size = 14;
            style.bold = true;
            style.fill = darken(goldDeep, 0.3f);
            const int w = textWidth(bonus, 14, true);
            drawText(c, bonus, x + 268 - w, y + 7, style);
        }
    }
    sheet.keys("↑↓←→ 選ぶ　Ｚ・クリック 開く　Ｘ・右クリック 戻る");
    return c;
}

// The chosen entry's plate on the contents page, and the link to this
// screen on the instruction pages and under the pause menu.
Canvas rulesParts() {
    // The plate is made for an entry of the contents page, 278 x 30, and the link button starts at
    // y 40. Both places are repeated as cells in rulesPictures.
    Canvas sheet(280, 70);
    // An outline that leaves the entry's words as they are, with a soft
    // gold wash.
    Shape plate = roundRect(1.5f, 1.5f, 275, 27, 13.5f);
    // The wash stays translucent so that the entry's words show through when the plate is laid
    // over the page.
    fill(sheet, plate, horizontalGradient(0, withAlpha(gold, 0.22f), 278, withAlpha(gold, 0.04f)));
    fill(sheet, outlineOf(plate, 2.6f), goldDeep);
    pillButton(sheet, 0, 40, 170, 28, "？ ルール説明", pink, true, 15);
    return sheet;
}

}  // namespace

std::vector<Picture> rulesPictures() {
    std::vector<Picture> pictures;
    const std::vector<LocalRulePage> rules = localRulePages();
    // Two digits keep the file names in page order when sorted: page02 before page10.
    auto pagePath = [](int number) {
        char path[32];
        std::snprintf(path, sizeof path, "rules/page%02d.jpg", number);
        return std::string(path);
    };
    const Box whole{0, 0, 640, 480};
    pictures.push_back({pagePath(0), contentsPage(rules), {whole}});
    pictures.push_back({pagePath(1), orderPage(), {whole}});
    pictures.push_back({pagePath(2), titlesPage(), {whole}});
    pictures.push_back({pagePath(3), exchangePage(), {whole}});
    // Rule pages follow the four fixed ones, so rule i becomes page 4 + i. The path and the number
    // printed in the footer come from the same sum and must stay together.
    for (int i = 0; i < static_cast<int>(rules.size()); ++i)
        pictures.push_back({pagePath(4 + i), rulePage(rules[i], 4 + i, i), {whole}});
    pictures.push_back({"rules/parts.png", rulesParts(), {{0, 0, 278, 30}, {0, 40, 170, 28}}});
    return pictures;
}

}  // namespace resgen
