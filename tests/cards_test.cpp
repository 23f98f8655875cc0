/*
 * Pins down how cards are ranked, how a hand is kept in order and how the deck is dealt. Strength
 * comes first because sorting rests on it: a hand runs from weakest to strongest under the rules
 * in force, with empty slots ranked last. The sorting and dealing tests work on the fixture's
 * table, where a hand's slots and its count have to agree after each operation. The deal is driven
 * frame by frame and its draws are compared with a second generator given the same seed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "table_fixture.h"

namespace kirari {
namespace {

// Revolution and jack back each turn the order round, so both together cancel out, while a
// permanent revolution keeps it reversed whatever the other two say. The jokers stay above both
// ends at 13.
TEST(StrengthOrder, FollowsRevolutionJackBackAndPermanentRevolution) {
    struct Case {
        bool permanentRevolution, revolution, jackBack;
        int three, two;  // strength of a 3 and of a 2
    };
    const Case cases[] = {
        {false, false, false, 0, 12}, {false, true, false, 12, 0}, {false, false, true, 12, 0},
        {false, true, true, 0, 12},  // Ｊバック during 革命 gives the normal order back
        {true, false, false, 12, 0},  {true, false, true, 12, 0},  // 永久革命 ignores Ｊバック
        {true, true, true, 12, 0},
    };
    for (const Case& c : cases) {
        RuleState rules;
        rules.permanentRevolution = c.permanentRevolution;
        rules.revolution = c.revolution;
        rules.jackBack = c.jackBack;
        SCOPED_TRACE(testing::Message() << c.permanentRevolution << c.revolution << c.jackBack);
        EXPECT_EQ(strengthOf(rules, cardOf(3, 0)), c.three);
        EXPECT_EQ(strengthOf(rules, cardOf(2, 3)), c.two);
        EXPECT_EQ(strengthOf(rules, joker1), 13);
        EXPECT_EQ(strengthOf(rules, joker2), 13);
    }
}

TEST(StrengthOrder, RanksEveryNumberFromThreeToTwo) {
    RuleState rules;
    // A 10 is the eighth number from the 3, a K the eleventh, an A the twelfth.
    EXPECT_EQ(strengthOf(rules, cardOf(10, 1)), 7);
    EXPECT_EQ(strengthOf(rules, cardOf(13, 1)), 10);
    EXPECT_EQ(strengthOf(rules, cardOf(1, 1)), 11);
    // Above the jokers' 13, so that sorting by strength carries holes to the end of the hand.
    EXPECT_EQ(strengthOf(rules, emptySlot), 999999999);
    // Checks that numberOfStrength() undoes strengthOf(). The number is multiplied by 4 because
    // strengthOf() takes a card, here the one of suit 0.
    for (int strength = 0; strength < 13; ++strength) {
        EXPECT_EQ(strengthOf(rules, numberOfStrength(rules, strength) * 4), strength);
    }
}

class SortHandTest : public TableFixture {};

TEST_F(SortHandTest, MovesHolesToTheEndAndTrimsTheCount) {
    // Played from the middle: slots 2 and 5 left, the count not yet lowered.
    state.hands[0] = {
        joker2,       cardOf(5, 0), emptySlot, joker1, cardOf(3, 2), emptySlot, cardOf(13, 1),
        cardOf(3, 0), -1,           -1,        -1,     -1,           -1};
    // The count still covers the two holes: 8 slots in use, of which 6 hold cards.
    state.handCount[0] = 8;
    sortHand(state, 0);
    // clang-format off
    const Hand normal = {cardOf(3, 0), cardOf(3, 2), cardOf(5, 0), cardOf(13, 1), joker1, joker2, -1, -1, -1, -1, -1, -1, -1};
    // clang-format on
    EXPECT_EQ(state.hands[0], normal);
    EXPECT_EQ(state.handCount[0], 6);

    // More than the first result read backwards: the numbers change places, but the two 3s keep
    // suit 0 before suit 2 and the jokers stay last.
    state.revolution = true;
    sortHand(state, 0);
    // clang-format off
    const Hand reversed = {cardOf(13, 1), cardOf(5, 0), cardOf(3, 0), cardOf(3, 2), joker1, joker2, -1, -1, -1, -1, -1, -1, -1};
    // clang-format on
    EXPECT_EQ(state.hands[0], reversed);
}

TEST_F(SortHandTest, AHandOfHolesCountsNothing) {
    // The count claims three cards that the hand does not hold.
    state.handCount[2] = 3;
    sortHand(state, 2);
    EXPECT_EQ(state.handCount[2], 0);
}

TEST_F(SortHandTest, DealingGivesThirteenToEachSeatAndLeavesTwoOut) {
    state.random.seed(20261215);
    // Given the same seed so that it repeats the deal's first draw for the last check.
    SharedRandom reference;
    reference.seed(20261215);
    refillDeck(state);
    std::array<std::vector<int>, seatCount> arrivals;
    // The last card goes to seat 3 on frame 12 + 19 + 16 × 12 = 223; the frames after that must
    // deal nothing more.
    for (int frame = 0; frame <= 238; ++frame) {
        const auto before = state.handCount;
        dealCardsOfFrame(state, state.random, frame);
        for (int seat = 0; seat < seatCount; ++seat) {
            if (state.handCount[seat] != before[seat]) arrivals[seat].push_back(frame);
        }
    }
    // A multiset keeps duplicates: 54 entries here and 54 in the set made from it show that no
    // card was lost or dealt twice.
    std::multiset<Card> all(state.deck.begin(), state.deck.end());
    for (int seat = 0; seat < seatCount; ++seat) {
        EXPECT_EQ(state.handCount[seat], 13);
        // Seat j receives its cards on frames 4j + 19 + 16k.
        ASSERT_EQ(arrivals[seat].size(), 13u);
        for (int k = 0; k < 13; ++k) EXPECT_EQ(arrivals[seat][k], 4 * seat + 19 + 16 * k);
        all.insert(state.hands[seat].begin(), state.hands[seat].end());
    }
    EXPECT_EQ(state.deck.size(), 2u);
    EXPECT_EQ(all.size(), 54u);
    EXPECT_EQ(std::set<Card>(all.begin(), all.end()).size(), 54u);
    // The first card (seat 0, frame 19) is drawn from the full ordered deck.
    EXPECT_EQ(state.hands[0][0], reference.random(53));
}

TEST_F(SortHandTest, DealingPastTheDeckOrAFullHandGivesNothing) {
    state.deck.clear();
    dealOneCard(state, state.random, 1);
    EXPECT_EQ(state.handCount[1], 0);
    refillDeck(state);
    // Only the count is raised, so the refusal has to go by handCount. The deck staying at 54
    // shows that no card was drawn and then dropped.
    state.handCount[1] = handSlots;
    dealOneCard(state, state.random, 1);
    EXPECT_EQ(state.handCount[1], handSlots);
    EXPECT_EQ(state.deck.size(), 54u);
}

}  // namespace
}  // namespace kirari
