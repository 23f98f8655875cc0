/*
 * Drives the work done once per frame (input counting, pacing, frame rate meter, fades and music)
 * against a recording platform, and checks what that platform was asked to do. A test scripts
 * keys, pad bits or working time, runs frames, then reads the recorded sleeps, draws, sounds and
 * volumes along with the counters left in the app state. Expected values are exact, because time
 * comes from the recorder's clock and not from the machine. Some tests run whole frames through
 * frameServices, others call a single step such as paceFrame, stepFade or stepMusic to see it
 * alone. Images have to be loaded before the meter is drawn, and a fade or a piece of music has to
 * be started before it is stepped.
 */
#include "services/frame_services.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/recording_platform.h"

namespace kirari {
namespace {

class FrameServicesTest : public testing::Test {
protected:
    // Declared before app, since members are built in this order and app takes its platform from
    // the recorder.
    RecordingPlatform recorder;
    App app{recorder.platform(), {}};

    // Runs one frame; returns the counter of each input after it.
    InputCounters frame() {
        frameServices(app);
        return app.state.inputCounters;
    }
};

ScriptedInput keys(std::set<int> held) {
    ScriptedInput input;
    input.keys = std::move(held);
    return input;
}

ScriptedInput pad(std::uint32_t bits) {
    ScriptedInput input;
    input.pad = bits;
    return input;
}

// One expected value per scripted frame, so both lists have the same length.
struct InputCase {
    const char* name;
    std::vector<ScriptedInput> frames;  // held on frames 1, 2, ...
    PadInput watched;
    std::vector<int> expected;  // the watched counter after each frame
};

// GoogleTest finds this by its name and the argument's namespace, and prints the case name on a
// failure instead of the raw bytes of the struct.
void PrintTo(const InputCase& c, std::ostream* out) {
    *out << c.name;
}

class InputCounterTest : public FrameServicesTest, public testing::WithParamInterface<InputCase> {};

// A counter is 0 while the input is up, 1 on the frame it goes down and 2 for as long as it stays
// down. Code that reacts to 1 therefore acts once per press.
TEST_P(InputCounterTest, CountsPresses) {
    const InputCase& c = GetParam();
    app.state.padButtons = PadButtonConfig{7, 7};  // one button as both Decide and Cancel
    // Frames are numbered from 1 in the script, hence the + 1. The whole script is laid down
    // before the first frame runs.
    for (std::size_t i = 0; i < c.frames.size(); ++i)
        recorder.inputFrom(static_cast<int>(i) + 1, c.frames[i]);
    std::vector<int> seen;
    for (std::size_t i = 0; i < c.frames.size(); ++i)
        seen.push_back(frame()[static_cast<int>(c.watched)]);
    EXPECT_EQ(seen, c.expected);
}

// In PadAndKeyTogether the press passes from pad to key with no empty frame between, so the
// counter goes 1, 2 and does not return to 1: both devices feed one counter. PadDefaultBitUnused
// holds bit 4 while the configured bit is 7, so nothing is counted.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputCounterTest,
    testing::Values(
        // A held key is one press, then "held", never a second press.
        InputCase{"HeldZ",
                  {keys({keyZ}), keys({keyZ}), keys({keyZ}), keys({}), keys({keyZ})},
                  PadInput::Decide,
                  {1, 2, 2, 0, 1}},
        // Down and Up together cancel; Up left alone gives a fresh press.
        InputCase{"OppositesCancelUp",
                  {keys({keyDown}), keys({keyDown, keyUp}), keys({keyDown, keyUp}), keys({keyUp}),
                   keys({keyUp})},
                  PadInput::Up,
                  {0, 0, 0, 1, 2}},
        InputCase{"OppositesCancelDown",
                  {keys({keyDown}), keys({keyDown, keyUp}), keys({keyUp}), keys({keyDown})},
                  PadInput::Down,
                  {1, 0, 0, 1}},
        InputCase{
            "LeftRight", {keys({keyLeft, keyRight}), keys({keyRight})}, PadInput::Right, {0, 1}},
        // Pad directions sit in bits 0-3; Decide comes from the configured bit.
        InputCase{"PadDown", {pad(1u << 0), pad(1u << 0)}, PadInput::Down, {1, 2}},
        InputCase{"PadUp", {pad(1u << 3)}, PadInput::Up, {1}},
        InputCase{"PadConfiguredDecide", {pad(1u << 7)}, PadInput::Decide, {1}},
        InputCase{"PadSameButtonCancels", {pad(1u << 7)}, PadInput::Cancel, {1}},
        InputCase{"PadDefaultBitUnused", {pad(1u << 4)}, PadInput::Decide, {0}},
        InputCase{"PadAndKeyTogether",
                  {pad(1u << 7), keys({keyZ}), keys({})},
                  PadInput::Decide,
                  {1, 2, 0}}),
    [](const testing::TestParamInfo<InputCase>& param) { return param.param.name; });

struct PacingCase {
    const char* name;
    std::vector<std::uint32_t> workMs;  // time each frame takes before pacing
    // Shorter than workMs when some frame does not wait, because such a frame leaves no entry.
    std::vector<std::uint32_t> sleeps;  // expected sleeps
};

void PrintTo(const PacingCase& c, std::ostream* out) {
    *out << c.name;
}

class PacingTest : public FrameServicesTest, public testing::WithParamInterface<PacingCase> {};

TEST_P(PacingTest, HoldsThePeriodAndCatchesUp) {
    const PacingCase& c = GetParam();
    for (std::uint32_t work : c.workMs) {
        // The work has to pass on the clock before pacing, which waits for what is left of the 31
        // ms: 10 ms of work leaves a sleep of 21.
        recorder.advanceClock(work);
        paceFrame(app);
    }
    EXPECT_EQ(recorder.sleeps, c.sleeps);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PacingTest,
    testing::Values(
        // The first mark is the first call: a full period is waited.
        PacingCase{"Steady", {0, 10, 10, 30}, {31, 21, 21, 1}},
        // 19 ms late: no wait, and the next wait is 19 ms shorter (31 - 10 - 19).
        PacingCase{"Late19", {0, 50, 10}, {31, 2}},
        // 200 ms late: the next wait is shortened by 32 ms only (31 - 32 = -1:
        // none, 1 ms late), and the frame after that waits 31 - 1.
        PacingCase{"Late200", {0, 231, 0, 0}, {31, 30}},
        // Exactly on time: remaining 0 is not waited for.
        PacingCase{"OnTheMark", {0, 31, 0}, {31, 31}}),
    [](const testing::TestParamInfo<PacingCase>& param) { return param.param.name; });

TEST_F(FrameServicesTest, PeriodIsThirtyOneMillisecondsOverManyFrames) {
    // These 12 ms fall after the flip, so the next frame's wait absorbs them: it sleeps 31 - 12 =
    // 19 ms and the period stays at 31.
    recorder.workPerFrameMs = 12;
    std::uint32_t start = recorder.nowMs();
    for (int i = 0; i < 100; ++i) frameServices(app);
    // 100 periods, and the last frame's work after its flip.
    EXPECT_EQ(recorder.nowMs() - start, 100u * 31u + 12u);
    EXPECT_EQ(app.state.frameCounter, 100u);
}

// The cells of fps.png the display draws: digit d is cut at x = 20 d.
std::vector<int> drawnDigitCells(const RecordingPlatform& recorder) {
    std::vector<int> cells;
    for (const auto& draw : recorder.draws()) {
        // The label and the sign after the number are cut from the row at y = 32, so this keeps
        // the digits alone. A cell at x = 40 gives 40 / 20 = 2.
        if (draw.cellY == 0 && draw.cellWidth == 20) cells.push_back(draw.cellX / 20);
    }
    return cells;
}

TEST_F(FrameServicesTest, FrameRateDisplayShowsAHundredBeforeTheFirstSecond) {
    loadFpsImages(app);
    drawFpsMeter(app);
    EXPECT_EQ(drawnDigitCells(recorder), (std::vector<int>{1, 0, 0}));
    const auto& draws = recorder.draws();
    // Stops the test here on a wrong count, as the loop below indexes five draws.
    ASSERT_EQ(draws.size(), 5u);
    struct Placement {
        float x, y;
        int cellX, cellY;
    };
    // Label, three digits, closing sign, in drawing order. The digits are 20 wide but stand 15
    // apart (563, 578, 593), so neighbouring cells overlap by 5. The closing sign sits one pixel
    // lower than the rest.
    const Placement expected[] = {
        {520, 6, 0, 32}, {563, 6, 20, 0}, {578, 6, 0, 0}, {593, 6, 0, 0}, {608, 7, 60, 32}};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(draws[i].x, expected[i].x);
        EXPECT_EQ(draws[i].y, expected[i].y);
        EXPECT_EQ(draws[i].cellX, expected[i].cellX);
        EXPECT_EQ(draws[i].cellY, expected[i].cellY);
        EXPECT_EQ(draws[i].alpha, 200);
        EXPECT_EQ(draws[i].path, "data/res/fps/fps.png");
    }
}

TEST_F(FrameServicesTest, FrameRateDisplayCountsFramesOfTheLastSecond) {
    loadFpsImages(app);
    // 40 ms frames: frame n is counted 40 (n - 1) ms after the mark set by
    // frame 1, so frame 27 is the first past 1000 ms and 27 frames are
    // shown: 27 * 100 / 33 = 81.8, shown as 082.
    recorder.workPerFrameMs = 40;
    // Frame 26 is counted at exactly 1000 ms and does not yet close the second; frame 27, at 1040
    // ms, does. The three frames after it belong to the next second and leave the shown value
    // alone.
    for (int i = 0; i < 30; ++i) frameServices(app);
    EXPECT_EQ(app.state.fpsMeter.framesShown, 27);
    // Forgets what the thirty frames drew, so that only the digits of the next call are compared.
    recorder.clearRecords();
    drawFpsMeter(app);
    EXPECT_EQ(drawnDigitCells(recorder), (std::vector<int>{0, 8, 2}));
}

// Off in the settings, the display is drawn nowhere, and a frame still counts.
TEST_F(FrameServicesTest, FrameRateDisplayHiddenWhenTurnedOff) {
    loadFpsImages(app);
    app.state.options.showFrameRate = false;
    frameServices(app);
    drawFpsMeter(app);
    EXPECT_TRUE(drawnDigitCells(recorder).empty());
    // The digit filter above cannot see the label or the closing sign, so the image path is
    // checked as well.
    for (const auto& draw : recorder.draws()) EXPECT_NE(draw.path, "data/res/fps/fps.png");
    EXPECT_EQ(app.state.fpsMeter.framesCounted, 1);
}

TEST(FpsPercent, RoundsAndCaps) {
    struct Case {
        int framesShown, percent;
    };
    // 33 frames in a second are 100 percent. 17 * 100 / 33 = 51.5 rounds up to 52, and 400 frames
    // would give 1212, held at 999 to fit the three digits.
    const Case cases[] = {{33, 100}, {32, 97}, {0, 0}, {1, 3}, {17, 52}, {400, 999}};
    for (const Case& c : cases) {
        FpsMeter meter;
        meter.framesShown = c.framesShown;
        EXPECT_EQ(fpsPercent(meter), c.percent) << c.framesShown;
    }
}

std::vector<int> fadeAlphas(RecordingPlatform& recorder) {
    std::vector<int> alphas;
    for (const auto& draw : recorder.draws()) {
        // The fade overlay is the box among the draws, so its alphas come out in frame order.
        if (draw.kind == DrawKind::Box) alphas.push_back(draw.alpha);
    }
    return alphas;
}

TEST_F(FrameServicesTest, FadeOutDrawsThirtyThreeOverlaysFromClearToBlack) {
    startFadeOut(app.state);
    std::vector<bool> running;
    // Two rounds more than the 33 overlays, to show that drawing stops by itself after the last
    // one.
    for (int i = 0; i < 35; ++i) {
        running.push_back(fadeRunning(app.state));
        // Drawing comes before stepping, so step 0 is seen and the overlay of step 32 is still
        // drawn although fadeRunning is already false.
        drawFade(app);
        stepFade(app.state);
    }
    std::vector<int> alphas = fadeAlphas(recorder);
    ASSERT_EQ(alphas.size(), 33u);
    // floor(255 / 32 * step)
    EXPECT_EQ(alphas[0], 0);
    EXPECT_EQ(alphas[1], 7);
    EXPECT_EQ(alphas[16], 127);
    EXPECT_EQ(alphas[31], 247);
    EXPECT_EQ(alphas[32], 255);
    // Running for the first 32 draws; false one frame before the last overlay.
    EXPECT_TRUE(running[31]);
    EXPECT_FALSE(running[32]);
    const DrawCall& box = recorder.draws().front();
    EXPECT_EQ(box.x2, 640);
    EXPECT_EQ(box.y2, 480);
    EXPECT_TRUE(box.filled);
    EXPECT_EQ(box.colour, (Colour{0, 0, 0}));
}

TEST_F(FrameServicesTest, FadeInRunsTheOtherWay) {
    startFadeIn(app.state);
    for (int i = 0; i < 40; ++i) {
        drawFade(app);
        stepFade(app.state);
    }
    std::vector<int> alphas = fadeAlphas(recorder);
    ASSERT_EQ(alphas.size(), 33u);
    EXPECT_EQ(alphas.front(), 255);
    // The truncated step is taken from 255: 255 - floor(7.97) = 248. Truncating after the
    // subtraction would give 247.
    EXPECT_EQ(alphas[1], 248);
    EXPECT_EQ(alphas.back(), 0);
}

TEST_F(FrameServicesTest, FadeStandsStillWhilePaused) {
    startFadeOut(app.state);
    for (int i = 0; i < 2; ++i) {
        drawFade(app);
        stepFade(app.state);
    }
    app.state.paused = true;
    // Whole frames go by here, yet the step stays at 2, so the draw after the pause goes on with
    // floor(255 / 32 * 2) = 15.
    for (int i = 0; i < 10; ++i) frameServices(app);
    EXPECT_EQ(app.state.fade.fadeStep, 2);
    app.state.paused = false;
    drawFade(app);
    EXPECT_EQ(fadeAlphas(recorder), (std::vector<int>{0, 7, 15}));
}

class MusicTest : public FrameServicesTest {
protected:
    // Counts playbacks started, so a playMusic call that lets the current piece go on leaves it
    // unchanged.
    int plays() const { return static_cast<int>(recorder.soundsPlayed().size()); }
};

TEST_F(MusicTest, SamePathGoesOn) {
    playMusic(app, "data/res/game/bgm.ogg");
    SoundHandle first = app.state.music.musicHandle;
    playMusic(app, "data/res/game/bgm.ogg");
    EXPECT_EQ(plays(), 1);
    EXPECT_EQ(app.state.music.musicHandle, first);
    EXPECT_TRUE(recorder.soundsPlayed()[0].loop);
    EXPECT_EQ(app.state.music.musicState, MusicState::Playing);
}

TEST_F(MusicTest, LongPathGoesOnToo) {
    const char* path = "data/res/listen/a_rather_long_piece_name.ogg";  // over 31 bytes
    playMusic(app, path);
    playMusic(app, path);
    EXPECT_EQ(plays(), 1);
}

TEST_F(MusicTest, AnotherPathStopsTheFirst) {
    playMusic(app, "data/res/game/result.ogg");
    // Kept now because the next playMusic puts another handle in the state.
    SoundHandle first = app.state.music.musicHandle;
    playMusic(app, "data/res/game/bgm.ogg");
    EXPECT_EQ(plays(), 2);
    EXPECT_EQ(recorder.soundPath(first), "");  // deleted
    EXPECT_EQ(recorder.soundsStopped(), (std::vector<std::string>{"data/res/game/result.ogg"}));
}

TEST_F(MusicTest, FadeOutLastsSixtySixFramesAlongTheFourthPower) {
    playMusic(app, "data/res/game/bgm.ogg");
    // Kept aside because the end of the fade resets the handle in the state, while the volume and
    // the deletion are still looked up by it.
    SoundHandle music = app.state.music.musicHandle;
    fadeOutMusic(app);
    EXPECT_EQ(app.state.music.musicName, "");
    std::vector<int> volumes;
    // Stops one step short of the end: the 66th step deletes the sound, after which there is no
    // volume to read.
    for (int frame = 1; frame <= 65; ++frame) {
        stepMusic(app);
        volumes.push_back(recorder.volumeOf(music));
    }
    // 10000 * (1 - (k / 66)^4): k = 1 -> 9999, k = 33 -> 9375,
    // k = 65 -> 10000 * (1 - 0.94076) = 592.
    EXPECT_EQ(volumes[0], 9999);
    EXPECT_EQ(volumes[32], 9375);
    EXPECT_EQ(volumes[64], 592);
    EXPECT_EQ(app.state.music.musicState, MusicState::FadingOut);
    stepMusic(app);
    EXPECT_EQ(app.state.music.musicState, MusicState::Idle);
    EXPECT_EQ(app.state.music.musicHandle, invalidHandle);
    EXPECT_EQ(recorder.soundPath(music), "");
}

TEST_F(MusicTest, FadeOutAgainDoesNotRestartTheFade) {
    playMusic(app, "data/res/game/bgm.ogg");
    fadeOutMusic(app);
    for (int i = 0; i < 10; ++i) stepMusic(app);
    // A second request during the fade must keep the frame count at 10; going back to 0 would make
    // the volume jump up again.
    fadeOutMusic(app);
    EXPECT_EQ(app.state.music.musicFadeFrame, 10);
}

TEST_F(MusicTest, FadingPathPlaysAgainFromTheStartAtFullVolume) {
    playMusic(app, "data/res/game/bgm.ogg");
    fadeOutMusic(app);
    for (int i = 0; i < 20; ++i) stepMusic(app);
    playMusic(app, "data/res/game/bgm.ogg");
    // A piece that is fading out no longer counts as playing, so the same path starts a second
    // playback instead of going on.
    ASSERT_EQ(plays(), 2);
    EXPECT_EQ(recorder.soundsPlayed()[1].volume, 10000);
    EXPECT_EQ(app.state.music.musicState, MusicState::Playing);
    EXPECT_EQ(app.state.music.musicName, "data/res/game/bgm.ogg");
}

TEST_F(MusicTest, MissingMusicStillRecordsItsName) {
    recorder.missingFiles.insert("data/res/nothing.ogg");
    playMusic(app, "data/res/nothing.ogg");
    EXPECT_EQ(app.state.music.musicName, "data/res/nothing.ogg");
    EXPECT_EQ(plays(), 0);
    // With no sound to fade, the state is Idle at once, without a single stepMusic.
    fadeOutMusic(app);
    EXPECT_EQ(app.state.music.musicState, MusicState::Idle);
}

TEST(SineTable, HoldsSinesOfWholeDegrees) {
    GameState state;
    fillSineTable(state);
    for (int i = 0; i < 360; ++i) {
        // The tolerance is much wider than float rounding, so the table may be slightly inexact,
        // but 0 and 90 degrees are held to exact values below.
        EXPECT_NEAR(state.sineTable[i], std::sin(i * 3.14159265358979323846 / 180.0), 2e-5) << i;
    }
    EXPECT_EQ(state.sineTable[90], 1.0f);
    EXPECT_EQ(state.sineTable[0], 0.0f);
}

TEST_F(FrameServicesTest, SystemSoundsLoadDecodedAtTheirVolume) {
    loadSystemResources(app);
    playSystemSound(app, SystemSound::Ok);
    playSystemSound(app, SystemSound::Cancel);
    ASSERT_EQ(recorder.soundsPlayed().size(), 2u);
    EXPECT_EQ(recorder.soundsPlayed()[0].path, "data/res/system/seok.ogg");
    // On the scale where 10000 is full volume.
    EXPECT_EQ(recorder.soundsPlayed()[0].volume, 9375);
    EXPECT_FALSE(recorder.soundsPlayed()[0].loop);
    EXPECT_EQ(recorder.soundsPlayed()[1].path, "data/res/system/secancel.ogg");
}

}  // namespace
}  // namespace kirari
