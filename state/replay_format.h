// The replay file: how a session began (build, calendar start, seed, the
// settings it played with, the saved files it found) and every frame's input, in runs of unchanged
// frames. Pure functions over bytes, shared by the game, kirari-sim and the
// fuzzer.
//
// It is written as the session goes: the header, then a record per run as
// it ends, then an end mark. A file cut off between two records (the game
// was killed or crashed) still plays what it holds; one cut inside a record
// is refused.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kirari {

inline constexpr std::uint16_t replayFormatVersion = 4;
// Formats 2 and 3 were recorded at a table that opened a play's windows
// before its cards landed and let a new lead play under the 流れ mark: the
// same input plays another game at today's table, so they are refused.
inline constexpr std::uint16_t lastFormatOfTheOldTable = 3;
// The saved files a replay carries are a few hundred bytes; more is damage.
inline constexpr std::size_t replaySavedFileLimit = 4096;

// Every key the game reads, in the order of FrameInput::keys' bits (a key
// left out would never reach a recorded session): the first eight, then H,
// Enter, P, Space, Tab, Home and End.
inline constexpr int replayKeys[] = {1,  44, 45, 200, 203, 205, 208, 53,
                                     35, 28, 25, 57,  15,  199, 207};

// One frame's input as the game saw it.
struct FrameInput {
    std::uint16_t keys = 0;  // bit i: replayKeys[i] held
    std::uint32_t pad = 0;
    std::int16_t mouseX = 0, mouseY = 0;
    std::uint8_t mouseButtons = 0;
    friend bool operator==(const FrameInput&, const FrameInput&) = default;
};

struct FrameRun {
    std::uint32_t frames = 1;  // at least 1
    FrameInput input;
    friend bool operator==(const FrameRun&, const FrameRun&) = default;
};

// The player's settings that change what happens, not only how it looks,
// sounds or how fast it goes by: a replay plays with the recording's.
struct RecordedOptions {
    bool automaticMessages = false;
    bool autoPass = false;
    bool strongOpponents = false;
    friend bool operator==(const RecordedOptions&, const RecordedOptions&) = default;
};

struct ReplayHeader {
    std::uint32_t buildId = 0;
    std::optional<std::uint32_t> fixedSeed;
    // The calendar's seconds at the first frame; the session's calendar
    // moves on with its frames from there.
    std::int64_t calendarStart = 0;
    RecordedOptions options;
    // The progress record and the pad configuration as the session found
    // them (raw file bytes); none when there was no file.
    std::optional<std::vector<std::uint8_t>> progressFile;
    std::optional<std::vector<std::uint8_t>> configFile;
    friend bool operator==(const ReplayHeader&, const ReplayHeader&) = default;
};

struct Replay {
    ReplayHeader header;
    std::vector<FrameRun> runs;
    // False when the file stops without its end mark.
    bool finished = false;
    long long frameCount() const;
};

std::vector<std::uint8_t> encodeReplayHeader(const ReplayHeader& header);
std::vector<std::uint8_t> encodeFrameRun(const FrameRun& run);
std::vector<std::uint8_t> encodeReplayEnd();

// The replay, or nothing with `failure` saying why: not a replay, another
// format version, another build, a damaged or truncated record.
std::optional<Replay> decodeReplay(std::span<const std::uint8_t> file, std::uint32_t buildId,
                                   std::string& failure);

}  // namespace kirari
