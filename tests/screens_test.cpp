// The menus and side screens on the recording platform: the opening logo,
// the title menu and its instruction pages, the configuration screen, the
// music room, and the pause menu over each of them.
#include "screens/screens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

#include "game_screen/game_resources.h"
#include "game_screen/game_screen.h"
#include "game_screen/records_screen.h"
#include "platform/recording_platform.h"
#include "scene_driver.h"
#include "services/frame_services.h"
#include "services/saved_files.h"
#include "services/shut_down.h"
#include "shell/shell.h"
#include "state/saved_file_format.h"
#include "temp_folder.h"

namespace kirari {
namespace {

// Runs each menu screen on a recording platform and checks what it left behind. Input is scripted
// by frame before the screen function is called, because that call does not return until the scene
// ends; an onFlip hook is the way to step in while it runs. Afterwards the assertions read the
// frame reached, the draws and sounds recorded by frame, the state in App and the saved files.
// Frame numbers carry most of the meaning, so a change to a fade or an idle time shifts many
// expected sums. Tests that loop over cases build a new platform and App for each, so that their
// frames count from 0 again.
constexpr Colour whiteLight{255, 255, 255};
// Serves both as a fill colour and as a picture's brightness: a picture at this brightness is
// black, which is where the fades start and end, while whiteLight is full brightness.
constexpr Colour noLight{0, 0, 0};
constexpr const char* titlePicture = "data/res/title/title.jpg";

// GoogleTest builds a new fixture for each test, so frame 0, the saved folder and the state start
// afresh. Within one test they do not: a second screen run on the same recorder goes on from the
// frame the first one reached.
class ScreensTest : public testing::Test {
protected:
    // Saved files go under the temporary folder, and Escape reaches the real pause menu through
    // the hook. The system resources are loaded here, so images may be alive before a screen
    // starts; that is why the leak checks compare with a count taken beforehand instead of with 0.
    // An App built inside a test gets none of these three steps unless the test repeats them.
    ScreensTest() {
        app.state.savedFolder = folder / "sd";
        app.pauseMenu = showPauseMenu;
        loadSystemResources(app);
    }

    // The draws of one picture, frame by frame.
    std::vector<DrawCall> drawsOf(std::string_view path) const {
        // Looks through the whole recording, so after two screens on one recorder the draws of
        // both are in the result, in the order they were made.
        std::vector<DrawCall> found;
        for (const DrawCall& draw : recorder.draws()) {
            if (draw.path == path) found.push_back(draw);
        }
        return found;
    }
    std::vector<DrawCall> drawsOf(int frame, std::string_view path) const {
        // Keeps the drawing order within the frame. Tests rely on it: index 0 is what lies
        // furthest back, and back() is what was drawn last, such as the title's cursor, which
        // shares its picture file with other parts of the menu.
        std::vector<DrawCall> found;
        for (const DrawCall& draw : recorder.drawsInFrame(frame)) {
            if (draw.path == path) found.push_back(draw);
        }
        return found;
    }
    int timesPlayed(std::string_view path) const {
        return static_cast<int>(
            std::count_if(recorder.soundsPlayed().begin(), recorder.soundsPlayed().end(),
                          [&](const SoundCall& call) { return call.path == path; }));
    }
    std::vector<int> framesPlaying(std::string_view path) const {
        // One entry for each start of the sound, not for each frame it lasts. Comparing with a
        // list of one frame therefore checks both when the sound began and that it began just
        // once.
        std::vector<int> frames;
        for (const SoundCall& call : recorder.soundsPlayed()) {
            if (call.path == path) frames.push_back(call.frame);
        }
        return frames;
    }

    // The order of these four members matters. The recorder keeps a pointer to files and the App
    // is made from the recorder's platform, so each must be built after what it uses, and is
    // destroyed before it.
    TempFolder folder;
    MemoryFileAccess files;
    // Given the address of files, not a copy, so a test may still add a music list or the resource
    // check file after the fixture is built, as long as it does so before running the screen.
    RecordingPlatform recorder{&files};
    App app{recorder.platform(), {}};
};

// --- The opening logo ---

struct LogoFrame {
    int frame;  // the logo's own frame, from 0
    // Colour of the box that covers the whole 640 by 480 canvas on that frame, behind the part.
    Colour fill;
    std::optional<int> partCellY;  // which part of circle.png, if any
    // Black here gives the part as a silhouette on the white fill; the rows pair noLight with a
    // white fill and whiteLight with a black or red one.
    Colour brightness;
    int alpha;
};

// The phase lengths add up to the 115 frames: the starts run 0, 2, 7, 13, 18, 24, 30, 36, 41, 47,
// 53, 58, 74, 107, and the last phase of 8 ends at 115. Changing one length moves the later rows
// of the table as well as the total.
TEST_F(ScreensTest, TheLogoFlashesItsPartsForExactly115Frames) {
    // Phase lengths 2 5 6 5 6 6 6 5 6 6 5 16 33 8: each row is the first
    // frame of a phase, and some frames inside the fade.
    const Colour red{255, 100, 100};
    // The fade takes the 33 frames from 74. Its expected alphas fit 255 - 255 * n / 33 in whole
    // numbers: at frame 90, n is 16 and 4080 / 33 gives 123, so 132; at frame 106, n is 32 and
    // 8160 / 33 gives 247, so 8. From 107 the part is no longer drawn at all.
    const LogoFrame frames[] = {
        {0, noLight, std::nullopt, whiteLight, 255},
        {2, noLight, 0, whiteLight, 255},
        {7, whiteLight, 0, noLight, 255},
        {13, whiteLight, std::nullopt, whiteLight, 255},
        {18, whiteLight, 64, noLight, 255},
        {24, red, 64, whiteLight, 255},
        {30, red, std::nullopt, whiteLight, 255},
        {36, red, 128, whiteLight, 255},
        {41, whiteLight, 128, noLight, 255},
        {47, whiteLight, std::nullopt, whiteLight, 255},
        {53, whiteLight, 192, noLight, 255},
        {58, noLight, 192, whiteLight, 255},
        {74, noLight, 192, whiteLight, 255},
        {90, noLight, 192, whiteLight, 132},
        {106, noLight, 192, whiteLight, 8},
        {107, noLight, std::nullopt, whiteLight, 255},
        {114, noLight, std::nullopt, whiteLight, 255},
    };
    // Keys held all along change nothing.
    recorder.inputFrom(0, ScriptedInput{{keyZ, keyX, keyUp}});
    // Taken after the fixture has loaded the system resources, so that equality afterwards means
    // the logo released as many images as it loaded.
    const std::size_t imagesBefore = recorder.liveImages();
    showOpeningLogo(app);
    EXPECT_EQ(recorder.frame(), 115);
    EXPECT_EQ(recorder.liveImages(), imagesBefore);
    // Frame 0 means the sound starts before the first flip, one frame ahead of the logo's first
    // drawn picture.
    ASSERT_EQ(framesPlaying("data/res/circle/circle.ogg"), std::vector<int>{0});

    for (const LogoFrame& expected : frames) {
        // The logo's frame f is drawn after the f+1-th flip.
        const auto draws = recorder.drawsInFrame(expected.frame + 1);
        // The fill is recognised by its far corner, since other boxes might be drawn on the same
        // frame.
        const auto fill = std::find_if(draws.begin(), draws.end(), [](const DrawCall& d) {
            return d.kind == DrawKind::Box && d.x2 == 640 && d.y2 == 480;
        });
        // ASSERT rather than EXPECT, because the next check dereferences the iterator, which must
        // not be end().
        ASSERT_NE(fill, draws.end()) << "frame " << expected.frame;
        EXPECT_EQ(fill->colour, expected.fill) << "frame " << expected.frame;
        const auto parts = drawsOf(expected.frame + 1, "data/res/circle/circle.png");
        // Also guards the index below: the row either expects exactly one part or none, and rows
        // with none stop at the continue.
        ASSERT_EQ(parts.size(), expected.partCellY ? 1u : 0u) << "frame " << expected.frame;
        if (!expected.partCellY) continue;
        EXPECT_EQ(parts[0].cellY, *expected.partCellY) << "frame " << expected.frame;
        EXPECT_EQ(parts[0].x, 64);
        // The part in the cell at 192 stands 32 pixels higher than the three before it, which
        // share y 208.
        EXPECT_EQ(parts[0].y, *expected.partCellY == 192 ? 176 : 208);
        EXPECT_EQ(parts[0].brightness, expected.brightness) << "frame " << expected.frame;
        EXPECT_EQ(parts[0].alpha, expected.alpha) << "frame " << expected.frame;
    }
}

TEST_F(ScreensTest, BackToTheTitleEndsTheLogoAtOnce) {
    // The hook runs inside the flip, when the frame count has already gone up. Setting the flag on
    // frame 40 and finding the recorder still at 40 afterwards shows that the logo returned
    // straight from that flip, with no fade or further frame.
    recorder.onFlip = [&] {
        if (recorder.frame() == 40) app.state.returnToTitle = true;
    };
    const std::size_t imagesBefore = recorder.liveImages();
    showOpeningLogo(app);
    EXPECT_EQ(recorder.frame(), 40);
    EXPECT_EQ(recorder.liveImages(), imagesBefore);
}

// --- The title menu ---

TEST_F(ScreensTest, TheTitleWaits660FramesThenRunsAgainWithTheMusicGoingOn) {
    // The 15 frames of fade-in are not part of the idle time: the 660 start when the prompt does,
    // giving 675 in all.
    EXPECT_EQ(showTitleMenu(app), MenuChoice::IdleTimeout);
    EXPECT_EQ(recorder.frame(), 15 + 660);
    // Fading in: the background brightens by 17 a frame.
    EXPECT_EQ(drawsOf(1, titlePicture)[0].brightness, noLight);
    // Frame n of the fade shows 17 * (n - 1): frame 1 is black, frame 15 gives 17 * 14 = 238, and
    // frame 16 reaches 17 * 15 = 255.
    EXPECT_EQ(drawsOf(15, titlePicture)[0].brightness, (Colour{238, 238, 238}));
    EXPECT_EQ(drawsOf(16, titlePicture)[0].brightness, whiteLight);
    // The prompt blinks: ten frames on, ten off.
    const int promptsDrawn = static_cast<int>(drawsOf("data/res/title/menu.png").size());
    // Half of 660 frames is 330. The margin of one blink, ten frames, leaves open at which point
    // of the on and off cycle the prompt starts and stops.
    EXPECT_NEAR(promptsDrawn, 330, 10);

    // Same recorder and App, so this run starts at frame 675 and its first picture is in frame
    // 676. The picture fades in from black again, but the music was left playing by the timeout,
    // and title.ogg must not be started a second time.
    EXPECT_EQ(showTitleMenu(app), MenuChoice::IdleTimeout);
    EXPECT_EQ(drawsOf(15 + 660 + 1, titlePicture)[0].brightness, noLight);
    EXPECT_EQ(timesPlayed("data/res/title/title.ogg"), 1);
}

TEST_F(ScreensTest, AMenuLeftAlone330FramesGoesBackToThePromptWithoutAFade) {
    // A single tap at 20, past the 15 frames of fade-in, opens the menu; after that nothing is
    // pressed, so both idle times run out in full and the call ends at frame 1030.
    tapKeys(recorder, {{20, keyZ}});
    EXPECT_EQ(showTitleMenu(app), MenuChoice::IdleTimeout);
    // 10 frames opening, 330 open, 10 closing, then the prompt's 660.
    EXPECT_EQ(recorder.frame(), 20 + 10 + 330 + 10 + 660);
    // Frame 371 is the first one back at the prompt. Full brightness there tells this return apart
    // from a new run of the title, which would begin in black.
    EXPECT_EQ(drawsOf(20 + 10 + 330 + 10 + 1, titlePicture)[0].brightness, whiteLight);
}

struct MenuCase {
    // Used as the GoogleTest parameter name too, so it has to be unique within its suite and made
    // of letters, digits and underscores.
    const char* name;
    std::map<int, int> keyAtFrame;  // after the fade-in; Z at 20 opens the menu
    MenuChoice choice;
    // Counted from 0 at the top; it is both the height of the drawn cursor and the value expected
    // in menuSelection.
    int cursorItem;  // where the cursor stands on the menu's last frame
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in a
// failure; without it the parameter would appear as raw bytes.
void PrintTo(const MenuCase& c, std::ostream* out) {
    *out << c.name;
}

class TitleMenuTest : public ScreensTest, public testing::WithParamInterface<MenuCase> {};

// Puts the opening Z at frame 20 into the case's own keys, runs the menu, then checks the cursor
// twice: as drawn on the frame of the last key and as kept in the state. Each case must end with
// the Z that makes the choice, since the last key's frame is taken as the menu's last one.
TEST_P(TitleMenuTest, ChoosesWithTheArrowsAndWrapsRound) {
    const MenuCase& c = GetParam();
    std::map<int, int> keys = c.keyAtFrame;
    keys[20] = keyZ;
    tapKeys(recorder, keys);
    EXPECT_EQ(showTitleMenu(app), c.choice);
    // The map is ordered by frame, so its last entry is the choosing key whatever order the case
    // was written in.
    const int lastKey = keys.rbegin()->first;
    const auto cursor = drawsOf(lastKey, "data/res/title/menu.png");
    ASSERT_FALSE(cursor.empty());
    // Items are 43 apart from y 134, so the cursor on the last item, 5, stands at 134 + 215 = 349.
    EXPECT_EQ(cursor.back().y, 134 + 43 * c.cursorItem);
    EXPECT_EQ(app.state.menuSelection, c.cursorItem);
}

// Taps leave a released frame between them, so that a repeated arrow is a new press each time. The
// menu opened at 20 is fully open by 30, hence keys from 40. Six Downs go 1, 2, 3, 4, 5 and back
// to 0. In the last case X at 42 closes the menu by 52 and Z at 70 opens it anew; the Z at 90
// chooses item 0, so the Down before the cancel has been forgotten.
INSTANTIATE_TEST_SUITE_P(
    Choices, TitleMenuTest,
    testing::Values(
        MenuCase{"play", {{40, keyZ}}, MenuChoice::PlayGame, 0},
        MenuCase{"records", {{40, keyDown}, {42, keyZ}}, MenuChoice::Records, 1},
        MenuCase{"configuration",
                 {{40, keyDown}, {42, keyDown}, {44, keyZ}},
                 MenuChoice::Configuration,
                 2},
        MenuCase{"up_wraps_to_quit", {{40, keyUp}, {42, keyZ}}, MenuChoice::Quit, 5},
        MenuCase{
            "settings_from_below", {{40, keyUp}, {42, keyUp}, {44, keyZ}}, MenuChoice::Settings, 4},
        MenuCase{"music_room_from_below",
                 {{40, keyUp}, {42, keyUp}, {44, keyUp}, {46, keyZ}},
                 MenuChoice::MusicRoom,
                 3},
        MenuCase{"settings_from_above",
                 {{40, keyDown}, {42, keyDown}, {44, keyDown}, {46, keyDown}, {48, keyZ}},
                 MenuChoice::Settings,
                 4},
        MenuCase{"down_wraps_to_play",
                 {{40, keyDown},
                  {42, keyDown},
                  {44, keyDown},
                  {46, keyDown},
                  {48, keyDown},
                  {50, keyDown},
                  {52, keyZ}},
                 MenuChoice::PlayGame,
                 0},
        // Cancel closes the menu; Z opens it again at the first item.
        MenuCase{"cancel_then_again",
                 {{40, keyDown}, {42, keyX}, {70, keyZ}, {90, keyZ}},
                 MenuChoice::PlayGame,
                 0}),
    [](const testing::TestParamInfo<MenuCase>& param) { return std::string(param.param.name); });

// After the Z at 40 the menu takes 10 frames to close and the picture 15 to go dark, so the call
// returns at 65. On return the music is still fading out; the fade is not waited for, so the next
// scene begins with it under way.
TEST_F(ScreensTest, TheTitleFadesOutAfterAChoiceAndStartsTheMusicFading) {
    tapKeys(recorder, {{20, keyZ}, {40, keyZ}});
    EXPECT_EQ(showTitleMenu(app), MenuChoice::PlayGame);
    EXPECT_EQ(recorder.frame(), 40 + 10 + 15);
    EXPECT_EQ(drawsOf(recorder.frame(), titlePicture)[0].brightness, noLight);
    EXPECT_EQ(app.state.music.musicState, MusicState::FadingOut);
}

// --- The title menu by mouse ---

// Canvas heights of the title items' middles (the cursor's, 25 high, drawn
// 43 apart from y 134), and a point well inside the panel.
constexpr int itemMiddle[6] = {146, 189, 232, 275, 318, 361};
constexpr int panelX = 300;

struct PointerCase {
    const char* name;
    int x, y;
    // As the keys leave the selection on item 3 beforehand, 3 stands for an unchanged selection. A
    // case that points at item 3 itself would prove nothing, so there is none.
    int item;  // selected once the pointer has moved there; 3 when none
};

void PrintTo(const PointerCase& c, std::ostream* out) {
    *out << c.name;
}

class TitlePointerTest : public ScreensTest, public testing::WithParamInterface<PointerCase> {};

// The pointer moves without a button, so nothing is chosen and the menu would stay open; the hook
// ends the scene at frame 55 and the result is Interrupted. The cursor is then read from frame 54,
// after the move at 50 has taken effect.
TEST_P(TitlePointerTest, MovingOntoAnItemSelectsIt) {
    const PointerCase& c = GetParam();
    // The keys open the menu and go down to the fourth item; the pointer
    // then moves from the corner to the point.
    tapKeys(recorder, {{20, keyZ}, {40, keyDown}, {42, keyDown}, {44, keyDown}});
    // Starts after the last tap was released at 45. Both helpers write to the same script, and a
    // step sets keys, pointer and buttons together, so overlapping frames would disturb each
    // other.
    playHand(recorder, {{50, c.x, c.y}});
    recorder.onFlip = [&] {
        if (recorder.frame() == 55) app.state.returnToTitle = true;
    };
    EXPECT_EQ(showTitleMenu(app), MenuChoice::Interrupted);
    EXPECT_EQ(app.state.menuSelection, c.item);
    const auto cursor = drawsOf(54, "data/res/title/menu.png");
    ASSERT_FALSE(cursor.empty());
    EXPECT_EQ(cursor.back().y, 134 + 43 * c.item);
}

// Each item's row reaches halfway to its neighbours' (y 125 to 383 for
// the six), from the cursor's column (x 215) to the panel's edge (465).
INSTANTIATE_TEST_SUITE_P(Points, TitlePointerTest,
                         testing::Values(PointerCase{"middle_of_play", panelX, 146, 0},
                                         PointerCase{"top_of_play", panelX, 125, 0},
                                         PointerCase{"above_the_items", panelX, 124, 3},
                                         PointerCase{"bottom_of_play", panelX, 167, 0},
                                         PointerCase{"top_of_records", panelX, 168, 1},
                                         PointerCase{"cursor_column", 215, 232, 2},
                                         PointerCase{"left_of_the_cursor", 214, 232, 3},
                                         PointerCase{"right_edge", 464, 318, 4},
                                         PointerCase{"right_of_the_panel", 465, 318, 3},
                                         PointerCase{"top_of_quit", panelX, 340, 5},
                                         PointerCase{"bottom_of_quit", panelX, 382, 5},
                                         PointerCase{"below_the_items", panelX, 383, 3}),
                         [](const testing::TestParamInfo<PointerCase>& param) {
                             return std::string(param.param.name);
                         });

// For each item, the click at 20 opens the menu and the click at 45 chooses. The menu opens on its
// first item and the pointer does not move again, so the choice must come from where the click
// lands, not from an earlier selection by pointing.
TEST_F(ScreensTest, AClickOpensTheMenuAndAnotherChoosesTheItemUnderIt) {
    // In the order of the items from top to bottom, matching itemMiddle index by index.
    const MenuChoice choices[6] = {MenuChoice::PlayGame,      MenuChoice::Records,
                                   MenuChoice::Configuration, MenuChoice::MusicRoom,
                                   MenuChoice::Settings,      MenuChoice::Quit};
    for (int item = 0; item < 6; ++item) {
        // A recorder of its own for each item keeps the frame sum the same, 45 + 10 + 15 = 70,
        // instead of growing from one item to the next.
        RecordingPlatform thisRecorder(&files);
        App thisApp{thisRecorder.platform(), {}};
        // The pointer comes to the item before the menu opens and stays
        // there: the click alone chooses it.
        playHand(thisRecorder, {{20, panelX, itemMiddle[item], mouseLeftMask},
                                {45, panelX, itemMiddle[item], mouseLeftMask}});
        EXPECT_EQ(showTitleMenu(thisApp), choices[item]) << item;
        EXPECT_EQ(thisRecorder.frame(), 45 + 10 + 15) << item;
        EXPECT_EQ(thisApp.state.menuSelection, item);
    }
}

// The final frame separates the outcomes. If the click at 40 beside the items had chosen
// something, the title would have ended at 65. If the right click at 42 had not closed the menu,
// the click at 70 would have chosen Quit and ended it at 95. Only when both behave does the click
// at 90 choose, giving 115.
TEST_F(ScreensTest, ARightClickClosesTheMenuAndAClickBesideTheItemsDoesNothing) {
    playHand(recorder, {{20, 0, 0, mouseLeftMask},
                        {40, 100, 100, mouseLeftMask},
                        {42, 100, 100, mouseRightMask},
                        // At the prompt again: this click opens the menu.
                        {70, panelX, itemMiddle[5], mouseLeftMask},
                        {90, panelX, itemMiddle[5], mouseLeftMask}});
    EXPECT_EQ(showTitleMenu(app), MenuChoice::Quit);
    EXPECT_EQ(recorder.frame(), 90 + 10 + 15);
}

// The pointer is put in place at frame 0, so it never moves while the menu is open. Down must then
// step from the first item to the second, although the pointer lies over the last.
TEST_F(ScreensTest, AStillPointerLeavesTheSelectionToTheKeys) {
    // The pointer rests on the last item from the start.
    const int x = panelX, y = itemMiddle[5];
    playHand(recorder,
             {{0, x, y}, {20, x, y, 0, {keyZ}}, {40, x, y, 0, {keyDown}}, {42, x, y, 0, {keyZ}}});
    EXPECT_EQ(showTitleMenu(app), MenuChoice::Records);
}

// The menu is opened at 20 and paused at 40; the button goes down at 43 and stays down until 47.
// The title gets control back with it still held and must not read that as a click on
// Configuration. Nor may the pointer's jump during the pause select the item under it: Z at 60
// still takes the first item, and the title ends at 85.
TEST_F(ScreensTest, TheClickThatClosesThePauseMenuIsNotTakenByTheTitleMenu) {
    // "Go on" in the pause menu lies over the title's third item.
    const int x = 400, y = 230;
    playHand(recorder, {{20, 0, 0, 0, {keyZ}}, {40, 0, 0, 0, {keyEscape}}});
    // Written with inputFrom because playHand lets a button go after one frame, while this one has
    // to stay down across the closing of the pause menu.
    recorder.inputFrom(43, ScriptedInput{{}, 0, x, y, mouseLeftMask});
    recorder.inputFrom(47, ScriptedInput{{}, 0, x, y, 0});
    playHand(recorder, {{60, x, y, 0, {keyZ}}});
    EXPECT_EQ(showTitleMenu(app), MenuChoice::PlayGame);
    EXPECT_EQ(recorder.frame(), 60 + 10 + 15);
    // Shows that the click really hit the entry that goes on, not the one that leads back to the
    // title.
    EXPECT_FALSE(app.state.returnToTitle);
}

// The choice at 45 ends the title at 70, so the instructions open with the button still down. The
// two screens share one recorder and its script; a page that took a held button as a press would
// turn soon after the fade-in, long before 120.
TEST_F(ScreensTest, TheClickThatChoosesPlayDoesNotTurnTheFirstPage) {
    // The click at 45 is held until 100; the pages turn at the clicks at
    // 120 and 140.
    const int x = panelX, y = itemMiddle[0];
    playHand(recorder, {{20, x, y, mouseLeftMask}});
    recorder.inputFrom(45, ScriptedInput{{}, 0, x, y, mouseLeftMask});
    recorder.inputFrom(100, ScriptedInput{{}, 0, x, y, 0});
    playHand(recorder, {{120, x, y, mouseLeftMask}, {140, x, y, mouseLeftMask}});
    EXPECT_EQ(showTitleMenu(app), MenuChoice::PlayGame);
    EXPECT_EQ(recorder.frame(), 70);
    showInstructions(app);
    // Fade-in to 80, the first page to 120, cross-fade 10, the second page
    // to 140, fade-out 10.
    EXPECT_EQ(recorder.frame(), 150);
    EXPECT_EQ(drawsOf(119, "data/res/title/howto.jpg").size(), 1u);
    EXPECT_TRUE(drawsOf(119, "data/res/title/purpose.jpg").empty());
    // The second page is fully opaque on the frame before the click that ends it, so the
    // cross-fade begun at 120 is complete.
    EXPECT_EQ(drawsOf(139, "data/res/title/purpose.jpg")[0].alpha, 255);
}

// Z is held from 0 to 30, past the 10 frames of fade-in, and would turn the page at once if
// holding counted. The fresh Z at 40 turns it, and X at 60 ends the second page, so Decide and
// Cancel both move forward here.
TEST_F(ScreensTest, InstructionPagesTurnOnlyOnAFreshPress) {
    // Z still held from the title does not turn the first page.
    recorder.inputFrom(0, ScriptedInput{{keyZ}});
    recorder.inputFrom(30, ScriptedInput{});
    tapKeys(recorder, {{40, keyZ}, {60, keyX}});
    showInstructions(app);
    // Fade-in 10, the first page to frame 40, cross-fade 10, the second
    // page to frame 60, fade-out 10.
    EXPECT_EQ(recorder.frame(), 70);
    EXPECT_EQ(drawsOf(35, "data/res/title/howto.jpg").size(), 1u);
    const auto crossFade = recorder.drawsInFrame(45);
    // In the middle of the cross-fade, from 40 to 50, both pages are drawn on the same frame.
    EXPECT_EQ(drawsOf(45, "data/res/title/howto.jpg").size(), 1u);
    EXPECT_EQ(drawsOf(45, "data/res/title/purpose.jpg").size(), 1u);
    EXPECT_EQ(drawsOf(55, "data/res/title/purpose.jpg")[0].alpha, 255);
    EXPECT_EQ(drawsOf(70, "data/res/title/purpose.jpg")[0].brightness, noLight);
}

// --- The configuration screen ---

TEST_F(ScreensTest, ConfigurationWaitsForReleaseThenTakesDecideAndCancel) {
    struct Case {
        const char* name;
        // Each entry stays in force until the next one, so a press needs a following entry of 0 to
        // let it go.
        std::vector<std::pair<int, std::uint32_t>> padFrom;  // pad bits from that frame on
        // The first number is the bit for Decide, the second the bit for Cancel.
        PadButtonConfig chosen;
        int refusals = 0;  // the Cancel sound of a refused choice
    };
    // In the third case bits 8 and 6 go down together after Decide has taken 8. Although 8 is the
    // higher, it is passed over as already used and 6 becomes Cancel, with no refusal sound. In
    // the last case the direction bits 0 to 3 give no answer, bits 4 and 11 together give 11, and
    // 15 is then taken as Cancel.
    const Case cases[] = {
        // Button 9, held when the screen opens, is not taken as Decide.
        {"held_at_opening",
         {{0, 1u << 9}, {10, 0}, {15, 1u << 6}, {16, 0}, {20, 1u << 7}, {21, 0}},
         {6, 7}},
        // Decide's button is refused as Cancel, once however long it is held.
        {"same_button_twice",
         {{5, 1u << 8}, {6, 0}, {10, 1u << 8}, {20, 0}, {25, 1u << 9}, {26, 0}},
         {8, 9},
         1},
        {"same_button_with_another",
         {{5, 1u << 8}, {6, 0}, {10, (1u << 8) | (1u << 6)}, {11, 0}},
         {8, 6}},
        // Directions are not buttons; of two buttons the higher wins.
        {"directions_ignored",
         {{5, 0xfu}, {8, (1u << 4) | (1u << 11)}, {9, 0}, {12, 1u << 15}, {13, 0}},
         {11, 15}},
    };
    // Each case has its own folder, platform and App, so a file or a button chosen in one cannot
    // carry over to the next. The system resources are loaded as well, since the refusal counted
    // below is a system sound.
    for (const Case& c : cases) {
        TempFolder caseFolder;
        RecordingPlatform thisRecorder(&files);
        App thisApp{thisRecorder.platform(), {}};
        loadSystemResources(thisApp);
        thisApp.state.savedFolder = caseFolder / "sd";
        for (const auto& [frame, pad] : c.padFrom) {
            ScriptedInput input;
            input.pad = pad;
            thisRecorder.inputFrom(frame, input);
        }
        showConfiguration(thisApp);
        EXPECT_EQ(thisApp.state.padButtons.decideBit, c.chosen.decideBit) << c.name;
        EXPECT_EQ(thisApp.state.padButtons.cancelBit, c.chosen.cancelBit) << c.name;
        // Counts starts of the sound: a refused button held for ten frames, as in the second case
        // from 10 to 20, must add one and not ten.
        EXPECT_EQ(
            std::count_if(
                thisRecorder.soundsPlayed().begin(), thisRecorder.soundsPlayed().end(),
                [](const SoundCall& call) { return call.path == "data/res/system/secancel.ogg"; }),
            c.refusals)
            << c.name;
        // The file reads back as chosen.
        thisApp.state.padButtons = {};
        // The buttons were put back to the defaults just before, so the chosen values can come
        // back only from the file that the screen wrote.
        readPadButtonConfigAtStartUp(thisApp);
        EXPECT_EQ(thisApp.state.padButtons.decideBit, c.chosen.decideBit) << c.name;
        EXPECT_EQ(thisApp.state.padButtons.cancelBit, c.chosen.cancelBit) << c.name;
    }
}

// Decide is answered at 10 and the scene is ended from outside at 30, before Cancel is answered.
// This leaves a half-finished choice on purpose, to look at both prompts and at what is kept.
TEST_F(ScreensTest, ConfigurationAsksDecideThenCancelOnItsLines) {
    ScriptedInput decide;
    decide.pad = 1u << 6;
    recorder.inputFrom(10, decide);
    recorder.inputFrom(11, ScriptedInput{});
    recorder.onFlip = [&] {
        if (recorder.frame() == 30) app.state.returnToTitle = true;
    };
    showConfiguration(app);
    // Before the answer the first line asks for Decide, after it the second
    // for Cancel; the two help lines stay.
    const auto asking = drawsOf(5, "data/res/config/config.png");
    // Stops the test if the number of draws changes, because the checks below go by index.
    ASSERT_EQ(asking.size(), 4u);
    EXPECT_EQ(asking[0].cellY, 0);
    EXPECT_EQ(asking[1].cellY, 50);
    // A half has an exact binary form, so comparing the float for equality holds.
    EXPECT_EQ(asking[1].x, 74.5f);
    EXPECT_EQ(asking[1].y, 128);
    EXPECT_EQ(asking[2].y, 156);
    EXPECT_EQ(asking[3].y, 214);
    // The same draw, second in order, moves from the cell at 50 to the cell at 75 once Decide has
    // been answered.
    EXPECT_EQ(drawsOf(20, "data/res/config/config.png")[1].cellY, 75);
    // Leaving through the pause menu keeps what was chosen so far.
    EXPECT_EQ(app.state.padButtons.decideBit, 6);
    // Cancel was never answered, so it holds its default, 5. Decide on 6 does not clash with it,
    // which is why this pair may be saved.
    EXPECT_EQ(app.state.padButtons.cancelBit, 5);
    EXPECT_TRUE(std::filesystem::exists(folder / "sd/cfg.am"));
}

// Decide on button 5, then back to the title before Cancel is asked: the
// default Cancel is that button too, so nothing of it is kept.
TEST_F(ScreensTest, LeavingWithDecideOnTheDefaultCancelKeepsTheButtonsInUse) {
    // Both differ from the defaults, so the checks can tell the buttons in use from a reset to the
    // defaults.
    app.state.padButtons = {10, 11};
    ScriptedInput decide;
    decide.pad = 1u << 5;
    recorder.inputFrom(10, decide);
    recorder.inputFrom(11, ScriptedInput{});
    recorder.onFlip = [&] {
        if (recorder.frame() == 30) app.state.returnToTitle = true;
    };
    showConfiguration(app);
    EXPECT_EQ(app.state.padButtons.decideBit, 10);
    EXPECT_EQ(app.state.padButtons.cancelBit, 11);
    EXPECT_FALSE(std::filesystem::exists(folder / "sd/cfg.am"));
}

// Decide is answered at 10, then the player leaves at 20. The answer is dropped, the buttons in
// use stay 10 and 11 and no file is made, unlike going back to the title, which keeps a
// half-finished choice when its two buttons differ. The screen ends on the very frame of the key
// or click, with no fade.
TEST_F(ScreensTest, XOrARightClickLeavesTheConfigurationWithoutSaving) {
    for (const ScriptedInput& leave :
         {ScriptedInput{{keyX}}, ScriptedInput{{}, 0, 300, 300, mouseRightMask}}) {
        TempFolder caseFolder;
        RecordingPlatform thisRecorder(&files);
        App thisApp{thisRecorder.platform(), {}};
        thisApp.state.savedFolder = caseFolder / "sd";
        thisApp.state.padButtons = {10, 11};
        ScriptedInput decide;
        decide.pad = 1u << 6;
        thisRecorder.inputFrom(10, decide);
        thisRecorder.inputFrom(11, ScriptedInput{});
        thisRecorder.inputFrom(20, leave);
        thisRecorder.inputFrom(21, ScriptedInput{});
        showConfiguration(thisApp);
        EXPECT_EQ(thisRecorder.frame(), 20);
        EXPECT_EQ(thisApp.state.padButtons.decideBit, 10);
        EXPECT_EQ(thisApp.state.padButtons.cancelBit, 11);
        EXPECT_FALSE(std::filesystem::exists(caseFolder / "sd/cfg.am"));
    }
}

// Collects each text drawn on frame 5 and compares the whole list, so a second line of text would
// fail as well as a wrong one. Without a pad the message also names X and the right click as the
// way back, since no pad button could be pressed to finish.
TEST_F(ScreensTest, TheConfigurationSaysWhetherAPadIsConnected) {
    for (const bool present : {false, true}) {
        TempFolder caseFolder;
        RecordingPlatform thisRecorder(&files);
        App thisApp{thisRecorder.platform(), {}};
        thisApp.state.savedFolder = caseFolder / "sd";
        thisRecorder.padPresent = present;
        tapKeys(thisRecorder, {{10, keyX}});
        showConfiguration(thisApp);
        std::vector<std::string> texts;
        for (const DrawCall& draw : thisRecorder.drawsInFrame(5)) {
            if (draw.kind == DrawKind::Text) texts.push_back(draw.text);
        }
        EXPECT_EQ(texts, std::vector<std::string>{
                             present ? "パッドが接続されています"
                                     : "パッドが接続されていません（X・右クリックで戻る）"});
    }
}

// Bits 9 and 10 are chosen as Decide and Cancel. Then one frame is run outside any screen, to show
// that the new buttons are read through the shared input state without a restart or a read of the
// file.
TEST_F(ScreensTest, ChosenButtonsWorkFromTheNextFrame) {
    for (auto [frame, bit] : {std::pair{5, 9}, {8, 10}}) {
        ScriptedInput input;
        input.pad = 1u << bit;
        recorder.inputFrom(frame, input);
        recorder.inputFrom(frame + 1, ScriptedInput{});
    }
    showConfiguration(app);
    ScriptedInput decide;
    decide.pad = 1u << 9;
    // Set relative to the current frame, because the screen has already used up some; the input of
    // the coming frame is what the next frameServices call reads.
    recorder.inputFrom(recorder.frame() + 1, decide);
    frameServices(app);
    EXPECT_TRUE(pressed(app.state, PadInput::Decide));
    EXPECT_FALSE(pressed(app.state, PadInput::Cancel));
}

// A configuration that cannot be written keeps the old file; the buttons
// still apply for this run.
TEST_F(ScreensTest, AnUnwritableConfigurationStillAppliesTheButtons) {
    // The old file is written with 4 and 5 first, in a folder that can be written, and then copied
    // as bytes into the one where the writer cannot work.
    app.state.padButtons = {4, 5};
    writePadButtonConfig(app);
    // Where the writer's temporary file cannot be made.
    const std::string unwritable = folderTooDeepForTemporaries(folder / "deep").string();
    writeBytes(unwritable + "/cfg.am", readBytes(folder / "sd/cfg.am"));
    app.state.savedFolder = unwritable;
    for (auto [frame, bit] : {std::pair{5, 9}, {8, 10}}) {
        ScriptedInput input;
        input.pad = 1u << bit;
        recorder.inputFrom(frame, input);
        recorder.inputFrom(frame + 1, ScriptedInput{});
    }
    // Standard error is caught around the screen so that the test can check that the failed save
    // is reported and that the report names the file.
    testing::internal::CaptureStderr();
    showConfiguration(app);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("cfg.am"), std::string::npos) << said;
    EXPECT_EQ(app.state.padButtons.decideBit, 9);
    EXPECT_EQ(app.state.padButtons.cancelBit, 10);
    // A second App with nothing chosen reads the same folder. Finding 4 there, while the running
    // App holds 9, shows that the failed save left the old file whole.
    App reader{recorder.platform(), {}};
    reader.state.savedFolder = app.state.savedFolder;
    readPadButtonConfigAtStartUp(reader);
    EXPECT_EQ(reader.state.padButtons.decideBit, 4);
}

// --- The music room ---

void putList(MemoryFileAccess& files, std::string_view text) {
    // Copies the bytes by the view's length, not up to a zero byte, so lists with an embedded zero
    // or with Shift-JIS names arrive unchanged.
    files.files["data/res/listen/listen.txt"] = std::vector<std::uint8_t>(text.begin(), text.end());
}

TEST_F(ScreensTest, TheMusicListReadsItsCountThenThatManyPaths) {
    struct Case {
        const char* name;
        // No value means that the file is missing altogether, which is a different case from an
        // empty one.
        std::optional<std::string> text;
        std::vector<std::string> paths;
    };
    using namespace std::string_literals;
    // The count is the number at the start of the first word and sets an upper limit: five counted
    // but two present gives two, and a count too big for 64 bits still gives the one path there
    // is. The s suffix keeps the text past its embedded zero. In the Shift-JIS name the byte 0x5c,
    // a backslash in ASCII, is the second half of a character and must stay part of the path.
    const Case cases[] = {
        {"lines", "3\na.ogg\nb.ogg\nc.ogg\n", {"a.ogg", "b.ogg", "c.ogg"}},
        {"every_separator", "3\r\n a.ogg,,b.ogg\0c.ogg"s, {"a.ogg", "b.ogg", "c.ogg"}},
        {"more_paths_than_counted", "2 a b c", {"a", "b"}},
        {"ends_before_its_count", "5\na\nb\n", {"a", "b"}},
        {"count_with_trailing_text", "2songs a b", {"a", "b"}},
        {"count_of_zero", "0 a", {}},
        {"negative_count", "-1 a", {}},
        {"no_count", "a.ogg b.ogg", {}},
        {"empty", "", {}},
        {"missing", std::nullopt, {}},
        {"huge_count", "99999999999999999999 a", {"a"}},
        {"shift_jis_path", "1 \x83\x5c\x82\xa0.ogg", {"\x83\x5c\x82\xa0.ogg"}},
    };
    for (const Case& c : cases) {
        MemoryFileAccess theseFiles;
        if (c.text) putList(theseFiles, *c.text);
        const auto entries = readMusicList(theseFiles);
        // The sizes must agree before the loop indexes both lists.
        ASSERT_EQ(entries.size(), c.paths.size()) << c.name;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].path, c.paths[i]) << c.name;
            // An entry's strip is its place in the list from 0, which later picks its row in the
            // strips picture.
            EXPECT_EQ(entries[i].strip, static_cast<int>(i)) << c.name;
        }
    }
}

// With n entries, strip k shows entry (selection + k - 2) wrapped into 0 to n - 1, the selection
// being 0 here. For five entries the top strip is -2, which wraps to 3; for two entries the strips
// run 0, 1, 0, 1, 0. A short list thus repeats itself and leaves no gap. Frame 25 lies between the
// fade-in and the X at 30.
TEST_F(ScreensTest, TheMusicRoomShowsFiveStripsAroundTheSelection) {
    struct Case {
        const char* list;
        std::array<int, 5> strips;  // the entries shown, top to bottom
    };
    const Case cases[] = {
        {"5 a b c d e", {3, 4, 0, 1, 2}},
        {"2 a b", {0, 1, 0, 1, 0}},
        {"1 a", {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        MemoryFileAccess theseFiles;
        putList(theseFiles, c.list);
        RecordingPlatform thisRecorder(&theseFiles);
        App thisApp{thisRecorder.platform(), {}};
        tapKeys(thisRecorder, {{30, keyX}});
        showMusicRoom(thisApp);
        EXPECT_EQ(thisRecorder.frame(), 30 + 15) << c.list;
        std::vector<DrawCall> strips;
        for (const DrawCall& draw : thisRecorder.drawsInFrame(25)) {
            if (draw.path == "data/res/listen/listen.png") strips.push_back(draw);
        }
        ASSERT_EQ(strips.size(), 5u) << c.list;
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(strips[k].cellY, 30 * c.strips[k]) << c.list << " strip " << k;
            EXPECT_EQ(strips[k].x, 192);
            EXPECT_EQ(strips[k].y, 168 + 30 * k);
            // The strips fade away from the middle: 85, 170, 255, 170, 85 from top to bottom.
            EXPECT_EQ(strips[k].alpha, 255 - 85 * std::abs(k - 2));
        }
    }
}

// Down at 40 rests on the second piece for just 4 frames before the Down at 44, so that piece
// never starts. The third starts at 58, not 59, because the frame of the key press counts as the
// first of the 15.
TEST_F(ScreensTest, APieceStartsOnceTheSelectionRests15Frames) {
    putList(files, "3 one.ogg two.ogg three.ogg");
    // Down twice in quick succession: only the piece rested on plays.
    tapKeys(recorder, {{40, keyDown}, {44, keyDown}, {80, keyUp}, {84, keyX}});
    showMusicRoom(app);
    EXPECT_EQ(framesPlaying("one.ogg"), std::vector<int>{15});
    EXPECT_TRUE(framesPlaying("two.ogg").empty());
    EXPECT_EQ(framesPlaying("three.ogg"), std::vector<int>{44 + 14});
    // Up at 80 had not rested long enough when X left: the room's last
    // piece goes on playing.
    EXPECT_EQ(app.state.music.musicName, "three.ogg");
    EXPECT_EQ(app.state.music.musicState, MusicState::Playing);
    // The selection is remembered on its own, apart from the piece playing: it went 0, 1, 2 and
    // back to 1, while the third piece still sounds.
    EXPECT_EQ(app.state.listenSelection, 1);
    // ♪ stands by the strips of the piece playing: the selection's once it
    // plays; while "two" rests, "three" below it and again at the top, where
    // the list wraps round.
    auto marksAt = [&](int frame) {
        // The mark is drawn 2 pixels below its strip's top, so 230 means the middle strip at 228.
        // At frame 82 the second of three pieces is selected and the strips show entries 2, 0, 1,
        // 2, 0; the third piece, entry 2, is in the strips at 168 and 258, hence 170 and 260.
        std::vector<int> ys;
        for (const DrawCall& draw : recorder.drawsInFrame(frame)) {
            if (draw.kind == DrawKind::Text && draw.text == "♪")
                ys.push_back(static_cast<int>(draw.y));
        }
        return ys;
    };
    EXPECT_EQ(marksAt(30), std::vector<int>{230});
    EXPECT_EQ(marksAt(70), std::vector<int>{230});
    EXPECT_EQ(marksAt(82), (std::vector<int>{170, 260}));
}

// Resting alone would start "c" at 30 + 14 and "b" at 58 + 14 = 72. The click on the middle strip
// at 60 starts "b" right away, and the single entry in its list shows that it is not started again
// at 72 when the rest would have been long enough.
TEST_F(ScreensTest, AClickOnAStripSelectsItsPieceAndOnTheSelectedOneStartsIt) {
    putList(files, "5 a.ogg b.ogg c.ogg d.ogg e.ogg");
    // Strips are 30 pixels apart from y 168; the middle one (198 to 228
    // and 228 to 258 around it) is the selection.
    const int x = 300;
    playHand(recorder, {// Only pointing, over every strip: nothing changes.
                        {20, x, 170},
                        {22, x, 200},
                        {24, x, 260},
                        {26, x, 300},
                        // The bottom strip: two on, "c".
                        {30, x, 303, mouseLeftMask},
                        // The second strip: one back, "b"; then the middle
                        // strip, now "b", before it has rested.
                        {58, x, 203, mouseLeftMask},
                        {60, x, 242, mouseLeftMask},
                        {80, x, 242, mouseRightMask}});
    showMusicRoom(app);
    EXPECT_EQ(recorder.frame(), 80 + 15);
    EXPECT_EQ(framesPlaying("a.ogg"), std::vector<int>{15});
    EXPECT_EQ(framesPlaying("c.ogg"), std::vector<int>{30 + 14});
    EXPECT_EQ(framesPlaying("b.ogg"), std::vector<int>{60});
    EXPECT_TRUE(framesPlaying("d.ogg").empty());
    EXPECT_TRUE(framesPlaying("e.ogg").empty());
    // "b", the second entry, reached from "c" by the click one strip above the middle.
    EXPECT_EQ(app.state.listenSelection, 1);
}

// A missing list and a list that counts 0 must behave alike. Down at 25 checks that moving the
// selection through an empty list does no harm, and X still leaves with the usual 15 frames of
// fade.
TEST_F(ScreensTest, AMusicRoomWithNothingListedSaysSoAndPlaysNothing) {
    for (std::optional<std::string> list :
         {std::optional<std::string>{}, std::optional<std::string>{"0"}}) {
        MemoryFileAccess theseFiles;
        if (list) putList(theseFiles, *list);
        RecordingPlatform thisRecorder(&theseFiles);
        App thisApp{thisRecorder.platform(), {}};
        tapKeys(thisRecorder, {{25, keyDown}, {30, keyX}});
        showMusicRoom(thisApp);
        EXPECT_EQ(thisRecorder.frame(), 30 + 15);
        // Effects such as the sound of leaving may be recorded, so the check looks just for
        // looping sounds, which is how music is played.
        EXPECT_TRUE(thisRecorder.soundsPlayed().empty() ||
                    std::none_of(thisRecorder.soundsPlayed().begin(),
                                 thisRecorder.soundsPlayed().end(),
                                 [](const SoundCall& call) { return call.loop; }));
        EXPECT_EQ(thisApp.state.music.musicState, MusicState::Idle);
        const auto draws = thisRecorder.drawsInFrame(20);
        const auto text = std::find_if(draws.begin(), draws.end(),
                                       [](const DrawCall& d) { return d.kind == DrawKind::Text; });
        ASSERT_NE(text, draws.end());
        EXPECT_EQ(text->text, "登録されている曲がありません");
        EXPECT_EQ(text->y, 228);
        // This App loaded no system resources, so nothing was alive beforehand and the count can
        // be compared with 0 directly.
        EXPECT_EQ(thisRecorder.liveImages(), 0u);
    }
}

// --- The settings ---

// The rows are 28 high from y 62; on each, ◀ is drawn at x 290, the value
// from 322 to 542 (a volume's ten pips 16 apart from 330), ▶ at 550.
constexpr int settingsRowMiddle(int row) {
    // Half of the 28 pixels below the row's top; row 3, for example, gives 62 + 84 + 14 = 160.
    return 62 + 28 * row + 14;
}
// Points inside the left arrow, the value and the right arrow of a row.
constexpr int leftArrowX = 300, valueX = 430, rightArrowX = 562;

struct SettingsCase {
    const char* name;
    // Steps must be in frame order and end before 80, since the test adds the leaving X after
    // them.
    std::vector<HandStep> hand;  // from frame 20; X at 80 leaves
    GameOptions options;         // from the defaults
    // Kept outside GameOptions in the state, so it needs an expectation of its own.
    bool fullScreen = true;
    int selection = 0;  // the row chosen when leaving
};

void PrintTo(const SettingsCase& c, std::ostream* out) {
    *out << c.name;
}

// Also sets the pointer to (0, 0), outside the rows. Among taps alone the pointer therefore never
// moves, and after a pointing step it leaves for a place that chooses no row, so the row pointed
// at stays chosen for the keys.
HandStep tap(int frame, int code) {
    return HandStep{frame, 0, 0, 0, {code}};
}

// Takes a row, not a height, and presses in the middle of it; steps that need an exact height are
// written out as plain HandStep values.
HandStep click(int frame, int x, int row) {
    return HandStep{frame, x, settingsRowMiddle(row), mouseLeftMask};
}

// Starts from default options and changes just what the case names, so an expectation also states
// that the other options stay at their defaults.
GameOptions with(const std::function<void(GameOptions&)>& change) {
    GameOptions options;
    change(options);
    return options;
}

class SettingsTest : public ScreensTest, public testing::WithParamInterface<SettingsCase> {};

// Follows each change to the places where it has to arrive: the options in the state, the window
// and the two volumes on the platform, and the saved file. A change that reached the state but was
// never applied or saved would fail here.
TEST_P(SettingsTest, KeysAndClicksChangeTheRowsAndLeavingSavesThem) {
    const SettingsCase& c = GetParam();
    std::vector<HandStep> hand = c.hand;
    hand.push_back(tap(80, keyX));
    playHand(recorder, hand);
    const std::size_t imagesBefore = recorder.liveImages();
    showSettings(app);
    // 15 frames of fade-in, then X at 80 and 15 of fade-out.
    EXPECT_EQ(recorder.frame(), 80 + 15);
    EXPECT_EQ(recorder.liveImages(), imagesBefore);
    EXPECT_EQ(app.state.options, c.options);
    EXPECT_EQ(app.state.fullScreen, c.fullScreen);
    EXPECT_EQ(recorder.windowSettings.fullScreen, c.fullScreen);
    EXPECT_EQ(recorder.musicVolume(), c.options.musicVolume);
    EXPECT_EQ(recorder.effectVolume(), c.options.effectVolume);
    EXPECT_EQ(app.state.settingsSelection, c.selection);
    // The flag must be down again once the screen has been left.
    EXPECT_FALSE(app.state.settingsOpen);
    // The chosen row's plate stands behind it.
    const auto sheet = drawsOf(79, "data/res/config/settings.png");
    ASSERT_FALSE(sheet.empty());
    // The chosen row's plate has to be the first draw from the sheet, or it would cover the row's
    // label and value.
    EXPECT_EQ(sheet[0].cellY, 360);
    EXPECT_EQ(sheet[0].y, 62 + 28 * c.selection);
    std::string failure;
    // The options are read from the folder again, not taken from the App's state, and the failure
    // text must be empty as well, so a read that reported a problem cannot pass just because its
    // options match.
    EXPECT_EQ(readOptions(app, failure), c.options) << failure;
    EXPECT_EQ(failure, "");
}

// Rows and speeds wrap round, volumes do not. Speed goes 1, 2, 4 and back to 1. Music starts at
// 10, so Right leaves it there and two Lefts give 8. Twelve Lefts on the effects stop at 0 after
// ten, and one Right then gives exactly 1. There are 11 rows, so one Up from the first reaches row
// 10, and 11 Downs come back to row 0.
INSTANTIATE_TEST_SUITE_P(
    Keys, SettingsTest,
    testing::Values(
        SettingsCase{"nothing_changed", {}, {}},
        SettingsCase{"right_speeds_up", {tap(20, keyRight)}, with([](auto& o) { o.speed = 2; })},
        SettingsCase{"right_twice_is_the_fastest",
                     {tap(20, keyRight), tap(22, keyRight)},
                     with([](auto& o) { o.speed = 4; })},
        SettingsCase{"right_wraps_round_to_normal",
                     {tap(20, keyRight), tap(22, keyRight), tap(24, keyRight)},
                     {}},
        SettingsCase{
            "left_wraps_to_the_fastest", {tap(20, keyLeft)}, with([](auto& o) { o.speed = 4; })},
        SettingsCase{"decide_steps_like_right",
                     {tap(20, keyDown), tap(22, keyZ)},
                     with([](auto& o) { o.automaticMessages = true; }),
                     true,
                     1},
        SettingsCase{"auto_pass",
                     {tap(20, keyDown), tap(22, keyDown), tap(24, keyLeft)},
                     with([](auto& o) { o.autoPass = true; }),
                     true,
                     2},
        SettingsCase{"music_stops_at_ten_and_goes_down",
                     {tap(20, keyDown), tap(22, keyDown), tap(24, keyDown), tap(28, keyRight),
                      tap(30, keyLeft), tap(32, keyLeft)},
                     with([](auto& o) { o.musicVolume = 8; }),
                     true,
                     3},
        SettingsCase{"effects_stop_at_nought",
                     {tap(20, keyDown), tap(22, keyDown), tap(24, keyDown), tap(26, keyDown),
                      tap(28, keyLeft), tap(30, keyLeft), tap(32, keyLeft), tap(34, keyLeft),
                      tap(36, keyLeft), tap(38, keyLeft), tap(40, keyLeft), tap(42, keyLeft),
                      tap(44, keyLeft), tap(46, keyLeft), tap(48, keyLeft), tap(50, keyLeft),
                      tap(52, keyRight)},
                     with([](auto& o) { o.effectVolume = 1; }),
                     true,
                     4},
        SettingsCase{"four_colours",
                     {tap(20, keyUp), tap(22, keyUp), tap(24, keyUp), tap(26, keyUp),
                      tap(28, keyUp), tap(30, keyUp), tap(32, keyRight)},
                     with([](auto& o) { o.fourColourSuits = true; }),
                     true,
                     5},
        SettingsCase{"the_window",
                     {tap(20, keyUp), tap(22, keyUp), tap(24, keyUp), tap(26, keyUp),
                      tap(28, keyUp), tap(30, keyLeft)},
                     {},
                     false,
                     6},
        SettingsCase{
            "no_instruction_pages",
            {tap(20, keyUp), tap(22, keyUp), tap(24, keyUp), tap(26, keyUp), tap(28, keyRight)},
            with([](auto& o) { o.showInstructions = false; }),
            true,
            7},
        SettingsCase{"no_frame_rate",
                     {tap(20, keyUp), tap(22, keyUp), tap(24, keyUp), tap(26, keyLeft)},
                     with([](auto& o) { o.showFrameRate = false; }),
                     true,
                     8},
        SettingsCase{"the_recap",
                     {tap(20, keyUp), tap(22, keyUp), tap(24, keyLeft)},
                     with([](auto& o) { o.recapAtNormalSpeedOnly = true; }),
                     true,
                     9},
        SettingsCase{"up_wraps_to_the_opponents_strength",
                     {tap(20, keyUp), tap(22, keyRight)},
                     with([](auto& o) { o.strongOpponents = true; }),
                     true,
                     10},
        SettingsCase{"down_wraps_to_the_speed",
                     {tap(20, keyDown), tap(22, keyDown), tap(24, keyDown), tap(26, keyDown),
                      tap(28, keyDown), tap(30, keyDown), tap(32, keyDown), tap(34, keyDown),
                      tap(36, keyDown), tap(38, keyDown), tap(40, keyDown), tap(42, keyRight)},
                     with([](auto& o) { o.speed = 2; })}),
    [](const testing::TestParamInfo<SettingsCase>& param) {
        return std::string(param.param.name);
    });

// A click on a choice's value steps it on like Right, so two clicks on row 2 cancel out. On a
// volume the place counts: x 362 is 32 past 330, which is pip 2 and gives 3; x 489 is pip 9 and
// gives 10; x 490 is already the number and changes nothing; x 325 is left of the pips and gives
// 0. The last case clicks just above the first row at y 61 and just below the last at 370.
INSTANTIATE_TEST_SUITE_P(
    Mouse, SettingsTest,
    testing::Values(
        SettingsCase{
            "right_arrow", {click(20, rightArrowX, 0)}, with([](auto& o) { o.speed = 2; })},
        SettingsCase{"right_arrow_beyond_its_picture", {click(20, 579, 0)}, with([](auto& o) {
                         o.speed = 2;
                     })},
        SettingsCase{
            "left_arrow_wraps", {click(20, leftArrowX, 0)}, with([](auto& o) { o.speed = 4; })},
        SettingsCase{"a_choice_clicked_takes_the_next",
                     {click(20, valueX, 1), click(24, valueX, 2), click(28, valueX, 2)},
                     with([](auto& o) { o.automaticMessages = true; }),
                     true,
                     2},
        // Pip k (from 0) spans 330 + 16k to 346 + 16k and lights k + 1.
        SettingsCase{"the_third_pip_is_three",
                     {click(20, 330 + 32, 3)},
                     with([](auto& o) { o.musicVolume = 3; }),
                     true,
                     3},
        SettingsCase{
            "the_last_pip_is_ten", {click(20, 330 + 32, 3), click(24, 330 + 159, 3)}, {}, true, 3},
        SettingsCase{"left_of_the_pips_is_silence",
                     {click(20, 325, 4)},
                     with([](auto& o) { o.effectVolume = 0; }),
                     true,
                     4},
        SettingsCase{"the_number_changes_nothing", {click(20, 330 + 160, 4)}, {}, true, 4},
        SettingsCase{"four_colours_and_the_window",
                     {click(20, valueX, 5), click(24, rightArrowX, 6)},
                     with([](auto& o) { o.fourColourSuits = true; }),
                     false,
                     6},
        SettingsCase{"the_last_three_rows_by_their_choices",
                     {click(20, valueX, 7), click(24, leftArrowX, 8), click(28, valueX, 9)},
                     with([](auto& o) {
                         o.showInstructions = false;
                         o.showFrameRate = false;
                         o.recapAtNormalSpeedOnly = true;
                     }),
                     true,
                     9},
        SettingsCase{"the_opponents_strength_by_its_choice",
                     {click(20, valueX, 10)},
                     with([](auto& o) { o.strongOpponents = true; }),
                     true,
                     10},
        SettingsCase{
            "the_recap_both_ways",
            {click(20, rightArrowX, 9), click(24, rightArrowX, 9), click(28, leftArrowX, 9)},
            with([](auto& o) { o.recapAtNormalSpeedOnly = true; }),
            true,
            9},
        // Pointing chooses the row for the keys; the label changes nothing.
        SettingsCase{"pointing_then_keys",
                     {{20, 100, settingsRowMiddle(2)}, tap(22, keyRight)},
                     with([](auto& o) { o.autoPass = true; }),
                     true,
                     2},
        SettingsCase{"a_click_on_a_label_only_chooses", {click(20, 100, 5)}, {}, true, 5},
        SettingsCase{"beside_the_rows_nothing",
                     {click(20, 29, 0),
                      click(22, 610, 0),
                      {24, valueX, 61, mouseLeftMask},
                      {26, valueX, 62 + 28 * 11, mouseLeftMask}},
                     {}}),
    [](const testing::TestParamInfo<SettingsCase>& param) {
        return std::string(param.param.name);
    });

// Each way of leaving saves the speed changed at 20, with the same 15 frames of fade-out; the
// settings, unlike the button configuration, have no way out that throws the changes away.
TEST_F(ScreensTest, SettingsAreLeftByCancelARightClickOrBack) {
    struct Case {
        const char* name;
        HandStep leave;
    };
    // The last two cases click the first and the last pixel of the button: 536 + 88 - 1 = 623 and
    // 436 + 30 - 1 = 465.
    const Case cases[] = {
        {"x", tap(40, keyX)},
        {"right_click", {40, 300, 300, mouseRightMask}},
        // 戻る: 88 x 30 from (536, 436).
        {"back", {40, 536, 436, mouseLeftMask}},
        {"back_far_corner", {40, 623, 465, mouseLeftMask}},
    };
    for (const Case& c : cases) {
        TempFolder caseFolder;
        RecordingPlatform thisRecorder(&files);
        App thisApp{thisRecorder.platform(), {}};
        thisApp.state.savedFolder = caseFolder / "sd";
        playHand(thisRecorder, {tap(20, keyRight), c.leave});
        showSettings(thisApp);
        EXPECT_EQ(thisRecorder.frame(), 40 + 15) << c.name;
        EXPECT_TRUE(std::filesystem::exists(caseFolder / "sd/opt.am")) << c.name;
        std::string failure;
        EXPECT_EQ(readOptions(thisApp, failure).speed, fastSpeed) << c.name;
    }
}

TEST_F(ScreensTest, OnlyTheSpeedRowGivesUpTheSavedSpeed) {
    // Launched at ×4 over a saved ×2: the saved speed waits to be written
    // back until the player sets the speed here.
    app.state.options.speed = fastestSpeed;
    // Speed in use and speed to be saved are held apart, so a speed meant for one run does not
    // overwrite the player's own.
    app.state.savedSpeed = fastSpeed;
    // Down, Right, Up changes the second row and then only passes over the speed row. The file is
    // written because of that other change, yet it must still hold the saved speed of 2 and not
    // the 4 in use.
    playHand(recorder, {tap(20, keyDown), tap(22, keyRight), tap(24, keyUp), tap(26, keyX)});
    showSettings(app);
    EXPECT_EQ(app.state.savedSpeed, fastSpeed);
    std::string failure;
    EXPECT_EQ(readOptions(app, failure).speed, fastSpeed);

    // The second visit goes on from the frame the first one reached, so its taps are set relative
    // to that; 20 frames on is past the 15 of the fade-in. Left steps the speed from 4 to 2, and
    // as the player has now set it here, the speed held back is dropped.
    playHand(recorder, {tap(recorder.frame() + 20, keyLeft), tap(recorder.frame() + 22, keyX)});
    showSettings(app);
    EXPECT_EQ(app.state.options.speed, fastSpeed);
    EXPECT_FALSE(app.state.savedSpeed);
    EXPECT_EQ(readOptions(app, failure).speed, fastSpeed);
}

TEST_F(ScreensTest, ChangesSoundAtOnceAndAVolumeChangeIsHeardAtItsNewLevel) {
    // The effects' row: Left at 30 sets 9 before the select sound plays.
    playHand(recorder, {tap(20, keyDown), tap(22, keyDown), tap(24, keyDown), tap(26, keyDown),
                        tap(30, keyLeft), tap(40, keyX)});
    // A value no volume can have, so the test fails if the hook never reaches its frame.
    int volumeAtSound = -1;
    // Samples the volume on the flip that ends frame 30, the frame in which the select sound was
    // started, to show that the sound is heard at the new level of 9 and not at 10.
    recorder.onFlip = [&] {
        if (recorder.frame() == 31) volumeAtSound = recorder.effectVolume();
    };
    showSettings(app);
    // Four moves between rows and one change of value: both play the select sound, on the frame of
    // the key itself.
    EXPECT_EQ(framesPlaying("data/res/system/seselect.ogg"),
              (std::vector<int>{20, 22, 24, 26, 30}));
    EXPECT_EQ(volumeAtSound, 9);
    EXPECT_EQ(framesPlaying("data/res/system/secancel.ogg"), std::vector<int>{40});
}

// With no music playing, the title's piece starts at frame 0, before the first flip. The second
// half starts a game's music first and checks that the settings neither replace it nor start
// another looping piece over it.
TEST_F(ScreensTest, SettingsPlayTheTitleMusicUnlessMusicPlays) {
    tapKeys(recorder, {{20, keyX}});
    showSettings(app);
    EXPECT_EQ(framesPlaying("data/res/title/title.ogg"), std::vector<int>{0});

    // Over a game, its music goes on.
    RecordingPlatform thisRecorder(&files);
    App thisApp{thisRecorder.platform(), {}};
    thisApp.state.savedFolder = folder / "sd";
    playMusic(thisApp, "data/res/game/bgm.ogg");
    tapKeys(thisRecorder, {{20, keyX}});
    showSettings(thisApp);
    EXPECT_TRUE(std::none_of(
        thisRecorder.soundsPlayed().begin(), thisRecorder.soundsPlayed().end(),
        [](const SoundCall& call) { return call.path != "data/res/game/bgm.ogg" && call.loop; }));
    EXPECT_EQ(thisApp.state.music.musicName, "data/res/game/bgm.ogg");
}

TEST_F(ScreensTest, TheCardsShownFollowTheSuitsRow) {
    struct Case {
        const char* name;
        // When false, the four-colour picture is listed as missing on the platform, and the cards
        // must go on being drawn from the ordinary one even though the option is chosen.
        bool fourColourFacesMade;
        const char* shown;  // after 4色 is chosen
    };
    const Case cases[] = {
        {"four_colour_faces", true, "data/res/game/card4.png"},
        {"two_colour_faces_only", false, "data/res/game/card.png"},
    };
    for (const Case& c : cases) {
        TempFolder caseFolder;
        RecordingPlatform thisRecorder(&files);
        if (!c.fourColourFacesMade) thisRecorder.missingFiles.insert("data/res/game/card4.png");
        App thisApp{thisRecorder.platform(), {}};
        thisApp.state.savedFolder = caseFolder / "sd";
        // Six Ups from the first row of 11 reach row 5, the suits; Right at 32 switches them, so
        // frame 25 shows the cards before and frame 35 after.
        playHand(thisRecorder, {tap(20, keyUp), tap(22, keyUp), tap(24, keyUp), tap(26, keyUp),
                                tap(28, keyUp), tap(30, keyUp), tap(32, keyRight), tap(40, keyX)});
        showSettings(thisApp);
        // A local search is needed because drawsOf reads the fixture's recorder, not this case's.
        auto cards = [&](int frame, std::string_view path) {
            std::vector<DrawCall> found;
            for (const DrawCall& draw : thisRecorder.drawsInFrame(frame)) {
                if (draw.path == path) found.push_back(draw);
            }
            return found;
        };
        // Two-colour first: ♠A ♠10, ♥A ♥10, ♦A ♦10, ♣A ♣10 (codes 0 36 1 37
        // 2 38 3 39) in pairs 124 apart, 30 within a pair.
        const auto before = cards(25, "data/res/game/card.png");
        ASSERT_EQ(before.size(), 8u) << c.name;
        const int codes[8] = {0, 36, 1, 37, 2, 38, 3, 39};
        for (int k = 0; k < 8; ++k) {
            // A card code is 4 times the rank plus the suit. Code 37, at k = 3, gives column 37 /
            // 4 = 9 and row 37 % 4 = 1, so its cell is at (586, 98), and it stands at x 87 + 124 +
            // 30 = 241.
            EXPECT_EQ(before[k].cellX, 65 * (codes[k] / 4) + 1) << c.name << k;
            EXPECT_EQ(before[k].cellY, 97 * (codes[k] % 4) + 1) << c.name << k;
            EXPECT_EQ(before[k].x, 87 + 124 * (k / 2) + 30 * (k % 2)) << c.name << k;
            EXPECT_EQ(before[k].y, 382) << c.name << k;
        }
        EXPECT_TRUE(cards(25, "data/res/game/card4.png").empty()) << c.name;
        EXPECT_EQ(cards(35, c.shown).size(), 8u) << c.name;
    }
}

TEST_F(ScreensTest, TheTitlesSettingsItemOpensTheSettingsAndComesBackToTheTitle) {
    // Needed because this test goes through the whole program from its start, where the resource
    // file is checked before the scenes begin.
    passResourceCheck(files);
    std::vector<std::string> scenes;
    app.sceneEntered = [&](std::string_view scene) { scenes.emplace_back(scene); };
    // The logo's 115 frames and the title's fade-in; Z at 140 opens the
    // menu, Up twice is 設定, and Z leaves the title by 189. The settings
    // fade in to 204, take Right and then X at 230 and fade out to 245;
    // the title is back by 260, and Quit is one Up away.
    tapKeys(recorder, {{140, keyZ},
                       {160, keyUp},
                       {162, keyUp},
                       {164, keyZ},
                       {220, keyRight},
                       {230, keyX},
                       {280, keyZ},
                       {300, keyUp},
                       {302, keyZ}});
    try {
        // Quitting leaves the loop by throwing ProgramEnd, so a normal return is itself a failure.
        // The status of 0 marks an ordinary end.
        runSceneLoop(app);
        FAIL() << "the program went on";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.status, 0);
    }
    // The Z at 302 chooses Quit after a single Up, so the menu must have opened on its first item
    // again and not on the settings item chosen earlier; then come 10 frames of closing and 15 of
    // fade-out.
    EXPECT_EQ(recorder.frame(), 302 + 10 + 15);
    // Each screen says when it begins to take keys, after its opening.
    EXPECT_EQ(scenes, (std::vector<std::string>{"logo", "title", "title prompt", "title menu",
                                                "settings", "settings rows", "title",
                                                "title prompt", "title menu"}));
    std::string failure;
    // The Right at 220 reached the file, although the program ended from the title and not from
    // the settings.
    EXPECT_EQ(readOptions(app, failure).speed, fastSpeed);
}

// However the program ends over the settings, what was chosen there is
// kept as leaving them would keep it; with nothing changed, nothing is
// written.
TEST_F(ScreensTest, EndingTheProgramOverTheSettingsKeepsWhatWasChosen) {
    // Right at 20 sets ×2; Escape at 30, Up wraps to the end at 32, Z at 34.
    const std::map<int, int> endFromThePauseMenu = {{30, keyEscape}, {32, keyUp}, {34, keyZ}};
    struct Case {
        const char* name;
        bool changed;
        bool windowClosed;  // at frame 30, else the pause menu's end
    };
    const Case cases[] = {
        {"the pause menu's end", true, false},
        {"the window closed", true, true},
        {"the pause menu's end, nothing changed", false, false},
        {"the window closed, nothing changed", false, true},
    };
    for (const Case& c : cases) {
        // Names the case in any failure below, as the checks are shared by all four.
        SCOPED_TRACE(c.name);
        TempFolder caseFolder;
        RecordingPlatform thisRecorder(&files);
        App thisApp{thisRecorder.platform(), {}};
        thisApp.state.savedFolder = caseFolder / "sd";
        thisApp.pauseMenu = showPauseMenu;
        std::map<int, int> keys;
        if (c.changed) keys[20] = keyRight;
        if (c.windowClosed) {
            thisRecorder.closeAtFrame = 30;
        } else {
            // Adds the three pause menu keys to the Right at 20, if there is one. The frames
            // differ, so insert drops none of them.
            keys.insert(endFromThePauseMenu.begin(), endFromThePauseMenu.end());
        }
        tapKeys(thisRecorder, keys);
        try {
            showSettings(thisApp);
            // ADD_FAILURE notes the failure and lets the loop go on to the next case, whereas FAIL
            // would leave the test at once.
            ADD_FAILURE() << "the program went on";
        } catch (const ProgramEnd& end) {
            EXPECT_EQ(end.status, 0);
        }
        // Checked both ways: the file must be there after a change and must not be made when
        // nothing was changed.
        EXPECT_EQ(savedFileExists(thisApp, optionsFile), c.changed);
        std::string failure;
        if (c.changed) {
            EXPECT_EQ(readOptions(thisApp, failure).speed, fastSpeed);
            EXPECT_EQ(failure, "");
        }
    }
}

TEST_F(ScreensTest, ThePauseMenusSettingsOverTheSettingsOnlyCloseTheMenu) {
    std::vector<std::string> scenes;
    app.sceneEntered = [&](std::string_view scene) { scenes.emplace_back(scene); };
    // Wraps the real pause menu to note when it opens. The paused flag is still false on the call
    // that opens it, so further calls while it stays open add no entry.
    app.pauseMenu = [](App& paused) {
        if (paused.sceneEntered && !paused.state.paused) paused.sceneEntered("pause menu");
        return showPauseMenu(paused);
    };
    // Escape at 20, 設定 is two down; back in the same settings, Right and X.
    tapKeys(
        recorder,
        {{20, keyEscape}, {22, keyDown}, {24, keyDown}, {26, keyZ}, {30, keyRight}, {40, keyX}});
    showSettings(app);
    EXPECT_EQ(recorder.frame(), 40 + 15);
    // "settings" occurs once, so choosing the settings in the pause menu did not open a second
    // screen on top of the first. Right at 30 and X at 40 then work on the same one, without
    // another fade-in.
    EXPECT_EQ(scenes, (std::vector<std::string>{"settings", "settings rows", "pause menu"}));
    EXPECT_EQ(app.state.options.speed, fastSpeed);
    EXPECT_FALSE(app.state.returnToTitle);
}

// --- The pause menu over every scene ---

struct PausedScene {
    const char* name;
    // Runs the scene from start to end on the given App, including any resources that the scene
    // expects to be loaded.
    std::function<void(App&)> run;
};

void PrintTo(const PausedScene& c, std::ostream* out) {
    *out << c.name;
}

class PauseOverSceneTest : public ScreensTest, public testing::WithParamInterface<PausedScene> {};

// Escape at frame 5 opens the menu; Down and Z send the player back to the
// title. The menu closes at frame 9, the frame it interrupted ends with the
// flip to 10, and the scene stops there without drawing another.
TEST_P(PauseOverSceneTest, BackToTheTitleEndsTheScene) {
    // Gives the music room pieces to show; the list must be there before the scene runs.
    putList(files, "2 a.ogg b.ogg");
    tapKeys(recorder, {{5, keyEscape}, {7, keyDown}, {9, keyZ}});
    const std::size_t imagesBefore = recorder.liveImages();
    GetParam().run(app);
    EXPECT_TRUE(app.state.returnToTitle);
    EXPECT_EQ(recorder.frame(), 10);
    // Leaving through the pause menu is an early way out of each scene, and the images loaded for
    // it must be released there too.
    EXPECT_EQ(recorder.liveImages(), imagesBefore);
    EXPECT_FALSE(drawsOf(9, "data/res/pause/pause.png").empty());
}

INSTANTIATE_TEST_SUITE_P(Scenes, PauseOverSceneTest,
                         testing::Values(PausedScene{"logo", showOpeningLogo},
                                         PausedScene{"title", [](App& app) { showTitleMenu(app); }},
                                         PausedScene{"instructions", showInstructions},
                                         PausedScene{"records",
                                                     [](App& app) {
                                                         // The records screen draws from the game's
                                                         // resources, so the case loads them first. It has to
                                                         // unload them again, or the comparison of live
                                                         // images before and after would fail.
                                                         loadGameResources(app);
                                                         showRecordsScreen(app);
                                                         unloadGameResources(app);
                                                     }},
                                         PausedScene{"configuration", showConfiguration},
                                         PausedScene{"music_room", showMusicRoom},
                                         PausedScene{"settings", showSettings},
                                         PausedScene{"game", [](App& app) { runGameScene(app); }}),
                         [](const testing::TestParamInfo<PausedScene>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(ScreensTest, CancelResumesTheTitleFadeFromTheSameStep) {
    // Escape in the middle of the fade-in; the menu stays three frames.
    tapKeys(recorder, {{6, keyEscape}, {9, keyX}});
    // The title is left to time out, so that the whole run, with its three paused frames, can be
    // measured.
    EXPECT_EQ(showTitleMenu(app), MenuChoice::IdleTimeout);
    EXPECT_FALSE(app.state.returnToTitle);
    std::vector<int> levels;
    for (const DrawCall& draw : drawsOf(titlePicture)) {
        // Keeps the draws of the fade and leaves out the full-bright ones that follow.
        if (draw.brightness.r < 255) levels.push_back(draw.brightness.r);
    }
    std::vector<int> steady;
    for (int i = 0; i < 15; ++i) steady.push_back(17 * i);
    // The levels 0, 17, 34 up to 238 must each occur exactly once. A missing level would mean that
    // the fade ran on behind the pause menu, a repeated one that a step was drawn twice, and a
    // second 0 that it started over.
    EXPECT_EQ(levels, steady);
    EXPECT_EQ(recorder.frame(), 15 + 660 + 3);
}

TEST_F(ScreensTest, EscapeHeldReopensThePauseMenuOnTheNextFrame) {
    // Escape held from frame 3 on: X closes the menu at 6, it opens again
    // at 7; Down and Z there go back to the title.
    recorder.inputFrom(3, ScriptedInput{{keyEscape}});
    // Each entry replaces the whole set of held keys, so Escape has to be named in every one to
    // stay down throughout.
    recorder.inputFrom(6, ScriptedInput{{keyEscape, keyX}});
    recorder.inputFrom(7, ScriptedInput{{keyEscape}});
    recorder.inputFrom(10, ScriptedInput{{keyEscape, keyDown}});
    recorder.inputFrom(11, ScriptedInput{{keyEscape}});
    recorder.inputFrom(12, ScriptedInput{{keyEscape, keyZ}});
    showInstructions(app);
    EXPECT_TRUE(app.state.returnToTitle);
    // The menu opens with the Ok sound, and Z plays it again.
    EXPECT_EQ(framesPlaying("data/res/system/seok.ogg"), (std::vector<int>{3, 7, 12}));
    EXPECT_EQ(framesPlaying("data/res/system/secancel.ogg"), std::vector<int>{6});
    // Between the two the scene draws one frame of its own.
    EXPECT_EQ(drawsOf(7, "data/res/title/howto.jpg").size(), 1u);
    EXPECT_TRUE(drawsOf(7, "data/res/pause/pause.png").empty());
}

}  // namespace
}  // namespace kirari
