// The scrambled container of the saved files and the payloads kept in it.
// Pure functions over bytes, shared by the game, kirari-data and the fuzzer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "rules/shared_random.h"
#include "state/frame_services_state.h"
#include "state/options_state.h"
#include "state/rules_state.h"

namespace kirari {

// Payload reversed, 64 check bytes, build id, byte sum, seed.
inline constexpr std::size_t savedFileOverhead = 76;
inline constexpr std::size_t padButtonConfigSize = 8;
inline constexpr std::size_t progressRecordSize = 156;
inline constexpr std::size_t scoreFileSize = 140;  // data/sd/sd.am: read and checked, never used
inline constexpr std::size_t displayModeSize = 4;
inline constexpr std::size_t optionsSize = 40;
// opt.am as written before the opponents' strength had its setting: the
// nine fields before it.
inline constexpr std::size_t strengthlessOptionsSize = 36;
// opt.am as written before the recap had its setting: the eight fields
// before it.
inline constexpr std::size_t previousOptionsSize = 32;
// opt.am as written before the instruction pages and the frame-rate display
// had settings: the six fields before them.
inline constexpr std::size_t earlierOptionsSize = 24;
// Every size opt.am has had, newest first: the game reads each of them, and
// so does kirari-data.
inline constexpr std::array<std::size_t, 4> optionsSizes{optionsSize, strengthlessOptionsSize,
                                                         previousOptionsSize, earlierOptionsSize};

// The series progress kept across runs, with plain values.
struct ProgressRecord {
    std::array<std::int32_t, 4> totalPoints{};
    std::int32_t winStreak = 0;
    std::int32_t gamesPlayed = 0;
    std::array<std::int32_t, 4> finishPlace{-1, -1, -1, -1};
    std::array<bool, achievementCount> achievements{};
    friend bool operator==(const ProgressRecord&, const ProgressRecord&) = default;
};

// Seeds the generator from the clock, draws the file's seed from it, and
// leaves it seeded with that seed after the scrambling.
std::vector<std::uint8_t> encodeSavedFile(std::span<const std::uint8_t> payload,
                                          std::uint32_t clockSeconds, SharedRandom& random,
                                          std::uint32_t buildId);
// The payload of payloadSize bytes, or nothing when the file is too short or
// fails the byte sum, the check bytes or the build id. Bytes after the
// file's end are not looked at.
std::optional<std::vector<std::uint8_t>> decodeSavedFile(std::span<const std::uint8_t> file,
                                                         std::size_t payloadSize,
                                                         SharedRandom& random,
                                                         std::uint32_t buildId);

// A file passes its checks whatever its fields hold, so each field is also
// held to the values the game can use: totals within ScoreBook::limit either
// way, counts not negative and up to it too, places -1 to 3 (they index the
// records table), flags 0 or 1 and pad buttons a bit of the 32-bit pad word.
inline constexpr std::int32_t highestPadBit = 31;

std::vector<std::uint8_t> encodePadButtonConfig(const PadButtonConfig& config);
// Nothing when a field is out of range; badField then names it and its value
// ("field cancelBit holds 40").
std::optional<PadButtonConfig> decodePadButtonConfig(
    std::span<const std::uint8_t, padButtonConfigSize> payload, std::string& badField);
std::vector<std::uint8_t> encodeProgressRecord(const ProgressRecord& record);
// Nothing when a field is out of range, or finishing places no game leaves
// (neither all four -1 nor each of 0 to 3 once); badField then names the
// first such field and its value ("field finishPlace[2] holds 9").
std::optional<ProgressRecord> decodeProgressRecord(
    std::span<const std::uint8_t, progressRecordSize> payload, std::string& badField);

// The display mode the player chose last: one field, fullScreen, 1 for full
// screen and 0 for a window.
std::vector<std::uint8_t> encodeDisplayMode(bool fullScreen);
// Nothing when the field is neither; badField then names it and its value.
std::optional<bool> decodeDisplayMode(std::span<const std::uint8_t, displayModeSize> payload,
                                      std::string& badField);

// The player's settings: speed (1, 2 or 4), automaticMessages, autoPass,
// musicVolume, effectVolume (0 to 10), fourColourSuits, showInstructions,
// showFrameRate, recapAtNormalSpeedOnly and strongOpponents, flags 0 or 1.
std::vector<std::uint8_t> encodeOptions(const GameOptions& options);
// A payload of optionsSize or of an earlier file's size (strengthlessOptionsSize,
// previousOptionsSize, earlierOptionsSize); the fields an
// earlier one lacks keep their defaults. Nothing when a field holds a value
// the settings screen cannot give (badField then names the first such field
// and its value) or the payload has another length (badField empty).
std::optional<GameOptions> decodeOptions(std::span<const std::uint8_t> payload,
                                         std::string& badField);

// What the record carries to the next run.
ProgressRecord progressRecordOf(const TableRecord& state);

}  // namespace kirari
