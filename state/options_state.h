// The player's settings, kept in opt.am. Every default is the game as it
// always played: one pace, click to go on, full volumes, two-colour suits.
#pragma once

#include <cstdint>
#include <optional>

namespace kirari {

// Game frames run per frame shown at the table: ×1, ×2 or ×4.
inline constexpr int normalSpeed = 1;
inline constexpr int fastSpeed = 2;
inline constexpr int fastestSpeed = 4;
// While the fast-forward button is held.
inline constexpr int fastForwardSpeed = 8;
inline constexpr int fullVolume = 10;  // the original volumes; 0 is silent

struct GameOptions {
    int speed = normalSpeed;
    // A rule window or an announcement goes by itself after a while.
    bool automaticMessages = false;
    // Seat 0 passes by itself when it holds no legal play.
    bool autoPass = false;
    int musicVolume = fullVolume;   // 0..10
    int effectVolume = fullVolume;  // 0..10, the game's and the system's sounds
    bool fourColourSuits = false;   // ♦ blue, ♣ green, ♥ red, ♠ black
    // The two instruction pages before every game.
    bool showInstructions = true;
    // The frame-rate display in the top right corner.
    bool showFrameRate = true;
    // The end-of-game recap only while the table runs at ×1: at ×2 and ×4
    // the games follow one another with the plain game-over window.
    bool recapAtNormalSpeedOnly = false;
    // 相手の強さ: 本気 (true) has every character choose with the strong
    // agent, seeing no more than its own seat may; いつもの (false) keeps
    // the characters' own ways.
    bool strongOpponents = false;
    friend bool operator==(const GameOptions&, const GameOptions&) = default;
};

struct OptionsState {
    GameOptions options;
    // The speed kept in opt.am when this run's speed was set at launch
    // (--speed), which is not saved: what the settings screen writes back.
    std::optional<int> savedSpeed;
    // While the settings screen is up: the settings as opt.am was to keep
    // them when it opened, so that the program ending over it (a closed
    // window as well as the pause menu) saves what changed, and only then.
    std::optional<GameOptions> settingsOpenedWith;
};

}  // namespace kirari
