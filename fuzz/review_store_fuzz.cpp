// Any bytes as a game kept to watch again. An entry that reads must write
// the same bytes again, and every step of it must lay out a table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "game_screen/review_screen.h"
#include "state/review_format.h"

using namespace kirari;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    std::string failure;
    const auto entry = decodeReviewEntry(bytes, failure);
    if (!entry) return 0;
    const std::vector<std::uint8_t> again = encodeReviewEntry(*entry);
    if (again.size() != size || !std::equal(again.begin(), again.end(), bytes.begin()))
        std::abort();
    const GameChronicle& chronicle = entry->chronicle;
    const int steps = reviewStepCount(chronicle);
    for (int step = 0; step < steps; ++step) {
        const ReviewPosition position = reviewPositionAt(chronicle, step);
        std::size_t cards = position.field.size();
        for (const auto& hand : position.hands) cards += hand.size();
        if (cards > deckSize) std::abort();
        if (nextTrickStep(chronicle, step) < step && step + 1 < steps) std::abort();
        if (previousTrickStep(chronicle, step) > step) std::abort();
    }
    return 0;
}
