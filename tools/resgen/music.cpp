// The five pieces: the title theme (bright), the table music (calm, to think
// over), the results (festive) and two for the music room (a night lounge and
// a music-box lullaby). Each is a chord progression with accompaniment
// patterns and a melody drawn from fixed seeds, mixed as a seamless loop.
#include <algorithm>
#include <cmath>

#include "random.h"
#include "synth.h"

namespace resgen {

namespace {

using namespace synth;

// Passed to normalise by finish, which ends all five pieces, so they share one target level.
constexpr double loudnessTarget = -16.0;

struct Chord {
    int root;                // MIDI note of the root, in the bass octave (36..47)
    // May exceed an octave, as the 14 in minor9 does, because notes are matched modulo 12.
    std::vector<int> tones;  // intervals above the root
    std::vector<int> notes(int low, int high) const {  // every chord tone between low and high
        std::vector<int> out;
        // The result is ascending. For root 38 with the major intervals, 62 to 81 gives 62, 66,
        // 69, 74, 78 and 81. A negative difference needs no correction, since only a zero
        // remainder counts.
        for (int n = low; n <= high; ++n)
            for (int t : tones)
                if ((n - root - t) % 12 == 0) out.push_back(n);
        return out;
    }
    // A close voicing from `low` up: each chord tone once, at most `count` notes.
    std::vector<int> voicing(int low, std::size_t count) const {
        std::vector<int> out;
        // Walks upwards and skips a note whose octave is already taken, so a triad yields three
        // notes even when count is 4: root 38, major, from 57 gives 57, 62 and 66. The result may
        // therefore be shorter than count.
        for (int n = low; n < low + 24 && out.size() < count; ++n)
            for (int t : tones)
                if ((n - root - t) % 12 == 0 && std::find_if(out.begin(), out.end(), [&](int o) {
                                                    return (o - n) % 12 == 0;
                                                }) == out.end())
                    out.push_back(n);
        return out;
    }
    // Ignores the octave: with root 38 and major intervals, 78 belongs because 78 - 38 - 4 = 36.
    bool has(int note) const {
        for (int t : tones)
            if (((note - root - t) % 12 + 12) % 12 == 0) return true;
        return false;
    }
};

// Semitones above the root. sus4 differs from dominant7 only in having 5 instead of 4, so the step
// from Csus to C7 in the table music moves a single tone.
const std::vector<int> major = {0, 4, 7}, minor = {0, 3, 7}, major7 = {0, 4, 7, 11},
                       minor7 = {0, 3, 7, 10}, dominant7 = {0, 4, 7, 10},
                       minor9 = {0, 3, 7, 10, 14}, sus4 = {0, 5, 7, 10},
                       halfDiminished = {0, 3, 6, 10};

// A chord for each half bar (two per bar), so bars may change chord midway.
struct Song {
    double bpm;
    int beatsPerBar;
    std::vector<Chord> halves;
    // Seconds per beat. The pieces reckon in beats and multiply by this when they hand a time to
    // the mix.
    double beat() const { return 60.0 / bpm; }
    // Two halves make a bar, so an odd number of halves would lose its last one; the bars function
    // appends them in pairs.
    int bars() const { return static_cast<int>(halves.size()) / 2; }
    double length() const { return bars() * beatsPerBar * beat(); }
    const Chord& chordAt(double beatPosition) const {
        // The position counts beats from the start of the song and must not be negative. In three
        // time a half lasts 1.5 beats, so beat 4.5 falls in half 3, the second half of the second
        // bar. The clamp keeps positions at or past the end on the last chord, and needs at least
        // one half to be present.
        auto half = static_cast<std::size_t>(beatPosition / (beatsPerBar / 2.0));
        return halves[std::min(half, halves.size() - 1)];
    }
};

// Appends bars: each entry one chord for a whole bar, or two separated by a pair.
void bars(Song& song, std::initializer_list<std::pair<Chord, Chord>> list) {
    for (const auto& [first, second] : list) {
        song.halves.push_back(first);
        song.halves.push_back(second);
    }
}
std::pair<Chord, Chord> whole(const Chord& c) {
    return {c, c};
}

// Both times are in beats, with beat counted from the start of the song rather than of the phrase;
// pitch is a MIDI note.
struct Note {
    double beat, length;
    int pitch;
};

// A melody over the given bars: chord tones on strong beats, mostly stepwise
// motion in the scale, phrases that end on a chord tone.
std::vector<Note> melody(const Song& song, int firstBar, int barCount,
                         const std::vector<int>& scale, int low, int high,
                         const std::vector<std::vector<std::pair<double, double>>>& rhythms,
                         std::uint32_t seed, int startPitch) {
    // A generator of its own makes the tune depend on the arguments alone, so changes to other
    // parts do not alter it. The draws are three for the cells, then one per note; a change in the
    // number of notes shifts all later draws.
    Random random(seed);
    std::vector<Note> notes;
    int previous = startPitch;
    // Scale entries are compared modulo 12, so the 13 in the title theme's scale works like 1.
    auto inScale = [&](int n) {
        for (int s : scale)
            if (((n - s) % 12 + 12) % 12 == 0) return true;
        return false;
    };
    // Two-bar rhythm cells, repeated so that phrases sound related.
    std::vector<int> cellChoice;
    for (int i = 0; i < 3; ++i)
        cellChoice.push_back(random.below(static_cast<int>(rhythms.size())));
    for (int bar = 0; bar < barCount; ++bar) {
        // Over eight bars the choices run 0, 0, 1, 1, 0, 0, 2, 1: the seventh bar gets the third
        // cell. The three are drawn independently and may coincide.
        int cell = bar % 8 == 6 ? cellChoice[2] : cellChoice[(bar / 2) % 2];
        const auto& rhythm = rhythms[cell];
        bool phraseEnd = bar % 4 == 3;
        for (std::size_t k = 0; k < rhythm.size(); ++k) {
            auto [onset, length] = rhythm[k];
            // Every fourth bar stops at its middle. Leaving the loop instead of skipping the note
            // relies on onsets being sorted within a rhythm.
            if (phraseEnd && onset >= song.beatsPerBar / 2.0) break;
            double at = (firstBar + bar) * song.beatsPerBar + onset;
            const Chord& chord = song.chordAt(at);
            // Exact comparison works because the onsets are quarters and halves of a beat, which a
            // double holds exactly.
            bool strong = std::fmod(onset, 1.0) == 0.0;
            // The final note is found by looking ahead: either the rhythm ends here or its next
            // onset would be cut by the break above.
            bool last = phraseEnd &&
                        (k + 1 == rhythm.size() || rhythm[k + 1].first >= song.beatsPerBar / 2.0);
            std::vector<std::pair<int, double>> choices;
            // Every scale note in the range becomes a candidate with a weight, built from its
            // distance to the previous note and its fit with the chord.
            for (int n = low; n <= high; ++n) {
                if (!inScale(n)) continue;
                // Steps of one or two semitones are favoured over repeats, and leaps beyond a
                // fifth are nearly ruled out. After 74 on a strong beat, a chord tone at 76 weighs
                // 3.0 * 4.0 = 12, while repeating 74 as a chord tone weighs 0.4 * 4.0 = 1.6.
                int leap = std::abs(n - previous);
                double weight =
                    leap == 0 ? 0.4
                              : (leap <= 2 ? 3.0 : (leap <= 4 ? 1.6 : (leap <= 7 ? 0.35 : 0.01)));
                if (chord.has(n))
                    weight *= strong ? 4.0 : 1.5;
                else if (strong || last)
                    weight *= 0.15;
                // Makes the phrase ending strict, where the factor above merely discourages. The
                // range must hold a scale note that belongs to the chord, or no candidate keeps
                // any weight.
                if (last && !chord.has(n)) weight = 0;
                choices.push_back({n, weight});
            }
            double total = 0;
            for (auto& c : choices) total += c.second;
            // Weighted draw: weights are taken off until the value reaches zero or less. With
            // weights 1 and 3 and a draw of 0.5, pick starts at 2, becomes 1, then -2, and the
            // second note is chosen.
            double pick = random.uniform() * total;
            // The fallback if rounding leaves pick just above zero after the last candidate, or if
            // there are no candidates.
            int pitch = previous;
            for (auto& c : choices) {
                pick -= c.second;
                if (pick <= 0) {
                    pitch = c.first;
                    break;
                }
            }
            // The final note fills the rest of its bar: at onset 1.5 in four time it is held for
            // 2.5 beats, whatever the rhythm says.
            double held = last ? song.beatsPerBar - onset : length;
            notes.push_back({at, held, pitch});
            previous = pitch;
        }
    }
    return notes;
}

// The scale note two steps below: a diatonic third under the melody.
int thirdBelow(int pitch, const std::vector<int>& scale) {
    // Walks down by semitones and returns the second scale note met: in C major, 72 passes 71 and
    // returns 69. Scale entries must differ modulo 12, or one note would count twice. The
    // three-semitone fallback is for scales with too few notes.
    int found = 0;
    for (int n = pitch - 1; n > pitch - 12; --n)
        for (int s : scale)
            if (((n - s) % 12 + 12) % 12 == 0 && ++found == 2) return n;
    return pitch - 3;
}

double swing(double beatPosition, double amount) {
    // Delays just the notes that lie halfway between beats: with amount 0.16, 2.5 becomes 2.66,
    // while 2, 2.25 and 2.75 stay. The tolerance absorbs rounding in the position.
    double whole = std::floor(beatPosition), part = beatPosition - whole;
    return std::abs(part - 0.5) < 1e-6 ? whole + 0.5 + amount : beatPosition;
}

Stereo finish(Mix& mix, float reverb, float room) {
    // Reverb goes in before the level is set, so the loudness is judged on the sound that includes
    // it. Call this after the last add and echo.
    mix.reverb(reverb, room);
    Stereo sound = mix.sound();
    normalise(sound, loudnessTarget);
    return sound;
}

// ---- Title: bright and lively, D major.

Stereo titleTheme() {
    // Four sections of eight bars, A1 B1 A1 C1, make 128 beats or about 58 seconds.
    Song song{132, 4, {}};
    Chord D{38, major}, A{45, major}, Bm{47, minor}, G{43, major}, Em{40, minor}, Fsm{42, minor},
        Asus{45, sus4};
    // auto with braces deduces an initializer_list, so all entries must have the same type, a pair
    // of Chord, which both whole and std::pair{A, Asus} give. The entries live as long as the
    // variable, so a section can be appended more than once.
    auto A1 = {whole(D), whole(A), whole(Bm), whole(G),
               whole(D), whole(A), whole(G),  std::pair{A, Asus}};
    auto B1 = {whole(G), whole(A), whole(Fsm), whole(Bm), whole(Em), whole(A), whole(D), whole(D)};
    auto C1 = {whole(Em), whole(A), whole(Fsm), whole(Bm),
               whole(G),  whole(A), whole(G),   std::pair{A, Asus}};
    bars(song, A1);
    bars(song, B1);
    bars(song, A1);
    bars(song, C1);
    // The length comes from the chords, so the sections must be appended before the mix is made;
    // melody reads the same chords.
    Mix mix(song.length(), true);
    double beat = song.beat();
    // Semitones above C, as MIDI notes divisible by 12 are Cs.
    std::vector<int> scale = {2, 4, 6, 7, 9, 11, 13};
    std::vector<std::vector<std::pair<double, double>>> rhythms = {
        {{0, 1}, {1, 0.5}, {1.5, 0.5}, {2, 1}, {3, 1}},
        {{0, 0.5}, {0.5, 0.5}, {1, 1}, {2, 1.5}, {3.5, 0.5}},
        {{0, 1.5}, {1.5, 0.5}, {2, 0.5}, {2.5, 0.5}, {3, 1}},
        {{0, 1}, {1, 1}, {2, 0.5}, {2.5, 1.5}}};
    // Covers bars 0 to 7, the bridge 8 to 15 and the coda 24 to 31. The gap at 16 to 23 is filled
    // by the copy below.
    std::vector<Note> tune = melody(song, 0, 8, scale, 66, 86, rhythms, 101, 74);
    std::vector<Note> bridge = melody(song, 8, 8, scale, 66, 86, rhythms, 202, 78);
    std::vector<Note> coda = melody(song, 24, 8, scale, 66, 86, rhythms, 303, 76);
    std::vector<Note> all = tune;
    all.insert(all.end(), bridge.begin(), bridge.end());
    // Sixteen bars of four beats later the chords of A1 return, so the same notes fit the harmony
    // again.
    for (Note n : tune) all.push_back({n.beat + 16 * 4, n.length, n.pitch});
    all.insert(all.end(), coda.begin(), coda.end());
    for (const Note& n : all) {
        double f = frequencyOf(n.pitch);
        // The factor 0.92 ends a note a little before the next one starts.
        mix.add(lead(f, n.length * beat * 0.92, 0.8f), n.beat * beat, 0.22f, 0.1f);
        mix.add(bell(f * 2, 0.1, 0.5f), n.beat * beat, 0.08f, -0.2f);
    }
    // Each plucked or noisy sound takes the next number, so repeated hits differ yet every run
    // gives the same piece. An added or removed sound changes the seeds of all that follow.
    std::uint32_t seed = 1;
    for (int bar = 0; bar < song.bars(); ++bar) {
        for (int step = 0; step < 8; ++step) {
            double at = bar * 4 + step * 0.5;
            const Chord& chord = song.chordAt(at);
            std::vector<int> tones = chord.notes(62, 81);
            // The indices run 0, 2, 4, 6, 9, 11, 13, 15 before the modulo. The extra one in the
            // second half reaches the odd entries too: six tones give 0, 2, 4, 0, 3, 5, 1, 3. The
            // range spans more than an octave, so tones is not empty.
            int pitch = tones[(step * 2 + (step / 4)) % tones.size()];
            mix.add(pluck(frequencyOf(pitch), 0.4, 0.7f, seed++), at * beat, 0.16f,
                    step % 2 ? 0.45f : -0.45f);
            // The fourth and eighth steps jump up an octave.
            mix.add(bass(frequencyOf(chord.root + (step % 4 == 3 ? 12 : 0)), 0.45 * beat, 0.9f),
                    at * beat, 0.32f, 0);
            mix.add(hat(step % 2 ? 0.8f : 0.5f, false, seed++), at * beat, 0.12f, 0.3f);
        }
        const Chord& first = song.chordAt(bar * 4);
        // The pad takes the chord at the start of the bar and holds it for four beats, so in the
        // bars that go from A to Asus it stays on A.
        for (int n : first.voicing(57, 4))
            mix.add(pad(frequencyOf(n), 4 * beat, 0.5f), bar * 4 * beat, 0.07f, 0);
        for (int k : {0, 2}) mix.add(kick(1), (bar * 4 + k) * beat, 0.5f, 0);
        mix.add(kick(0.7f), (bar * 4 + 2.5) * beat, 0.35f, 0);
        for (int k : {1, 3}) mix.add(clap(0.9f, seed++), (bar * 4 + k) * beat, 0.22f, -0.1f);
    }
    // Three quarters of a beat, about 0.34 seconds here; writing it in beats keeps it in step if
    // the tempo changes.
    mix.echo(beat * 0.75, 0.3f, 0.18f);
    return finish(mix, 0.25f, 0.5f);
}

// ---- Table music: calm and unhurried, F major with soft sevenths.

Stereo tableMusic() {
    // One progression of eight bars played three times: 96 beats, about 74 seconds.
    Song song{78, 4, {}};
    Chord F{41, major7}, Em7{40, minor7}, A7{45, dominant7}, Dm9{38, minor9}, Cm7{36, minor7},
        F7{41, dominant7}, Bb{46, major7}, Am7{45, minor7}, D7{38, dominant7}, Gm7{43, minor7},
        Csus{36, sus4}, C7{36, dominant7};
    auto A1 = {whole(F),  std::pair{Em7, A7}, whole(Dm9), std::pair{Cm7, F7},
               whole(Bb), std::pair{Am7, D7}, whole(Gm7), std::pair{Csus, C7}};
    bars(song, A1);
    bars(song, A1);
    bars(song, A1);
    Mix mix(song.length(), true);
    double beat = song.beat();
    std::uint32_t seed = 11;
    for (int bar = 0; bar < song.bars(); ++bar) {
        // Works by half bars, so the chord changes inside a bar, such as Em7 to A7, are played.
        for (int half = 0; half < 2; ++half) {
            double at = bar * 4 + half * 2;
            const Chord& chord = song.chordAt(at);
            for (int n : chord.voicing(53, 5))
                mix.add(electricPiano(frequencyOf(n), 1.6 * beat, 0.45f), at * beat, 0.1f, -0.15f);
            // A soft answer on the off-beat.
            for (int n : chord.voicing(64, 3))
                mix.add(electricPiano(frequencyOf(n), 0.4 * beat, 0.3f), (at + 1.5) * beat, 0.05f,
                        0.25f);
            mix.add(bass(frequencyOf(chord.root), 1.8 * beat, 0.7f), at * beat, 0.3f, 0);
            // The fifth above the root. Each chord type used in this piece contains interval 7; a
            // halfDiminished chord has 6 and would clash here.
            mix.add(bass(frequencyOf(chord.root + 7), 0.4 * beat, 0.5f), (at + 1.5) * beat, 0.16f,
                    0);
        }
        for (int step = 0; step < 8; ++step)
            mix.add(shaker(step % 2 ? 0.5f : 0.8f, seed++),
                    swing((bar * 4 + step * 0.5), 0.08) * beat, 0.08f, 0.35f);
        mix.add(kick(0.5f), bar * 4 * beat, 0.22f, 0);
        mix.add(hat(0.4f, true, seed++), (bar * 4 + 2) * beat, 0.05f, -0.3f);
    }
    // A sparse melody in the second and third rounds.
    std::vector<int> scale = {5, 7, 9, 10, 0, 2, 4};
    std::vector<std::vector<std::pair<double, double>>> rhythms = {
        {{0, 1.5}, {1.5, 0.5}, {2, 2}}, {{0.5, 1}, {1.5, 1}, {2.5, 1.5}}, {{0, 2}, {2, 1}, {3, 1}}};
    // Starts at bar 8, so the first round is accompaniment alone. The other rounds have the same
    // chords but different seeds and start notes, and so different tunes.
    std::vector<Note> second = melody(song, 8, 8, scale, 65, 81, rhythms, 404, 72);
    std::vector<Note> third = melody(song, 16, 8, scale, 65, 84, rhythms, 505, 77);
    second.insert(second.end(), third.begin(), third.end());
    for (const Note& n : second) {
        double f = frequencyOf(n.pitch);
        mix.add(marimba(f, 0.7f), n.beat * beat, 0.2f, 0.2f);
        mix.add(bell(f, n.length * beat, 0.35f), n.beat * beat, 0.06f, -0.2f);
    }
    mix.echo(beat * 1.5, 0.35f, 0.22f);
    return finish(mix, 0.35f, 0.7f);
}

// ---- Results: festive fanfare, C major.

Stereo resultMusic() {
    // A1 and B1 played twice: 32 bars, 128 beats, 51.2 seconds.
    Song song{150, 4, {}};
    Chord C{36, major}, F{41, major}, G{43, major}, Am{45, minor}, Em{40, minor}, D7{38, dominant7},
        G7{43, dominant7}, Dm{38, minor};
    auto A1 = {whole(C), whole(F), whole(G), whole(C), whole(Am), whole(F), whole(D7), whole(G)};
    auto B1 = {whole(F),  whole(G), whole(Em),       whole(Am),
               whole(Dm), whole(G), std::pair{C, C}, whole(G7)};
    bars(song, A1);
    bars(song, B1);
    bars(song, A1);
    bars(song, B1);
    Mix mix(song.length(), true);
    double beat = song.beat();
    std::vector<int> scale = {0, 2, 4, 5, 7, 9, 11};
    std::vector<std::vector<std::pair<double, double>>> rhythms = {
        {{0, 0.75}, {0.75, 0.25}, {1, 1}, {2, 0.75}, {2.75, 0.25}, {3, 1}},
        {{0, 0.5}, {0.5, 0.5}, {1, 0.5}, {1.5, 0.5}, {2, 2}},
        {{0, 1.5}, {1.5, 0.5}, {2, 1}, {3, 1}}};
    std::vector<Note> a = melody(song, 0, 8, scale, 67, 88, rhythms, 606, 72);
    std::vector<Note> b = melody(song, 8, 8, scale, 67, 88, rhythms, 707, 76);
    std::vector<Note> all = a;
    all.insert(all.end(), b.begin(), b.end());
    // Both tunes return 64 beats, or sixteen bars, later, where the same chords come round again.
    for (Note n : a) all.push_back({n.beat + 64, n.length, n.pitch});
    for (Note n : b) all.push_back({n.beat + 64, n.length, n.pitch});
    for (const Note& n : all) {
        double f = frequencyOf(n.pitch);
        mix.add(brass(f, n.length * beat * 0.9, 0.9f), n.beat * beat, 0.2f, -0.1f);
        // The second voice follows the scale and not the chord, so it may sound a note outside the
        // harmony.
        mix.add(brass(frequencyOf(thirdBelow(n.pitch, scale)), n.length * beat * 0.9, 0.6f),
                n.beat * beat, 0.1f, 0.25f);
    }
    std::uint32_t seed = 21;
    for (int bar = 0; bar < song.bars(); ++bar) {
        // One lookup per bar is enough because no bar in this piece changes its chord midway.
        const Chord& chord = song.chordAt(bar * 4);
        std::vector<int> high = chord.notes(72, 96);
        for (int step = 0; step < 16; ++step) {
            double at = bar * 4 + step * 0.25;
            if (step % 2 == 0) {
                // Eighth notes alternate between the root and its octave.
                int pitch = chord.root + ((step / 2) % 2 ? 12 : 0);
                mix.add(bass(frequencyOf(pitch), 0.4 * beat, 0.9f), at * beat, 0.3f, 0);
            }
            // Climbs the chord tones in sixteenths and starts again from the lowest. C major has
            // seven tones from 72 to 96, so the restarts fall on steps 7 and 14 and drift against
            // the beat.
            mix.add(bell(frequencyOf(high[step % high.size()]), 0.05, 0.4f), at * beat, 0.035f,
                    step % 2 ? 0.6f : -0.6f);
        }
        for (int k = 0; k < 4; ++k) {
            mix.add(kick(1), (bar * 4 + k) * beat, 0.45f, 0);
            mix.add(hat(0.8f, true, seed++), (bar * 4 + k + 0.5) * beat, 0.07f, 0.3f);
        }
        for (int k : {1, 3}) mix.add(clap(1, seed++), (bar * 4 + k) * beat, 0.28f, 0);
        for (int n : chord.voicing(55, 4))
            mix.add(pad(frequencyOf(n), 4 * beat, 0.5f), bar * 4 * beat, 0.06f, 0);
    }
    return finish(mix, 0.22f, 0.5f);
}

// ---- Music room: a night lounge, swung, B flat.

Stereo loungeMusic() {
    // Twelve bars played twice: 96 beats, exactly 60 seconds.
    Song song{96, 4, {}};
    Chord Cm7{36, minor7}, F7{41, dominant7}, Bb{46, major7}, Eb{39, major7},
        Am7b5{45, halfDiminished}, D7{38, dominant7}, Gm7{43, minor7}, G7{43, dominant7},
        Dm7{38, minor7};
    auto A1 = {whole(Cm7),   whole(F7), whole(Bb),          whole(Eb),
               whole(Am7b5), whole(D7), whole(Gm7),         whole(G7),
               whole(Cm7),   whole(F7), std::pair{Dm7, G7}, std::pair{Cm7, F7}};
    bars(song, A1);
    bars(song, A1);
    Mix mix(song.length(), true);
    double beat = song.beat();
    constexpr double swingAmount = 0.16;
    std::uint32_t seed = 31;
    // Drives the bass line alone; the hats take their seeds from the counter above, so changing
    // them leaves the bass notes as they are.
    Random random(37);
    int previousBass = 36;
    for (int bar = 0; bar < song.bars(); ++bar) {
        for (int k = 0; k < 4; ++k) {
            double at = bar * 4 + k;
            const Chord& chord = song.chordAt(at);
            const Chord& next = song.chordAt(std::min(at + 1, song.bars() * 4.0 - 1));
            // Walking bass: chord tones, and a step towards the next root on the fourth beat.
            int pitch;
            // The third beat returns to the root only where the chord changed in the middle of the
            // bar; otherwise it is drawn like the second beat.
            if (k == 0 || (k == 2 && chord.root != song.chordAt(at - 1).root)) {
                pitch = chord.root;
            } else if (k == 3) {
                int target = next.root;
                // Lands one or two semitones to either side of the coming root: for F at 41 that
                // is 39, 40, 42 or 43.
                pitch = target + (random.below(2) ? 1 : -1) * (random.below(2) ? 1 : 2);
            } else {
                std::vector<int> tones = chord.notes(34, 50);
                pitch = tones[random.below(static_cast<int>(tones.size()))];
                // Folds a leap of more than a fifth by an octave towards the last note: after 36,
                // a drawn 48 becomes 36.
                if (std::abs(pitch - previousBass) > 7) pitch += pitch > previousBass ? -12 : 12;
            }
            while (pitch < 31) pitch += 12;
            while (pitch > 52) pitch -= 12;
            // Stored after the loops that bring the pitch into 31 to 52, so the next leap is
            // measured from the note really played.
            previousBass = pitch;
            mix.add(bass(frequencyOf(pitch), 0.85 * beat, 0.8f), at * beat, 0.34f, 0);
            // Ride pattern: every beat, and the swung "and" of 2 and 4.
            mix.add(hat(k % 2 ? 0.7f : 0.5f, true, seed++), at * beat, 0.05f, 0.35f);
            if (k % 2)
                mix.add(hat(0.35f, true, seed++), swing(at + 0.5, swingAmount) * beat, 0.04f,
                        0.35f);
            if (k % 2) mix.add(hat(0.6f, false, seed++), at * beat, 0.07f, -0.2f);
        }
        // Piano comping: a short chord on 1 and a pushed one before 3.
        for (double onset : {0.0, 1.5 + swingAmount}) {
            // Both onsets lie in the first half of the bar, so the piano keeps to its first chord.
            // In the two split bars the change is left to the bass.
            double at = bar * 4 + onset;
            for (int n : song.chordAt(at).voicing(55, 4))
                mix.add(electricPiano(frequencyOf(n), 0.6 * beat, 0.45f), at * beat, 0.08f, -0.3f);
        }
    }
    std::vector<int> scale = {10, 0, 2, 3, 5, 7, 9};
    std::vector<std::vector<std::pair<double, double>>> rhythms = {
        {{0, 0.5}, {0.5, 0.5}, {1, 1}, {2.5, 1.5}},
        {{0.5, 1}, {1.5, 0.5}, {2, 0.5}, {2.5, 1.5}},
        {{0, 1.5}, {2, 0.5}, {2.5, 0.5}, {3, 1}}};
    std::vector<Note> tune = melody(song, 0, 12, scale, 62, 82, rhythms, 808, 70);
    std::vector<Note> answer = melody(song, 12, 12, scale, 62, 84, rhythms, 909, 74);
    tune.insert(tune.end(), answer.begin(), answer.end());
    for (const Note& n : tune) {
        // Shifts the start of off-beat notes by the same amount as the hats; their lengths stay as
        // drawn.
        double at = swing(n.beat, swingAmount);
        double f = frequencyOf(n.pitch);
        mix.add(bell(f, n.length * beat, 0.5f), at * beat, 0.1f, 0.15f);
        mix.add(electricPiano(f, n.length * beat * 0.9, 0.55f), at * beat, 0.12f, 0.15f);
    }
    return finish(mix, 0.3f, 0.75f);
}

// ---- Music room: a music-box lullaby in three time, A major.

Stereo lullabyMusic() {
    // Three beats per bar make each chord half 1.5 beats long. The 32 bars last 96 beats, about 69
    // seconds.
    Song song{84, 3, {}};
    Chord A{45, major}, E{40, major}, Fsm{42, minor}, D{38, major}, Csm{37, minor}, Bm{47, minor},
        E7{40, dominant7};
    auto A1 = {whole(A), whole(E), whole(Fsm), whole(D), whole(A), whole(D), whole(E), whole(E7)};
    auto B1 = {whole(Fsm), whole(Csm), whole(D),  whole(A),
               whole(D),   whole(A),   whole(Bm), whole(E7)};
    bars(song, A1);
    bars(song, B1);
    bars(song, A1);
    bars(song, B1);
    Mix mix(song.length(), true);
    double beat = song.beat();
    std::vector<int> scale = {9, 11, 1, 2, 4, 6, 8};
    // Phrase-ending bars keep only onsets before 1.5, so each of these rhythms either ends on a
    // note held to the bar line from beat 0 or from beat 1.
    std::vector<std::vector<std::pair<double, double>>> rhythms = {
        {{0, 2}, {2, 1}}, {{0, 1}, {1, 1}, {2, 1}}, {{0, 1.5}, {1.5, 0.5}, {2, 1}}, {{0, 3}}};
    std::vector<Note> a = melody(song, 0, 8, scale, 73, 90, rhythms, 1001, 81);
    std::vector<Note> b = melody(song, 8, 8, scale, 73, 90, rhythms, 1102, 85);
    std::vector<Note> all = a;
    all.insert(all.end(), b.begin(), b.end());
    // The first tune returns sixteen bars of three beats later. The second section gets a newly
    // drawn tune instead, b2, over the same chords.
    for (Note n : a) all.push_back({n.beat + 16 * 3, n.length, n.pitch});
    std::vector<Note> b2 = melody(song, 24, 8, scale, 73, 90, rhythms, 1203, 85);
    all.insert(all.end(), b2.begin(), b2.end());
    for (const Note& n : all)
        mix.add(musicBox(frequencyOf(n.pitch), 0.8f), n.beat * beat, 0.24f, 0.1f);
    for (int bar = 0; bar < song.bars(); ++bar) {
        const Chord& chord = song.chordAt(bar * 3);
        std::vector<int> tones = chord.notes(60, 76);
        // An octave above the bass register, which puts the lowest notes between 49 and 59.
        mix.add(musicBox(frequencyOf(chord.root + 12), 0.6f), bar * 3 * beat, 0.18f, -0.2f);
        // Beats two and three play neighbouring pairs from the chord, the second pair one tone
        // higher. For A major the tones are 61, 64, 69, 73 and 76, giving 64 with 69, then 69 with
        // 73.
        for (int k = 1; k < 3; ++k)
            for (std::size_t t = 0; t < std::min<std::size_t>(2, tones.size()); ++t)
                mix.add(musicBox(frequencyOf(tones[(t + k) % tones.size()]), 0.45f),
                        (bar * 3 + k) * beat, 0.08f, -0.35f);
        for (int n : chord.voicing(54, 3))
            mix.add(pad(frequencyOf(n), 3 * beat, 0.5f), bar * 3 * beat, 0.06f, 0.1f);
    }
    mix.echo(beat, 0.3f, 0.2f);
    return finish(mix, 0.45f, 0.8f);
}

}  // namespace

// The functions are listed without being called, so asking for the list renders nothing, and main
// does so twice. The order here is the order of the music list and of the Ogg serial numbers.
// Paths must begin with "data/res/", whose length main cuts off.
std::vector<MusicPiece> musicPieces() {
    return {{"data/res/title/title.ogg", "きらりのテーマ", titleTheme},
            {"data/res/game/bgm.ogg", "作戦タイム", tableMusic},
            {"data/res/game/result.ogg", "おめでとう！", resultMusic},
            {"data/res/listen/lounge.ogg", "夜のラウンジ", loungeMusic},
            {"data/res/listen/lullaby.ogg", "星のオルゴール", lullabyMusic}};
}

}  // namespace resgen
