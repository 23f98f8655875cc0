#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "platform/recording_platform.h"
#include "scene_driver.h"
#include "screens/screens.h"
#include "services/frame_services.h"
#include "services/shut_down.h"
#include "temp_folder.h"

namespace kirari {
namespace {

// A hand's steps (keys, pointer, buttons) and where the menu leaves things.
struct PauseCase {
    const char* name;
    std::vector<HandStep> hand;
    bool endsProgram;
    bool backToTitle;
    int frames;      // the menu's frames
    int cursorItem;  // where the cursor stands in the last frame
};

void PrintTo(const PauseCase& c, std::ostream* out) {
    *out << c.name;
}

class PauseMenuTest : public testing::TestWithParam<PauseCase> {
protected:
    // The settings save into a folder of the test's own.
    PauseMenuTest() { app.state.savedFolder = folder / "sd"; }

    TempFolder folder;
    RecordingPlatform recorder;
    App app{recorder.platform(), {}};
};

TEST_P(PauseMenuTest, ChoosesWithTheKeysOrTheMouse) {
    const PauseCase& c = GetParam();
    playHand(recorder, c.hand);
    loadSystemResources(app);
    const std::size_t imagesBefore = recorder.liveImages();
    EXPECT_EQ(showPauseMenu(app), c.endsProgram);
    EXPECT_EQ(app.state.returnToTitle, c.backToTitle);
    EXPECT_FALSE(app.state.paused);
    EXPECT_EQ(recorder.frame(), c.frames);
    EXPECT_EQ(recorder.liveImages(), imagesBefore);
    // The last frame's cursor points at the item chosen (Cancel moves it
    // back to go on only after it is drawn).
    const auto last = recorder.drawsInFrame(c.frames);
    ASSERT_EQ(last.size(), 5u);  // the link to the rules explained last
    EXPECT_EQ(last[0].path, "data/res/system/back.jpg");
    EXPECT_EQ(last[1].x, 125.5f);
    EXPECT_EQ(last[2].x + 115, 320);  // the buttons centred under the heading
    EXPECT_EQ(last[3].x, 159);
    EXPECT_EQ(last[3].y, 207 + 46 * c.cursorItem);
}

// A key tapped on the given frame, the pointer left alone.
HandStep key(int frame, int code) {
    return HandStep{frame, 0, 0, 0, {code}};
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PauseMenuTest,
    testing::Values(
        PauseCase{"go_on", {key(2, keyZ)}, false, false, 2, 0},
        PauseCase{"up_from_go_on_is_the_end", {key(2, keyUp), key(4, keyZ)}, true, false, 4, 3},
        PauseCase{"back_to_the_title", {key(2, keyDown), key(4, keyZ)}, false, true, 4, 1},
        PauseCase{
            "down_wraps_round",
            {key(2, keyDown), key(4, keyDown), key(6, keyDown), key(8, keyDown), key(10, keyZ)},
            false,
            false,
            10,
            0},
        PauseCase{"cancel_always_goes_on",
                  {key(2, keyDown), key(4, keyDown), key(6, keyDown), key(8, keyX)},
                  false,
                  false,
                  8,
                  3},
        // The settings (Z at 6) fade in for 15 frames and take X at 30,
        // then fade out for 15: the menu is back at 46, on 設定, and Up
        // and Z there go back to the title.
        PauseCase{"settings_come_back_to_the_menu",
                  {key(2, keyDown), key(4, keyDown), key(6, keyZ), key(30, keyX), key(50, keyUp),
                   key(52, keyZ)},
                  false,
                  true,
                  52,
                  1},
        PauseCase{"cancel_after_the_settings_goes_on",
                  {key(2, keyDown), key(4, keyDown), key(6, keyZ), key(30, keyX), key(50, keyX)},
                  false,
                  false,
                  50,
                  2},
        // ? opens the rules explained (fading in to 12); X at 30 leaves them
        // (faded out by 40) and the menu is back, where X goes on.
        // Escape, let go and pressed afresh, goes on; the menu stays on
        // show until it is let go (at 5), so it does not open again.
        PauseCase{
            "a_fresh_escape_goes_on", {key(2, keyDown), key(4, keyEscape)}, false, false, 5, 0},
        PauseCase{"the_rules_come_back_to_the_menu",
                  {key(2, keySlash), key(30, keyX), key(50, keyX)},
                  false,
                  false,
                  50,
                  0}),
    [](const testing::TestParamInfo<PauseCase>& param) { return std::string(param.param.name); });

// The choices' rows are 46 high, centred on the cursor (33 high, drawn
// from y 207): 200.5 to 384.5, from the cursor's column (x 159) to the
// menu's right edge (435).
INSTANTIATE_TEST_SUITE_P(
    Mouse, PauseMenuTest,
    testing::Values(
        PauseCase{
            "point_then_click", {{2, 400, 269}, {4, 400, 269, mouseLeftMask}}, false, true, 4, 1},
        PauseCase{"click_where_the_pointer_rests",
                  {{0, 300, 362}, {3, 300, 362, mouseLeftMask}},
                  true,
                  false,
                  3,
                  3},
        PauseCase{"right_click_goes_on",
                  {{2, 300, 362}, {4, 300, 362, mouseRightMask}},
                  false,
                  false,
                  4,
                  3},
        PauseCase{"first_row_to_246",
                  {{2, 0, 0, 0, {keyDown}}, {4, 400, 246}, {6, 400, 246, 0, {keyZ}}},
                  false,
                  false,
                  6,
                  0},
        PauseCase{
            "second_row_from_247", {{2, 400, 247}, {4, 400, 247, 0, {keyZ}}}, false, true, 4, 1},
        PauseCase{"last_row_to_384", {{2, 400, 384}, {4, 400, 384, 0, {keyZ}}}, true, false, 4, 3},
        PauseCase{"below_the_menu_from_385",
                  {{2, 400, 385}, {4, 400, 385, 0, {keyZ}}},
                  false,
                  false,
                  4,
                  0},
        PauseCase{"clicks_beside_the_menu_do_nothing",
                  {{2, 158, 269, mouseLeftMask},
                   {4, 435, 269, mouseLeftMask},
                   {6, 159, 269, mouseLeftMask}},
                  false,
                  true,
                  6,
                  1},
        PauseCase{"a_still_pointer_leaves_the_keys_alone",
                  {{0, 300, 362}, {2, 300, 362, 0, {keyDown}}, {4, 300, 362, 0, {keyZ}}},
                  false,
                  true,
                  4,
                  1},
        // A click on 設定 opens the settings; a right click there leaves
        // them (at 30, closed by 45) and one in the menu goes on.
        PauseCase{"settings_by_mouse",
                  {{2, 400, 315, mouseLeftMask},
                   {30, 400, 315, mouseRightMask},
                   {50, 400, 315, mouseRightMask}},
                  false,
                  false,
                  50,
                  2},
        // The link to the rules, 170 x 28 from (235, 400) under the menu.
        PauseCase{"the_rules_by_the_link",
                  {{2, 320, 414, mouseLeftMask},
                   {30, 320, 414, mouseRightMask},
                   {50, 320, 414, mouseRightMask}},
                  false,
                  false,
                  50,
                  0}),
    [](const testing::TestParamInfo<PauseCase>& param) { return std::string(param.param.name); });

TEST(PauseMenu, DoesNothingWhileAlreadyOpen) {
    RecordingPlatform recorder;
    App app{recorder.platform(), {}};
    app.state.paused = true;
    EXPECT_FALSE(showPauseMenu(app));
    EXPECT_EQ(recorder.frame(), 0);
    EXPECT_TRUE(app.state.paused);
}

// Escape in a scene opens the menu from the frame services; ending the
// program there goes through the one way out.
TEST(PauseMenu, EscapeOpensItAndItsEndEndsTheProgram) {
    RecordingPlatform recorder;
    App app{recorder.platform(), {}};
    app.pauseMenu = showPauseMenu;
    recorder.inputFrom(0, ScriptedInput{{keyEscape}});
    recorder.inputFrom(1, ScriptedInput{});
    recorder.inputFrom(2, ScriptedInput{{keyUp}});
    recorder.inputFrom(3, ScriptedInput{});
    recorder.inputFrom(4, ScriptedInput{{keyZ}});
    recorder.inputFrom(5, ScriptedInput{});
    try {
        frameServices(app);
        FAIL() << "the program went on";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.status, 0);
    }
    EXPECT_TRUE(recorder.ended());
}

TEST(PauseMenu, TheEscapeThatOpenedItDoesNotCloseIt) {
    RecordingPlatform recorder;
    App app{recorder.platform(), {}};
    recorder.inputFrom(0, ScriptedInput{{keyEscape}});
    recorder.inputFrom(6, ScriptedInput{});
    recorder.inputFrom(8, ScriptedInput{{keyX}});
    EXPECT_FALSE(showPauseMenu(app));
    EXPECT_EQ(recorder.frame(), 8);
}

// Back to the title or the end over a table asks first; いいえ is chosen
// when the question opens, so Z twice leaves the player in the menu.
struct LeavingCase {
    const char* name;
    bool tableShowing;
    std::vector<HandStep> hand;
    bool endsProgram;
    bool backToTitle;
    bool asked;
};

void PrintTo(const LeavingCase& c, std::ostream* out) {
    *out << c.name;
}

class LeavingGameTest : public testing::TestWithParam<LeavingCase> {
protected:
    LeavingGameTest() { app.state.savedFolder = folder / "sd"; }

    TempFolder folder;
    RecordingPlatform recorder;
    App app{recorder.platform(), {}};
};

TEST_P(LeavingGameTest, AsksFirstAndStaysByDefault) {
    const LeavingCase& c = GetParam();
    app.state.tableShowing = c.tableShowing;
    playHand(recorder, c.hand);
    loadSystemResources(app);
    EXPECT_EQ(showPauseMenu(app), c.endsProgram);
    EXPECT_EQ(app.state.returnToTitle, c.backToTitle);
    const bool asked = std::any_of(recorder.draws().begin(), recorder.draws().end(), [](auto& d) {
        return d.text == "進行中のゲームは記録されません。";
    });
    EXPECT_EQ(asked, c.asked);
}

// The answers' boxes: はい from (222, 282), いいえ from (338, 282), 80 x 36.
INSTANTIATE_TEST_SUITE_P(
    Answers, LeavingGameTest,
    testing::Values(
        LeavingCase{"z_twice_stays_in_the_menu",
                    true,
                    {key(2, keyDown), key(4, keyZ), key(6, keyZ), key(8, keyX)},
                    false,
                    false,
                    true},
        LeavingCase{"yes_then_z_goes_to_the_title",
                    true,
                    {key(2, keyDown), key(4, keyZ), key(6, keyLeft), key(8, keyZ)},
                    false,
                    true,
                    true},
        LeavingCase{"x_answers_no_to_the_end",
                    true,
                    {key(2, keyUp), key(4, keyZ), key(6, keyLeft), key(8, keyX), key(10, keyX)},
                    false,
                    false,
                    true},
        LeavingCase{"a_click_on_yes_ends_the_program",
                    true,
                    {key(2, keyUp), key(4, keyZ), {6, 262, 300}, {8, 262, 300, mouseLeftMask}},
                    true,
                    false,
                    true},
        LeavingCase{"a_click_on_no_stays",
                    true,
                    {key(2, keyUp),
                     key(4, keyZ),
                     {6, 378, 300},
                     {8, 378, 300, mouseLeftMask},
                     key(10, keyX)},
                    false,
                    false,
                    true},
        LeavingCase{"no_game_under_way_no_question",
                    false,
                    {key(2, keyDown), key(4, keyZ)},
                    false,
                    true,
                    false}),
    [](const testing::TestParamInfo<LeavingCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace kirari
