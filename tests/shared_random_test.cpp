#include "rules/shared_random.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace kirari {
namespace {

// Published output of the 1998 reference generator seeded with 4357.
TEST(SharedRandom, MatchesTheReferenceSequence) {
    SharedRandom random;
    random.seed(4357);
    const std::uint32_t expected[] = {2867219139u, 1585203162u, 3113124129u, 2953900839u,
                                      2463794868u};
    for (std::uint32_t value : expected) EXPECT_EQ(random.next(), value);
}

TEST(SharedRandom, ReseedingRestartsTheSequence) {
    SharedRandom random;
    random.seed(123456789);
    std::uint32_t first[700];
    for (auto& value : first) value = random.next();  // crosses one twist
    random.seed(123456789);
    for (std::uint32_t value : first) EXPECT_EQ(random.next(), value);
}

// random(n) takes the upper half of output * (n + 1).
TEST(SharedRandom, RandomScalesTheNextOutput) {
    SharedRandom reference;
    reference.seed(4357);
    SharedRandom random;
    random.seed(4357);
    struct Case {
        int n;
        int expected;  // worked out from the reference outputs above
    };
    const Case cases[] = {
        {255, 170},  // 2867219139 * 256 >> 32
        {0, 0},
        {53, 39},                // 3113124129 * 54 >> 32 = 39.15
        {999999999, 687758633},  // 2953900839 * 1e9 >> 32
        {1, 1},                  // 2463794868 * 2 >> 32
    };
    for (const Case& c : cases) EXPECT_EQ(random.random(c.n), c.expected) << "n = " << c.n;
}

// A game's chronicle keeps the seed and the count of draws: a generator
// seeded alike and drawn as often must go on with the same numbers, whether
// the draws were next() or random(), and a later seed starts the count anew.
TEST(SharedRandom, LastSeedAndDrawsBringAnotherGeneratorAlong) {
    SharedRandom random;
    random.seed(99);
    for (int i = 0; i < 5; ++i) random.next();
    random.seed(2024);
    for (int i = 0; i < 400; ++i) random.random(53);
    for (int i = 0; i < 300; ++i) random.next();  // past a twist
    EXPECT_EQ(random.lastSeed(), 2024u);
    EXPECT_EQ(random.drawsSinceSeed(), 700u);

    SharedRandom again;
    again.seed(random.lastSeed());
    for (std::uint32_t i = 0; i < random.drawsSinceSeed(); ++i) again.next();
    for (int i = 0; i < 10; ++i) EXPECT_EQ(again.next(), random.next());
}

}  // namespace
}  // namespace kirari
