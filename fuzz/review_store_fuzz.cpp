// Any bytes as a game kept to watch again. Input starting with the entry's
// magic is read as it stands; any other is taken, after its first byte, as
// a payload and given a header whose checksum matches, so that the fuzzer
// reaches the payload's reader past the checksum. An entry that reads must
// write the same bytes again, and every step of it must lay out a table.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "game_screen/review_screen.h"
#include "platform/little_endian.h"
#include "state/review_format.h"

using namespace kirari;

namespace {

std::vector<std::uint8_t> sealed(std::span<const std::uint8_t> payload) {
    std::vector<std::uint8_t> bytes{'K', 'R', 'R', 'V'};
    appendU16(bytes, reviewFormatVersion);
    appendU32(bytes, static_cast<std::uint32_t>(payload.size()));
    appendU32(bytes, reviewChecksum(payload));
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::span<const std::uint8_t> input(data, size);
    const std::vector<std::uint8_t> bytes =
        data[0] == 'K' ? std::vector<std::uint8_t>(input.begin(), input.end())
                       : sealed(input.subspan(1));
    std::string failure;
    const auto entry = decodeReviewEntry(bytes, failure);
    if (!entry) return 0;
    if (encodeReviewEntry(*entry) != bytes) std::abort();
    const GameChronicle& chronicle = entry->chronicle;
    const int steps = reviewStepCount(chronicle);
    for (int step = 0; step < steps; ++step) {
        const ReviewPosition position = reviewPositionAt(chronicle, step);
        std::size_t cards = position.field.size();
        for (const auto& hand : position.hands) cards += hand.size();
        if (cards > deckSize) std::abort();
        const int next = nextTrickStep(chronicle, step);
        const int previous = previousTrickStep(chronicle, step);
        if (next < step || next >= steps || previous > step || previous < 0) std::abort();
    }
    return 0;
}
