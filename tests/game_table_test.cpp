// The scene's table as the round flow's host, on the recording platform.
#include "game_screen/game_table.h"

#include <gtest/gtest.h>

#include "services/frame_services.h"
#include "table_fixture.h"

namespace kirari {
namespace {

class GameTableHostTest : public TableFixture {};

TEST_F(GameTableHostTest, TheMouseArrivesInCanvasPixels) {
    ScriptedInput input;
    input.mouseX = 300;
    input.mouseY = 201;
    recorder.inputFrom(0, input);
    // The mouse is scripted in window pixels and divided by the display scale: 300 / 1.5 gives 200
    // and 201 / 1.5 gives 134.
    state.displayScale = 1.5f;
    const CanvasPoint point = game.mouseOnCanvas();
    EXPECT_FLOAT_EQ(point.x, 200);
    EXPECT_FLOAT_EQ(point.y, 134);
}

TEST_F(GameTableHostTest, VolumesAndTheFadeReachTheScene) {
    state.gameSounds[static_cast<int>(GameSound::Throw)] =
        recorder.loadSound("data/res/game/se_throw.ogg", 3, false);
    game.setGameSoundVolume(GameSound::Throw, 0);
    // Reading the volume back through the stored handle shows that it reached the platform's
    // sound.
    EXPECT_EQ(recorder.volumeOf(state.gameSounds[static_cast<int>(GameSound::Throw)]), 0);

    // Checked before the start as well, so that the running fade can only come from startFadeOut.
    EXPECT_FALSE(game.fadeRunning());
    game.startFadeOut();
    EXPECT_TRUE(game.fadeRunning());
    EXPECT_EQ(state.fade.fadeKind, FadeKind::FadeOut);
}

}  // namespace
}  // namespace kirari
