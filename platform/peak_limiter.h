// The limiter on the final mix: however many sounds meet the music, no
// sample goes past full scale. Below the ceiling every sample passes as it
// is; a louder one turns the gain down at once, so none gets through above
// it, and the gain then climbs back smoothly to unity.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace kirari {

class PeakLimiter {
public:
    // Half a decibel under full scale: room for a device that resamples,
    // whose filter can overshoot the samples it is given.
    static constexpr float ceiling = 0.944f;
    // How fast the gain climbs back: slow enough that it does not flutter
    // with each wave of a loud sound, quick enough that a quiet passage
    // after a crash is not left turned down.
    static constexpr float releaseSeconds = 0.2f;

    PeakLimiter() { configure(44100, 2); }
    // Before the device plays: its rate and number of interleaved channels.
    void configure(int sampleRate, int channels) {
        channels_ = std::max(channels, 1);
        keep_ = static_cast<float>(std::exp(-1.0 / (releaseSeconds * std::max(sampleRate, 1))));
        cut_ = 0.0f;
    }

    // Limits interleaved frames in place. All channels share one gain, so
    // the stereo picture holds while it works. It runs on the audio thread:
    // it neither allocates nor locks, and the gain it carries from one
    // buffer to the next is its own.
    void process(float* samples, std::size_t frames) {
        const auto channels = static_cast<std::size_t>(channels_);
        for (std::size_t i = 0; i < frames; ++i) {
            float* frame = samples + i * channels;
            float peak = 0.0f;
            for (std::size_t c = 0; c < channels; ++c) peak = std::max(peak, std::fabs(frame[c]));
            // The cut shrinks by a constant share each frame; the gain is
            // kept as its distance from unity, which a float can carry down
            // to nothing (the gain itself would stall short of 1).
            if (cut_ > 0.0f) {
                cut_ *= keep_;
                if (cut_ < 1e-4f) cut_ = 0.0f;  // the last, inaudible step to unity
            }
            float gain = 1.0f - cut_;
            if (peak * gain > ceiling) {
                gain = ceiling / peak;
                cut_ = 1.0f - gain;
            }
            if (cut_ > 0.0f) {
                for (std::size_t c = 0; c < channels; ++c) frame[c] *= gain;
            }
        }
    }

    int channels() const { return channels_; }

private:
    int channels_ = 2;
    float keep_ = 0.0f;  // the share of the cut left after each frame
    float cut_ = 0.0f;   // how far the gain stands under unity
};

}  // namespace kirari
