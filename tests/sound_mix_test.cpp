// The sound's final mix: the player's volumes reach the platform, and the
// limiter keeps every sample under full scale without touching a quiet one.
#include "services/sound_mix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "platform/peak_limiter.h"
#include "platform/recording_platform.h"
#include "scene_driver.h"
#include "services/saved_files.h"
#include "shell/shell.h"
#include "temp_folder.h"

namespace kirari {
namespace {

constexpr int rate = 44100;

// Interleaved stereo frames, left and right from the frame's index.
struct Side {
    std::function<float(std::size_t)> left, right;
};
std::vector<float> stereo(std::size_t frames, const Side& side) {
    std::vector<float> samples;
    for (std::size_t i = 0; i < frames; ++i) {
        samples.push_back(side.left(i));
        samples.push_back(side.right(i));
    }
    return samples;
}

float sine(std::size_t i, float amplitude, float hertz) {
    return amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * hertz *
                                                   static_cast<double>(i) / rate));
}

std::vector<float> limited(std::vector<float> samples) {
    PeakLimiter limiter;
    limiter.configure(rate, 2);
    limiter.process(samples.data(), samples.size() / 2);
    return samples;
}

TEST(PeakLimiterTest, LeavesAMixUnderTheCeilingUntouched) {
    // A loud passage, but under the ceiling all along.
    const auto quiet = stereo(rate, {[](std::size_t i) { return sine(i, 0.94f, 440); },
                                     [](std::size_t i) { return sine(i, -0.5f, 97); }});
    EXPECT_EQ(limited(quiet), quiet);
}

struct LoudCase {
    const char* name;
    Side side;
};

void PrintTo(const LoudCase& c, std::ostream* out) {
    *out << c.name;
}

class LoudMixTest : public testing::TestWithParam<LoudCase> {};

TEST_P(LoudMixTest, NoSampleLeavesAboveTheCeiling) {
    const auto out = limited(stereo(rate, GetParam().side));
    float peak = 0;
    for (float sample : out) peak = std::max(peak, std::fabs(sample));
    EXPECT_LE(peak, PeakLimiter::ceiling * 1.000001f);
    EXPECT_GT(peak, PeakLimiter::ceiling * 0.99f);  // turned down to the ceiling, no further
}

INSTANTIATE_TEST_SUITE_P(
    Mixes, LoudMixTest,
    testing::Values(LoudCase{"one spike in a quiet mix",
                             {[](std::size_t i) { return i == 1000 ? 3.0f : 0.2f; },
                              [](std::size_t) { return 0.2f; }}},
                    LoudCase{"a square wave past full scale",
                             {[](std::size_t i) { return (i / 50) % 2 ? 1.6f : -1.6f; },
                              [](std::size_t i) { return (i / 50) % 2 ? -1.6f : 1.6f; }}},
                    // Music near full scale with a louder sound on top that dies away.
                    LoudCase{"a crash on the music",
                             {[](std::size_t i) {
                                  return sine(i, 0.8f, 220) +
                                         sine(i, 1.5f, 3000) *
                                             static_cast<float>(std::exp(-double(i) / 5000));
                              },
                              [](std::size_t i) { return sine(i, 0.8f, 330); }}},
                    LoudCase{"one side alone too loud",
                             {[](std::size_t) { return 0.1f; },
                              [](std::size_t i) { return sine(i, -1.5f, 50); }}}));

// Both sides are turned down together, so a sound stays where it was.
TEST(PeakLimiterTest, BothSidesShareOneGain) {
    const auto out =
        limited(stereo(100, {[](std::size_t) { return 2.0f; }, [](std::size_t) { return 0.5f; }}));
    for (std::size_t i = 0; i < out.size(); i += 2) {
        EXPECT_FLOAT_EQ(out[i + 1] / out[i], 0.25f) << "frame " << i / 2;
    }
}

// After a peak the gain climbs back with its release time (a fifth of a
// second: from half, 1 - 0.5 / e of the way there), never falls while the
// mix is quiet, and comes back to unity in full.
TEST(PeakLimiterTest, TheGainComesBackSmoothlyAndThenWhole) {
    const float spike = 2 * PeakLimiter::ceiling;  // a gain of one half
    const std::size_t releaseFrames = rate / 5;
    const auto in = stereo(3 * rate, {[&](std::size_t i) { return i == 0 ? spike : 0.5f; },
                                      [](std::size_t) { return 0.5f; }});
    const auto out = limited(in);
    EXPECT_NEAR(out[0], PeakLimiter::ceiling, 1e-6);
    EXPECT_NEAR(out[2 * releaseFrames] / 0.5f, 1 - 0.5 / std::numbers::e, 0.01);
    for (std::size_t i = 4; i < out.size(); i += 2)
        ASSERT_GE(out[i], out[i - 2]) << "frame " << i / 2;
    // The last second as it came in.
    EXPECT_TRUE(std::equal(out.end() - 2 * rate, out.end(), in.end() - 2 * rate));
}

// The device hands the mix over in buffers: where they split changes nothing.
TEST(PeakLimiterTest, BufferBoundariesChangeNothing) {
    const auto in =
        stereo(rate, {[](std::size_t i) { return i % 3000 == 7 ? 2.5f : sine(i, 0.9f, 440); },
                      [](std::size_t i) { return sine(i, 0.9f, 660); }});
    const auto whole = limited(in);
    for (std::size_t buffer : {1024u, 100u, 1u}) {
        auto pieces = in;
        PeakLimiter limiter;
        limiter.configure(rate, 2);
        for (std::size_t frame = 0; frame < pieces.size() / 2; frame += buffer) {
            limiter.process(pieces.data() + 2 * frame, std::min(buffer, pieces.size() / 2 - frame));
        }
        EXPECT_EQ(pieces, whole) << buffer << " frames a buffer";
    }
}

// The volumes saved with the player's settings are the sound's from the start.
TEST(SoundVolumesTest, StartUpGivesTheSavedVolumesToTheSound) {
    MemoryFileAccess files;
    passResourceCheck(files);
    TempFolder saved;
    RecordingPlatform recorder(&files);
    App app{recorder.platform(), {}};
    app.state.savedFolder = saved.path().string();
    app.state.options.musicVolume = 3;
    app.state.options.effectVolume = 0;
    writeOptions(app);

    App next{recorder.platform(), {}};
    next.state.savedFolder = saved.path().string();
    startUp(next, 1.0f);
    EXPECT_EQ(recorder.musicVolume(), 3);
    EXPECT_EQ(recorder.effectVolume(), 0);

    next.state.options.musicVolume = 8;
    applySoundVolumes(next);
    EXPECT_EQ(recorder.musicVolume(), 8);
    EXPECT_EQ(recorder.effectVolume(), 0);
}

}  // namespace
}  // namespace kirari
