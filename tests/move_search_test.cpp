#include "opponents/move_search.h"

#include <gtest/gtest.h>

#include <vector>

#include "table_fixture.h"

namespace kirari {
namespace {

struct ExpectedGroup {
    PlayKind kind;
    std::vector<Card> cards;
    friend bool operator==(const ExpectedGroup&, const ExpectedGroup&) = default;
};

std::ostream& operator<<(std::ostream& out, const ExpectedGroup& group) {
    out << playKindName(group.kind);
    for (Card card : group.cards) out << ' ' << card;
    return out;
}

struct GroupingCase {
    const char* name;
    std::vector<Card> hand;  // sorted before grouping
    GroupingMode mode;
    bool reversed;
    std::vector<ExpectedGroup> groups;
};

void PrintTo(const GroupingCase& c, std::ostream* out) {
    *out << c.name;
}

constexpr PlayKind S = PlayKind::Stairs;
constexpr PlayKind G = PlayKind::Group;

const GroupingCase groupingCases[] = {
    {"stairs found from the lower card",
     {cardOf(3, 0), cardOf(3, 1), cardOf(4, 0), cardOf(5, 0), cardOf(9, 2)},
     GroupingMode::Plain,
     false,
     {{S, {cardOf(3, 0), cardOf(4, 0), cardOf(5, 0)}}, {G, {cardOf(3, 1)}}, {G, {cardOf(9, 2)}}}},
    {"a pair steals the run's 3",
     {cardOf(3, 0), cardOf(3, 1), cardOf(4, 1), cardOf(5, 1)},
     GroupingMode::Plain,
     false,
     {{G, {cardOf(3, 0), cardOf(3, 1)}}, {G, {cardOf(4, 1)}}, {G, {cardOf(5, 1)}}}},
    {"strong singles stand alone",
     {cardOf(2, 0), cardOf(2, 1), cardOf(1, 2), cardOf(13, 3), cardOf(13, 2)},
     GroupingMode::StrongSingles,
     false,
     {{G, {cardOf(13, 2), cardOf(13, 3)}},
      {G, {cardOf(1, 2)}},
      {G, {cardOf(2, 0)}},
      {G, {cardOf(2, 1)}}}},
    // Reversed, the 4s and 3s are the strong ones and the 2s group.
    {"strong singles under revolution",
     {cardOf(2, 0), cardOf(2, 1), cardOf(4, 2), cardOf(3, 3)},
     GroupingMode::StrongSingles,
     true,
     {{G, {cardOf(2, 0), cardOf(2, 1)}}, {G, {cardOf(4, 2)}}, {G, {cardOf(3, 3)}}}},
    {"fives stand alone",
     {cardOf(5, 0), cardOf(5, 1), cardOf(9, 2)},
     GroupingMode::FiveSingles,
     false,
     {{G, {cardOf(5, 0)}}, {G, {cardOf(5, 1)}}, {G, {cardOf(9, 2)}}}},
    {"a five inside a run from a lower card",
     {cardOf(4, 0), cardOf(5, 0), cardOf(5, 1), cardOf(6, 0)},
     GroupingMode::FiveSingles,
     false,
     {{S, {cardOf(4, 0), cardOf(5, 0), cardOf(6, 0)}}, {G, {cardOf(5, 1)}}}},
    {"reversed order yields no stairs",
     {cardOf(3, 0), cardOf(4, 0), cardOf(5, 0)},
     GroupingMode::Plain,
     true,
     {{G, {cardOf(5, 0)}}, {G, {cardOf(4, 0)}}, {G, {cardOf(3, 0)}}}},
    {"a run of eight",
     {cardOf(3, 0), cardOf(4, 0), cardOf(5, 0), cardOf(6, 0), cardOf(7, 0), cardOf(8, 0),
      cardOf(9, 0), cardOf(10, 0), cardOf(3, 1)},
     GroupingMode::Plain,
     false,
     {{S,
       {cardOf(3, 0), cardOf(4, 0), cardOf(5, 0), cardOf(6, 0), cardOf(7, 0), cardOf(8, 0),
        cardOf(9, 0), cardOf(10, 0)}},
      {G, {cardOf(3, 1)}}}},
    // The K of the first suit is followed by the first joker.
    {"a run into the joker",
     {cardOf(11, 0), cardOf(12, 0), cardOf(13, 0), joker1, joker2},
     GroupingMode::Plain,
     false,
     {{S, {cardOf(11, 0), cardOf(12, 0), cardOf(13, 0), joker1}}, {G, {joker2}}}},
    {"no wrap from K to A",
     {cardOf(12, 2), cardOf(13, 2), cardOf(1, 2)},
     GroupingMode::Plain,
     false,
     {{G, {cardOf(12, 2)}}, {G, {cardOf(13, 2)}}, {G, {cardOf(1, 2)}}}},
};

class GroupingTest : public TableFixture, public testing::WithParamInterface<GroupingCase> {};

TEST_P(GroupingTest, BuildsGroupsInOrder) {
    const GroupingCase& c = GetParam();
    state.revolution = c.reversed;
    setHand(1, c.hand);
    const Hand& hand = state.hands[1];
    const GroupList list =
        buildCandidateGroups(state, std::span<const Card>(hand.data(), c.hand.size()), c.mode);
    std::vector<ExpectedGroup> built;
    for (int g = 0; g < list.count; ++g) {
        ExpectedGroup group{list.groups[g].kind, {}};
        for (int i = 0; i < list.groups[g].count; ++i)
            group.cards.push_back(hand[list.groups[g].slots[i]]);
        built.push_back(group);
    }
    EXPECT_EQ(built, c.groups);
}

INSTANTIATE_TEST_SUITE_P(CandidateGroups, GroupingTest, testing::ValuesIn(groupingCases),
                         caseName<GroupingCase>);

TEST(ChooseNextGroup, TakesTheLowestScoreAndTheFirstOnTies) {
    GroupList list;
    list.count = 4;
    EXPECT_EQ(chooseNextGroup(list, ScoreTable{0.5f, 0.2f, 0.2f, 0.3f}), 1);
    EXPECT_EQ(chooseNextGroup(
                  list, ScoreTable{excludedScore, excludedScore, excludedScore, excludedScore}),
              0);
    EXPECT_EQ(chooseNextGroup(GroupList{}, ScoreTable{}), -1);
}

// Seat 1 to move; its groups are built Plain from the hand given.
class TryTest : public TableFixture {
protected:
    GroupList deal(const std::vector<Card>& hand, const std::vector<Card>& field) {
        state.currentSeat = 1;
        setHand(1, hand);
        setField(field);
        state.slotMark.fill(markOpen);
        return buildCandidateGroups(
            state, std::span<const Card>(state.hands[1].data(), hand.size()), GroupingMode::Plain);
    }
    bool allOpen() const {
        for (int mark : state.slotMark) {
            if (mark != markOpen) return false;
        }
        return true;
    }
};

TEST_F(TryTest, AFailedSearchLeavesEveryMarkOpen) {
    // Groups: 4, 9 9, K. A pair of 10s of the other suits (no 下出し) beats them all.
    const GroupList groups = deal({cardOf(4, 0), cardOf(9, 0), cardOf(9, 1), cardOf(13, 2)},
                                  {cardOf(10, 2), cardOf(10, 3)});
    ScoreTable scores{0.0f, 0.1f, 0.2f};
    EXPECT_FALSE(tryGroupsByScore(state, groups, scores));
    EXPECT_TRUE(allOpen());
    scores = {0.0f, 0.1f, 0.2f};
    EXPECT_FALSE(tryGroupPrefixes(state, groups, scores));
    EXPECT_TRUE(allOpen());

    // A pair of 7s: the 4 is refused and used up, the 9s are taken.
    setField({cardOf(7, 2), cardOf(7, 3)});
    scores = {0.0f, 0.1f, 0.2f};
    EXPECT_TRUE(tryGroupsByScore(state, groups, scores));
    EXPECT_EQ(chosenCards(), (std::vector<Card>{cardOf(9, 0), cardOf(9, 1)}));
    EXPECT_EQ(scores[0], excludedScore);
    EXPECT_TRUE(state.messageQueue.empty());  // the search never speaks for the human
}

TEST_F(TryTest, TriesStopAtExcludedGroupsAndAtTheThreshold) {
    // Groups 4, 9, K on a single 6: the 4 is refused, the 9 and the K would do.
    const GroupList groups = deal({cardOf(4, 0), cardOf(9, 0), cardOf(13, 2)}, {cardOf(6, 0)});
    ScoreTable scores{0.0f, excludedScore, excludedScore};
    EXPECT_FALSE(tryGroupsByScore(state, groups, scores));
    EXPECT_TRUE(allOpen());

    scores = {0.0f, 0.45f, 0.46f};  // "below" is strict
    EXPECT_FALSE(tryGroupsBelow(state, groups, scores, 0.45f));
    EXPECT_TRUE(allOpen());
    scores = {0.0f, 0.449f, 0.1f};
    EXPECT_TRUE(tryGroupsBelow(state, groups, scores, 0.45f));
    EXPECT_EQ(chosenCards(), std::vector<Card>{cardOf(13, 2)});
}

TEST_F(TryTest, PrefixesOfferOneCardThenMore) {
    // Groups: 9 9 9 and the stairs 4 5 6 of hearts; a pair of 8s on the field.
    const GroupList groups =
        deal({cardOf(9, 0), cardOf(9, 2), cardOf(9, 3), cardOf(4, 1), cardOf(5, 1), cardOf(6, 1)},
             {cardOf(8, 0), cardOf(8, 1)});
    ScoreTable scores{0.0f, 1.0f};  // the stairs come first
    EXPECT_TRUE(tryGroupPrefixes(state, groups, scores));
    EXPECT_EQ(chosenCards(), (std::vector<Card>{cardOf(9, 0), cardOf(9, 2)}));

    // On a single 5 the stairs offer their lowest card, the 4, which is too weak,
    // then 4 5 (wrong count) and 4 5 6; then the 9s give one card.
    setField({cardOf(5, 2)});
    state.slotMark.fill(markOpen);
    scores = {0.0f, 1.0f};
    EXPECT_TRUE(tryGroupPrefixes(state, groups, scores));
    EXPECT_EQ(chosenCards(), std::vector<Card>{cardOf(9, 0)});
}

TEST_F(TryTest, WholeHand) {
    deal({cardOf(6, 0), cardOf(6, 3)}, {});
    EXPECT_TRUE(tryWholeHand(state));
    EXPECT_EQ(chosenCards(), (std::vector<Card>{cardOf(6, 0), cardOf(6, 3)}));
    deal({cardOf(6, 0), cardOf(7, 3)}, {});
    EXPECT_FALSE(tryWholeHand(state));
    EXPECT_TRUE(allOpen());
    // No cards at all would be a pass, which a field allows; but passing is
    // not going out, so an empty hand is never put out whole.
    deal({}, {cardOf(9, 1)});
    EXPECT_FALSE(tryWholeHand(state));
    EXPECT_TRUE(allOpen());
}

TEST_F(TryTest, TenLeadNeedsAsManyTensAsOtherCards) {
    const std::vector<Card> tens = {cardOf(10, 0), cardOf(10, 1), cardOf(10, 2)};
    std::vector<Card> hand = tens;
    for (Card other : {cardOf(3, 0), cardOf(5, 1), cardOf(13, 2)}) hand.push_back(other);
    GroupList groups = deal(hand, {});
    EXPECT_TRUE(tryTenLead(state, groups));
    EXPECT_EQ(chosenCards(), tens);

    hand.push_back(cardOf(12, 3));
    groups = deal(hand, {});
    EXPECT_FALSE(tryTenLead(state, groups));
    EXPECT_TRUE(allOpen());
}

TEST_F(TryTest, PickTakesWholeGroupsByScoreAndStopsAtN) {
    // Groups: 3 3, 7, Q Q (Plain).
    const GroupList groups =
        deal({cardOf(3, 0), cardOf(3, 1), cardOf(7, 2), cardOf(12, 0), cardOf(12, 3)}, {});
    ScoreTable scores{0.1f, 0.5f, 0.2f};
    pickCardsByScore(state, groups, scores, 1);
    EXPECT_EQ(chosenCards(), std::vector<Card>{cardOf(3, 0)});  // the first card of the pair only

    // Excluded groups still come, after the others; none is taken twice.
    state.slotMark.fill(markOpen);
    scores = {excludedScore, 0.5f, excludedScore};
    pickCardsByScore(state, groups, scores, 4);
    EXPECT_EQ(chosenCards(),
              (std::vector<Card>{cardOf(3, 0), cardOf(3, 1), cardOf(7, 2), cardOf(12, 0)}));

    state.slotMark.fill(markOpen);
    scores = {0.0f, 0.0f, 0.0f};
    pickCardsByScore(state, groups, scores, 9);
    EXPECT_EQ(chosenCards().size(), 5u);  // no more than the hand holds
}

}  // namespace
}  // namespace kirari
