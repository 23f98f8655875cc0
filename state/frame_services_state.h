// Fields of the per-frame services: input counters, pacing, frame-rate
// display, fade overlay, music, system sounds and the sine table.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/key_press.h"
#include "platform/platform.h"

namespace kirari {

enum class PadInput : int { Down = 0, Left = 1, Right = 2, Up = 3, Decide = 4, Cancel = 5 };
inline constexpr int padInputCount = 6;

// Which pad-1 bits act as Decide and Cancel (kept in data/sd/cfg.am).
struct PadButtonConfig {
    std::int32_t decideBit = 4;
    std::int32_t cancelBit = 5;
};

// One counter per PadInput: 0 up, 1 on the first held frame, 2 after.
using InputCounters = std::array<std::uint8_t, padInputCount>;

struct FramePacer {
    bool started = false;
    std::uint32_t nextMark = 0;
};

struct FpsMeter {
    bool started = false;
    std::uint32_t fpsMark = 0;
    int framesCounted = 0;
    int framesShown = 33;
    std::array<ImageHandle, 10> digits{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    ImageHandle picture = invalidHandle;
    ImageHandle label = invalidHandle;
    ImageHandle suffix = invalidHandle;
};

enum class FadeKind : int { None = 0, FadeOut = 1, FadeIn = 2 };

struct ScreenFade {
    FadeKind fadeKind = FadeKind::None;
    int fadeStep = 0;
    int fadeLength = 32;
    Colour fadeColour{0, 0, 0};
};

enum class MusicState : int { Idle = 0, Playing = 1, FadingOut = 2 };

struct MusicPlayer {
    SoundHandle musicHandle = invalidHandle;
    // The path it was started with; empty when idle or fading out. Kept
    // whole, so a long path compares equal to itself and goes on playing.
    std::string musicName;
    MusicState musicState = MusicState::Idle;
    int musicFadeFrame = 0;
};

enum class SystemSound : int { Select = 0, Ok = 1, Cancel = 2 };

using SineTable = std::array<float, 360>;

struct FrameServicesState {
    PadButtonConfig padButtons;
    InputCounters inputCounters{};
    // The ? key (the / key, shifted or not), stepped with the input counters.
    KeyPress helpKey{keySlash};
    FramePacer pacer;
    FpsMeter fpsMeter;
    ScreenFade fade;
    MusicPlayer music;
    std::array<SoundHandle, 3> systemSounds{-1, -1, -1};
    ImageHandle pauseBackground = invalidHandle;
    SineTable sineTable{};
};

}  // namespace kirari
