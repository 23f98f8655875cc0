#include "opponents/strategies.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "table_fixture.h"

namespace kirari {
namespace {

// One decision of a character: its turn (choose 0) or its choice of
// `choose` cards, and what it puts out and says.
struct DecisionCase {
    const char* name;
    std::array<std::vector<Card>, seatCount> hands;
    std::vector<Card> field;
    int fieldOwner;
    RuleState rules;
    int seat;
    int choose;
    std::vector<Card> choice;  // in slot order; empty is a pass
    int speech;                // SpeechSituation, -1 none
};

void PrintTo(const DecisionCase& c, std::ostream* out) {
    *out << c.name;
}

RuleState revolutionAndJackBack() {
    RuleState rules;
    rules.revolution = true;
    rules.jackBack = true;
    return rules;
}

const std::vector<Card> sevenCards = {cardOf(3, 2), cardOf(4, 2),  cardOf(6, 2), cardOf(7, 3),
                                      cardOf(8, 3), cardOf(12, 2), cardOf(13, 3)};
const std::vector<Card> sixCards = {cardOf(3, 2), cardOf(4, 2), cardOf(6, 2),
                                    cardOf(7, 3), cardOf(8, 3), cardOf(12, 2)};
// Hands for seat 2's rivals with no J (the highest is a 9, strength 6).
const std::vector<Card> rival0 = {cardOf(3, 2), cardOf(8, 1)};
const std::vector<Card> rival1 = {cardOf(9, 3)};
const std::vector<Card> rival3 = {cardOf(7, 2)};

const DecisionCase decisionCases[] = {
    // The pairs are barred while a lone card is held; the lone 4 is too weak.
    {"seat 1 passes with a lone card and two pairs",
     {{{cardOf(3, 2)},
       {cardOf(4, 0), cardOf(9, 0), cardOf(9, 1), cardOf(12, 0), cardOf(12, 1)},
       {},
       {}}},
     {cardOf(6, 2), cardOf(6, 3)},
     3,
     {},
     1,
     0,
     {},
     -1},
    // 10s group (with the joker) 4 cards against 4 others (joker group included).
    {"seat 1 leads three 10s with the joker",
     {{{cardOf(3, 2)},
       {cardOf(10, 0), cardOf(10, 1), cardOf(10, 2), joker1, cardOf(4, 0), cardOf(6, 1),
        cardOf(8, 2)},
       {},
       {}}},
     {},
     -1,
     {},
     1,
     0,
     {cardOf(10, 0), cardOf(10, 1), cardOf(10, 2), joker1},
     13},
    {"seat 1 leads the 10s and joker by score with more cards",
     {{{cardOf(3, 2)},
       {cardOf(10, 0), cardOf(10, 1), cardOf(10, 2), joker1, cardOf(4, 0), cardOf(6, 1),
        cardOf(8, 2), cardOf(13, 3)},
       {},
       {}}},
     {},
     -1,
     {},
     1,
     0,
     {cardOf(10, 0), cardOf(10, 1), cardOf(10, 2), joker1},
     13},
    {"seat 1 keeps its pairs while the user holds 7",
     {{sevenCards,
       {cardOf(6, 0), cardOf(6, 1), cardOf(9, 0), cardOf(9, 1), cardOf(13, 0), cardOf(13, 1)},
       {},
       {}}},
     {cardOf(5, 2)},
     3,
     {},
     1,
     0,
     {},
     -1},
    // The 6s score lowest (2 × 3K); one 6 beats the 5.
    {"seat 1 breaks its lowest pair when the user holds 6",
     {{sixCards,
       {cardOf(6, 0), cardOf(6, 1), cardOf(9, 0), cardOf(9, 1), cardOf(13, 0), cardOf(13, 1)},
       {},
       {}}},
     {cardOf(5, 2)},
     3,
     {},
     1,
     0,
     {cardOf(6, 0)},
     10},
    // 5: 2K - 1 = -0.88 against 3: 0, 7: 0.25, K: 0.62.
    {"seat 1 leads its lone 5",
     {{{cardOf(3, 2)}, {cardOf(3, 0), cardOf(5, 1), cardOf(7, 2), cardOf(13, 3)}, {}, {}}},
     {},
     -1,
     {},
     1,
     0,
     {cardOf(5, 1)},
     13},
    // Values: A 0.458, 4 0.004, 6 0.034; mean 0.165. The A is not below 0.45.
    {"seat 2 holds back below the mean threshold",
     {{rival0, rival1, {cardOf(1, 1), cardOf(4, 0), cardOf(6, 3)}, rival3}},
     {cardOf(10, 2)},
     1,
     {},
     2,
     0,
     {},
     -1},
    // Values: A 0.458, 2 0.545; mean 0.50. Rival scores: both beyond the rivals' 9, 1.0 each; the A
    // first.
    {"seat 2 plays by the rival scores above it",
     {{rival0, rival1, {cardOf(1, 1), cardOf(2, 2)}, rival3}},
     {cardOf(10, 2)},
     1,
     {},
     2,
     0,
     {cardOf(1, 1)},
     11},
    {"seat 2 leads its 5",
     {{rival0, rival1, {cardOf(5, 1), cardOf(9, 0), cardOf(13, 2)}, rival3}},
     {},
     -1,
     {},
     2,
     0,
     {cardOf(5, 1)},
     14},
    // The pair of 2s totals 24K, the 9 6K: the user is answered with the strongest.
    {"seat 3 answers the user's 7 with a 2",
     {{{cardOf(3, 2)}, {}, {}, {cardOf(2, 0), cardOf(2, 1), cardOf(9, 0)}}},
     {cardOf(7, 0)},
     0,
     {},
     3,
     0,
     {cardOf(2, 0)},
     12},
    {"seat 3 answers a computer's 7 with its 9",
     {{{cardOf(3, 2)}, {}, {}, {cardOf(2, 0), cardOf(2, 1), cardOf(9, 0)}}},
     {cardOf(7, 0)},
     1,
     {},
     3,
     0,
     {cardOf(9, 0)},
     12},
    // Reversed (Ｊバック off for the choice): 5 = 10K - 1, 2 = 0, A = K, K = 2K, 8 = 7K + 0.2.
    {"seat 1 throws away under revolution ignoring jack back",
     {{{cardOf(3, 2)},
       {cardOf(5, 0), cardOf(2, 1), cardOf(1, 2), cardOf(8, 3), cardOf(13, 0)},
       {},
       {}}},
     {},
     -1,
     revolutionAndJackBack(),
     1,
     3,
     {cardOf(5, 0), cardOf(1, 2), cardOf(2, 1)},
     -1},
    // The pair of 3s is worth 0 without a rival J, the lone A 0.458.
    {"seat 2 gives a 3 when no rival holds a J",
     {{rival0, rival1, {cardOf(3, 1), cardOf(3, 2), cardOf(1, 3)}, rival3}},
     {},
     -1,
     {},
     2,
     1,
     {cardOf(3, 1)},
     -1},
    // With a rival J each 3 is worth 0.6², the pair 0.72.
    {"seat 2 gives the A when a rival holds a J",
     {{rival0, {cardOf(11, 3)}, {cardOf(3, 1), cardOf(3, 2), cardOf(1, 3)}, rival3}},
     {},
     -1,
     {},
     2,
     1,
     {cardOf(1, 3)},
     -1},
    {"seat 3 gives its weakest and keeps its 5",
     {{{cardOf(3, 2)}, {}, {}, {cardOf(5, 0), cardOf(9, 1), cardOf(13, 2), cardOf(4, 3)}}},
     {},
     -1,
     {},
     3,
     2,
     {cardOf(4, 3), cardOf(9, 1)},
     -1},
};

class DecisionTest : public TableFixture, public testing::WithParamInterface<DecisionCase> {
protected:
    int decide(const DecisionCase& c) {
        static_cast<RuleState&>(state) = c.rules;
        for (int seat = 0; seat < seatCount; ++seat) setHand(seat, c.hands[seat]);
        setField(c.field);
        state.fieldOwner = c.fieldOwner;
        state.currentSeat = c.seat;
        state.slotMark.fill(markOpen);
        if (c.choose > 0) {
            state.discardCount = c.choose;
            chooseComputerCards(ctx);
            return -1;
        }
        const auto speech = takeComputerTurn(ctx);
        return speech ? static_cast<int>(*speech) : -1;
    }
};

TEST_P(DecisionTest, DecidesAsItsCharacter) {
    const DecisionCase& c = GetParam();
    EXPECT_EQ(decide(c), c.speech);
    EXPECT_EQ(chosenCards(), c.choice);
    EXPECT_EQ(state.jackBack, c.rules.jackBack);  // a choice restores Ｊバック
}

// A character is a player of the record: asked without the table, it makes
// the same choice and would say the same line, and the table is untouched.
TEST_P(DecisionTest, ChoosesTheSameFromTheRecordAlone) {
    const DecisionCase& c = GetParam();
    decide(c);
    const std::vector<Card> atTheTable = chosenCards();
    state.slotMark.fill(markOpen);
    const TableRecord before = state;
    std::vector<Card> chosen;
    if (c.choose > 0) {
        const ModelChoice choice = characterCards(state, c.choose);
        chosen.assign(choice.cards.begin(), choice.cards.begin() + choice.count);
    } else {
        const CharacterTurn turn = characterTurn(state);
        chosen.assign(turn.choice.cards.begin(), turn.choice.cards.begin() + turn.choice.count);
        EXPECT_EQ(turn.line ? static_cast<int>(*turn.line) : -1, c.speech);
    }
    EXPECT_EQ(chosen, atTheTable);
    EXPECT_EQ(state.hands, before.hands);
    for (int mark : state.slotMark) EXPECT_EQ(mark, markOpen);
}

// The search draws nothing: another seed gives the same choice, and with the
// user out (the characters silent) the generator is not touched at all.
TEST_P(DecisionTest, DrawsNoRandomNumbers) {
    const DecisionCase& c = GetParam();
    state.random.seed(99);
    decide(c);
    const std::vector<Card> first = chosenCards();
    state.random.seed(12345);
    decide(c);
    EXPECT_EQ(chosenCards(), first);

    DecisionCase silent = c;
    silent.hands[0].clear();
    state.gamePhase = 4;
    state.random.seed(7);
    decide(silent);
    SharedRandom untouched;
    untouched.seed(7);
    EXPECT_EQ(state.random.next(), untouched.next());
}

INSTANTIATE_TEST_SUITE_P(Characters, DecisionTest, testing::ValuesIn(decisionCases),
                         caseName<DecisionCase>);

class ScoreTest : public TableFixture {};

// Worked out in single precision: K = 0.8 / 13 = 0.0615384616.
TEST_F(ScoreTest, SeatScoresAreBuiltCardByCardInFloats) {
    setHand(0, {cardOf(4, 0), cardOf(4, 1), cardOf(11, 2)});  // two 4s and a rival J
    setHand(1, {cardOf(3, 0)});
    setHand(3, {cardOf(2, 3)});  // rival top: strength 12
    // Seat 2: 8 8 (pair), 7 (lone), 3 4 5 of hearts (stairs).
    setHand(2,
            {cardOf(8, 0), cardOf(8, 2), cardOf(7, 3), cardOf(3, 1), cardOf(4, 1), cardOf(5, 1)});
    const GroupList groups = groupHand(state, 2, GroupingMode::Plain);
    ASSERT_EQ(groups.count, 3);  // stairs 3 4 5, 7, 8 8
    const Seat2Scores scores = scoreSeat2(state, groups);
    const float k = 0.8f / 13.0f;
    // Stairs: v = sK for s = 0, 1, 2, plus 0.1 on the 5; then + 0.2.
    const float v3 = 0.0f, v4 = k, v5 = 2 * k + 0.1f;
    EXPECT_FLOAT_EQ(scores.rivalScores[0], v3 * v3 + v4 * v4 + v5 * v5 + 0.2f);
    // Values: the 3 with a rival J is 0.6, the 4 0.2, the 5 -1.0; then - 0.2.
    EXPECT_FLOAT_EQ(scores.valueScores[0], 0.36f + 0.04f - 1.0f - 0.2f);
    // 7: v = 4K + 0.1; u = 4K.
    EXPECT_FLOAT_EQ(scores.rivalScores[1], (4 * k + 0.1f) * (4 * k + 0.1f));
    EXPECT_FLOAT_EQ(scores.valueScores[1], 16 * k * k);
    // 8s: two rival 4s, so no 1.0; v = 5K each.
    EXPECT_FLOAT_EQ(scores.rivalScores[2], 50 * k * k);
    EXPECT_FLOAT_EQ(meanScore(scores.valueScores, 3),
                    (0.36f + 0.04f - 1.0f - 0.2f + 16 * k * k + 50 * k * k) / 3.0f);

    setHand(3, {cardOf(8, 3), cardOf(5, 2), cardOf(5, 3), cardOf(13, 0)});
    const GroupList seat3Groups = groupHand(state, 3, GroupingMode::FiveSingles);
    const ScoreTable seat3 = scoreSeat3(state, seat3Groups);
    // Groups: 5, 5, 8, K.
    EXPECT_FLOAT_EQ(seat3[0], -(2 * k + 5.0f));
    EXPECT_FLOAT_EQ(seat3[2], -(5 * k + 2.0f));
    EXPECT_FLOAT_EQ(seat3[3], -(10 * k));
}

// ゆらのえ makes the 縛り with a single of the field's suit on its first play.
TEST_F(ScoreTest, Seat1FavoursTheLockingSingle) {
    setHand(1, {cardOf(9, 0), cardOf(9, 1)});
    setField({cardOf(6, 1)});
    state.playsOnField = 2;
    GroupList groups = groupHand(state, 1, GroupingMode::Plain);
    ASSERT_EQ(groups.count, 1);
    EXPECT_FLOAT_EQ(scoreSeat1(state, groups)[0], 12 * (0.8f / 13.0f));  // a pair: no lock bonus
    setHand(1, {cardOf(9, 0), cardOf(10, 1)});
    groups = groupHand(state, 1, GroupingMode::Plain);
    const ScoreTable scores = scoreSeat1(state, groups);
    EXPECT_FLOAT_EQ(scores[0], 6 * (0.8f / 13.0f));
    EXPECT_FLOAT_EQ(scores[1], 7 * (0.8f / 13.0f) + 0.2f - 0.5f);
}

}  // namespace
}  // namespace kirari
