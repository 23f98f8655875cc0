/*
 * Mersenne Twister (MT19937) generator: next() tempers one state word per call, and twist() renews
 * all 624 once they are used up.
 */
#include "rules/shared_random.h"

namespace kirari {

namespace {
constexpr int stateSize = 624;
constexpr int shift = 397;
constexpr std::uint32_t matrixA = 0x9908b0dfu;
constexpr std::uint32_t upperMask = 0x80000000u;
constexpr std::uint32_t lowerMask = 0x7fffffffu;
}  // namespace

void SharedRandom::seed(std::uint32_t x) {
    lastSeed_ = x;
    draws_ = 0;
    for (auto& word : state_) {
        word = x & 0xffff0000u;
        x = 69069u * x + 1u;
        word |= (x & 0xffff0000u) >> 16;
        x = 69069u * x + 1u;
    }
    // Marks the state as used up, so the first next() twists before it reads.
    index_ = stateSize;
}

void SharedRandom::twist() {
    for (int k = 0; k < stateSize; ++k) {
        // Renewal is in place, so later words mix in ones already renewed; the order of k matters.
        std::uint32_t y = (state_[k] & upperMask) | (state_[(k + 1) % stateSize] & lowerMask);
        state_[k] = state_[(k + shift) % stateSize] ^ (y >> 1) ^ ((y & 1u) ? matrixA : 0u);
    }
    index_ = 0;
}

std::uint32_t SharedRandom::next() {
    if (index_ >= stateSize) twist();
    std::uint32_t y = state_[index_++];
    ++draws_;
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= y >> 18;
    return y;
}

int SharedRandom::random(int n) {
    if (n < 0) return 0;
    // With n = 5, an output of 0x80000000 gives 3. A negative n has returned without a draw.
    std::uint64_t product =
        static_cast<std::uint64_t>(next()) * (static_cast<std::uint64_t>(n) + 1u);
    return static_cast<int>(product >> 32);
}

}  // namespace kirari
