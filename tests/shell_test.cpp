#include "shell/shell.h"

#include <gtest/gtest.h>

#include "build_settings.h"
#include "platform/recording_platform.h"
#include "scene_driver.h"
#include "services/frame_services.h"
#include "services/saved_files.h"
#include "shell/window_autoplay.h"
#include "temp_folder.h"

namespace kirari {
namespace {

class ShellTest : public testing::Test {
protected:
    ShellTest() { passResourceCheck(files); }

    // Runs f, which must end the program; returns how it ended.
    template <typename F>
    ProgramEnd endOf(F f) {
        try {
            f();
        } catch (const ProgramEnd& end) {
            return end;
        }
        ADD_FAILURE() << "the program did not end";
        return {};
    }

    ProgramEnd runUntilEnd() {
        return endOf([&] { runSceneLoop(app); });
    }

    MemoryFileAccess files;
    RecordingPlatform recorder{&files};
    App app{recorder.platform(), {}};
};

TEST_F(ShellTest, StartUpOpensTheWindowAndShowsOneBlackFrame) {
    startUp(app, 1.0f);
    EXPECT_EQ(recorder.windowSettings.title, "きらりかーど ～大富豪～");
    EXPECT_EQ(recorder.windowSettings.width, 640);
    EXPECT_EQ(recorder.windowSettings.height, 480);
    EXPECT_TRUE(recorder.windowSettings.fullScreen);
    EXPECT_FALSE(recorder.windowSettings.waitForVerticalBlank);
    EXPECT_TRUE(recorder.windowSettings.runWhileInactive);
    EXPECT_EQ(app.state.displayScale, 1.0f);

    // A black box before the flip and again after it.
    ASSERT_EQ(recorder.draws().size(), 2u);
    for (int frame = 0; frame < 2; ++frame) {
        const DrawCall& box = recorder.draws()[frame];
        EXPECT_EQ(box.frame, frame);
        EXPECT_EQ(box.kind, DrawKind::Box);
        EXPECT_EQ(box.colour, (Colour{0, 0, 0}));
        EXPECT_EQ(box.alpha, 255);
        EXPECT_EQ(box.x2, 640);
        EXPECT_EQ(box.y2, 480);
    }
    EXPECT_EQ(app.state.sineTable[30], 0.5f);
    for (SoundHandle sound : app.state.systemSounds) EXPECT_EQ(recorder.volumeOf(sound), 9375);
    EXPECT_NE(app.state.pauseBackground, invalidHandle);
    EXPECT_NE(app.state.fpsMeter.digits[9], invalidHandle);
}

TEST_F(ShellTest, FailedResourceCheckEndsTheProgramWithAReason) {
    struct Case {
        const char* name;
        std::optional<std::vector<std::uint8_t>> contents;
    };
    const Case cases[] = {
        {"missing", std::nullopt},
        {"other build", resourceCheckFile(settings::resourceCheckValue + 1)},
        {"short", std::vector<std::uint8_t>{1, 2, 3}},
    };
    for (const Case& c : cases) {
        MemoryFileAccess theseFiles;
        if (c.contents) theseFiles.files["data/res/nerio.als"] = *c.contents;
        RecordingPlatform thisRecorder(&theseFiles);
        App thisApp{thisRecorder.platform(), {}};
        ProgramEnd end = endOf([&] { startUp(thisApp, 1.0f); });
        EXPECT_EQ(end.status, 1) << c.name;
        EXPECT_NE(end.failure.find("nerio.als"), std::string::npos) << c.name;
        EXPECT_TRUE(thisRecorder.ended()) << c.name;
        EXPECT_TRUE(thisRecorder.draws().empty()) << c.name;
    }
}

// With no font every text would be left out: start-up stops, naming the
// font it looked for, before anything is drawn.
TEST_F(ShellTest, WithoutAFontStartUpEndsNamingTheFontLookedFor) {
    recorder.fontsMissing = true;
    recorder.closeAtFrame = 300;  // should start-up go on regardless
    const ProgramEnd end = runUntilEnd();
    EXPECT_EQ(end.status, 1);
    EXPECT_EQ(end.failure, "no font for ＭＳ ゴシック");
    EXPECT_TRUE(recorder.ended());
    EXPECT_TRUE(recorder.draws().empty());
}

// An autoplayed run is for its screenshots: the first that cannot be saved
// ends it with status 1, said once, and no other is tried.
TEST_F(ShellTest, AScreenshotThatCannotBeSavedEndsTheRunWithStatusOne) {
    TempFolder saved;
    app.state.savedFolder = saved.path().string();
    app.fixedSeed = 5;
    std::vector<std::string> tried;
    WindowAutoplay autoplay(app.state, 1, "/shots", false, [&tried](const std::string& path) {
        tried.push_back(path);
        return false;
    });
    app.frameHook = [&autoplay](App& running) { autoplay.frame(running); };
    // Should it play on regardless, the window closes after several games.
    recorder.closeAtFrame = 30000;
    const ProgramEnd end = runUntilEnd();
    EXPECT_EQ(end.status, 1);
    EXPECT_EQ(end.failure, "cannot save the screenshot /shots/deal.bmp");
    EXPECT_EQ(tried, std::vector<std::string>{"/shots/deal.bmp"});
}

TEST_F(ShellTest, FailedPlatformInitEndsTheProgramWithAReason) {
    recorder.initSucceeds = false;
    ProgramEnd end = runUntilEnd();
    EXPECT_EQ(end.status, 1);
    EXPECT_FALSE(end.failure.empty());
}

TEST_F(ShellTest, ClosingTheWindowEndsTheProgramWithinTheFrame) {
    for (int closeAt : {1, 2, 9}) {
        RecordingPlatform thisRecorder(&files);
        App thisApp{thisRecorder.platform(), {}};
        thisRecorder.closeAtFrame = closeAt;
        ProgramEnd end = endOf([&] { runSceneLoop(thisApp); });
        EXPECT_EQ(end.status, 0);
        EXPECT_TRUE(end.failure.empty());
        EXPECT_EQ(thisRecorder.frame(), closeAt);
        EXPECT_TRUE(thisRecorder.ended());
    }
}

TEST_F(ShellTest, QuitFromTheTitleEndsTheProgramNormally) {
    // After the logo and the title's fade-in: Z opens the menu, Up wraps
    // from the first item to the last, Quit; the menu closes in 10 frames
    // and the title fades out in 15.
    tapKeys(recorder, {{140, keyZ}, {160, keyUp}, {180, keyZ}});
    ProgramEnd end = runUntilEnd();
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(recorder.frame(), 180 + 10 + 15);
    EXPECT_TRUE(recorder.ended());
}

void enterTheTable(RecordingPlatform& recorder, const App& app) {
    tapZUntilTheTable(recorder, app.state);
}

std::vector<SoundCall> musicPlayed(const RecordingPlatform& recorder) {
    std::vector<SoundCall> music;
    for (const SoundCall& call : recorder.soundsPlayed()) {
        if (call.path == "data/res/game/result.ogg" || call.path == "data/res/game/bgm.ogg")
            music.push_back(call);
    }
    return music;
}

TEST_F(ShellTest, GameSceneStartsTheRecordsMusicThenTheTableMusic) {
    enterTheTable(recorder, app);
    recorder.closeAtFrame = 600;
    EXPECT_EQ(runUntilEnd().status, 0);
    const auto music = musicPlayed(recorder);
    ASSERT_EQ(music.size(), 2u);
    EXPECT_EQ(music[0].path, "data/res/game/result.ogg");
    EXPECT_EQ(music[1].path, "data/res/game/bgm.ogg");
    EXPECT_TRUE(music[1].loop);
    // Shutting down stops the music.
    EXPECT_EQ(app.state.music.musicState, MusicState::Idle);
}

TEST_F(ShellTest, EveryFrameIsDrawnBeforeItsWaitAndOnlyPresentedAfterIt) {
    // From the logo through the menus onto the table: each pacing wait
    // comes between a finished frame and its flip, and nothing is drawn
    // in that gap (it would be lost to the frame).
    enterTheTable(recorder, app);
    recorder.closeAtFrame = 600;
    runUntilEnd();
    const std::vector<std::string>& steps = recorder.presentSteps;
    int sleeps = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (steps[i] != "sleep") continue;
        ++sleeps;
        ASSERT_TRUE(i > 0 && steps[i - 1] == "finish")
            << "wait " << sleeps << " before its frame was finished";
        ASSERT_TRUE(i + 1 < steps.size() && steps[i + 1] == "flip")
            << "wait " << sleeps << " not followed by its flip";
    }
    EXPECT_GT(sleeps, 500);
    EXPECT_EQ(recorder.lateDraws, 0);
}

TEST_F(ShellTest, GameSceneCountsMousePresses) {
    // The table's first frame is the one its music starts on; the left
    // button goes down two frames later; each row closes the window at a
    // later frame, which ends the program before that frame's count.
    enterTheTable(recorder, app);
    recorder.closeAtFrame = 600;
    runUntilEnd();
    ASSERT_EQ(musicPlayed(recorder).size(), 2u);
    const int table = musicPlayed(recorder)[1].frame;
    struct Case {
        int closeAt;
        int left;
    };
    const Case cases[] = {{table + 2, 0}, {table + 3, 1}, {table + 4, 2}, {table + 6, 2}};
    for (const Case& c : cases) {
        RecordingPlatform thisRecorder(&files);
        App thisApp{thisRecorder.platform(), {}};
        enterTheTable(thisRecorder, thisApp);
        ScriptedInput held;
        held.mouseButtons = mouseLeftMask;
        thisRecorder.inputFrom(table + 2, held);
        thisRecorder.closeAtFrame = c.closeAt;
        endOf([&] { runSceneLoop(thisApp); });
        EXPECT_EQ(thisApp.state.mouseLeftCounter, c.left) << "closed at " << c.closeAt;
        EXPECT_EQ(thisApp.state.mouseRightCounter, 0);
    }
}

// A start that fails (no display) keeps nothing of it: the mode asked for
// at launch is remembered only once the window is open in it.
TEST_F(ShellTest, AModeAskedForIsNotRememberedByAStartThatFails) {
    TempFolder saved;
    app.state.savedFolder = saved.path().string();
    app.fullScreenAsked = false;
    recorder.initSucceeds = false;
    EXPECT_EQ(endOf([&] { startUp(app, 1.0f); }).status, 1);
    EXPECT_FALSE(savedFileExists(app, displayModeFile));
}

// The window opens in the mode asked for at launch, which is then
// remembered, or else in the one remembered; each switch is remembered too.
TEST_F(ShellTest, TheWindowOpensInTheAskedOrRememberedModeAndSwitchesAreRemembered) {
    struct Case {
        std::optional<bool> asked;
        std::optional<bool> remembered;  // none: no file
        bool opens;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, true},
        {std::nullopt, false, false},
        {std::nullopt, true, true},
        {false, std::nullopt, false},
        {false, true, false},
        {true, false, true},
    };
    for (const Case& c : cases) {
        auto named = [](std::optional<bool> mode) {
            return !mode ? "none" : *mode ? "full screen" : "window";
        };
        SCOPED_TRACE(std::string("asked ") + named(c.asked) + ", remembered " +
                     named(c.remembered));
        TempFolder saved;
        RecordingPlatform thisRecorder(&files);
        App thisApp{thisRecorder.platform(), {}};
        thisApp.state.savedFolder = saved.path().string();
        thisApp.fullScreenAsked = c.asked;
        if (c.remembered) writeDisplayMode(thisApp, *c.remembered);

        startUp(thisApp, 1.0f);
        EXPECT_EQ(thisRecorder.windowSettings.fullScreen, c.opens);
        EXPECT_EQ(thisApp.state.fullScreen, c.opens);
        // Nothing chosen yet leaves nothing behind.
        EXPECT_EQ(savedFileExists(thisApp, displayModeFile), c.asked || c.remembered);
        if (c.asked || c.remembered) {
            EXPECT_EQ(readDisplayMode(thisApp), c.opens);
        }

        thisRecorder.switchMode();
        EXPECT_EQ(thisApp.state.fullScreen, !c.opens);
        EXPECT_EQ(readDisplayMode(thisApp), !c.opens);
        thisRecorder.switchMode();
        EXPECT_EQ(thisApp.state.fullScreen, c.opens);
        EXPECT_EQ(readDisplayMode(thisApp), c.opens);
    }
}

}  // namespace
}  // namespace kirari
