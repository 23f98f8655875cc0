// The menus and side screens on the recording platform: the opening logo,
// the title menu and its instruction pages, the configuration screen, the
// music room, and the pause menu over each of them.
#include "screens/screens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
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

constexpr Colour whiteLight{255, 255, 255};
constexpr Colour noLight{0, 0, 0};
constexpr const char* titlePicture = "data/res/title/title.jpg";

class ScreensTest : public testing::Test {
protected:
    ScreensTest() {
        app.state.savedFolder = folder / "sd";
        app.pauseMenu = showPauseMenu;
        loadSystemResources(app);
    }

    // The draws of one picture, frame by frame.
    std::vector<DrawCall> drawsOf(std::string_view path) const {
        std::vector<DrawCall> found;
        for (const DrawCall& draw : recorder.draws()) {
            if (draw.path == path) found.push_back(draw);
        }
        return found;
    }
    std::vector<DrawCall> drawsOf(int frame, std::string_view path) const {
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
        std::vector<int> frames;
        for (const SoundCall& call : recorder.soundsPlayed()) {
            if (call.path == path) frames.push_back(call.frame);
        }
        return frames;
    }

    TempFolder folder;
    MemoryFileAccess files;
    RecordingPlatform recorder{&files};
    App app{recorder.platform(), {}};
};

// --- The opening logo ---

struct LogoFrame {
    int frame;  // the logo's own frame, from 0
    Colour fill;
    std::optional<int> partCellY;  // which part of circle.png, if any
    Colour brightness;
    int alpha;
};

TEST_F(ScreensTest, TheLogoFlashesItsPartsForExactly115Frames) {
    // Phase lengths 2 5 6 5 6 6 6 5 6 6 5 16 33 8: each row is the first
    // frame of a phase, and some frames inside the fade.
    const Colour red{255, 100, 100};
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
    const std::size_t imagesBefore = recorder.liveImages();
    showOpeningLogo(app);
    EXPECT_EQ(recorder.frame(), 115);
    EXPECT_EQ(recorder.liveImages(), imagesBefore);
    ASSERT_EQ(framesPlaying("data/res/circle/circle.ogg"), std::vector<int>{0});

    for (const LogoFrame& expected : frames) {
        // The logo's frame f is drawn after the f+1-th flip.
        const auto draws = recorder.drawsInFrame(expected.frame + 1);
        const auto fill = std::find_if(draws.begin(), draws.end(), [](const DrawCall& d) {
            return d.kind == DrawKind::Box && d.x2 == 640 && d.y2 == 480;
        });
        ASSERT_NE(fill, draws.end()) << "frame " << expected.frame;
        EXPECT_EQ(fill->colour, expected.fill) << "frame " << expected.frame;
        const auto parts = drawsOf(expected.frame + 1, "data/res/circle/circle.png");
        ASSERT_EQ(parts.size(), expected.partCellY ? 1u : 0u) << "frame " << expected.frame;
        if (!expected.partCellY) continue;
        EXPECT_EQ(parts[0].cellY, *expected.partCellY) << "frame " << expected.frame;
        EXPECT_EQ(parts[0].x, 64);
        EXPECT_EQ(parts[0].y, *expected.partCellY == 192 ? 176 : 208);
        EXPECT_EQ(parts[0].brightness, expected.brightness) << "frame " << expected.frame;
        EXPECT_EQ(parts[0].alpha, expected.alpha) << "frame " << expected.frame;
    }
}

TEST_F(ScreensTest, BackToTheTitleEndsTheLogoAtOnce) {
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
    EXPECT_EQ(showTitleMenu(app), MenuChoice::IdleTimeout);
    EXPECT_EQ(recorder.frame(), 15 + 660);
    // Fading in: the background brightens by 17 a frame.
    EXPECT_EQ(drawsOf(1, titlePicture)[0].brightness, noLight);
    EXPECT_EQ(drawsOf(15, titlePicture)[0].brightness, (Colour{238, 238, 238}));
    EXPECT_EQ(drawsOf(16, titlePicture)[0].brightness, whiteLight);
    // The prompt blinks: ten frames on, ten off.
    const int promptsDrawn = static_cast<int>(drawsOf("data/res/title/menu.png").size());
    EXPECT_NEAR(promptsDrawn, 330, 10);

    EXPECT_EQ(showTitleMenu(app), MenuChoice::IdleTimeout);
    EXPECT_EQ(drawsOf(15 + 660 + 1, titlePicture)[0].brightness, noLight);
    EXPECT_EQ(timesPlayed("data/res/title/title.ogg"), 1);
}

TEST_F(ScreensTest, AMenuLeftAlone330FramesGoesBackToThePromptWithoutAFade) {
    tapKeys(recorder, {{20, keyZ}});
    EXPECT_EQ(showTitleMenu(app), MenuChoice::IdleTimeout);
    // 10 frames opening, 330 open, 10 closing, then the prompt's 660.
    EXPECT_EQ(recorder.frame(), 20 + 10 + 330 + 10 + 660);
    EXPECT_EQ(drawsOf(20 + 10 + 330 + 10 + 1, titlePicture)[0].brightness, whiteLight);
}

struct MenuCase {
    const char* name;
    std::map<int, int> keyAtFrame;  // after the fade-in; Z at 20 opens the menu
    MenuChoice choice;
    int cursorItem;  // where the cursor stands on the menu's last frame
};

void PrintTo(const MenuCase& c, std::ostream* out) {
    *out << c.name;
}

class TitleMenuTest : public ScreensTest, public testing::WithParamInterface<MenuCase> {};

TEST_P(TitleMenuTest, ChoosesWithTheArrowsAndWrapsRound) {
    const MenuCase& c = GetParam();
    std::map<int, int> keys = c.keyAtFrame;
    keys[20] = keyZ;
    tapKeys(recorder, keys);
    EXPECT_EQ(showTitleMenu(app), c.choice);
    const int lastKey = keys.rbegin()->first;
    const auto cursor = drawsOf(lastKey, "data/res/title/menu.png");
    ASSERT_FALSE(cursor.empty());
    EXPECT_EQ(cursor.back().y, 142 + 43 * c.cursorItem);
    EXPECT_EQ(app.state.menuSelection, c.cursorItem);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, TitleMenuTest,
    testing::Values(
        MenuCase{"play", {{40, keyZ}}, MenuChoice::PlayGame, 0},
        MenuCase{"records", {{40, keyDown}, {42, keyZ}}, MenuChoice::Records, 1},
        MenuCase{"configuration",
                 {{40, keyDown}, {42, keyDown}, {44, keyZ}},
                 MenuChoice::Configuration,
                 2},
        MenuCase{"up_wraps_to_quit", {{40, keyUp}, {42, keyZ}}, MenuChoice::Quit, 4},
        MenuCase{"music_room_from_below",
                 {{40, keyUp}, {42, keyUp}, {44, keyZ}},
                 MenuChoice::MusicRoom,
                 3},
        MenuCase{
            "down_wraps_to_play",
            {{40, keyDown}, {42, keyDown}, {44, keyDown}, {46, keyDown}, {48, keyDown}, {50, keyZ}},
            MenuChoice::PlayGame,
            0},
        // Cancel closes the menu; Z opens it again at the first item.
        MenuCase{"cancel_then_again",
                 {{40, keyDown}, {42, keyX}, {70, keyZ}, {90, keyZ}},
                 MenuChoice::PlayGame,
                 0}),
    [](const testing::TestParamInfo<MenuCase>& param) { return std::string(param.param.name); });

TEST_F(ScreensTest, TheTitleFadesOutAfterAChoiceAndStartsTheMusicFading) {
    tapKeys(recorder, {{20, keyZ}, {40, keyZ}});
    EXPECT_EQ(showTitleMenu(app), MenuChoice::PlayGame);
    EXPECT_EQ(recorder.frame(), 40 + 10 + 15);
    EXPECT_EQ(drawsOf(recorder.frame(), titlePicture)[0].brightness, noLight);
    EXPECT_EQ(app.state.music.musicState, MusicState::FadingOut);
}

// --- The title menu by mouse ---

// Canvas heights of the title items' middles (the cursor's, 25 high, drawn
// 43 apart from y 142), and a point well inside the panel.
constexpr int itemMiddle[5] = {154, 197, 240, 283, 326};
constexpr int panelX = 300;

struct PointerCase {
    const char* name;
    int x, y;
    int item;  // selected once the pointer has moved there; 3 when none
};

void PrintTo(const PointerCase& c, std::ostream* out) {
    *out << c.name;
}

class TitlePointerTest : public ScreensTest, public testing::WithParamInterface<PointerCase> {};

TEST_P(TitlePointerTest, MovingOntoAnItemSelectsIt) {
    const PointerCase& c = GetParam();
    // The keys open the menu and go down to the fourth item; the pointer
    // then moves from the corner to the point.
    tapKeys(recorder, {{20, keyZ}, {40, keyDown}, {42, keyDown}, {44, keyDown}});
    playHand(recorder, {{50, c.x, c.y}});
    recorder.onFlip = [&] {
        if (recorder.frame() == 55) app.state.returnToTitle = true;
    };
    EXPECT_EQ(showTitleMenu(app), MenuChoice::Interrupted);
    EXPECT_EQ(app.state.menuSelection, c.item);
    const auto cursor = drawsOf(54, "data/res/title/menu.png");
    ASSERT_FALSE(cursor.empty());
    EXPECT_EQ(cursor.back().y, 142 + 43 * c.item);
}

// Each item's row reaches halfway to its neighbours' (y 133 to 348 for
// the five), from the cursor's column (x 215) to the panel's edge (465).
INSTANTIATE_TEST_SUITE_P(Points, TitlePointerTest,
                         testing::Values(PointerCase{"middle_of_play", panelX, 154, 0},
                                         PointerCase{"top_of_play", panelX, 133, 0},
                                         PointerCase{"above_the_items", panelX, 132, 3},
                                         PointerCase{"bottom_of_play", panelX, 175, 0},
                                         PointerCase{"top_of_records", panelX, 176, 1},
                                         PointerCase{"cursor_column", 215, 240, 2},
                                         PointerCase{"left_of_the_cursor", 214, 240, 3},
                                         PointerCase{"right_edge", 464, 326, 4},
                                         PointerCase{"right_of_the_panel", 465, 326, 3},
                                         PointerCase{"bottom_of_quit", panelX, 347, 4},
                                         PointerCase{"below_the_items", panelX, 348, 3}),
                         [](const testing::TestParamInfo<PointerCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(ScreensTest, AClickOpensTheMenuAndAnotherChoosesTheItemUnderIt) {
    const MenuChoice choices[5] = {MenuChoice::PlayGame, MenuChoice::Records,
                                   MenuChoice::Configuration, MenuChoice::MusicRoom,
                                   MenuChoice::Quit};
    for (int item = 0; item < 5; ++item) {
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

TEST_F(ScreensTest, ARightClickClosesTheMenuAndAClickBesideTheItemsDoesNothing) {
    playHand(recorder, {{20, 0, 0, mouseLeftMask},
                        {40, 100, 100, mouseLeftMask},
                        {42, 100, 100, mouseRightMask},
                        // At the prompt again: this click opens the menu.
                        {70, panelX, itemMiddle[4], mouseLeftMask},
                        {90, panelX, itemMiddle[4], mouseLeftMask}});
    EXPECT_EQ(showTitleMenu(app), MenuChoice::Quit);
    EXPECT_EQ(recorder.frame(), 90 + 10 + 15);
}

TEST_F(ScreensTest, AStillPointerLeavesTheSelectionToTheKeys) {
    // The pointer rests on the last item from the start.
    const int x = panelX, y = itemMiddle[4];
    playHand(recorder,
             {{0, x, y}, {20, x, y, 0, {keyZ}}, {40, x, y, 0, {keyDown}}, {42, x, y, 0, {keyZ}}});
    EXPECT_EQ(showTitleMenu(app), MenuChoice::Records);
}

TEST_F(ScreensTest, TheClickThatClosesThePauseMenuIsNotTakenByTheTitleMenu) {
    // "Go on" in the pause menu lies over the title's fourth item.
    const int x = 400, y = 265;
    playHand(recorder, {{20, 0, 0, 0, {keyZ}}, {40, 0, 0, 0, {keyEscape}}});
    recorder.inputFrom(43, ScriptedInput{{}, 0, x, y, mouseLeftMask});
    recorder.inputFrom(47, ScriptedInput{{}, 0, x, y, 0});
    playHand(recorder, {{60, x, y, 0, {keyZ}}});
    EXPECT_EQ(showTitleMenu(app), MenuChoice::PlayGame);
    EXPECT_EQ(recorder.frame(), 60 + 10 + 15);
    EXPECT_FALSE(app.state.returnToTitle);
}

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
    EXPECT_EQ(drawsOf(139, "data/res/title/purpose.jpg")[0].alpha, 255);
}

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
    EXPECT_EQ(drawsOf(45, "data/res/title/howto.jpg").size(), 1u);
    EXPECT_EQ(drawsOf(45, "data/res/title/purpose.jpg").size(), 1u);
    EXPECT_EQ(drawsOf(55, "data/res/title/purpose.jpg")[0].alpha, 255);
    EXPECT_EQ(drawsOf(70, "data/res/title/purpose.jpg")[0].brightness, noLight);
}

// --- The configuration screen ---

TEST_F(ScreensTest, ConfigurationWaitsForReleaseThenTakesDecideAndCancel) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::uint32_t>> padFrom;  // pad bits from that frame on
        PadButtonConfig chosen;
        int refusals = 0;  // the Cancel sound of a refused choice
    };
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
        EXPECT_EQ(
            std::count_if(
                thisRecorder.soundsPlayed().begin(), thisRecorder.soundsPlayed().end(),
                [](const SoundCall& call) { return call.path == "data/res/system/secancel.ogg"; }),
            c.refusals)
            << c.name;
        // The file reads back as chosen.
        thisApp.state.padButtons = {};
        readPadButtonConfigAtStartUp(thisApp);
        EXPECT_EQ(thisApp.state.padButtons.decideBit, c.chosen.decideBit) << c.name;
        EXPECT_EQ(thisApp.state.padButtons.cancelBit, c.chosen.cancelBit) << c.name;
    }
}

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
    ASSERT_EQ(asking.size(), 4u);
    EXPECT_EQ(asking[0].cellY, 0);
    EXPECT_EQ(asking[1].cellY, 50);
    EXPECT_EQ(asking[1].x, 74.5f);
    EXPECT_EQ(asking[1].y, 128);
    EXPECT_EQ(asking[2].y, 156);
    EXPECT_EQ(asking[3].y, 214);
    EXPECT_EQ(drawsOf(20, "data/res/config/config.png")[1].cellY, 75);
    // Leaving through the pause menu keeps what was chosen so far.
    EXPECT_EQ(app.state.padButtons.decideBit, 6);
    EXPECT_EQ(app.state.padButtons.cancelBit, 5);
    EXPECT_TRUE(std::filesystem::exists(folder / "sd/cfg.am"));
}

// Decide on button 5, then back to the title before Cancel is asked: the
// default Cancel is that button too, so nothing of it is kept.
TEST_F(ScreensTest, LeavingWithDecideOnTheDefaultCancelKeepsTheButtonsInUse) {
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

TEST_F(ScreensTest, XLeavesTheConfigurationWithoutSaving) {
    app.state.padButtons = {10, 11};
    ScriptedInput decide;
    decide.pad = 1u << 6;
    recorder.inputFrom(10, decide);
    recorder.inputFrom(11, ScriptedInput{});
    tapKeys(recorder, {{20, keyX}});
    showConfiguration(app);
    EXPECT_EQ(recorder.frame(), 20);
    EXPECT_EQ(app.state.padButtons.decideBit, 10);
    EXPECT_EQ(app.state.padButtons.cancelBit, 11);
    EXPECT_FALSE(std::filesystem::exists(folder / "sd/cfg.am"));
}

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
    recorder.inputFrom(recorder.frame() + 1, decide);
    frameServices(app);
    EXPECT_TRUE(pressed(app.state, PadInput::Decide));
    EXPECT_FALSE(pressed(app.state, PadInput::Cancel));
}

// A configuration that cannot be written keeps the old file; the buttons
// still apply for this run.
TEST_F(ScreensTest, AnUnwritableConfigurationStillAppliesTheButtons) {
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
    testing::internal::CaptureStderr();
    showConfiguration(app);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("cfg.am"), std::string::npos) << said;
    EXPECT_EQ(app.state.padButtons.decideBit, 9);
    EXPECT_EQ(app.state.padButtons.cancelBit, 10);
    App reader{recorder.platform(), {}};
    reader.state.savedFolder = app.state.savedFolder;
    readPadButtonConfigAtStartUp(reader);
    EXPECT_EQ(reader.state.padButtons.decideBit, 4);
}

// --- The music room ---

void putList(MemoryFileAccess& files, std::string_view text) {
    files.files["data/res/listen/listen.txt"] = std::vector<std::uint8_t>(text.begin(), text.end());
}

TEST_F(ScreensTest, TheMusicListReadsItsCountThenThatManyPaths) {
    struct Case {
        const char* name;
        std::optional<std::string> text;
        std::vector<std::string> paths;
    };
    using namespace std::string_literals;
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
        ASSERT_EQ(entries.size(), c.paths.size()) << c.name;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].path, c.paths[i]) << c.name;
            EXPECT_EQ(entries[i].strip, static_cast<int>(i)) << c.name;
        }
    }
}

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
            EXPECT_EQ(strips[k].alpha, 255 - 85 * std::abs(k - 2));
        }
    }
}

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
    EXPECT_EQ(app.state.listenSelection, 1);
}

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
    EXPECT_EQ(app.state.listenSelection, 1);
}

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
        EXPECT_EQ(thisRecorder.liveImages(), 0u);
    }
}

// --- The pause menu over every scene ---

struct PausedScene {
    const char* name;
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
    putList(files, "2 a.ogg b.ogg");
    tapKeys(recorder, {{5, keyEscape}, {7, keyDown}, {9, keyZ}});
    const std::size_t imagesBefore = recorder.liveImages();
    GetParam().run(app);
    EXPECT_TRUE(app.state.returnToTitle);
    EXPECT_EQ(recorder.frame(), 10);
    EXPECT_EQ(recorder.liveImages(), imagesBefore);
    EXPECT_FALSE(drawsOf(9, "data/res/pause/pause.png").empty());
}

INSTANTIATE_TEST_SUITE_P(Scenes, PauseOverSceneTest,
                         testing::Values(PausedScene{"logo", showOpeningLogo},
                                         PausedScene{"title", [](App& app) { showTitleMenu(app); }},
                                         PausedScene{"instructions", showInstructions},
                                         PausedScene{"records",
                                                     [](App& app) {
                                                         loadGameResources(app);
                                                         showRecordsScreen(app);
                                                         unloadGameResources(app);
                                                     }},
                                         PausedScene{"configuration", showConfiguration},
                                         PausedScene{"music_room", showMusicRoom},
                                         PausedScene{"game", [](App& app) { runGameScene(app); }}),
                         [](const testing::TestParamInfo<PausedScene>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(ScreensTest, CancelResumesTheTitleFadeFromTheSameStep) {
    // Escape in the middle of the fade-in; the menu stays three frames.
    tapKeys(recorder, {{6, keyEscape}, {9, keyX}});
    EXPECT_EQ(showTitleMenu(app), MenuChoice::IdleTimeout);
    EXPECT_FALSE(app.state.returnToTitle);
    std::vector<int> levels;
    for (const DrawCall& draw : drawsOf(titlePicture)) {
        if (draw.brightness.r < 255) levels.push_back(draw.brightness.r);
    }
    std::vector<int> steady;
    for (int i = 0; i < 15; ++i) steady.push_back(17 * i);
    EXPECT_EQ(levels, steady);
    EXPECT_EQ(recorder.frame(), 15 + 660 + 3);
}

TEST_F(ScreensTest, EscapeHeldReopensThePauseMenuOnTheNextFrame) {
    // Escape held from frame 3 on: X closes the menu at 6, it opens again
    // at 7; Down and Z there go back to the title.
    recorder.inputFrom(3, ScriptedInput{{keyEscape}});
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
