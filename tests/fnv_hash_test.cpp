#include "platform/fnv_hash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

namespace kirari {
namespace {

// The published FNV-1a test vectors: review checksums, history line hashes
// and lock names already on players' disks are these values.
TEST(FnvHash, MatchesThePublishedValues) {
    struct Case {
        std::string_view text;
        std::uint32_t hash32;
        std::uint64_t hash64;
    };
    const Case cases[] = {
        {"", 0x811c9dc5u, 0xcbf29ce484222325u},
        {"a", 0xe40c292cu, 0xaf63dc4c8601ec8cu},
        {"foobar", 0xbf9cf968u, 0x85944171f73967e8u},
    };
    for (const Case& c : cases) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.text.data());
        EXPECT_EQ(fnv1a32({bytes, c.text.size()}), c.hash32) << c.text;
        EXPECT_EQ(fnv1a64(c.text), c.hash64) << c.text;
    }
}

// The table's decision seeds mix whole numbers, one step each: a number
// above 255 is not cut to its low byte.
TEST(FnvHash, MixesAWholeWordInOneStep) {
    Fnv1a<std::uint32_t> seed;
    seed.addWord(7);
    seed.addWord(300);
    // ((2166136261 ^ 7) * 16777619 mod 2^32 ^ 300) * 16777619 mod 2^32
    EXPECT_EQ(seed.value(), 2205192062u);
}

}  // namespace
}  // namespace kirari
