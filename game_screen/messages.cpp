/*
 * Turns message codes into the words the player reads, decides when a waiting message goes, and
 * draws the message window, prompts, speech bubbles and cursor. Messages wait in
 * state.messageQueue and only the front one is shown; dismissMessage removes it on a click, at
 * once when seat 0 is out, or after a set time. The step functions age the flash, the bubbles and
 * the cursor's pulse, and the drawing functions turn those counters into opacity and position.
 * drawMessageWindow shows one thing at a time: a message, else the end of the game, else a prompt
 * for seat 0.
 */
#include "game_screen/messages.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "game_screen/game_recap.h"
#include "game_screen/game_resources.h"
#include "game_screen/round_flow.h"
#include "game_screen/seat_titles.h"
#include "rules/series.h"
#include "services/box_drawing.h"
#include "services/frame_services.h"

namespace kirari {

namespace {

constexpr Colour white{255, 255, 255};
constexpr Colour refusalRed{200, 0, 0};
constexpr Colour bubbleInk{66, 45, 42};
constexpr Colour promptNavy{20, 24, 60};
constexpr Colour promptGold{255, 214, 40};
constexpr Colour promptWarning{255, 170, 160};
// Fills the unused rows of a text, and is also what messageText gives for a code without one.
constexpr std::string_view blank = " ";

// Continuation lines start with three ideographic spaces, so that they line
// up under the text after "条件：" and "効果：".
constexpr std::array<MessageText, 17> ruleTexts{{
    {"８切り(+50)", {"条件：８を出す。", blank, "効果：みんな強制パス。", blank}},
    {"４切り(+300)",
     {"条件：８が出たとき", "　　　二倍の枚数の４を出す。", "効果：８切りをキャンセルして、",
      "　　　みんな強制パス。"}},
    {"10捨て(+50)",
     {"条件：10を出す。", blank, "効果：出した10の枚数だけ、", "　　　好きな手札を捨てる。"}},
    {"５飛び(+50)",
     {"条件：５を出す。", blank, "効果：出した５の枚数だけ、", "　　　他の人の順番を飛ばす。"}},
    {"縛り(+100)",
     {"条件：２回目に出されたカードと", "　　　１回目とのマークが同じ。",
      "効果：流れるまで、それらと", "　　　同じマークしか出せない。"}},
    {"ナナシバ(+50)",
     {"条件：７を出す。", blank, "効果：流れるまで、出した７と", "　　　同じマークしか出せない。"}},
    {"Ｑ解き(+150)", {"条件：Ｑを出す。", blank, "効果：縛りを無効にする。", blank}},
    {"下出し(+100)",
     {"条件：場と同じマークの", "　　　一つ弱い数字のカードを出す。", "効果：出せる。", blank}},
    {"Ｊバック(+50)",
     {"条件：Ｊを出す。", blank, "効果：流れるまで、カードの強弱が", "　　　逆になる。"}},
    {"９リバース(+50)",
     {"条件：９を出す。", blank, "効果：流れるまで、出す人の順番が", "　　　逆になる。"}},
    {"階段(+150)",
     {"条件：同じマークで連続した強さの", "　　　カードを３枚以上出す。",
      "効果：流れるまで、同様の形式しか", "　　　出せない。"}},
    {"エンペラー(+300)",
     {"条件：違うマークで連続した強さの", "　　　カードを４枚出す。",
      "効果：流れるまで、同様の形式しか", "　　　出せない。"}},
    {"砂嵐(+200)", {"条件：３を３枚出す。", blank, "効果：どんな時でも出せる。", blank}},
    {"スペ３返し(+300)",
     {"条件：ジョーカーが出ている時に", "　　　スペードの３を出す。", "効果：出せる。", blank}},
    {"革命(+1000)",
     {"条件：同じ数字のカードを", "　　　４枚出す。", "効果：ゲーム終了まで",
      "　　　カードの強さが逆になる。"}},
    {"永久革命(+1500)",
     {"条件：同じ数字のカードを", "　　　５枚以上出す。", "効果：カードの強さが逆になり、",
      "　　　以後革命も受け付けない。"}},
    {"クーデター(+500)",
     {"条件：９を３枚出す。", blank, "効果：ゲーム終了まで", "　　　カードの強さが逆になる。"}},
}};

constexpr std::string_view refusalTitle = "無効な手";

// Indexed by the code minus 100, so the order is fixed by the codes: 107 reads entry 7, the demand
// for a stronger card. A line put in the middle would shift the words of every later refusal.
constexpr std::array<std::array<std::string_view, 4>, 16> refusalLines{{
    {"場札が無いときは", "パスできません。", blank, blank},
    {"場札と同じ形式で", "出してください。", blank, blank},
    {"階段中です。", "同じマークで連続した強さの", "カードを出してください。", blank},
    {"エンペラー中です。", "違うマークで連続した強さの", "４枚のカードを出してください。", blank},
    {"８切り中です。", blank, blank, blank},
    {"５飛び中です。", blank, blank, blank},
    {"場札と同じ枚数のカードを", "出してください。", blank, blank},
    {"場札よりも強いカードしか", "出せません。", blank, blank},
    {"縛り中です。", "場札と同じマークのカードしか", "出せません。", blank},
    {"10捨て中です。", "出した10の枚数分", "捨てる手札を選択してください。", blank},
    {"出せない組み合わせです。", blank, blank, blank},
    {"場札よりも強いカードしか", "出せません。", "Ｊバック中につき、",
     "カードの強さが逆になります。"},
    {"場札よりも強いカードしか", "出せません。", "革命中につき、", "カードの強さが逆になります。"},
    {"４切り中です。", blank, blank, blank},
    {"大富豪は不要なカードを２枚", "選んでください。", blank, blank},
    {"富豪は不要なカードを１枚", "選んでください。", blank, blank},
}};

// Indexed by the code minus 200: 201 reads the second entry, the exchange being done.
constexpr std::array<MessageText, 3> announcementTexts{{
    {"交換",
     {"大貧民の最強カード２枚と", "大富豪の不要カード２枚を交換。", "貧民の最強カード１枚と",
      "富豪の不要カード１枚を交換。"}},
    {"交換", {"交換完了です。", blank, blank, blank}},
    {"対戦開始", {"対戦を開始します。", blank, blank, blank}},
}};

// The range is wider than refusalLines, which ends at code 115. A code such as 116 still counts as
// a refusal, so messageText has to check the table's size as well.
bool isRefusal(int code) {
    return code >= 100 && code < 200;
}

std::string nameOf(int seat) {
    return std::string(seatNames[seat]);
}

// The seat that holds a place, or -1.
int seatInPlace(const TableRecord& table, int place) {
    // Places count from 0 for the winner. Callers have to handle the -1, as it is not a valid
    // index for nameOf.
    for (int seat = 0; seat < seatCount; ++seat) {
        if (table.finishPlace[seat] == place) return seat;
    }
    return -1;
}

// Sets brightness and opacity before each line, so that a fade or tint used for an earlier drawing
// does not carry over to the text.
void drawLine(Screen& screen, int x, int y, std::string_view text, Colour colour, FontHandle font) {
    screen.setBrightness(white);
    screen.setBlendAlpha(255);
    screen.drawText(x, y, text, colour, font);
}

// The window's title; a local rule's names the seat that fired it, in a
// smaller type when the whole would not fit beside the picture.
void drawWindowTitle(const TableCanvas& canvas, const RulesState& table, int code,
                     std::string_view title) {
    const GameResources& res = canvas.resources;
    Screen& screen = canvas.screen;
    // ruleFiredBy is read only for codes that have a rule picture. Refusals and announcements get
    // -1 here and so a plain title with no name.
    const int seat = code >= 0 && code < rulePictureCount ? table.ruleFiredBy[code] : -1;
    if (seat < 0 || seat >= seatCount)
        return drawLine(screen, 228, 306, title, white, res.titleFont);
    const std::string prefix = nameOf(seat) + " ─ ";
    constexpr int room = 640 - 228 - 8;
    struct Fonts {
        FontHandle prefix, title;
        int prefixY, titleY;
    };
    // From the largest type to the smallest. Smaller type starts lower, so that the title stays
    // near the same height beside the picture.
    const std::array<Fonts, 3> choices{{{res.labelFont, res.titleFont, 318, 306},
                                        {res.labelFont, res.labelFont, 318, 318},
                                        {res.lineFont, res.lineFont, 322, 322}}};
    // Takes the first pair whose widths together fit the 404 pixels of room. A name 150 wide with
    // a title 260 wide makes 410, so the next pair is tried. The last pair is drawn without the
    // test, so that a title appears even when it is too long.
    for (const Fonts& fonts : choices) {
        const int prefixWidth = screen.textWidth(prefix, fonts.prefix);
        if (&fonts != &choices.back() && prefixWidth + screen.textWidth(title, fonts.title) > room)
            continue;
        drawLine(screen, 228, fonts.prefixY, prefix, promptGold, fonts.prefix);
        drawLine(screen, 228 + prefixWidth, fonts.titleY, title, white, fonts.title);
        return;
    }
}

// A row of small card faces from (x, y), 36 x 54 each.
void drawSmallCards(const TableCanvas& canvas, const std::vector<Card>& cards, float x, float y) {
    Screen& screen = canvas.screen;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        // Cards are 36 wide and step by 40, which leaves a gap of 4: from x = 480 the second one
        // covers 520 to 556.
        const float left = x + 40 * static_cast<float>(i);
        screen.setBrightness(white);
        screen.setBlendAlpha(255);
        screen.drawImageStretched(canvas.cardFace(cards[i]), left, y, left + 36, y + 54);
    }
}

// The exchange's end: what the human gave and got, and from whom. False
// when the human traded nothing (the plain announcement is shown).
bool drawExchangeResult(const TableCanvas& canvas, const RulesState& table) {
    const GameResources& res = canvas.resources;
    std::vector<Card> given, received;
    int partner = -1;
    // Seat 0 is the human. The partner is the other end of the last move that touches seat 0, so
    // the text is right only while all of seat 0's moves are with one seat.
    for (const ExchangeMove& move : table.exchangeMoves) {
        if (move.from == 0) {
            given.push_back(move.card);
            partner = move.to;
        } else if (move.to == 0) {
            received.push_back(move.card);
            partner = move.from;
        }
    }
    // Stops before anything is drawn, so the caller can still put up the plain announcement. It
    // also keeps the seat in range for nameOf.
    if (partner < 1 || partner >= seatCount) return false;
    Screen& screen = canvas.screen;
    drawLine(screen, 228, 306, "交換完了", white, res.titleFont);
    const std::string givenLine = nameOf(partner) + "に渡したカード";
    const std::string receivedLine = nameOf(partner) + "からのカード";
    // The cards stand clear of the longer line (a name of four characters
    // makes it long), two of them still inside the window.
    const int lineEnd = 228 + std::max(screen.textWidth(givenLine, res.lineFont),
                                       screen.textWidth(receivedLine, res.lineFont));
    const float cardsX = static_cast<float>(std::clamp(lineEnd + 14, 480, 636 - 40 - 36));
    drawLine(screen, 228, 372, givenLine, white, res.lineFont);
    drawSmallCards(canvas, given, cardsX, 356);
    drawLine(screen, 228, 430, receivedLine, white, res.lineFont);
    drawSmallCards(canvas, received, cardsX, 414);
    return true;
}

// The prompt's two rows in a dark box at the foot of the table, its first
// row in a warning colour when nothing can be played.
void drawPrompt(App& app, const TablePrompt& prompt) {
    const GameState& state = app.state;
    const FontHandle font = state.resources.bubbleFont;
    Screen& screen = app.platform.screen;
    // The box follows the longer of the two rows, with 8 pixels to spare on either side.
    const int width =
        std::max(screen.textWidth(prompt.first, font), screen.textWidth(prompt.second, font));
    constexpr int x = 214, y = 296;
    fillBox(screen, x, y, x + width + 16, y + 48, promptNavy, 210);
    outlineBox(screen, x, y, x + width + 16, y + 48, promptGold);
    // The same test by which tablePrompt chooses its text about having no card to play, so the
    // colour and the words have to change together.
    const bool warning = state.gamePhase == TurnStart && !state.playButtonEnabled;
    drawLine(screen, x + 8, y + 5, prompt.first, warning ? promptWarning : promptGold, font);
    drawLine(screen, x + 8, y + 25, prompt.second, white, font);
}

// The game is over: the finishing order with this game's points, and what
// goes on.
void drawGameOver(App& app) {
    const GameState& state = app.state;
    const GameResources& res = state.resources;
    Screen& screen = app.platform.screen;
    screen.setBrightness(white);
    screen.setBlendAlpha(255);
    screen.drawImage(res.messageWindow, 0, 290);
    drawLine(screen, 228, 306, "ゲーム終了", white, res.titleFont);
    constexpr std::string_view next = "クリックかＺで次へ";
    // Right-aligned: the text's own width is taken from the edge at 630, as it is for the points
    // below.
    drawLine(screen, 630 - screen.textWidth(next, res.bubbleFont), 330, next, promptGold,
             res.bubbleFont);
    // Goes by place rather than by seat, so the rows come out in finishing order at y = 368, 391,
    // 414 and 437. A place nobody holds leaves its row empty and does not move the others.
    for (int place = 0; place < seatCount; ++place) {
        const int seat = seatInPlace(state, place);
        if (seat < 0) continue;
        const int y = 368 + 23 * place;
        drawLine(screen, 228, y,
                 std::to_string(place + 1) + "位　" + std::string(placeTitles[place].title) + "　" +
                     nameOf(seat),
                 white, res.lineFont);
        const std::string points = "+" + std::to_string(state.gamePoints(seat)) + "点";
        drawLine(screen, 630 - screen.textWidth(points, res.lineFont), y, points, white,
                 res.lineFont);
    }
}

// The queue must not be empty. The frame count starts again at 0 so that the next message gets its
// full time, and the white flash is set only when there is a next message.
void removeFirstMessage(App& app, bool withSound = true) {
    GameState& state = app.state;
    if (withSound) playSystemSound(app, SystemSound::Ok);
    state.messageQueue.pop_front();
    state.messageShownFrames = 0;
    state.messageFlash = state.messageQueue.empty() ? 0 : 255;
}

// Sine and cosine of whole degrees from the shared table; cos a is read as
// sin(90 - |a|), every index brought into 0..359.
float sineOf(const GameState& state, int degrees) {
    // The remainder of a negative number is negative in C++, hence the added 360. The cosine of
    // 120 degrees asks for the sine of -30, which becomes index 330 and gives -0.5.
    return state.sineTable[((degrees % 360) + 360) % 360];
}
float cosineOf(const GameState& state, int degrees) {
    return sineOf(state, 90 - std::abs(degrees));
}

}  // namespace

// Codes fall into three blocks: rules from 0, refusals from 100, announcements from 200. Each
// block is checked against its own table's size, and a code in a gap gets blank rows instead of
// reading past an array.
MessageText messageText(MessageCode code) {
    const int value = static_cast<int>(code);
    if (value >= 0 && value < static_cast<int>(ruleTexts.size())) return ruleTexts[value];
    if (isRefusal(value) && value - 100 < static_cast<int>(refusalLines.size()))
        return {refusalTitle, refusalLines[value - 100]};
    if (value >= 200 && value - 200 < static_cast<int>(announcementTexts.size()))
        return announcementTexts[value - 200];
    return {blank, {blank, blank, blank, blank}};
}

std::optional<TablePrompt> tablePrompt(const RulesState& state, bool autoPass) {
    // There is no prompt unless seat 0 is to act, still holds cards and has areas to click.
    if (state.currentSeat != 0 || state.handCount[0] == 0 || state.hitAreas.empty())
        return std::nullopt;
    switch (state.gamePhase) {
        case TurnStart:
            if (!state.playButtonEnabled) {
                return TablePrompt{"出せるカードがありません。",
                                   autoPass ? "自動でパスします。" : "「パス」してください。"};
            }
            // Passing is refused on an empty field, so this prompt leaves out the pass that the
            // next one offers.
            if (state.field.empty())
                return TablePrompt{"あなたの番です。", "好きなカードを選んで「出す」"};
            return TablePrompt{"あなたの番です。", "選んで「出す」か「パス」"};
        case ChooseExchange: {
            const int place = state.finishPlace[0];
            // Only the first two places choose what to give: first place two cards, second place
            // one.
            if (place != 0 && place != 1) return std::nullopt;
            TablePrompt prompt{
                "渡すカードを" + std::to_string(place == 0 ? 2 : 1) + "枚選んで「出す」", ""};
            // The places trade in mirrored pairs, 0 with 3 and 1 with 2.
            const int partner = seatInPlace(state, 3 - place);
            // Leaves the second row empty when nobody holds the partner's place (-1) or the search
            // ends at seat 0 itself.
            if (partner > 0) {
                prompt.second = nameOf(partner) + "（" + std::string(placeTitles[3 - place].title) +
                                "）に渡します";
            }
            return prompt;
        }
        case ChooseDiscards:
            return TablePrompt{"10捨て：" + std::to_string(state.discardCount) + "枚選んで「出す」",
                               "捨てるカードを選んでください"};
        default:
            return std::nullopt;
    }
}

bool goesByItself(const GameState& state) {
    if (state.messageQueue.empty()) return false;
    // Stands before the setting and the refusal test, so once the human is out even a refusal goes
    // with automatic messages off. dismissMessage repeats this condition for its own branch; the
    // two have to stay the same, or the table's speed and the message's removal would disagree.
    if (state.handCount[0] == 0 && state.gamePhase >= 3) return true;
    // A refusal answers the player's own try, which goes on after it: it
    // waits for its click whatever the setting.
    return state.options.automaticMessages &&
           !isRefusal(static_cast<int>(state.messageQueue.front()));
}

void dismissMessage(GameTable& table) {
    App& app = table.app();
    GameState& state = app.state;
    // Comes before the check for an empty queue, so the characters' idle talk runs on while the
    // round flow stands still, even when messages are only held for cards to land.
    tickIdleChatter(table.context(), state.frameCounter);
    if (state.messageQueue.empty()) return;
    // The counter is 1 only on the frame the button goes down, so holding it takes away one
    // message and not the whole queue.
    if (state.mouseLeftCounter == 1) {
        playSystemSound(app, SystemSound::Select);
        removeFirstMessage(app);
    } else if (state.handCount[0] == 0 && state.gamePhase >= 3) {
        // Once the human is out, the rest of the game's messages go by at
        // one a frame.
        removeFirstMessage(app);
    } else if (goesByItself(state) && ++state.messageShownFrames >= automaticMessageFrames) {
        // The frame count rises inside the condition above, so it grows only while the message may
        // go by itself and no click took it. No button was pressed, so the message leaves without
        // the sound.
        removeFirstMessage(app, /*withSound=*/false);
    }
}

void stepMessageFlash(GameState& state) {
    // A flash of 255 falls by 8 a step: after 31 steps 7 is left, and the 32nd stops at 0 instead
    // of going below.
    state.messageFlash = std::max(state.messageFlash - 8, 0);
}

bool drawFirstMessage(const TableCanvas& canvas, const RulesState& table) {
    Screen& screen = canvas.screen;
    const GameResources& res = canvas.resources;
    // The flash is drawn first, so the window or the red box covers it. It depends on its own
    // counter and not on the queue.
    if (table.messageFlash != 0) fillBox(screen, 0, 290, 640, 480, white, table.messageFlash);
    if (table.messageQueue.empty()) return false;

    const int code = static_cast<int>(table.messageQueue.front());
    const MessageText text = messageText(table.messageQueue.front());
    // A refusal gets a red box over the table in place of the window picture, and the code ranges
    // keep it from having a rule picture too.
    if (isRefusal(code)) {
        fillBox(screen, 0, 290, 640, 480, refusalRed, 150);
    } else {
        screen.setBrightness(white);
        screen.setBlendAlpha(255);
        screen.drawImage(res.messageWindow, 0, 290);
    }
    if (code >= 0 && code < rulePictureCount) {
        screen.setBrightness(white);
        screen.setBlendAlpha(255);
        screen.drawImage(res.rulePictures[code], 5, 295);
    }
    // Falls through to the ordinary title and lines when the human traded nothing.
    if (code == static_cast<int>(MessageCode::ExchangeDone) && drawExchangeResult(canvas, table))
        return true;
    drawWindowTitle(canvas, table, code, text.title);
    // Brightness and opacity need no setting here: drawWindowTitle ends in drawLine, which leaves
    // white and 255.
    for (int i = 0; i < 4; ++i)
        screen.drawText(228, 368 + 23 * i, text.lines[i], white, res.lineFont);
    return true;
}

void drawMessageWindow(App& app) {
    const GameState& state = app.state;
    // A message still waiting hides the game-over page and the prompt, so the last messages of a
    // game are read before its result.
    if (drawFirstMessage(tableCanvas(app), state)) return;
    if (state.gamePhase == GameOver) {
        // The window's autoplayer plays seat 0 through the frame hook.
        const bool autoplayed = static_cast<bool>(app.frameHook);
        return recapShown(state.options, autoplayed) ? drawGameRecap(app) : drawGameOver(app);
    }
    if (const auto prompt = tablePrompt(state, state.options.autoPass)) drawPrompt(app, *prompt);
}

namespace {

// Opaque for the first half, then fading over the last 32 frames.
int bubbleAlpha(const SpeechBubble& bubble) {
    // 7.96875 is 255 / 32, so the fade joins the opaque part without a jump: a timer of 32 still
    // gives 255, 31 gives 247, 16 gives 127 and 1 gives 7.
    return bubble.timer > 32 ? 255 : static_cast<int>(static_cast<float>(bubble.timer) * 7.96875f);
}

void drawBubbles(const TableCanvas& canvas, const OpponentsState& opponents, bool fading) {
    // x and y place the picture, textX and textY the first row of text. The text starts 20 pixels
    // in on the plain bubble and 9 on a mirrored one, because flipping the picture moves its body.
    struct BubblePlace {
        float x, y;
        bool mirrored;
        int textX, textY;
    };
    // Bubble b belongs to seat b + 1; the right-hand ones face left. A row
    // of eight full-width characters sits 6 pixels inside the body's edge.
    constexpr std::array<BubblePlace, 3> places{{
        {140, 24, false, 160, 36},
        {324, 24, true, 333, 36},
        {324, 380, true, 333, 392},
    }};
    Screen& screen = canvas.screen;
    for (int b = 0; b < 3; ++b) {
        const SpeechBubble& bubble = opponents.speechBubbles[b];
        if (bubble.timer == 0) continue;
        const int alpha = bubbleAlpha(bubble);
        // Each visible bubble belongs to exactly one of the two passes. drawTable runs the fading
        // pass before the computer hands and card sprites and the opaque pass after them, so a
        // bubble slips behind the cards as it starts to fade.
        if ((alpha < 255) != fading) continue;
        const BubblePlace& place = places[b];
        // Has to be set again for each bubble, since the text of the one before leaves the
        // brightness at the ink colour.
        screen.setBrightness(white);
        screen.setBlendAlpha(alpha);
        if (place.mirrored) {
            screen.drawImageMirrored(canvas.resources.speechBubble, place.x, place.y);
        } else {
            screen.drawImage(canvas.resources.speechBubble, place.x, place.y);
        }
        for (int row = 0; row < speechRows; ++row) {
            if (bubble.rows[row].empty()) continue;
            screen.setBrightness(bubbleInk);
            screen.setBlendAlpha(alpha);
            screen.drawText(place.textX, place.textY + 20 * row, bubble.rows[row], bubbleInk,
                            canvas.resources.bubbleFont);
        }
    }
}

}  // namespace

void drawSpeechBubbles(const TableCanvas& canvas, const OpponentsState& opponents) {
    drawBubbles(canvas, opponents, false);
}
void drawFadingSpeechBubbles(const TableCanvas& canvas, const OpponentsState& opponents) {
    drawBubbles(canvas, opponents, true);
}

void stepSpeechBubbles(GameState& state) {
    // Stops at 0, which drawBubbles takes as no bubble.
    for (SpeechBubble& bubble : state.speechBubbles) bubble.timer = std::max(bubble.timer - 1, 0);
}

void stepGameCursor(App& app) {
    GameState& state = app.state;
    // Both buttons going down together make one sound.
    if (state.mouseLeftCounter == 1 || state.mouseRightCounter == 1) {
        playSystemSound(app, SystemSound::Select);
        state.cursorPulse = 2.0f;
    }
    // Also runs on the frame of the click, so the first pulse drawn is 1.85, and 14 steps bring
    // 2.0 down to 0. In drawGameCursor that is a radius of 57 at first, 201 at a pulse of 0.95,
    // and 30 at rest.
    state.cursorPulse = std::max(state.cursorPulse - 0.15f, 0.0f);
}

void drawGameCursor(App& app) {
    const GameState& state = app.state;
    Screen& screen = app.platform.screen;
    const MousePoint mouse = mouseOnCanvas(app);
    // The cast drops any fraction, so the pointer is drawn on whole pixels, 2 up and left of the
    // mouse position.
    const float cx = static_cast<float>(static_cast<int>(mouse.x) - 2);
    const float cy = static_cast<float>(static_cast<int>(mouse.y) - 2);
    screen.setBrightness(white);
    screen.setBlendAlpha(255);
    screen.drawImage(state.resources.cursor, cx, cy);

    // A click throws the sparks out to about 200 pixels and back to 30.
    const float radius = (1.0f - std::fabs(state.cursorPulse - 1.0f)) * 180.0f + 30.0f;
    for (int i = 0; i < 3; ++i) {
        // The sparks stand 120 degrees apart and turn 12 degrees a frame, a full circle in 30
        // frames. The angle can reach 588, which sineOf and cosineOf bring back into the table.
        const int angle = static_cast<int>((state.frameCounter * 12) % 360) + 120 * i;
        screen.setBrightness(white);
        screen.setBlendAlpha(200);
        // The spark is 32 pixels square, so taking off 16 each way puts its centre on the circle.
        screen.drawImage(state.resources.cursorSpark, cx + radius * cosineOf(state, angle) - 16,
                         cy + radius * sineOf(state, angle) - 16);
    }
}

}  // namespace kirari
