// The SDL sound's mix as it is heard: the player's music and effect volumes
// on top of each sound's own, and a whole autoplayed game captured from the
// device with not one sample cut off at full scale.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game_process.h"
#include "platform/sdl_sound.h"

namespace kirari {
namespace {

namespace fs = std::filesystem;
using namespace kirari::game_process;

// The mixer's volumes (0..128) of every channel playing a sound.
std::vector<int> playingChannelVolumes() {
    std::vector<int> volumes;
    for (int channel = 0; channel < Mix_AllocateChannels(-1); ++channel) {
        if (Mix_Playing(channel)) volumes.push_back(Mix_Volume(channel, -1));
    }
    return volumes;
}

class SoundVolumesTest : public testing::Test {
protected:
    void TearDown() override {
        sound.close();
        SDL_Quit();
    }

    PlainFileAccess files;
    SdlSound sound{files};
};

// The group's step is 3 dB; a sound's own volume v takes (10000 - v) / 100
// dB more. The mixer's scale is 128 at full volume: 128 * 10^(dB / 20).
TEST_F(SoundVolumesTest, GroupVolumesReachPlayingSoundsAndMultiplyWithTheirOwn) {
    sound.startOpening();
    const std::string game = std::string(KIRARI_BINARY_DIR) + "/data/res/game/";
    const SoundHandle music = sound.loadSound(game + "bgm.ogg", 1, true);
    const SoundHandle effect = sound.loadSound(game + "se_put.ogg", 2, false);
    ASSERT_NE(music, invalidHandle);
    ASSERT_NE(effect, invalidHandle);

    struct Case {
        int own;  // the sound's own volume, both of them
        int musicGroup, effectGroup;
        int music, effect;  // the mixer's volumes
    };
    const Case cases[] = {
        {10000, 10, 10, 128, 128},  // as loud as the game always was
        {10000, 5, 7, 23, 45},      // -15 dB, -9 dB
        {9000, 10, 4, 40, 5},       // -10 dB, -10 - 18 dB
        {10000, 0, 1, 0, 6},        // silent, -27 dB
        {10000, 1, 0, 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "own " << c.own << ", groups " << c.musicGroup << " and " << c.effectGroup);
        sound.setGroupVolumes(10, 10);
        sound.setVolume(music, 10000);
        sound.setVolume(effect, 10000);
        sound.play(music, true);
        sound.play(effect, true);
        // Changed while they play, and a second play of the effect after.
        sound.setVolume(music, c.own);
        sound.setVolume(effect, c.own);
        sound.setGroupVolumes(c.musicGroup, c.effectGroup);
        EXPECT_EQ(Mix_VolumeMusic(-1), c.music);
        EXPECT_EQ(playingChannelVolumes(), std::vector<int>{c.effect});
        sound.play(effect, true);
        EXPECT_EQ(playingChannelVolumes(), (std::vector<int>{c.effect, c.effect}));
        sound.stop(music);
        sound.stop(effect);
    }
}

class SoundCaptureTest : public GameFolderTest {
protected:
    SoundCaptureTest() : GameFolderTest("kirari_sound_test_") {}
};

// The game's sound goes to SDL's disk driver, which writes the device's
// samples to a file as it plays them, in real time: one autoplayed game at
// the default (full) volumes. The mixer works in 32-bit floating point,
// stereo, at 44100 Hz, and writes that; a sample whose size reaches 1.0
// would be cut off by a 16-bit device.
TEST_F(SoundCaptureTest, AWholeGameNeverClips) {
    fs::create_directories(folder / "game" / "data");
    fs::copy_file(KIRARI_GAME, folder / "game" / "kirari");
    fs::copy_file(fs::path(KIRARI_BINARY_DIR) / "data" / "res.am",
                  folder / "game" / "data" / "res.am");
    const fs::path capture = folder / "capture.raw";
    // The autoplayer ends the game once it has its pictures of it.
    fs::create_directories(folder / "shots");
    const pid_t pid =
        startGame((folder / "game" / "kirari").string(), folder / "errors.txt",
                  {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", capture.string()}},
                  {"--seed", "5", "--autoplay", "1", "--screenshots", (folder / "shots").string()});
    const int status = waitForGame(pid, 5 * answerLimit);
    if (status < 0) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
    ASSERT_EQ(status, 0) << fileText(folder / "errors.txt");

    std::ifstream in(capture, std::ios::binary);
    std::vector<float> samples;
    float sample = 0;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) samples.push_back(sample);
    const double seconds = static_cast<double>(samples.size()) / 2 / 44100;
    std::size_t clipped = 0;
    float peak = 0;
    double energy = 0;
    for (float s : samples) {
        if (std::fabs(s) >= 1.0f) ++clipped;
        peak = std::max(peak, std::fabs(s));
        energy += double(s) * s;
    }
    const double rms =
        samples.empty() ? 0 : std::sqrt(energy / static_cast<double>(samples.size()));
    // A game with its dealing, its rounds and its records page.
    EXPECT_GT(seconds, 40) << fileText(folder / "errors.txt");
    EXPECT_GT(rms, 0.01) << "the capture is silent";
    EXPECT_EQ(clipped, 0u) << "peak " << peak << " over " << seconds << " s";
}

}  // namespace
}  // namespace kirari
