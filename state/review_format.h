// A finished game kept to be watched again: its chronicle (the deal, the
// exchange, every move and where the cards lay after it) and the few
// figures the list of past games shows. Pure functions over bytes, shared
// by the store, the watching screen and the fuzzer.
//
// An entry is read whole or not at all: a magic, a version, the payload's
// length and a checksum over it come first, and every count and value is
// checked before it is used, so a damaged entry is refused, never half read.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "state/chronicle_state.h"
#include "state/game_history.h"

namespace kirari {

inline constexpr std::uint16_t reviewFormatVersion = 1;
// Far more moves than a game of 54 cards can hold (each play takes a card
// out of a hand; passes are at most three a play, 10捨て one a play).
inline constexpr std::size_t reviewMoveLimit = 1024;

struct ReviewEntry {
    int game = 0;              // the count of games as the progress record has it
    std::int64_t endedAt = 0;  // calendar seconds
    std::array<int, seatCount> places{-1, -1, -1, -1};  // 0 大富豪 .. 3 大貧民
    std::array<int, seatCount> gamePoints{};
    std::array<int, seatCount> totalPoints{};
    GameChronicle chronicle;
};

// The entry of a finished game: its record's figures and its chronicle.
ReviewEntry reviewEntryOf(const GameChronicle& chronicle, const GameRecord& record);

std::vector<std::uint8_t> encodeReviewEntry(const ReviewEntry& entry);
// The checksum the header holds over the payload (for the fuzzer, which
// makes payloads of its own).
std::uint32_t reviewChecksum(std::span<const std::uint8_t> payload);
// The entry, or nothing with `failure` saying why.
std::optional<ReviewEntry> decodeReviewEntry(std::span<const std::uint8_t> bytes,
                                             std::string& failure);

}  // namespace kirari
