/*
 * Turns notes into sound: instrument functions compute mono buffers at sampleRate, and Mix adds
 * them to a stereo buffer of fixed length, then applies reverb and echo to it. The instruments
 * share a sine table, wavetables, seeded noise, simple filters and a gate that shapes the start
 * and end of a note. Where a length is given, the buffer also holds the release after it and so
 * outlasts the note. Voices must be added before reverb or echo is called, since both work on what
 * the mix holds at that moment.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

#include "random.h"

namespace resgen::synth {

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double rate = sampleRate;

// sin(2 pi x) from a table: the generator spends most of its time here.
class SineTable {
  public:
    // The extra last entry completes the cycle, so that interpolation from entry 8191 has a
    // right-hand neighbour.
    SineTable() : table_(size + 1) {
        for (int i = 0; i <= size; ++i) table_[i] = static_cast<float>(std::sin(2 * pi * i / size));
    }
    float operator()(double cycles) const {
        // Phase is counted in cycles, and taking off the floor drops whole turns: both 3.75 and
        // -0.25 become 0.75, which is entry 6144.
        double p = (cycles - std::floor(cycles)) * size;
        auto i = static_cast<int>(p);
        float t = static_cast<float>(p - i);
        return table_[i] + (table_[i + 1] - table_[i]) * t;
    }

  private:
    static constexpr int size = 8192;
    std::vector<float> table_;
};

// Filled during static initialisation, so the instruments are for use once main has started; a
// static object in another source file could be built before this table.
const SineTable sine;

// Drops part samples and turns negative times into 0, so a voice with a negative start is placed
// at the very beginning.
std::size_t samplesFor(double seconds) {
    return static_cast<std::size_t>(std::max(0.0, seconds) * rate);
}

// Attack, then a release starting at `length`: smooth ends, no clicks.
double gate(double t, double attack, double length, double release) {
    // Squaring r makes the release fall fast and land softly: halfway through it the level is 0.5
    // * 0.5 = 0.25. From length + release onwards the result is 0. A length shorter than the
    // attack starts the release before the rise is complete, since the two factors simply
    // multiply.
    double a = t < attack ? t / attack : 1.0;
    double r = t > length ? std::max(0.0, 1.0 - (t - length) / release) : 1.0;
    return a * r * r;
}

// One bandlimited cycle built from harmonic amplitudes, read with interpolation.
class Wavetable {
  public:
    // harmonics[h] is the level of partial h + 1. The table is cut to suit one frequency, so a
    // much higher note needs its own: partials above half the sample rate would fold back as false
    // tones.
    Wavetable(const std::vector<double>& harmonics, double frequency) : table_(size + 1, 0.0f) {
        for (std::size_t h = 0; h < harmonics.size(); ++h) {
            double n = static_cast<double>(h + 1);
            // At 2000 Hz, partial 7 lies at 14000 and is scaled by 2000 / 3000 = 0.67, partial 8
            // by 0, and partial 9 ends the loop.
            if (n * frequency > 16000) break;
            // Soften the top harmonics before the cut, so brightness fades rather than steps.
            double fade = std::min(1.0, (16000 - n * frequency) / 3000);
            for (int i = 0; i < size; ++i)
                table_[i] +=
                    static_cast<float>(harmonics[h] * fade * std::sin(2 * pi * n * i / size));
        }
        // Has to follow the summing, which leaves this slot at 0; at() reads it as the neighbour
        // of the last entry.
        table_[size] = table_[0];
    }
    float at(double phase) const {  // phase in cycles
        double p = (phase - std::floor(phase)) * size;
        auto i = static_cast<int>(p);
        float t = static_cast<float>(p - i);
        return table_[i] + (table_[i + 1] - table_[i]) * t;
    }

  private:
    static constexpr int size = 2048;
    std::vector<float> table_;
};

// tilt sets how dull the tone is: partial n gets 1 / n^tilt, so the second partial has 0.5 at tilt
// 1 and 0.38 at 1.4.
std::vector<double> sawHarmonics(int count, double tilt) {
    std::vector<double> h;
    for (int n = 1; n <= count; ++n) h.push_back(1.0 / std::pow(n, tilt));
    return h;
}

// Even partials are stored as zeros, not skipped, because Wavetable takes a level's position as
// its partial number.
std::vector<double> squareHarmonics(int count, double tilt) {
    std::vector<double> h;
    for (int n = 1; n <= count; ++n) h.push_back(n % 2 ? 1.0 / std::pow(n, tilt) : 0.0);
    return h;
}

// Two-operator FM: a carrier and a modulator whose depth decays.
Mono fm(double frequency, double seconds, double ratio, double depth, double depthDecay,
        double ampDecay, double length, double release, float velocity) {
    Mono out(samplesFor(seconds));
    // Exponential decays as per-sample factors.
    double index = depth * (0.35 + 0.65 * velocity) / (2 * pi),
           indexStep = std::exp(-1 / (depthDecay * rate));
    // Multiplying by this factor once per sample brings the level to 1/e after ampDecay seconds
    // without an exp call in the loop. Velocity sets the level here and also the modulation depth
    // above, so soft notes are duller as well as quieter.
    double amp = velocity, ampStep = std::exp(-1 / (ampDecay * rate));
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = i / rate;
        // The modulation is added to a phase in cycles, which is why depth was divided by 2 pi.
        double mod = index * sine(frequency * ratio * t);
        out[i] =
            static_cast<float>(amp * gate(t, 0.002, length, release) * sine(frequency * t + mod));
        index *= indexStep;
        amp *= ampStep;
        if (amp < 1e-5) {  // below hearing: the tail ends here
            out.resize(i + 1);
            break;
        }
    }
    return out;
}

// Passes on changes of the input and lets a constant level die away. A smaller amount removes more
// of the low end; hat runs it twice for a steeper cut.
void highPass(Mono& x, double amount) {
    float previousIn = 0, previousOut = 0;
    for (float& v : x) {
        float out = static_cast<float>(amount) * (previousOut + v - previousIn);
        previousIn = v;
        previousOut = out;
        v = out;
    }
}

void lowPass(Mono& x, double cutoff) {
    // a is the share of the gap to the input that y closes per sample: near 0 it hardly moves,
    // near 1 it follows at once.
    double a = 1 - std::exp(-2 * pi * cutoff / rate);
    double y = 0;
    for (float& v : x) {
        y += a * (v - y);
        v = static_cast<float>(y);
    }
}

// The generator is local, so one seed gives the same noise each time; hits that should differ need
// different seeds.
Mono noise(double seconds, std::uint32_t seed) {
    Random random(seed);
    Mono out(samplesFor(seconds));
    for (float& v : out) v = random.uniform() * 2 - 1;
    return out;
}

}  // namespace

// Note 69 is 440 Hz and 12 notes double it, so 81 gives 880. Fractions give pitches between the
// keys.
double frequencyOf(double midiNote) {
    return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0);
}

Mono electricPiano(double frequency, double length, float velocity) {
    Mono body = fm(frequency, length + 0.5, 1.0, 1.6, 0.5, 1.6, length, 0.25, velocity);
    // The tine: a short bright overtone at the strike.
    Mono tine = fm(frequency, 0.3, 14.0, 0.4, 0.05, 0.05, 0.3, 0.05, velocity * 0.18f);
    // fm may cut either buffer short once it has faded, so both sizes are checked.
    for (std::size_t i = 0; i < tine.size() && i < body.size(); ++i) body[i] += tine[i];
    return body;
}

Mono bell(double frequency, double length, float velocity) {
    return fm(frequency, std::max(length, 0.2) + 1.2, 3.5, 1.8, 0.35, 0.6, length + 0.8, 0.4,
              velocity);
}

// The upper partials fade in 0.25 and 0.1 s against 1.3 s for the lowest, so a bright strike
// leaves a pure ring. The gate closes from 1.9 to 2.2 s, the end of the fixed buffer.
Mono musicBox(double frequency, float velocity) {
    Mono out(samplesFor(2.2));
    const double ratios[3] = {1.0, 3.0, 5.9}, levels[3] = {1.0, 0.22, 0.08},
                 decays[3] = {1.3, 0.25, 0.1};
    double amps[3], steps[3];
    for (int k = 0; k < 3; ++k) {
        amps[k] = levels[k];
        steps[k] = std::exp(-1 / (decays[k] * rate));
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = i / rate, v = 0;
        for (int k = 0; k < 3; ++k) {
            v += amps[k] * sine(frequency * ratios[k] * t);
            amps[k] *= steps[k];
        }
        out[i] = static_cast<float>(velocity * v * gate(t, 0.001, 1.9, 0.3));
    }
    return out;
}

// Karplus-Strong string: noise one period long circulates, and each sample read is replaced by the
// mean of itself and its neighbour, which wears down the high tones first. The period is a whole
// number of samples, so high notes are tuned more coarsely.
Mono pluck(double frequency, double length, float velocity, std::uint32_t seed) {
    std::size_t period =
        std::max<std::size_t>(2, static_cast<std::size_t>(std::lround(rate / frequency)));
    // Asks for one sample extra because samplesFor rounds down and could fall one short; the
    // resize then sets the exact period.
    Mono line = noise(static_cast<double>(period) / rate + 1.0 / rate, seed);
    line.resize(period);
    // Softening the noise before it circulates sets the brightness of the attack: 8 times the
    // note's frequency, held at 8000 Hz from 1000 Hz up.
    lowPass(line, std::min(8000.0, frequency * 8));
    Mono out(samplesFor(length + 0.3));
    // Applied once a lap, with about frequency laps a second, so after 1.6 s the factors multiply
    // to 0.001.
    double decay = std::pow(0.001, 1.0 / (frequency * 1.6));  // about 1.6 s to -60 dB
    std::size_t index = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        std::size_t next = (index + 1) % period;
        float v = line[index];
        line[index] = static_cast<float>(0.5 * (line[index] + line[next]) * decay);
        index = next;
        out[i] = static_cast<float>(v * velocity * gate(i / rate, 0.001, length, 0.3));
    }
    return out;
}

Mono pad(double frequency, double length, float velocity) {
    Mono out(samplesFor(length + 1.0));
    Wavetable saw(sawHarmonics(24, 1.4), frequency);
    const double detune[3] = {0.9965, 1.0, 1.0035};
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = i / rate, v = 0;
        // The three detuned voices drift against each other and beat slowly: at 440 Hz the outer
        // ones are 1.54 Hz off. The 0.31 * k offsets keep them from starting in step.
        for (int k = 0; k < 3; ++k) v += saw.at(frequency * detune[k] * t + 0.31 * k);
        double swell = 0.85 + 0.15 * sine(0.25 * t);
        out[i] = static_cast<float>(velocity * 0.3 * v * swell * gate(t, 0.45, length, 1.0));
    }
    lowPass(out, 2400);
    return out;
}

Mono bass(double frequency, double length, float velocity) {
    Mono out(samplesFor(length + 0.08));
    Wavetable tone({1.0, 0.5, 0.28, 0.14, 0.07, 0.03}, frequency);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = i / rate;
        // Gives the note a push at the start: the level falls from 1 towards 0.65 and then holds
        // until the release.
        double body = 0.65 + 0.35 * std::exp(-t / 0.18);
        out[i] = static_cast<float>(velocity * body * tone.at(frequency * t) *
                                    gate(t, 0.004, length, 0.08));
    }
    return out;
}

Mono lead(double frequency, double length, float velocity) {
    Mono out(samplesFor(length + 0.15));
    Wavetable tone(squareHarmonics(15, 1.5), frequency);
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = i / rate;
        // Vibrato waits 0.15 s, then grows over 0.2 s to 0.4 percent, which is 1.76 Hz either way
        // at 440 Hz.
        double vibrato = 1 + 0.004 * std::min(1.0, std::max(0.0, (t - 0.15) / 0.2)) * sine(5.5 * t);
        // Phase is summed step by step because the frequency moves; multiplying a changing
        // frequency by t would make the pitch swing wider as the note goes on.
        phase += frequency * vibrato / rate;
        out[i] = static_cast<float>(velocity * 0.8 * tone.at(phase) * gate(t, 0.012, length, 0.15));
    }
    lowPass(out, 5000);
    return out;
}

Mono brass(double frequency, double length, float velocity) {
    Mono out(samplesFor(length + 0.12));
    Wavetable bright(sawHarmonics(20, 1.0), frequency);
    Wavetable dark(sawHarmonics(8, 1.8), frequency);
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = i / rate;
        // Share of the bright table: it climbs to about 0.93 at 0.04 s, then sinks towards 0.55,
        // which gives the blare at the start of the note.
        double open = std::min(1.0, t / 0.04) * (0.55 + 0.45 * std::exp(-t / 0.25));
        double vibrato = 1 + 0.003 * std::min(1.0, t / 0.3) * sine(5 * t);
        phase += frequency * vibrato / rate;
        // Both tables are read at one phase, so the blend changes the tone colour and not the
        // pitch.
        double v = dark.at(phase) * (1 - open) + bright.at(phase) * open;
        out[i] = static_cast<float>(velocity * 0.55 * v * gate(t, 0.03, length, 0.12));
    }
    lowPass(out, 6000);
    return out;
}

Mono marimba(double frequency, float velocity) {
    Mono out(samplesFor(0.9));
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = i / rate;
        // The partial at four times the pitch fades in 0.05 s against 0.28 s for the main tone, so
        // it is heard just as the knock of the mallet.
        double v = std::exp(-t / 0.28) * sine(frequency * t) +
                   0.25 * std::exp(-t / 0.05) * sine(frequency * 4 * t);
        out[i] = static_cast<float>(velocity * v * gate(t, 0.002, 0.8, 0.1));
    }
    return out;
}

Mono kick(float velocity) {
    Mono out(samplesFor(0.4));
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = i / rate;
        // The pitch falls from 148 Hz towards 48 Hz and is already near 85 Hz at 0.03 s; this drop
        // makes the thump.
        double f = 48 + 100 * std::exp(-t / 0.03);
        phase += f / rate;
        out[i] = static_cast<float>(velocity * std::exp(-t / 0.16) * sine(phase) *
                                    gate(t, 0.001, 0.3, 0.1));
    }
    return out;
}

Mono clap(float velocity, std::uint32_t seed) {
    Mono out = noise(0.3, seed);
    // Filtering comes before the envelope so that the slaps keep their sharp edges, which the low
    // pass would otherwise smear.
    highPass(out, 0.85);
    lowPass(out, 3500);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = i / rate;
        // Three quick slaps, then the ring of the room.
        double burst = std::fmod(t, 0.011) < 0.004 && t < 0.033 ? 1.0 : 0.0;
        double env = t < 0.033 ? burst * std::exp(-std::fmod(t, 0.011) / 0.003)
                               : std::exp(-(t - 0.033) / 0.07);
        out[i] = static_cast<float>(velocity * 0.9 * out[i] * env * gate(t, 0.0005, 0.25, 0.05));
    }
    return out;
}

Mono hat(float velocity, bool open, std::uint32_t seed) {
    Mono out = noise(open ? 0.4 : 0.09, seed);
    highPass(out, 0.55);
    highPass(out, 0.55);
    // Open or closed is mostly this decay: after 0.09 s an open hat still has 0.47 of its level, a
    // closed one 0.02.
    double decay = open ? 0.12 : 0.022;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = i / rate;
        out[i] = static_cast<float>(velocity * 0.6 * out[i] * std::exp(-t / decay) *
                                    gate(t, 0.0008, open ? 0.35 : 0.08, 0.01));
    }
    return out;
}

Mono shaker(float velocity, std::uint32_t seed) {
    Mono out = noise(0.12, seed);
    highPass(out, 0.6);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = i / rate;
        // Swells for 15 ms where the hat strikes almost at once, then falls to 0.37 by 0.045 s.
        double env = t < 0.015 ? t / 0.015 : std::exp(-(t - 0.015) / 0.03);
        out[i] = static_cast<float>(velocity * 0.4 * out[i] * env);
    }
    return out;
}

// ---- Mix

Mix::Mix(double seconds, bool loop) : loop_(loop) {
    // The length is settled here; add never extends it but cuts or wraps a voice that runs past
    // the end.
    sound_.resize(samplesFor(seconds));
}

void Mix::add(const Mono& voice, double start, float gain, float pan) {
    std::size_t n = sound_.size();
    if (n == 0) return;
    // Equal-power panning: the angle runs from 0 at the left to pi / 2 at the right. The factor
    // sqrt(2) makes both sides exactly gain at the centre, while a hard pan gives one side 1.41
    // times gain.
    double angle = (std::clamp(pan, -1.0f, 1.0f) + 1) * pi / 4;
    auto left = static_cast<float>(gain * std::cos(angle) * std::sqrt(2.0));
    auto right = static_cast<float>(gain * std::sin(angle) * std::sqrt(2.0));
    std::size_t first = samplesFor(start);
    for (std::size_t i = 0; i < voice.size(); ++i) {
        std::size_t at = first + i;
        if (at >= n) {
            if (!loop_) break;
            // Wraps the tail of a late voice onto the start of the loop: with n = 1000 and first =
            // 950, sample 120 lands on 70. The remainder also copes with voices longer than the
            // loop.
            at %= n;
        }
        sound_.left[at] += voice[i] * left;
        sound_.right[at] += voice[i] * right;
    }
}

namespace {

// A feedback comb with damping and an all-pass: the parts of a small room.
struct Comb {
    std::vector<float> line;
    std::size_t index = 0;
    float store = 0;
    // The slot is read before it is overwritten, so out is the input of line.size() calls ago plus
    // its feedback. store smooths what is fed back, so each repeat is darker than the one before.
    // The line must not be empty.
    float step(float in, float feedback, float damp) {
        float out = line[index];
        store = out * (1 - damp) + store * damp;
        line[index] = in + store * feedback;
        if (++index == line.size()) index = 0;
        return out;
    }
};

struct AllPass {
    std::vector<float> line;
    std::size_t index = 0;
    // Circulates like Comb but with a fixed 0.5 feedback and no damping, and spreads each echo
    // into a denser group.
    float step(float in) {
        float buffered = line[index];
        float out = buffered - in;
        line[index] = in + buffered * 0.5f;
        if (++index == line.size()) index = 0;
        return out;
    }
};

}  // namespace

// Eight combs run side by side and their sum passes through four all-passes in a row. The delay
// lengths differ so that their repeats do not pile up into one ringing pitch.
void Mix::reverb(float wet, float room) {
    const std::size_t combLengths[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    const std::size_t allPassLengths[4] = {556, 441, 341, 225};
    Stereo out;
    out.resize(sound_.size());
    for (int channel = 0; channel < 2; ++channel) {
        // Both channels are fed the same sum of left and right, so the 23 extra samples on the
        // right are all that makes the reverb wide.
        std::size_t spread = channel ? 23 : 0;
        std::vector<Comb> combs;
        for (std::size_t length : combLengths)
            combs.push_back({std::vector<float>(length + spread, 0.0f)});
        std::vector<AllPass> allPasses;
        for (std::size_t length : allPassLengths)
            allPasses.push_back({std::vector<float>(length + spread, 0.0f)});
        const std::vector<float>& in = channel ? sound_.right : sound_.left;
        std::vector<float>& result = channel ? out.right : out.left;
        // A loop runs through twice, so its start already hears the echo of its end.
        int passes = loop_ ? 2 : 1;
        for (int pass = 0; pass < passes; ++pass) {
            for (std::size_t i = 0; i < in.size(); ++i) {
                float input = (in[i] + (channel ? sound_.left[i] : sound_.right[i])) * 0.015f;
                float sum = 0;
                // A room of 0 to 1 gives a feedback of 0.7 to 0.98. It has to stay below 1, or the
                // echoes would grow instead of fading.
                for (Comb& comb : combs) sum += comb.step(input, 0.7f + 0.28f * room, 0.25f);
                for (AllPass& allPass : allPasses) sum = allPass.step(sum);
                if (pass == passes - 1) result[i] = sum;
            }
        }
    }
    // The wet sound is added after both channels are finished, because each of them reads both
    // sides of the dry mix.
    for (std::size_t i = 0; i < sound_.size(); ++i) {
        sound_.left[i] += wet * out.left[i];
        sound_.right[i] += wet * out.right[i];
    }
}

void Mix::echo(double delay, float feedback, float wet) {
    std::size_t d = samplesFor(delay), n = sound_.size();
    // A delay of 0 or one that reaches the mix's length leaves the sound as it is; an empty mix
    // also ends here.
    if (d == 0 || d >= n) return;
    Stereo tail;
    tail.resize(n);
    // Ping-pong: each repeat crosses to the other side. A loop runs through
    // several times so that the repeats of its end fall on its start.
    int passes = loop_ ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        for (std::size_t i = 0; i < n; ++i) {
            // n stands for no source: without a loop the first d samples have nothing before them.
            // In a loop they read from the end: n = 1000, d = 300 and i = 100 give 800.
            std::size_t from = i >= d ? i - d : (loop_ ? i + n - d : n);
            if (from >= n) continue;
            // Each repeat is the earlier one times feedback: at 0.4 a sound returns at 0.2, then
            // 0.08. Wrapped reads find what the previous pass left in tail, so tail must not be
            // cleared between passes.
            tail.left[i] = (sound_.right[from] * 0.5f + tail.right[from]) * feedback;
            tail.right[i] = (sound_.left[from] * 0.5f + tail.left[from]) * feedback;
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        sound_.left[i] += wet * tail.left[i];
        sound_.right[i] += wet * tail.right[i];
    }
}

}  // namespace resgen::synth
