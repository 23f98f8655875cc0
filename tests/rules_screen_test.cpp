// The rules explained on the recording platform: turning its pages with the
// keys and the mouse, and reaching it from the instruction pages and from a
// rule window at the table.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game_screen/game_screen.h"
#include "platform/recording_platform.h"
#include "scene_driver.h"
#include "screens/screens.h"
#include "services/frame_services.h"
#include "table_fixture.h"

namespace kirari {
namespace {

constexpr const char* partsPicture = "data/res/rules/parts.png";

// The page a frame shows (its number in the picture's name), or -1.
int pageShown(const RecordingPlatform& recorder, int frame) {
    const std::string prefix = "data/res/rules/page";
    for (const DrawCall& draw : recorder.drawsInFrame(frame)) {
        if (draw.path.rfind(prefix, 0) == 0) return std::stoi(draw.path.substr(prefix.size(), 2));
    }
    return -1;
}

// Where the contents' plate stands in a frame, if it is drawn.
std::optional<std::pair<float, float>> plateAt(const RecordingPlatform& recorder, int frame) {
    for (const DrawCall& draw : recorder.drawsInFrame(frame)) {
        if (draw.path == partsPicture) return std::make_pair(draw.x, draw.y);
    }
    return std::nullopt;
}

struct PageSeen {
    int frame;
    int page;
    // The contents' chosen entry, as its plate's place: column x 36 or 326,
    // rows 34 apart from y 72.
    std::optional<std::pair<float, float>> plate = std::nullopt;
};

struct PagesCase {
    const char* name;
    int openAt;
    std::vector<HandStep> hand;
    std::vector<PageSeen> seen;
    int frames;  // when the screen has faded out and returns
};

void PrintTo(const PagesCase& c, std::ostream* out) {
    *out << c.name;
}

class RulesPagesTest : public testing::TestWithParam<PagesCase> {
protected:
    RecordingPlatform recorder;
    App app{recorder.platform(), {}};
};

// The screen fades in over frames 1 to 10 and takes input from frame 11;
// leaving, it fades out over the ten frames after.
TEST_P(RulesPagesTest, TurnsToThePageAskedFor) {
    const PagesCase& c = GetParam();
    playHand(recorder, c.hand);
    const std::size_t imagesBefore = recorder.liveImages();
    showRulesScreen(app, c.openAt);
    EXPECT_EQ(recorder.frame(), c.frames);
    EXPECT_EQ(pageShown(recorder, 11), c.openAt);
    for (const PageSeen& seen : c.seen) {
        EXPECT_EQ(pageShown(recorder, seen.frame), seen.page) << "frame " << seen.frame;
        EXPECT_EQ(plateAt(recorder, seen.frame), seen.plate) << "frame " << seen.frame;
    }
    EXPECT_EQ(recorder.liveImages(), imagesBefore);
    EXPECT_FALSE(app.state.rulesOpen);
}

HandStep key(int frame, int code) {
    return HandStep{frame, 0, 0, 0, {code}};
}
HandStep click(int frame, int x, int y) {
    return HandStep{frame, x, y, mouseLeftMask};
}
std::pair<float, float> entry(int index) {
    return {index < 10 ? 36.0f : 326.0f, 72.0f + 34 * static_cast<float>(index % 10)};
}

INSTANTIATE_TEST_SUITE_P(
    Keys, RulesPagesTest,
    testing::Values(
        // From ８切り's page: on, back, up to the contents with ８切り's entry
        // (the fourth) chosen, down one, across to the other column, open
        // (階段's neighbour, page 15), Z reads on, X leaves.
        PagesCase{"read_and_choose",
                  rulesPageOf(0),
                  {key(12, keyRight), key(14, keyLeft), key(16, keyUp), key(18, keyDown),
                   key(20, keyRight), key(22, keyZ), key(24, keyZ), key(26, keyX)},
                  {{12, 5},
                   {14, 4},
                   {16, 0, entry(3)},
                   {18, 0, entry(4)},
                   {20, 0, entry(14)},
                   {22, 15},
                   {24, 16},
                   {26, 16}},
                  36},
        // The last page turns on to the contents, with its entry chosen; the
        // first turns back to it.
        PagesCase{"round_the_ends",
                  rulesPageCount - 1,
                  {key(12, keyRight), key(14, keyUp), key(16, keyZ), key(18, keyZ),
                   key(20, keyLeft), key(22, keyLeft), key(24, keyX)},
                  {{12, 0, entry(19)}, {14, 0, entry(18)}, {16, 19}, {18, 20}, {20, 19}, {22, 18}},
                  34}),
    [](const testing::TestParamInfo<PagesCase>& param) { return std::string(param.param.name); });

// The footer's buttons, 28 high from y 444: 前へ 20-116, 目次 126-202,
// 次へ 438-534, 戻る 544-624. The contents' entries are 278 x 30.
INSTANTIATE_TEST_SUITE_P(
    Mouse, RulesPagesTest,
    testing::Values(
        PagesCase{
            "point_click_and_the_footer",
            0,
            {{12, 100, 72 + 34 * 5 + 15},
             click(14, 100, 72 + 34 * 5 + 15),
             click(16, 480, 458),
             click(18, 60, 458),
             click(20, 160, 458),
             click(22, 580, 458)},
            {{12, 0, entry(5)}, {14, 6}, {16, 7}, {18, 6}, {20, 0, entry(5)}, {22, 0, entry(5)}},
            32},
        // A click on the right-hand column opens its entry; a right click
        // leaves; clicks beside the buttons and between entries do nothing.
        PagesCase{"right_column_and_right_click",
                  0,
                  {click(12, 400, 72 + 34 * 2 + 10),
                   click(14, 117, 458),
                   click(16, 320, 458),
                   {18, 320, 458, mouseRightMask}},
                  {{12, 13}, {14, 13}, {16, 13}},
                  28}),
    [](const testing::TestParamInfo<PagesCase>& param) { return std::string(param.param.name); });

TEST(RulesScreen, DoesNothingOverItself) {
    RecordingPlatform recorder;
    App app{recorder.platform(), {}};
    app.state.rulesOpen = true;
    app.state.rulesPage = 7;
    showRulesScreen(app, 0);
    EXPECT_EQ(recorder.frame(), 0);
    EXPECT_EQ(app.state.rulesPage, 7);
}

// ? on the first instruction page opens the contents; leaving them comes
// back to that page, which Z then turns as before.
TEST(RulesScreen, TheInstructionPagesOpenItAndComeBack) {
    RecordingPlatform recorder;
    App app{recorder.platform(), {}};
    tapKeys(recorder, {{15, keySlash}, {40, keyX}, {60, keyZ}, {80, keyZ}});
    showInstructions(app);
    // Fade-in to 10; ? at 15 opens the rules (fade-in to 25), X at 40 and
    // their fade-out to 50; the first page again to 60, the cross-fade to
    // 70, the second page to 80, the fade-out to 90.
    EXPECT_EQ(recorder.frame(), 90);
    EXPECT_EQ(pageShown(recorder, 30), 0);
    ASSERT_FALSE(recorder.drawsInFrame(55).empty());
    EXPECT_EQ(recorder.drawsInFrame(55)[0].path, "data/res/title/howto.jpg");
}

// A rule window at the table: ? opens that rule's page and the window still
// waits when the player comes back; over anything else it opens the
// contents. A ? still held from before (its count at 2) opens nothing.
struct AskCase {
    const char* name;
    std::vector<MessageCode> queue;
    int helpKeyCount;
    int page;  // -1: the rules stay closed
};

class AskAtTheTableTest : public TableFixture, public testing::WithParamInterface<AskCase> {};

TEST_P(AskAtTheTableTest, OpensThePageOfTheRuleOnShow) {
    const AskCase& c = GetParam();
    loadGameResources(app);
    app.rulesScreen = openRulesAtLocalRule;
    state.messageQueue = {c.queue.begin(), c.queue.end()};
    state.helpKey.count = c.helpKeyCount;
    tapKeys(recorder, {{20, keyX}});
    stepTable(game);
    EXPECT_EQ(recorder.frame(), c.page < 0 ? 0 : 30);
    EXPECT_EQ(pageShown(recorder, 15), c.page);
    std::vector<int> waiting;
    for (MessageCode code : c.queue) waiting.push_back(static_cast<int>(code));
    if (c.page >= 0) {
        EXPECT_EQ(messages(), waiting);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, AskAtTheTableTest,
    testing::Values(AskCase{"jack_back", {MessageCode::JackBack, MessageCode::EightCut}, 1, 12},
                    AskCase{"eight_cut", {MessageCode::EightCut}, 1, 4},
                    AskCase{"coup", {MessageCode::Coup}, 1, 20},
                    AskCase{"a_refusal", {MessageCode::NotStronger}, 1, 0},
                    AskCase{"no_message", {}, 1, 0},
                    AskCase{"held_from_before", {MessageCode::EightCut}, 2, -1}),
    caseName<AskCase>);

}  // namespace
}  // namespace kirari
