// A small synthesiser: note voices rendered one at a time into mono buffers,
// mixed into a stereo loop (sounds that run past its end continue from its
// start, so a piece loops without a seam), then room and echo.
#pragma once

#include <cstdint>
#include <vector>

#include "audio.h"

namespace resgen::synth {

using Mono = std::vector<float>;

double frequencyOf(double midiNote);

// Melodic voices; `length` is the held time in seconds, tails come on top.
Mono electricPiano(double frequency, double length, float velocity);
Mono bell(double frequency, double length, float velocity);
Mono musicBox(double frequency, float velocity);
Mono pluck(double frequency, double length, float velocity, std::uint32_t seed);
Mono pad(double frequency, double length, float velocity);
Mono bass(double frequency, double length, float velocity);
Mono lead(double frequency, double length, float velocity);
Mono brass(double frequency, double length, float velocity);
Mono marimba(double frequency, float velocity);

// Percussion.
Mono kick(float velocity);
Mono clap(float velocity, std::uint32_t seed);
Mono hat(float velocity, bool open, std::uint32_t seed);
Mono shaker(float velocity, std::uint32_t seed);

class Mix {
  public:
    // A loop wraps what runs past its end onto its start; a one-shot just ends.
    Mix(double seconds, bool loop);
    void add(const Mono& voice, double start, float gain, float pan);  // pan -1 left .. 1 right
    void reverb(float wet, float room);
    void echo(double delay, float feedback, float wet);
    Stereo& sound() { return sound_; }

  private:
    Stereo sound_;
    bool loop_;
};

}  // namespace resgen::synth
