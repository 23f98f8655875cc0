// What the table tells a player: who passed, when the field clears, whose
// plate says what, what to do now (the prompts and the dimmed buttons), and
// the windows of a rule, the exchange and the game's end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_screen/game_resources.h"
#include "game_screen/messages.h"
#include "game_screen/seat_titles.h"
#include "game_screen/table_drawing.h"
#include "round_fixture.h"
#include "rules/series.h"
#include "services/frame_services.h"

namespace kirari {
namespace {

// Ranks run from 1, the ace, to 13, the king. Given to the four seats with suits 0 to 3, this
// makes 52 different cards, so no card is held twice.
std::vector<Card> wholeSuit(int suit) {
    std::vector<Card> cards;
    for (int rank = 1; rank <= 13; ++rank) cards.push_back(cardOf(rank, suit));
    return cards;
}

class GuidanceTest : public RoundFixture {
protected:
    // Two cards a seat, so that one single play does not empty a hand and end that seat's game.
    // The human is seat 0. Tests that need another position set their own hands over these.
    void SetUp() override {
        setHand(0, {cardOf(3, 1), cardOf(13, 1)});
        setHand(1, {cardOf(4, 0), cardOf(5, 0)});
        setHand(2, {cardOf(4, 2), cardOf(6, 2)});
        setHand(3, {cardOf(4, 3), cardOf(7, 3)});
    }
    std::optional<TablePrompt> prompt(bool autoPass = false) const {
        return tablePrompt(state, autoPass);
    }
};

// The human's turn after seat 3 has played (or with the field empty).
struct TurnCase {
    const char* name;
    // An empty list picks the branch where the human starts the turn. Otherwise these cards are
    // both dealt to seat 3 and scripted as its one turn.
    std::vector<Card> seat3Plays;  // none: the human leads
    std::vector<Card> humanHand;
    bool playLit;
    bool passLit;
    const char* first;
    const char* second;
};

class TurnPromptTest : public GuidanceTest, public testing::WithParamInterface<TurnCase> {};

TEST_P(TurnPromptTest, SaysWhatCanBeDoneAndDimsWhatCannot) {
    const TurnCase& c = GetParam();
    setHand(0, c.humanHand);
    if (c.seat3Plays.empty()) {
        startTurnOf(0);
    } else {
        std::vector<Card> hand = c.seat3Plays;
        hand.push_back(cardOf(12, 3));  // a card left, so seat 3 stays in
        setHand(3, hand);
        host.scriptedTurns[3] = {c.seat3Plays};
        startTurnOf(3);
    }
    ASSERT_TRUE(runUntil([&] { return humanChoosing(); }));
    EXPECT_EQ(state.playButtonEnabled, c.playLit);
    EXPECT_EQ(state.passButtonEnabled, c.passLit);
    EXPECT_EQ(prompt(), (TablePrompt{c.first, c.second}));
    // A dimmed button still answers a click: パス while leading is refused
    // with its reason, as before.
    if (c.seat3Plays.empty()) {
        clickPass();
        EXPECT_EQ(state.messageQueue, std::deque<MessageCode>{MessageCode::PassOnEmptyField});
    }
}

// The last four cases reach the same dimmed play button by different roads. Against the 2, neither
// the 3 nor the king is strong enough. On the 8 and on the 5 the human holds a 2, which outranks
// both, so it is the cut and the skip that stop it. On the 7 of suit 3 the 9 and the king outrank
// it too, but both are of suit 1, so the lock stops them.
INSTANTIATE_TEST_SUITE_P(Turns, TurnPromptTest,
                         testing::Values(TurnCase{"leading",
                                                  {},
                                                  {cardOf(3, 1), cardOf(13, 1)},
                                                  true,
                                                  false,
                                                  "あなたの番です。",
                                                  "好きなカードを選んで「出す」"},
                                         TurnCase{"can_answer",
                                                  {cardOf(6, 3)},
                                                  {cardOf(3, 1), cardOf(13, 1)},
                                                  true,
                                                  true,
                                                  "あなたの番です。",
                                                  "選んで「出す」か「パス」"},
                                         TurnCase{"too_weak",
                                                  {cardOf(2, 3)},
                                                  {cardOf(3, 1), cardOf(13, 1)},
                                                  false,
                                                  true,
                                                  "出せるカードがありません。",
                                                  "「パス」してください。"},
                                         TurnCase{"eight_cut",
                                                  {cardOf(8, 3)},
                                                  {cardOf(2, 1), cardOf(13, 1)},
                                                  false,
                                                  true,
                                                  "出せるカードがありません。",
                                                  "「パス」してください。"},
                                         TurnCase{"five_skip",
                                                  {cardOf(5, 3)},
                                                  {cardOf(2, 1), cardOf(13, 1)},
                                                  false,
                                                  true,
                                                  "出せるカードがありません。",
                                                  "「パス」してください。"},
                                         TurnCase{"suit_locked_seven",
                                                  {cardOf(7, 3)},
                                                  {cardOf(9, 1), cardOf(13, 1)},
                                                  false,
                                                  true,
                                                  "出せるカードがありません。",
                                                  "「パス」してください。"}),
                         caseName<TurnCase>);

// The position is that of the too_weak case, a 2 against a 3 and a king. The first line stays as
// it was and the second follows the argument; the options are left alone, since the pass itself is
// not waited for.
TEST_F(GuidanceTest, WithAutoPassTheNothingPromptSaysTheGamePasses) {
    setHand(3, {cardOf(2, 3), cardOf(12, 3)});
    host.scriptedTurns[3] = {{cardOf(2, 3)}};
    startTurnOf(3);
    ASSERT_TRUE(runUntil([&] { return humanChoosing(); }));
    EXPECT_EQ(prompt(/*autoPass=*/true),
              (TablePrompt{"出せるカードがありません。", "自動でパスします。"}));
}

TEST_F(GuidanceTest, NoPromptWhileAComputerSeatOrTheFlowMoves) {
    host.scriptedTurns[1] = {{cardOf(4, 0)}};
    startTurnOf(1);
    for (int i = 0; i < 40 && !humanChoosing(); ++i) {
        frame();
        // Asked again because the frame just run may have opened the human's choice, and from then
        // on a prompt is right.
        if (!humanChoosing()) {
            EXPECT_FALSE(prompt()) << "frame " << i;
        }
    }
}

// The choices before the game: the exchange's count by the human's title,
// and the 10捨て's count by the tens played.
struct ChoiceCase {
    const char* name;
    int humanPlace;  // -1: the human plays tens instead
    int tens;
    const char* first;
    const char* second;
};

class ChoicePromptTest : public GuidanceTest, public testing::WithParamInterface<ChoiceCase> {};

TEST_P(ChoicePromptTest, NamesTheCountToChoose) {
    const ChoiceCase& c = GetParam();
    // finishPlace is indexed by seat and holds that seat's place. {0, 1, 2, 3} puts the human
    // first and seat 3 last; {1, 0, 3, 2} puts the human second and seat 3 third. First trades
    // with last and second with third, so seat 3 is the partner both times.
    if (c.humanPlace >= 0) {
        for (int seat = 0; seat < seatCount; ++seat) setHand(seat, wholeSuit(seat));
        // The partner, the 大貧民 or the 貧民, is カズネ.
        state.finishPlace = c.humanPlace == 0 ? std::array<int, seatCount>{0, 1, 2, 3}
                                              : std::array<int, seatCount>{1, 0, 3, 2};
        state.currentSeat = 1;
        enterPhase(state, ChooseExchange);
        ASSERT_TRUE(runUntil([&] { return humanChoosing(ChooseExchange); }, 5));
    } else {
        const std::vector<Card> tens{cardOf(10, 0), cardOf(10, 1), cardOf(10, 2), cardOf(10, 3)};
        // Four tens and the 3 to 7 make nine cards. Even after all four tens are played five cards
        // remain, enough for the four discards that play asks for.
        std::vector<Card> hand(tens.begin(), tens.end());
        for (int rank = 3; rank <= 7; ++rank) hand.push_back(cardOf(rank, 0));
        setHand(0, hand);
        startTurnOf(0);
        humanPlays({tens.begin(), tens.begin() + c.tens});
        ASSERT_TRUE(runUntil([&] { return humanChoosing(ChooseDiscards); }));
        EXPECT_EQ(state.discardCount, c.tens);
    }
    EXPECT_EQ(prompt(), (TablePrompt{c.first, c.second}));
}

// Place 0 gives two cards and place 1 gives one. The tens cases cover plays of one to four tens,
// where the count to discard equals the tens played.
INSTANTIATE_TEST_SUITE_P(
    Choices, ChoicePromptTest,
    testing::Values(
        ChoiceCase{"daifugo", 0, 0, "渡すカードを2枚選んで「出す」", "カズネ（大貧民）に渡します"},
        ChoiceCase{"fugo", 1, 0, "渡すカードを1枚選んで「出す」", "カズネ（貧民）に渡します"},
        ChoiceCase{"one_ten", -1, 1, "10捨て：1枚選んで「出す」", "捨てるカードを選んでください"},
        ChoiceCase{"two_tens", -1, 2, "10捨て：2枚選んで「出す」", "捨てるカードを選んでください"},
        ChoiceCase{"three_tens", -1, 3, "10捨て：3枚選んで「出す」",
                   "捨てるカードを選んでください"},
        ChoiceCase{"four_tens", -1, 4, "10捨て：4枚選んで「出す」",
                   "捨てるカードを選んでください"}),
    caseName<ChoiceCase>);

// An empty turn in a script is a pass. Seat 1 plays a 4, seat 2 passes, seat 3 plays a 7, then the
// human and seat 1 pass, and the field returns to seat 3. Its second scripted turn, the 4, is
// there for the lead that follows.
TEST_F(GuidanceTest, PassesAreMarkedUntilTheFieldClearsWhichShowsItsMark) {
    host.scriptedTurns[1] = {{cardOf(4, 0)}, {}};
    host.scriptedTurns[2] = {{}};
    host.scriptedTurns[3] = {{cardOf(7, 3)}, {cardOf(4, 3)}};
    startTurnOf(1);
    // The human's pass adds nothing to turnsTaken: the first three entries are seats 1, 2 and 3,
    // and the fourth is seat 1's second turn.
    ASSERT_TRUE(runUntil([&] { return host.turnsTaken.size() == 3; }));
    // Seat 1 played, seat 2 passed, seat 3 is choosing to play.
    EXPECT_EQ(state.passed, (std::array<bool, seatCount>{false, false, true, false}));
    humanPlays({});
    ASSERT_TRUE(runUntil([&] { return host.turnsTaken.size() == 4; }));
    // Seat 1 passes now; seat 2 passed on an older card but still passed.
    ASSERT_TRUE(runUntil([&] { return state.gamePhase == PauseAfterPass; }));
    EXPECT_EQ(state.passed, (std::array<bool, seatCount>{true, true, true, false}));
    EXPECT_EQ(state.fieldClearedFrames, 0);
    // A fieldOwner of -1 means the field belongs to nobody. The pass marks are dropped and the
    // mark's counter starts in that same frame, so both are checked before another frame runs.
    ASSERT_TRUE(runUntil([&] { return state.fieldOwner == -1; }));
    EXPECT_EQ(state.passed, (std::array<bool, seatCount>{}));
    EXPECT_EQ(state.fieldClearedFrames, fieldClearedMarkFrames);
    // The mark goes by itself, no click.
    for (int i = 0; i < fieldClearedMarkFrames; ++i) frame();
    EXPECT_EQ(state.fieldClearedFrames, 0);
}

TEST_F(GuidanceTest, ANewTitleHasItsMomentThenThePlateShowsTheNameAgain) {
    setHand(1, {cardOf(4, 0)});
    host.scriptedTurns[1] = {{cardOf(4, 0)}};
    startTurnOf(1);
    // With one card in hand, seat 1 goes out on its first play. The label and its counter start in
    // the frame that gives the place, so they are read at once, before the counter has dropped.
    ASSERT_TRUE(runUntil([&] { return state.finishPlace[1] == 0; }));
    EXPECT_EQ(state.seatLabels[1], "大富豪 +1000");
    EXPECT_EQ(state.seatLabelFrames[1], seatLabelMomentFrames);
    for (int i = 0; i < seatLabelMomentFrames; ++i) frame();
    EXPECT_EQ(state.seatLabelFrames[1], 0);
}

TEST_F(GuidanceTest, TheExchangeIsKeptCardByCardForItsWindow) {
    for (int seat = 0; seat < seatCount; ++seat) setHand(seat, wholeSuit(seat));
    // By seat: seat 1 came first and the human last, so they swap two cards; seats 2 and 3 came
    // second and third and swap one. The two better-placed seats choose their gifts, which is why
    // those are scripted.
    state.finishPlace = {3, 0, 1, 2};  // the human came last; ゆらのえ was 大富豪
    host.scriptedChoices[1] = {cardOf(3, 1), cardOf(4, 1)};
    host.scriptedChoices[2] = {cardOf(6, 2)};
    state.currentSeat = 3;
    enterPhase(state, ChooseExchange);
    // The phase is caught as the cards start to fly, when the list is already filled. The six
    // expected moves are ordered by the giving seat.
    ASSERT_TRUE(runUntil([&] { return state.gamePhase == ExchangeFlight; }, 5));
    // The human gives its two strongest, the A and the 2, in slot order.
    const std::vector<ExchangeMove> expected{{0, 1, cardOf(1, 0)}, {0, 1, cardOf(2, 0)},
                                             {1, 0, cardOf(3, 1)}, {1, 0, cardOf(4, 1)},
                                             {2, 3, cardOf(6, 2)}, {3, 2, cardOf(2, 3)}};
    ASSERT_EQ(state.exchangeMoves.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(state.exchangeMoves[i].from, expected[i].from) << i;
        EXPECT_EQ(state.exchangeMoves[i].to, expected[i].to) << i;
        EXPECT_EQ(state.exchangeMoves[i].card, expected[i].card) << i;
    }
}

// The drawn side, on the recording platform.
class GuidanceDrawingTest : public TableFixture {
protected:
    void SetUp() override {
        loadGameResources(app);
        loadSystemResources(app);
        state.handCount = {5, 5, 5, 5};
        state.gamePhase = TurnStart;
    }
    // The recorder keeps the draws of the whole test, so a caller notes the count before drawing
    // and reads from there on. The texts come back in drawing order, which the expected lists rely
    // on.
    std::vector<std::string> textsSince(std::size_t before) const {
        std::vector<std::string> texts;
        for (std::size_t i = before; i < recorder.draws().size(); ++i) {
            if (recorder.draws()[i].kind == DrawKind::Text)
                texts.push_back(recorder.draws()[i].text);
        }
        return texts;
    }
    // The two overloads differ in the type of drawing function they take, so the signature of the
    // function passed in picks the one that is called.
    std::vector<std::string> textsOf(void (*draw)(App&)) {
        const std::size_t before = recorder.draws().size();
        draw(app);
        return textsSince(before);
    }
    // A drawing that takes the table: the game's own.
    std::vector<std::string> textsOf(void (*draw)(const TableCanvas&, const RulesState&)) {
        const std::size_t before = recorder.draws().size();
        draw(tableCanvas(app), state);
        return textsSince(before);
    }
};

TEST_F(GuidanceDrawingTest, PlatesShowNameTitleAndPointsAndAPassTag) {
    // Seat 1 has -1, no place yet, so its plate goes from the name straight to the points.
    state.finishPlace = {2, -1, 0, 3};
    state.setTotalPoints(0, 1250);
    state.setTotalPoints(1, 40);
    state.setTotalPoints(2, 3000);
    state.passed[1] = true;
    state.seatLabels[3] = "大貧民 +100";
    // While this counter runs, the label stands in for the whole plate: seat 3 gives one text,
    // with no name and no points.
    state.seatLabelFrames[3] = 5;
    EXPECT_EQ(textsOf(drawSeats),
              (std::vector<std::string>{"ＹＯＵ", "貧民", "1250点", "ゆらのえ", "40点", "パス",
                                        "セタ", "大富豪", "3000点", "大貧民 +100"}));
}

TEST_F(GuidanceDrawingTest, TheClearedFieldShowsItsMarkFadingOverItsLastFrames) {
    // Gives the opacity of the mark, or -1 when it is not drawn. No alpha is negative, so that
    // cannot be taken for a mark that is fully transparent.
    const auto mark = [&](int frames) {
        state.fieldClearedFrames = frames;
        const std::size_t before = recorder.draws().size();
        drawCardSprites(tableCanvas(app), state);
        for (std::size_t i = before; i < recorder.draws().size(); ++i) {
            if (recorder.draws()[i].text == "流れ") return recorder.draws()[i].alpha;
        }
        return -1;
    };
    EXPECT_EQ(mark(fieldClearedMarkFrames), 255);
    EXPECT_EQ(mark(8), 255);
    // The fade takes the last eight frames: with 4 of 8 left, half of 255 is 127.5, which comes
    // out as 128.
    EXPECT_EQ(mark(4), 128);
    EXPECT_EQ(mark(0), -1);
}

TEST_F(GuidanceDrawingTest, OpponentsShowHowManyCardsTheyHold) {
    state.hands[1] = emptyHand();
    state.hands[2] = emptyHand();
    state.hands[3] = emptyHand();
    for (int slot = 0; slot < 13; ++slot) state.hands[1][slot] = slot;
    state.hands[2][0] = 20;
    state.hands[2][2] = 21;  // slot 1 emptied by a play
    // Seat 2 has 3 here but cards in two slots, and the expected text is 2: the number drawn
    // counts the filled slots. Seat 3 holds none and gets no text at all.
    state.handCount = {5, 13, 3, 0};
    const std::vector<std::string> texts = textsOf(drawComputerHands);
    EXPECT_EQ(texts, (std::vector<std::string>{"13", "2"}));
}

TEST_F(GuidanceDrawingTest, ARuleWindowNamesTheSeatThatFiredIt) {
    state.messageQueue = {MessageCode::EightCut};
    // ruleFiredBy holds a seat for a rule: entry 0 goes with the 8 cut, entry 15 with the
    // permanent revolution.
    state.ruleFiredBy[0] = 2;
    std::vector<std::string> texts = textsOf(drawMessageWindow);
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0], "セタ ─ ");
    EXPECT_EQ(texts[1], "８切り(+50)");
    // The longest title with the longest name still fits beside the picture.
    state.messageQueue = {MessageCode::PermanentRevolution};
    state.ruleFiredBy[15] = 1;
    const std::size_t before = recorder.draws().size();
    drawMessageWindow(app);
    const auto& draws = recorder.draws();
    const auto title = std::find_if(draws.begin() + static_cast<long>(before), draws.end(),
                                    [](const DrawCall& d) { return d.text == "永久革命(+1500)"; });
    ASSERT_NE(title, draws.end());
    // Steps back one draw from the title, which works as long as the name is drawn directly before
    // it. The check above keeps the end iterator out of this.
    EXPECT_EQ(title[-1].text, "ゆらのえ ─ ");
    // Four full-width and seven half-width characters, within the window.
    EXPECT_LE(title->x + 7.5f * static_cast<float>(title->fontSize), 632.0f);
}

TEST_F(GuidanceDrawingTest, TheExchangeWindowShowsWhatTheHumanGaveAndGot) {
    state.messageQueue = {MessageCode::ExchangeDone};
    // The move between seats 1 and 2 does not touch the human, so it must add no line.
    state.exchangeMoves = {{0, 3, cardOf(3, 0)}, {3, 0, joker1}, {1, 2, cardOf(4, 1)}};
    EXPECT_EQ(textsOf(drawMessageWindow),
              (std::vector<std::string>{"交換完了", "カズネに渡したカード", "カズネからのカード"}));
    // With no trade of its own the human sees the plain announcement.
    state.exchangeMoves = {{1, 2, cardOf(4, 1)}};
    EXPECT_EQ(textsOf(drawMessageWindow)[1], "交換完了です。");
}

// A four-character name makes the longest line; the small cards still
// stand clear of it, and inside the window.
TEST_F(GuidanceDrawingTest, TheExchangeWindowsCardsStandClearOfALongName) {
    state.messageQueue = {MessageCode::ExchangeDone};
    state.exchangeMoves = {
        {0, 1, cardOf(3, 0)}, {0, 1, cardOf(4, 0)}, {1, 0, joker1}, {1, 0, cardOf(2, 0)}};
    const std::size_t before = recorder.draws().size();
    drawMessageWindow(app);
    // Set when the long line comes by, so a value above 0 at the end proves the line was drawn.
    // Together with the count of 4, that keeps the loop from passing on a window that drew
    // nothing.
    float lineEnd = 0;
    int cards = 0;
    for (std::size_t i = before; i < recorder.draws().size(); ++i) {
        const DrawCall& draw = recorder.draws()[i];
        // Eleven full-width characters, each as wide as the font is high.
        if (draw.kind == DrawKind::Text && draw.text == "ゆらのえに渡したカード")
            lineEnd = draw.x + 11.0f * static_cast<float>(draw.fontSize);
        if (draw.kind == DrawKind::Stretched) {
            ++cards;
            EXPECT_GT(draw.x, lineEnd) << "card " << cards;
            EXPECT_LE(draw.x2, 640) << "card " << cards;
        }
    }
    EXPECT_GT(lineEnd, 0);
    EXPECT_EQ(cards, 4);
}

// The plain window, as the autoplayer sees it (the player gets the recap).
TEST_F(GuidanceDrawingTest, TheGameOverWindowGivesTheFinishingOrder) {
    app.frameHook = [](App&) {};
    state.gamePhase = GameOver;
    // By seat: seat 2 came first, then seats 0, 3 and 1. The rows follow the places rather than
    // the seats, and a seat with no game points set still gets its +0 line.
    state.finishPlace = {1, 3, 0, 2};
    state.setGamePoints(2, 1350);
    EXPECT_EQ(textsOf(drawMessageWindow),
              (std::vector<std::string>{"ゲーム終了", "クリックかＺで次へ", "1位　大富豪　セタ",
                                        "+1350点", "2位　富豪　ＹＯＵ", "+0点", "3位　貧民　カズネ",
                                        "+0点", "4位　大貧民　ゆらのえ", "+0点"}));
}

}  // namespace
}  // namespace kirari
