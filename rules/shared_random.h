// The one random generator of the program. Saved files depend on its exact
// sequence, so it is written out here rather than taken from <random>: the
// standard engine seeds its state differently.
#pragma once

#include <array>
#include <cstdint>

namespace kirari {

class SharedRandom {
public:
    SharedRandom() { seed(4357); }
    // Fills the state from x: each word takes the upper 16 bits of x, a step
    // x = 69069x + 1, the upper 16 bits again as its lower half, another step.
    void seed(std::uint32_t x);
    // The next tempered 32-bit output.
    std::uint32_t next();
    // 0 .. n inclusive: the upper half of next() * (n + 1).
    int random(int n);
    // The value last given to seed() and the outputs drawn since: seeding a
    // generator with the one and drawing the other brings it to this one.
    std::uint32_t lastSeed() const { return lastSeed_; }
    std::uint32_t drawsSinceSeed() const { return draws_; }

private:
    void twist();
    std::array<std::uint32_t, 624> state_{};
    int index_ = 624;
    std::uint32_t lastSeed_ = 0;
    std::uint32_t draws_ = 0;
};

}  // namespace kirari
