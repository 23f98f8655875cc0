// The recording platform as a long headless run uses it: records off, a
// driver called at each flip scripting the frame that has just begun.
#include "platform/recording_platform.h"

#include <gtest/gtest.h>

#include <vector>

namespace kirari {
namespace {

TEST(RecordingPlatformTest, WithRecordsOffNothingIsKeptButHandlesAndVolumesStillWork) {
    RecordingPlatform recorder;
    // Set before the first call, so that nothing at all is recorded and the lists below can be
    // expected empty.
    recorder.keepRecords = false;
    const ImageHandle image = recorder.loadImage("data/res/card.png");
    const SoundHandle sound = recorder.loadSound("data/res/put.ogg", 1, false);
    const FontHandle font = recorder.createFont("sans", 16);
    recorder.drawImage(image, 1, 2);
    recorder.drawBox(0, 0, 10, 10, {1, 2, 3}, true);
    recorder.drawText(0, 0, "text", {1, 2, 3}, font);
    recorder.setVolume(sound, 500);
    recorder.play(sound, false);
    recorder.stop(sound);
    recorder.sleepMs(16);
    recorder.flip();

    EXPECT_TRUE(recorder.draws().empty());
    EXPECT_TRUE(recorder.soundsPlayed().empty());
    EXPECT_TRUE(recorder.soundsStopped().empty());
    EXPECT_TRUE(recorder.sleeps.empty());
    // Volumes, live images and text widths are working state and not records, so code that reads
    // them back behaves the same in a long run.
    EXPECT_EQ(recorder.volumeOf(sound), 500);
    EXPECT_EQ(recorder.liveImages(), 1u);
    EXPECT_EQ(recorder.textWidth("ab", font), 16);
    EXPECT_EQ(recorder.nowMs(), 100016u);  // the clock still runs
}

TEST(RecordingPlatformTest, TheFlipCallbackScriptsTheFrameThatHasJustBegun) {
    RecordingPlatform recorder;
    std::vector<int> framesSeen;
    // The callback runs inside flip(), after the frame number has moved on: the first call sees
    // frame 1. Its input takes effect at once, so the mouse is at 10 when that flip returns.
    recorder.onFlip = [&] {
        framesSeen.push_back(recorder.frame());
        ScriptedInput input;
        input.mouseX = recorder.frame() * 10;
        // Down on odd frames and up on even ones, so a leftover button from the frame before would
        // show.
        input.mouseButtons = recorder.frame() % 2 == 1 ? mouseLeftMask : 0;
        recorder.replaceInput(input);
    };
    for (int frame = 1; frame <= 4; ++frame) {
        recorder.flip();
        int x = 0, y = 0;
        recorder.mousePosition(x, y);
        EXPECT_EQ(x, frame * 10);
        EXPECT_EQ(recorder.mouseButtons(), frame % 2 == 1 ? mouseLeftMask : 0) << frame;
    }
    EXPECT_EQ(framesSeen, (std::vector<int>{1, 2, 3, 4}));
}

TEST(RecordingPlatformTest, ReplacedInputDropsWhatWasScriptedForLaterFrames) {
    RecordingPlatform recorder;
    ScriptedInput later;
    later.mouseButtons = mouseRightMask;
    // Scripted for frame 3 while the recorder is still at frame 0.
    recorder.inputFrom(3, later);
    recorder.flip();
    ScriptedInput now;
    now.mouseX = 7;
    recorder.replaceInput(now);
    // One flip came before, so these three lead to frame 4, past the frame where the right button
    // would have gone down.
    for (int i = 0; i < 3; ++i) recorder.flip();
    int x = 0, y = 0;
    recorder.mousePosition(x, y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(recorder.mouseButtons(), 0);
}

}  // namespace
}  // namespace kirari
