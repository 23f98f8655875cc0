// A small deterministic generator: the same sequence on every platform and
// standard library, so every run of the generator draws the same pictures
// and sounds.
#pragma once

#include <cstdint>

namespace resgen {

class Random {
  public:
    explicit Random(std::uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    std::uint32_t next() {
        // splitmix64
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
    }
    float uniform() { return static_cast<float>(next() >> 8) / 16777216.0f; }  // 0..1
    float range(float low, float high) { return low + (high - low) * uniform(); }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }

  private:
    std::uint64_t state_;
};

}  // namespace resgen
