// Sound for the resource generator: a few instruments, the music and the
// effects built from them, loudness measurement and Ogg Vorbis output.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace resgen {

constexpr int sampleRate = 44100;

struct Stereo {
    std::vector<float> left, right;
    std::size_t size() const { return left.size(); }
    void resize(std::size_t n) {
        left.assign(n, 0.0f);
        right.assign(n, 0.0f);
    }
};

struct SoundEffect {
    std::string path;  // below data/res/
    std::function<Stereo()> render;
};

struct MusicPiece {
    std::string path;   // as the game names it: data/res/...
    std::string title;  // shown in the music room
    std::function<Stereo()> render;
};

std::vector<SoundEffect> soundEffects();
std::vector<MusicPiece> musicPieces();

// Mean square after a K-weighting filter, in dB (a simple loudness measure).
double loudness(const Stereo& sound);
double peakDecibels(const Stereo& sound);
// Scales the sound to the given loudness, then keeps its peaks below -1 dBFS.
void normalise(Stereo& sound, double targetLoudness);

// Writes 44.1 kHz stereo Ogg Vorbis at a VBR quality (0..1), with a fixed stream serial.
bool writeOgg(const Stereo& sound, const std::string& path, float quality, std::uint32_t serial);

}  // namespace resgen
