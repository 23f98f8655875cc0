// The short sounds: menu blips, table effects (each under a second, soft at
// full volume) and the opening logo's jingle, timed to its 115 frames.
#include <algorithm>
#include <cmath>

#include "random.h"
#include "synth.h"

namespace resgen {

namespace {

using namespace synth;

constexpr double pi = 3.14159265358979323846;

// Peak-normalised: effects sit a little under the music's peaks.
Stereo finish(Mix& mix, double peakDecibels) {
    // Works on a copy of the mix's samples, so the gain and the fade below leave the mix itself as
    // it was.
    Stereo sound = mix.sound();
    // The tiny floor keeps the division finite for a silent mix, which then stays silent.
    float peak = 1e-6f;
    for (float v : sound.left) peak = std::max(peak, std::abs(v));
    for (float v : sound.right) peak = std::max(peak, std::abs(v));
    // One gain from the louder channel's peak keeps the left-right balance. At -6 dB the target is
    // about 0.501, so a peak of 0.25 gets a gain of about 2.
    auto gain = static_cast<float>(std::pow(10.0, peakDecibels / 20) / peak);
    std::size_t n = sound.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A short fade at the very end, so no effect stops on a click.
        float fade = std::min(1.0f, static_cast<float>(n - i) / 256.0f);
        sound.left[i] *= gain * fade;
        sound.right[i] *= gain * fade;
    }
    return sound;
}

// A sine that glides from one pitch to another.
Mono glide(double from, double to, double seconds, double decay) {
    // The length is cut down to whole samples, so t stays below seconds in the loop.
    Mono out(static_cast<std::size_t>(seconds * sampleRate));
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = i / static_cast<double>(sampleRate);
        // Moves by equal ratios in equal times: halfway from 1318 to 1760 is about 1523 Hz, not
        // 1539. Both ends must be above zero.
        double f = from * std::pow(to / from, std::min(1.0, t / seconds));
        // Phase is summed in cycles, sample by sample. Multiplying the current f by t instead
        // would bend the pitch away from f while it changes.
        phase += f / sampleRate;
        double attack = std::min(1.0, t / 0.003);
        out[i] = static_cast<float>(attack * std::exp(-t / decay) * std::sin(2 * pi * phase));
    }
    return out;
}

// Noise through a resonant band-pass whose centre moves from one frequency to another.
Mono sweep(double from, double to, double seconds, std::uint32_t seed, double attack) {
    Random random(seed);
    Mono out(static_cast<std::size_t>(seconds * sampleRate));
    double low = 0, band = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = i / static_cast<double>(sampleRate), x = t / seconds;
        double f = from * std::pow(to / from, x);
        // Tuning coefficient of a state-variable filter, recomputed for each sample as the centre
        // moves; at a sixth of the sample rate it is 1.
        double k = 2 * std::sin(pi * f / sampleRate);
        double input = random.uniform() * 2 - 1;
        // The order matters: low takes the previous band, high takes the new low, and band is
        // updated last. The 0.35 is the damping; a smaller value rings more sharply.
        low += k * band;
        double high = input - low - 0.35 * band;
        band += k * high;
        // A linear rise over attack seconds, times a squared fall that is down to a quarter
        // halfway and near zero at the end.
        double env = std::min(1.0, t / attack) * std::pow(1 - x, 2.0);
        out[i] = static_cast<float>(band * env * 0.5);
    }
    return out;
}

Stereo select() {
    Mix mix(0.12, false);
    // The quieter glide below runs an octave above this one and dies away twice as fast,
    // brightening only the start.
    mix.add(glide(1318, 1760, 0.05, 0.03), 0, 1, 0);
    mix.add(glide(2637, 3520, 0.05, 0.015), 0, 0.2f, 0);
    return finish(mix, -9);
}

Stereo ok() {
    Mix mix(0.7, false);
    mix.add(bell(frequencyOf(88), 0.05, 0.7f), 0, 1, -0.2f);
    mix.add(bell(frequencyOf(95), 0.1, 0.8f), 0.07, 1, 0.2f);
    mix.add(electricPiano(frequencyOf(76), 0.15, 0.6f), 0, 0.8f, 0);
    mix.reverb(0.25f, 0.4f);
    return finish(mix, -6);
}

Stereo cancel() {
    Mix mix(0.45, false);
    mix.add(marimba(frequencyOf(79), 0.9f), 0, 1, 0.15f);
    mix.add(marimba(frequencyOf(74), 0.9f), 0.08, 1, -0.15f);
    return finish(mix, -7);
}

Stereo message() {
    Mix mix(0.2, false);
    mix.add(glide(520, 1250, 0.06, 0.05), 0, 1, 0);
    mix.add(glide(1040, 2500, 0.06, 0.03), 0, 0.15f, 0);
    return finish(mix, -9);
}

Stereo magic() {
    Mix mix(0.95, false);
    // The six bells start 45 ms apart, the last at 0.225 s, while their pan moves evenly from -0.6
    // to 0.6.
    const int arpeggio[6] = {84, 88, 91, 96, 100, 103};
    for (int i = 0; i < 6; ++i)
        mix.add(bell(frequencyOf(arpeggio[i]), 0.05, 0.6f), 0.045 * i, 0.6f, -0.6f + 0.24f * i);
    mix.add(sweep(3000, 9000, 0.8, 77, 0.05), 0.05, 0.35f, 0);
    mix.add(pad(frequencyOf(72), 0.4, 0.5f), 0, 0.5f, 0);
    mix.reverb(0.35f, 0.5f);
    return finish(mix, -5);
}

Stereo put() {
    Mix mix(0.15, false);
    mix.add(glide(220, 140, 0.05, 0.025), 0, 1, 0);
    // The 1 ms attack makes this noise burst a sharp tap on top of the falling tone.
    mix.add(sweep(2500, 1200, 0.03, 78, 0.001), 0, 0.8f, 0);
    return finish(mix, -8);
}

Stereo pass() {
    Mix mix(0.4, false);
    mix.add(sweep(1800, 420, 0.32, 79, 0.04), 0, 1, 0);
    mix.add(marimba(frequencyOf(67), 0.5f), 0.02, 0.35f, 0);
    mix.add(marimba(frequencyOf(62), 0.5f), 0.14, 0.35f, 0);
    return finish(mix, -7);
}

Stereo boo() {
    Mix mix(0.45, false);
    for (int i = 0; i < 2; ++i) mix.add(brass(frequencyOf(45), 0.09, 0.8f), 0.14 * i, 1, 0);
    return finish(mix, -8);
}

Stereo throwCards() {
    Mix mix(0.25, false);
    mix.add(sweep(700, 4200, 0.16, 80, 0.02), 0, 1, -0.2f);
    // Starts 10 ms before the first sweep ends, so the two join without a gap.
    mix.add(sweep(3000, 1500, 0.03, 81, 0.001), 0.15, 0.7f, 0.2f);
    return finish(mix, -7);
}

Stereo win() {
    // Stays below the one second that the resource test allows an effect.
    Mix mix(0.98, false);
    const int notes[4] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        // The first three notes are brief and the fourth, at 0.21 s, is held. Brass and bell pans
        // mirror each other around the centre.
        mix.add(brass(frequencyOf(notes[i]), i == 3 ? 0.45 : 0.06, 0.8f), 0.07 * i, 0.5f,
                -0.3f + 0.2f * i);
        mix.add(bell(frequencyOf(notes[i] + 12), 0.05, 0.5f), 0.07 * i, 0.25f, 0.3f - 0.2f * i);
    }
    mix.reverb(0.3f, 0.5f);
    return finish(mix, -5);
}

// The logo's jingle: a note on each logo part (frames 2, 18, 24, 36) and a
// chord on the full mark (frame 53), fading with it.
Stereo jingle() {
    const double frame = 0.031;
    // 115 frames of 31 ms make 3.565 s; the resource test accepts at most 10 ms more.
    Mix mix(115 * frame, false);
    const double hits[4] = {2 * frame, 18 * frame, 24 * frame, 36 * frame};
    const int pitches[4] = {79, 84, 88, 91};
    for (int i = 0; i < 4; ++i) {
        mix.add(bell(frequencyOf(pitches[i]), 0.05, 0.7f), hits[i], 0.5f, -0.3f + 0.2f * i);
        mix.add(pluck(frequencyOf(pitches[i] - 12), 0.2, 0.8f, 90 + i), hits[i], 0.4f, 0.2f);
    }
    double full = 53 * frame;
    for (int n : {60, 64, 67, 72, 76}) {
        mix.add(pad(frequencyOf(n), 1.0, 0.6f), full, 0.25f, 0);
        // Only 67 is odd here, so its bell sits alone on one side and the other four on the
        // opposite one.
        mix.add(bell(frequencyOf(n + 12), 0.1, 0.5f), full, 0.18f, n % 2 ? 0.4f : -0.4f);
    }
    mix.add(sweep(4000, 10000, 1.2, 91, 0.02), full, 0.2f, 0);
    mix.reverb(0.35f, 0.6f);
    // A reference, not a copy: the fade must change the mix's own samples, because finish reads
    // them from the mix again.
    Stereo& sound = mix.sound();
    // Fade out over the logo's last fade and the dark frames after it.
    std::size_t fadeStart = static_cast<std::size_t>(74 * frame * sampleRate);
    for (std::size_t i = fadeStart; i < sound.size(); ++i) {
        // Falls from 1 at frame 74 (2.294 s) towards 0 at the end. It is squared below, so halfway
        // the level is a quarter.
        float g = std::max(0.0f, 1.0f - static_cast<float>(i - fadeStart) /
                                            static_cast<float>(sound.size() - fadeStart));
        sound.left[i] *= g * g;
        sound.right[i] *= g * g;
    }
    return finish(mix, -4);
}

}  // namespace

// Pairs each output path, relative to the resource root, with the function that renders it;
// nothing is rendered here. The resource test keeps its own list of these paths, so a new effect
// has to be added there too to be checked.
std::vector<SoundEffect> soundEffects() {
    return {{"system/seselect.ogg", select},   {"system/seok.ogg", ok},
            {"system/secancel.ogg", cancel},   {"game/se_message.ogg", message},
            {"game/se_magic.ogg", magic},      {"game/se_put.ogg", put},
            {"game/se_pass.ogg", pass},        {"game/se_boo.ogg", boo},
            {"game/se_throw.ogg", throwCards}, {"game/se_win.ogg", win},
            {"circle/circle.ogg", jingle}};
}

}  // namespace resgen
