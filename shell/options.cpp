/*
 * Turns the launch arguments into one Options value in a single left-to-right pass, then checks
 * the combinations that only the finished set can show. Options that take a value consume the next
 * argument by advancing the loop index. Every refusal prints to standard error and returns
 * nothing, so the caller never receives half-filled options.
 */
#include "shell/options.h"

#include <charconv>
#include <cstdio>
#include <filesystem>

namespace kirari {

std::optional<Options> parseOptions(std::span<const std::string_view> arguments) {
    Options options;
    const std::size_t count = arguments.size();
    // Taken as given from here: the game then moves to its own folder.
    auto absolute = [](std::string_view path) {
        return std::filesystem::absolute(std::filesystem::path(path)).string();
    };
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view arg = arguments[i];
        // Asked anywhere on the line, they answer alone (as GNU programs do).
        if (arg == "--help" || arg == "-h" || arg == "--version") {
            // A fresh value drops whatever was parsed before it: `--seed 5 --help` returns help
            // alone, with no seed.
            Options asked;
            (arg == "--version" ? asked.version : asked.help) = true;
            return asked;
        }
        // An option that needs a value but stands last fails this bounds test and falls through to
        // the usage text. The value is taken whatever it looks like, so `--seed --help` is refused
        // as a bad number.
        if (arg == "--seed" && i + 1 < count) {
            const std::string_view text = arguments[++i];
            std::uint32_t seed = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
            // Both tests are needed: 4294967296 sets the error, while `12x` parses as 12 without
            // one and is caught only because `end` stops at the x.
            if (error != std::errc{} || end != text.data() + text.size()) {
                std::fprintf(stderr, "kirari: --seed needs a whole number from 0 to 4294967295\n");
                return std::nullopt;
            }
            options.seed = seed;
        } else if (arg == "--autoplay" && i + 1 < count) {
            const std::string_view text = arguments[++i];
            if (text != "1" && text != "2" && text != "3") {
                std::fprintf(stderr, "kirari: --autoplay takes the character 1, 2 or 3\n");
                return std::nullopt;
            }
            // Exactly one digit got past the comparison above, so the subtraction is the whole
            // conversion: '3' - '0' is 3.
            options.autoplay = text[0] - '0';
        } else if (arg == "--speed" && i + 1 < count) {
            const std::string_view text = arguments[++i];
            if (text != "1" && text != "2" && text != "4") {
                std::fprintf(stderr, "kirari: --speed takes 1, 2 or 4\n");
                return std::nullopt;
            }
            options.speed = text[0] - '0';
        } else if ((arg == "--screenshots" || arg == "--newcomer-shots") && i + 1 < count) {
            // Both screenshot options share this one field, so a second of either kind is refused;
            // a repeated --seed simply replaces the first.
            if (!options.screenshots.empty()) {
                std::fprintf(stderr, "kirari: one folder of screenshots at a time\n%s", usage);
                return std::nullopt;
            }
            options.newcomerShots = arg == "--newcomer-shots";
            options.screenshots = absolute(arguments[++i]);
        } else if (arg == "--scene-log" && i + 1 < count) {
            options.sceneLog = absolute(arguments[++i]);
        } else if ((arg == "--record" || arg == "--replay") && i + 1 < count) {
            (arg == "--record" ? options.record : options.replay) = absolute(arguments[++i]);
        } else if (arg == "--window" || arg == "--full-screen") {
            const bool fullScreen = arg == "--full-screen";
            // Repeating the same mode is accepted; only the opposite one conflicts.
            if (options.fullScreen && *options.fullScreen != fullScreen) {
                std::fprintf(stderr, "kirari: --window and --full-screen exclude each other\n%s",
                             usage);
                return std::nullopt;
            }
            options.fullScreen = fullScreen;
        } else {
            std::fprintf(stderr, "%s", usage);
            return std::nullopt;
        }
    }
    // Checked after the loop so that --autoplay may come after the folder.
    if (!options.screenshots.empty() && options.autoplay == 0) {
        std::fprintf(stderr, "kirari: screenshots go with --autoplay\n%s", usage);
        return std::nullopt;
    }
    // The seed is tested for presence, not value, so `--seed 0` conflicts with a replay too.
    if (!options.replay.empty() &&
        (options.seed || options.autoplay != 0 || !options.record.empty())) {
        std::fprintf(stderr, "kirari: --replay plays the file alone\n%s", usage);
        return std::nullopt;
    }
    // The autoplayer skips the menus, which a replay would not.
    if (!options.record.empty() && options.autoplay != 0) {
        std::fprintf(stderr, "kirari: --record does not go with --autoplay\n%s", usage);
        return std::nullopt;
    }
    return options;
}

}  // namespace kirari
