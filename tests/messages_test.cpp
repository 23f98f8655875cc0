/*
 * Checks the message queue, the message window, the speech bubbles and the game cursor through
 * what a recorder notes down, not through a real screen. A test sets the shared state by hand,
 * calls a step or draw function as one frame would, then reads the state or the calls recorded.
 * The recorder's lists only grow, so the helpers cut out the part that belongs to one call.
 * Stepping and drawing are separate calls, and the fade tests draw first so that the starting
 * value is seen too.
 */
#include "game_screen/messages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game_screen/game_resources.h"
#include "rules/local_rules.h"
#include "services/frame_services.h"
#include "table_fixture.h"

namespace kirari {
namespace {

class MessagesTest : public TableFixture {
protected:
    // Phase 4 with cards in every hand is the state in which a message waits for a click. An empty
    // hand at seat 0 would let messages go by themselves, so tests that want that must set it.
    void SetUp() override {
        loadGameResources(app);
        loadSystemResources(app);
        fillSineTable(state);
        state.handCount = {5, 5, 5, 5};
        state.gamePhase = 4;
        state.frameCounter = 1;  // not a chatter frame
    }
    // Adds to the queue without clearing it. The flash starts at full strength, so a test that
    // counts the window's draws has to set it back to 0.
    void post(std::initializer_list<MessageCode> codes) {
        for (MessageCode code : codes) state.messageQueue.push_back(code);
        state.messageFlash = 255;
    }
    // Paths of the sounds played from index `from` on, in order. The tests pass 0, which relies on
    // the loading in SetUp playing nothing.
    std::vector<std::string> soundsAfter(std::size_t from) const {
        std::vector<std::string> paths;
        const auto& played = recorder.soundsPlayed();
        for (std::size_t i = from; i < played.size(); ++i) paths.push_back(played[i].path);
        return paths;
    }
    // Returns copies, so the result stays good while later frames add to the recorder's list.
    // `before` must not exceed the number of draws so far.
    std::vector<DrawCall> drawnSince(std::size_t before) const {
        return {recorder.draws().begin() + static_cast<long>(before), recorder.draws().end()};
    }
    // The signature of the function passed picks between this overload and the next.
    std::vector<DrawCall> drawOnce(void (*draw)(App&)) {
        const std::size_t before = recorder.draws().size();
        draw(app);
        return drawnSince(before);
    }
    // The bubbles of the game under way.
    std::vector<DrawCall> drawOnce(void (*draw)(const TableCanvas&, const OpponentsState&)) {
        const std::size_t before = recorder.draws().size();
        draw(tableCanvas(app), state);
        return drawnSince(before);
    }
};

constexpr const char* selectSound = "data/res/system/seselect.ogg";
constexpr const char* okSound = "data/res/system/seok.ogg";

TEST_F(MessagesTest, EachClickTakesAwayOneMessage) {
    post({MessageCode::Revolution, MessageCode::NotStronger, MessageCode::GameStarts});
    // A counter of 1 is the frame of the press. Only the front message goes, leaving the other two
    // in order as their numeric codes.
    state.mouseLeftCounter = 1;
    dismissMessage(game);
    EXPECT_EQ(messages(), (std::vector<int>{107, 202}));
    EXPECT_EQ(state.messageFlash, 255);  // the next message flashes in at once
    EXPECT_EQ(soundsAfter(0), (std::vector<std::string>{selectSound, okSound}));

    state.mouseLeftCounter = 2;  // still held: no new click
    state.messageFlash = 100;
    dismissMessage(game);
    EXPECT_EQ(messages().size(), 2u);

    // Setting the counter back to 1 makes each pass a fresh click. The second empties the queue,
    // and the flash ends at 0 because no message is left to flash in.
    for (int i = 0; i < 2; ++i) {
        state.mouseLeftCounter = 1;
        dismissMessage(game);
    }
    EXPECT_TRUE(state.messageQueue.empty());
    EXPECT_EQ(state.messageFlash, 0);
}

TEST_F(MessagesTest, OnceTheHumanIsOutMessagesGoByOneAFrame) {
    post({MessageCode::EightCut, MessageCode::FiveSkip});
    state.handCount[0] = 0;
    state.gamePhase = 2;  // before the deal is done the hand is empty too
    dismissMessage(game);
    EXPECT_EQ(messages().size(), 2u);
    state.gamePhase = 4;
    // No button is down here: the empty hand in phase 4 is enough, and one call still removes only
    // one message.
    dismissMessage(game);
    EXPECT_EQ(messages(), std::vector<int>{3});
    EXPECT_EQ(soundsAfter(0), std::vector<std::string>{okSound});  // no click, no select
}

TEST_F(MessagesTest, CharactersChatterWhileAMessageWaits) {
    post({MessageCode::WrongCount});
    state.frameCounter = 448;
    dismissMessage(game);
    int shown = 0;
    // Each comparison adds 0 or 1, so the sum is the number of bubbles showing.
    for (const SpeechBubble& bubble : state.speechBubbles) shown += bubble.timer > 0;
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(messages().size(), 1u);
}

// A message code and the window expected for it. A blank second line is given as one space, not as
// an empty string.
struct WindowCase {
    MessageCode code;
    bool redBox;
    bool picture;
    const char* title;
    const char* line2;
};

class MessageWindowTest : public MessagesTest, public testing::WithParamInterface<WindowCase> {};

TEST_P(MessageWindowTest, DrawsItsWindowPictureAndText) {
    const WindowCase& c = GetParam();
    post({c.code});
    // With the flash at 0 no flash is drawn over the window, which the exact count further down
    // depends on.
    state.messageFlash = 0;
    const auto draws = drawOnce(drawMessageWindow);
    // The window and five texts are the least there can be; stopping here keeps the indexing below
    // in range.
    ASSERT_GE(draws.size(), 6u);
    const DrawCall& window = draws[0];
    if (c.redBox) {
        EXPECT_EQ(window.kind, DrawKind::Box);
        EXPECT_EQ(window.colour, (Colour{200, 0, 0}));
        EXPECT_EQ(window.alpha, 150);
    } else {
        EXPECT_EQ(window.kind, DrawKind::Image);
        EXPECT_EQ(window.path, "data/res/game/magicwnd.png");
        EXPECT_EQ(window.cellWidth, 640);
    }
    EXPECT_EQ(window.y, 290);
    std::size_t next = 1;
    if (c.picture) {
        const DrawCall& picture = draws[next++];
        EXPECT_EQ(picture.path, "data/res/game/magic.png");
        // The sheet has five cells of 196 x 180 to a row, in the order of the codes: code 3 is at
        // x 588, y 0.
        EXPECT_EQ(picture.cellX, 196 * (static_cast<int>(c.code) % 5));
        EXPECT_EQ(picture.cellY, 180 * (static_cast<int>(c.code) / 5));
        EXPECT_EQ(picture.x, 5);
        EXPECT_EQ(picture.y, 295);
    }
    // Five texts follow the window and any picture, so the total is 6 or 7. The title is the first
    // of them and line2 the third.
    ASSERT_EQ(draws.size(), next + 5);
    EXPECT_EQ(draws[next].text, c.title);
    EXPECT_EQ(draws[next].fontSize, 48);
    EXPECT_EQ(draws[next].x, 228);
    EXPECT_EQ(draws[next].y, 306);
    EXPECT_EQ(draws[next + 2].text, c.line2);
    EXPECT_EQ(draws[next + 2].y, 391);
    EXPECT_EQ(draws[next + 2].fontSize, 24);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, MessageWindowTest,
    testing::Values(
        WindowCase{MessageCode::EightCut, false, true, "８切り(+50)", " "},
        WindowCase{MessageCode::FourCut, false, true, "４切り(+300)",
                   "　　　二倍の枚数の４を出す。"},
        WindowCase{MessageCode::Coup, false, true, "クーデター(+500)", " "},
        WindowCase{MessageCode::PassOnEmptyField, true, false, "無効な手", "パスできません。"},
        WindowCase{MessageCode::ChooseOneToGive, true, false, "無効な手", "選んでください。"},
        WindowCase{MessageCode::ExchangeStarts, false, false, "交換",
                   "大富豪の不要カード２枚を交換。"},
        WindowCase{MessageCode::GameStarts, false, false, "対戦開始", " "}));

// Every rule's title carries the bonus the rule awards.
TEST(MessageTextTest, RuleTitlesCarryTheirBonus) {
    // A rule's index is also its message code, so the table of rules and the first codes must keep
    // the same order.
    for (int rule = 0; rule < localRuleCount; ++rule) {
        const std::string title(messageText(static_cast<MessageCode>(rule)).title);
        const std::string bonus = "(+" + std::to_string(localRules[rule].bonus) + ")";
        EXPECT_EQ(title, std::string(localRules[rule].name) + bonus) << rule;
    }
}

TEST_F(MessagesTest, TheFlashFadesOverThirtyTwoFrames) {
    state.messageFlash = 255;
    std::vector<int> alphas;
    // The queue is empty, so only the flash is drawn. Losing 8 a frame it runs 255, 247 and so on
    // to 255 - 31 * 8 = 7; the remaining 8 frames draw nothing.
    for (int frame = 0; frame < 40; ++frame) {
        for (const DrawCall& draw : drawOnce(drawMessageWindow)) alphas.push_back(draw.alpha);
        stepMessageFlash(state);
    }
    ASSERT_EQ(alphas.size(), 32u);
    EXPECT_EQ(alphas.front(), 255);
    EXPECT_EQ(alphas.back(), 7);
}

// Opaque, a bubble is drawn with the ones over the cards; fading, with the
// ones under the characters' backs. Never both at once.
TEST_F(MessagesTest, BubblesFadeOverTheirLastHalfAndSkipEmptyRows) {
    state.speechBubbles[2].rows = {"はいっ", "", "ね"};
    state.speechBubbles[2].timer = 64;
    std::vector<int> bubbleAlphas;
    // Both draws come before the step and see the same timer, so entry i has timer 64 - i. The
    // last six frames run past the end and must draw nothing.
    for (int frame = 0; frame < 70; ++frame) {
        const auto opaque = drawOnce(drawSpeechBubbles);
        const auto fading = drawOnce(drawFadingSpeechBubbles);
        stepSpeechBubbles(state);
        EXPECT_TRUE(opaque.empty() || fading.empty());
        const auto& draws = opaque.empty() ? fading : opaque;
        if (draws.empty()) continue;
        EXPECT_EQ(draws[0].alpha < 255, !fading.empty());
        ASSERT_EQ(draws.size(), 3u);  // the bubble and two rows
        EXPECT_EQ(draws[0].kind, DrawKind::Mirrored);
        EXPECT_EQ(draws[0].x, 324);
        EXPECT_EQ(draws[0].y, 380);
        // Rows are 20 apart: 392, 412 for the empty one, 432.
        EXPECT_EQ(draws[1].y, 392);
        EXPECT_EQ(draws[2].y, 432);  // the third row keeps its place
        EXPECT_EQ(draws[2].colour, (Colour{66, 45, 42}));
        bubbleAlphas.push_back(draws[0].alpha);
    }
    ASSERT_EQ(bubbleAlphas.size(), 64u);
    EXPECT_EQ(bubbleAlphas[31], 255);  // timer 33
    EXPECT_EQ(bubbleAlphas[32], 255);  // timer 32
    EXPECT_EQ(bubbleAlphas[33], 247);  // timer 31
    EXPECT_EQ(bubbleAlphas[63], 7);    // timer 1
}

TEST_F(MessagesTest, CursorFollowsTheDisplayScale) {
    state.displayScale = 2.0f;
    recorder.inputFrom(0, ScriptedInput{{}, 0, 400, 300, 0});
    state.frameCounter = 0;
    const auto draws = drawOnce(drawGameCursor);
    ASSERT_EQ(draws.size(), 4u);
    // The pointer at (400, 300) is halved by the scale to (200, 150), and the image is drawn 2 up
    // and left of that.
    EXPECT_EQ(draws[0].x, 198);
    EXPECT_EQ(draws[0].y, 148);
    // At rest the sparks circle at radius 30, the first at angle 0.
    EXPECT_FLOAT_EQ(draws[1].x, 198 + 30 - 16);
    EXPECT_NEAR(draws[1].y, 148 - 16, 1e-4);
    EXPECT_EQ(draws[1].alpha, 200);
}

TEST_F(MessagesTest, BothButtonsTogetherClickOnceAndThrowTheSparksOut) {
    state.mouseLeftCounter = 1;
    state.mouseRightCounter = 1;
    stepGameCursor(app);
    drawOnce(drawGameCursor);
    EXPECT_EQ(soundsAfter(0), std::vector<std::string>{selectSound});
    state.mouseLeftCounter = 2;
    state.mouseRightCounter = 2;
    // Pulse 2.0, less 0.15 a frame: the sparks fly out to (1 - 0.70) * 180 + 30.
    stepGameCursor(app);
    const auto draws = drawOnce(drawGameCursor);  // frame 1: the first spark at 12 degrees
    EXPECT_NEAR(state.cursorPulse, 1.70f, 1e-5);
    const float radius = (1.0f - std::fabs(1.70f - 1.0f)) * 180.0f + 30.0f;
    // Taking the difference cancels the pointer's position, which this test never sets.
    EXPECT_NEAR(draws[1].x - draws[0].x, radius * std::cos(12.0 * 3.14159265 / 180.0) - 16, 1e-3);
}

}  // namespace
}  // namespace kirari
