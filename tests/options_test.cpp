/*
 * Checks how launch arguments become options: which are accepted and with what values, which are
 * refused, and how paths are stored. The tests go through one helper, which also holds the parser
 * to its rule on stderr, so every list tried here checks that rule too.
 */
#include "shell/options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace kirari {
namespace {

std::optional<Options> parse(std::vector<std::string_view> arguments) {
    testing::internal::CaptureStderr();
    auto options = parseOptions(arguments);
    // Reading the text also ends the capture, which must happen before the next one starts, since
    // GoogleTest allows one at a time.
    const std::string said = testing::internal::GetCapturedStderr();
    // Refused with a reason; taken in silence.
    EXPECT_EQ(said.empty(), options.has_value()) << said;
    return options;
}

// The display mode and the speed: asked for at launch, or left to the
// remembered ones.
TEST(Options, TheDisplayModeAndSpeedAreAskedForOnceOrLeftToTheRememberedOnes) {
    // An empty optional means the arguments did not ask, which differs from asking for a window
    // (false).
    struct Case {
        std::vector<std::string_view> arguments;
        std::optional<bool> fullScreen;
        std::optional<int> speed;
    };
    // Repeating the same mode is accepted, and of two speeds the last one counts: 4 then 2 gives
    // 2.
    const Case cases[] = {
        {{}, std::nullopt, std::nullopt},
        {{"--window"}, false, std::nullopt},
        {{"--full-screen"}, true, std::nullopt},
        {{"--window", "--window"}, false, std::nullopt},
        {{"--seed", "7", "--window"}, false, std::nullopt},
        {{"--full-screen", "--autoplay", "2"}, true, std::nullopt},
        {{"--window", "--replay", "some.rpl"}, false, std::nullopt},
        {{"--speed", "1"}, std::nullopt, 1},
        {{"--speed", "2", "--window"}, false, 2},
        {{"--speed", "4", "--replay", "some.rpl"}, std::nullopt, 4},
        {{"--record", "a.rpl", "--speed", "4", "--speed", "2"}, std::nullopt, 2},
    };
    for (const Case& c : cases) {
        const auto options = parse(c.arguments);
        ASSERT_TRUE(options) << c.arguments.size();
        EXPECT_EQ(options->fullScreen, c.fullScreen) << c.arguments.size();
        EXPECT_EQ(options->speed, c.speed) << c.arguments.size();
    }
    // The table compares only mode and speed, so the seed is checked here.
    const auto seeded = parse({"--seed", "7", "--window"});
    EXPECT_EQ(seeded->seed, 7u);
}

TEST(Options, WhatCannotBeRunIsRefused) {
    // Opposite modes clash in either order, even with other options between them. 4294967296 is
    // 2^32, one more than 32 bits hold. Speeds are matched strictly: "02" is refused although 2 is
    // accepted.
    const std::vector<std::string_view> refused[] = {
        {"--window", "--full-screen"},
        {"--full-screen", "--seed", "1", "--window"},
        {"--windowed"},
        {"--seed"},
        {"--seed", "-1"},
        {"--seed", "4294967296"},
        {"--autoplay", "4"},
        {"--screenshots", "shots"},
        {"--newcomer-shots", "shots"},
        {"--autoplay", "1", "--screenshots", "a", "--newcomer-shots", "b"},
        {"--replay", "a.rpl", "--seed", "3"},
        {"--record", "a.rpl", "--autoplay", "1"},
        {"--speed"},
        {"--speed", "3"},
        {"--speed", "8"},
        {"--speed", "0"},
        {"--speed", "02"},
        {"--speed", "fast"},
        {"--window", "--speed", "--full-screen"},
    };
    // The failure message prints the first argument, so no list may be empty.
    for (const auto& arguments : refused) {
        EXPECT_FALSE(parse(arguments)) << arguments[0] << " " << arguments.size();
    }
}

TEST(Options, PathsAreMadeAbsoluteBeforeTheGameMovesToItsFolder) {
    const auto options = parse({"--record", "out/a.rpl", "--scene-log", "/tmp/scenes"});
    ASSERT_TRUE(options);
    // A relative path is joined to the folder current at parsing; one already absolute stays as
    // given.
    EXPECT_EQ(options->record, (std::filesystem::current_path() / "out/a.rpl").string());
    EXPECT_EQ(options->sceneLog, "/tmp/scenes");
}

}  // namespace
}  // namespace kirari
