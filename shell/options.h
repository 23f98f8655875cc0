// The command line of the game.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kirari {

struct Options {
    std::optional<std::uint32_t> seed;
    int autoplay = 0;  // the character whose procedure plays seat 0, 0 none
    std::string screenshots;
    // --newcomer-shots: the screenshots also keep every moment a newcomer
    // meets at the table, and the run ends once it has them all.
    bool newcomerShots = false;
    std::string record;    // a replay file to write
    std::string replay;    // a replay file to play
    std::string sceneLog;  // where each scene's name goes as it begins
    // --full-screen or --window; none for the mode the player chose last.
    std::optional<bool> fullScreen;
    // --speed: 1, 2 or 4 for this run, not saved; none for the saved speed.
    std::optional<int> speed;
    // --help or --version: say so on standard output and play nothing.
    bool help = false;
    bool version = false;
};

inline constexpr const char* usage =
    "usage: kirari [--window | --full-screen] [--speed 1|2|4] [--seed N]\n"
    "              [--autoplay 1|2|3 [--screenshots FOLDER | --newcomer-shots FOLDER]]\n"
    "              [--record FILE]\n"
    "              [--scene-log FILE]\n"
    "       kirari [--window | --full-screen] [--speed 1|2|4] --replay FILE\n"
    "       kirari --help | --version\n"
    "Alt+Enter switches between full screen and a window at any time.\n";

// The arguments after the program's name, as given; nothing (after saying
// why on standard error) for anything else. Paths are made absolute.
std::optional<Options> parseOptions(std::span<const std::string_view> arguments);

}  // namespace kirari
