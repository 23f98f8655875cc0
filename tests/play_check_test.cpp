/*
 * Puts hand-made card positions to the rules that decide whether a play may land, from naming a
 * set of cards to carrying out an accepted play. classifyPlay gives a form and a strength,
 * suitsMatch pairs suits, judgePlay turns a table state and chosen cards into a verdict, and
 * applyPlay changes the state and posts messages from that verdict. The CheckCase rows are asked
 * three ways, as seat 0, as seat 2 and of judgePlay directly, and the answers must agree. The
 * tests share the fixture's state, so rules, hand and field are laid out before a question is
 * asked.
 */
#include "rules/play_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table_fixture.h"

namespace kirari {
namespace {

// Strength counts up from the 3 at 0 to the 2 at 12, with a joker group at 13; reversing the order
// turns a rank's strength s into 12 - s. A group has the strength of its rank and stairs that of
// their lowest card, while Empty and Invalid carry -1.
struct ClassifyCase {
    const char* name;
    std::vector<Card> cards;
    bool reversed;
    PlayKind kind;
    int strength;
};

TEST(ClassifyPlay, SortsAndNamesTheForm) {
    // The 10 and the 8 of spades have strengths 7 and 5, so the joker between them stands for 6
    // and the stairs start at 5. An 8 and a jack are 5 and 8: two ranks are missing, one joker
    // cannot supply both, and the set is Invalid. In the last row a 7, normally 4, becomes 12 - 4
    // = 8.
    const ClassifyCase cases[] = {
        {"nothing is a pass", {}, false, PlayKind::Empty, -1},
        {"a single", {cardOf(3, 0)}, false, PlayKind::Group, 0},
        {"a 5 with both jokers is a triple",
         {joker2, cardOf(5, 1), joker1},
         false,
         PlayKind::Group,
         2},
        {"two jokers", {joker1, joker2}, false, PlayKind::Group, 13},
        {"3 and 4 of spades with a joker",
         {cardOf(3, 0), cardOf(4, 0), joker1},
         false,
         PlayKind::Stairs,
         0},
        {"a joker fills the gap",
         {cardOf(10, 0), joker1, cardOf(8, 0)},
         false,
         PlayKind::Stairs,
         5},
        {"one joker cannot fill two",
         {cardOf(8, 0), cardOf(11, 0), joker1},
         false,
         PlayKind::Invalid,
         -1},
        {"4 5 6 not of one suit",
         {cardOf(4, 0), cardOf(5, 2), cardOf(6, 0)},
         false,
         PlayKind::Invalid,
         -1},
        {"four suits in a row",
         {cardOf(4, 0), cardOf(5, 1), cardOf(6, 2), cardOf(7, 3)},
         false,
         PlayKind::Invalid,
         -1},
        {"two cards are never stairs",
         {cardOf(12, 1), cardOf(13, 1)},
         false,
         PlayKind::Invalid,
         -1},
        {"K A 2 in the normal order",
         {cardOf(2, 3), cardOf(13, 3), cardOf(1, 3)},
         false,
         PlayKind::Stairs,
         10},
        // 2 is strength 12 and 3 strength 0: no wrapping round.
        {"2 3 4 does not wrap",
         {cardOf(2, 3), cardOf(3, 3), cardOf(4, 3)},
         false,
         PlayKind::Invalid,
         -1},
        {"2 A K reversed starts at the 2",
         {cardOf(13, 3), cardOf(2, 3), cardOf(1, 3)},
         true,
         PlayKind::Stairs,
         0},
        {"four 7s under revolution",
         {cardOf(7, 0), cardOf(7, 1), cardOf(7, 2), cardOf(7, 3)},
         true,
         PlayKind::Group,
         8},
    };
    for (const ClassifyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each row, so a revolution set by one case cannot carry over into the
        // next.
        RuleState rules;
        rules.revolution = c.reversed;
        const std::vector<Card> before = c.cards;
        EXPECT_EQ(classifyPlay(rules, c.cards), (PlayClass{c.kind, c.strength}));
        // The caller's cards must keep the order they were given in, even where a row lists them
        // unsorted, such as joker, 5, joker.
        EXPECT_EQ(c.cards, before);
    }
}

TEST(SuitsMatch, PairsGreedilyWithJokersWild) {
    const Card s3 = cardOf(3, 0), h3 = cardOf(3, 1), d4 = cardOf(4, 2), s4 = cardOf(4, 0),
               h4 = cardOf(4, 1);
    // The suits are the same but listed the other way round: position must not matter.
    EXPECT_TRUE(suitsMatch(std::vector<Card>{s4, h4}, std::vector<Card>{h3, s3}));
    EXPECT_FALSE(suitsMatch(std::vector<Card>{s4, d4}, std::vector<Card>{s3, h3}));
    // This works with the played joker on the spade 3 and the diamond on the field's joker.
    // Pairing the two jokers with each other would leave the diamond facing a spade, so the order
    // of pairing decides the answer.
    EXPECT_TRUE(suitsMatch(std::vector<Card>{joker1, d4}, std::vector<Card>{s3, joker2}));
    // Each field card pairs once: two spades cannot both take the one spade.
    EXPECT_FALSE(suitsMatch(std::vector<Card>{s4, cardOf(5, 0)}, std::vector<Card>{s3, h3}));
}

// Everything of a table that a decision reads, and what test mode answers.
struct CheckCase {
    const char* name;
    // An empty field makes the play a lead, and an empty chosen list makes it a pass.
    std::vector<Card> field;
    std::vector<Card> chosen;
    RuleState rules;
    bool allowed;
    int refusal;  // -1 none
};

// GoogleTest finds this overload through the namespace of CheckCase, so it has to stay in that
// namespace for a failure to print the row's name.
void PrintTo(const CheckCase& c, std::ostream* out) {
    *out << c.name;
}

// The rows use mode 1 with 8s on the field and mode 2 with 4s. The mode also picks the refusal: a
// pair of kings gets 104 under the first and 113 under the second.
RuleState cutBy(int mode) {
    RuleState rules;
    rules.cutMode = mode;
    return rules;
}
// In this state a king on a 9 is refused with 105 though it is stronger, while three 3s, one of
// them a joker, still go through.
RuleState skipping() {
    RuleState rules;
    rules.skipCount = 2;
    return rules;
}
RuleState locked() {
    RuleState rules;
    rules.suitLock = true;
    return rules;
}
RuleState revolution() {
    RuleState rules;
    rules.revolution = true;
    return rules;
}
// Kept apart from revolution() because the refusal differs: a card too weak for a joker gets 107
// in the normal order, 112 in a revolution and 111 under jack back.
RuleState jackBack() {
    RuleState rules;
    rules.jackBack = true;
    return rules;
}

// These constants must stay above checkCases and effectCases, which copy them: objects at
// namespace scope in one source file are initialised in the order they are written.
const Card s3 = cardOf(3, 0), h3 = cardOf(3, 1), d3 = cardOf(3, 2);
const std::vector<Card> four4s = {cardOf(4, 0), cardOf(4, 1), cardOf(4, 2), cardOf(4, 3)};
const std::vector<Card> two8s = {cardOf(8, 0), cardOf(8, 1)};
const std::vector<Card> four8s = {cardOf(8, 0), cardOf(8, 1), cardOf(8, 2), cardOf(8, 3)};
const std::vector<Card> stairs567 = {cardOf(5, 0), cardOf(6, 0), cardOf(7, 0)};

// Where several refusals fit, a row fixes which one wins. The first plays an invalid set of three
// on two 8s under the cut, so form, cut and count all speak against it, and 110 is the answer. The
// under-play rows work by one step and by suit: the 6 of spades on the 7 of spades is 3 against 4
// and passes, the 5 of spades is 2 against 4 and gets 107, and so does the 6 of hearts.
const CheckCase checkCases[] = {
    {"invalid set first of all",
     two8s,
     {cardOf(4, 0), cardOf(5, 2), cardOf(6, 0)},
     cutBy(1),
     false,
     110},
    {"pass on an empty field", {}, {}, {}, false, 100},
    {"pass on a field", two8s, {}, cutBy(1), true, -1},
    {"stairs lead", {}, stairs567, {}, true, -1},
    {"single lead", {}, {cardOf(9, 0)}, {}, true, -1},
    {"sandstorm on four 8s under cut", four8s, {s3, h3, d3}, cutBy(1), true, -1},
    {"sandstorm with a joker on stairs while skipping",
     stairs567,
     {h3, d3, joker1},
     skipping(),
     true,
     -1},
    {"group on stairs", stairs567, {cardOf(9, 1)}, {}, false, 102},
    {"stairs on a group",
     {cardOf(9, 1), cardOf(9, 2), cardOf(9, 3)},
     {cardOf(4, 1), cardOf(5, 1), cardOf(6, 1)},
     {},
     false,
     101},
    {"four 4s answer two 8s under cut", two8s, four4s, cutBy(1), true, -1},
    {"4s with jokers answer two 8s",
     two8s,
     {cardOf(4, 0), cardOf(4, 1), joker1, joker2},
     cutBy(1),
     true,
     -1},
    {"four 4s on three 8s",
     {cardOf(8, 0), cardOf(8, 1), cardOf(8, 2)},
     four4s,
     cutBy(1),
     false,
     104},
    {"kings under 8 cut", two8s, {cardOf(13, 0), cardOf(13, 1)}, cutBy(1), false, 104},
    {"kings under 4 cut",
     {cardOf(4, 0), cardOf(4, 1)},
     {cardOf(13, 0), cardOf(13, 1)},
     cutBy(2),
     false,
     113},
    {"a play while skipping", {cardOf(9, 1)}, {cardOf(13, 1)}, skipping(), false, 105},
    {"wrong count", {cardOf(5, 0)}, {cardOf(13, 0), cardOf(13, 1)}, {}, false, 106},
    {"spade 3 returns a joker", {joker1}, {s3}, {}, true, -1},
    {"a 2 on a joker", {joker2}, {cardOf(2, 0)}, {}, false, 107},
    {"a 2 on a joker in revolution", {joker2}, {cardOf(2, 0)}, revolution(), false, 112},
    {"a 3 on a joker under jack back", {joker2}, {h3}, jackBack(), false, 111},
    {"under-play one step below", {cardOf(7, 0)}, {cardOf(6, 0)}, {}, true, -1},
    {"under-play of a pair with a joker",
     {cardOf(7, 0), cardOf(7, 1)},
     {cardOf(6, 1), joker1},
     {},
     true,
     -1},
    {"under-play under the lock", {cardOf(7, 0)}, {cardOf(6, 0)}, locked(), true, -1},
    {"under-play needs the suits", {cardOf(7, 0)}, {cardOf(6, 1)}, {}, false, 107},
    {"two steps below", {cardOf(7, 0)}, {cardOf(5, 0)}, {}, false, 107},
    {"equal strength", {cardOf(5, 1)}, {cardOf(5, 0)}, {}, false, 107},
    {"stronger in revolution", {cardOf(5, 1)}, {cardOf(4, 0)}, revolution(), true, -1},
    {"lock broken", {cardOf(9, 0)}, {cardOf(13, 1)}, locked(), false, 108},
    {"lock kept", {cardOf(9, 0)}, {cardOf(13, 0)}, locked(), true, -1},
    {"queens ignore the lock", {cardOf(9, 0)}, {cardOf(12, 1)}, locked(), true, -1},
    {"a joker keeps the lock", {cardOf(9, 0)}, {joker1}, locked(), true, -1},
    {"stairs are not locked",
     stairs567,
     {cardOf(8, 1), cardOf(9, 1), cardOf(10, 1)},
     locked(),
     true,
     -1},
    {"weaker stairs", stairs567, {cardOf(4, 1), cardOf(5, 1), cardOf(6, 1)}, {}, false, 107},
};

class CheckPlayTest : public TableFixture, public testing::WithParamInterface<CheckCase> {
protected:
    // Seats 1 to 3 hold the same cards, so the same case can be asked of them.
    void layOut(int seat) {
        const CheckCase& c = GetParam();
        // Assigning through the base reference replaces just the rule fields and leaves the rest
        // of the table state as the fixture made it.
        static_cast<RuleState&>(state) = c.rules;
        state.currentSeat = seat;
        std::vector<Card> hand = c.chosen;
        // Neither card occurs in a row's chosen set, so the hand has no duplicates and two cards
        // are left over whatever is played. A pass is also asked with cards in hand.
        for (Card filler : {cardOf(1, 2), cardOf(11, 3)}) hand.push_back(filler);
        setHand(seat, hand);
        setField(c.field);
        choose(c.chosen);
    }
};

TEST_P(CheckPlayTest, HumanIsToldWhy) {
    layOut(0);
    const CheckCase& c = GetParam();
    EXPECT_EQ(chosenTaken(), c.allowed);
    // A refusal of -1 becomes an empty list. Comparing the whole queue also catches an extra
    // message posted beside the right one.
    const std::vector<int> expected =
        c.refusal < 0 ? std::vector<int>{} : std::vector<int>{c.refusal};
    EXPECT_EQ(messages(), expected);
    EXPECT_EQ(state.cutMode, c.rules.cutMode);  // test mode changes nothing else
    EXPECT_EQ(state.suitLock, c.rules.suitLock);
}

TEST_P(CheckPlayTest, ComputerIsRefusedSilently) {
    // Seat 2 gets the same layout as seat 0 did, so a different answer here would mean that the
    // rules depend on who plays.
    layOut(2);
    EXPECT_EQ(chosenTaken(), GetParam().allowed);
    EXPECT_TRUE(state.messageQueue.empty());
}

// The pure judge gives the round flow's answer and changes nothing: no
// message, not even the refusal the human is told.
TEST_P(CheckPlayTest, TheJudgeAnswersAloneAndChangesNothing) {
    layOut(0);
    const CheckCase& c = GetParam();
    // The judge is handed the cards themselves, while chosenTaken() takes none and relies on the
    // selection layOut made with choose().
    const PlayVerdict verdict = judgePlay(state, c.chosen);
    // Tested against Refused and not for Accepted, because the allowed rows include a pass as well
    // as plays.
    EXPECT_EQ(verdict.outcome != PlayVerdict::Refused, c.allowed);
    if (c.refusal >= 0) {
        EXPECT_EQ(static_cast<int>(verdict.refusal), c.refusal);
    }
    EXPECT_TRUE(state.messageQueue.empty());
    EXPECT_EQ(state.cutMode, c.rules.cutMode);
    EXPECT_EQ(state.suitLock, c.rules.suitLock);
}

INSTANTIATE_TEST_SUITE_P(DecisionOrder, CheckPlayTest, testing::ValuesIn(checkCases),
                         caseName<CheckCase>);

// What an accepted play does on its way through the check, in order, and
// the messages its carrying out posts (the form's and the cards' rules
// come after).
struct EffectCase {
    const char* name;
    std::vector<Card> field;
    std::vector<Card> chosen;
    RuleState rules;
    // What judgePlay should list for the play; the messages and the two values below are what must
    // be found after applyPlay has worked through the verdict.
    std::vector<PlayEffect> effects;
    std::vector<int> messages;
    bool lockAfter;
    int cutModeAfter;
};

void PrintTo(const EffectCase& c, std::ostream* out) {
    *out << c.name;
}

RuleState secondPlay() {
    RuleState rules;
    rules.playsOnField = 2;
    return rules;
}

using Effect = PlayEffect;
// The two rows after the queen differ just in the suit of the 7. On the 6 of spades, the 7 of
// spades locks by suit and lists SuitLock alone; the 7 of hearts does not match, so it is the
// seven that sets the lock, with SevenLock.
const EffectCase effectCases[] = {
    {"a queen lifts the lock",
     {cardOf(9, 0)},
     {cardOf(12, 1)},
     locked(),
     {{Effect::LiftLock, MessageCode::QueenUnlock}},
     {6},
     false,
     0},
    {"the second play of a suit locks it, and its 7 binds nothing more",
     {cardOf(6, 0)},
     {cardOf(7, 0)},
     secondPlay(),
     {{Effect::SetLock, MessageCode::SuitLock}},
     {4},
     true,
     0},
    {"a 7 of another suit binds by itself",
     {cardOf(6, 0)},
     {cardOf(7, 1)},
     secondPlay(),
     {{Effect::SetLock, MessageCode::SevenLock}},
     {5},
     true,
     0},
    {"four 4s cut two 8s, then turn the order over",
     two8s,
     four4s,
     cutBy(1),
     {{Effect::FourCutMode, MessageCode::GameStarts},
      {Effect::PostWithReaction, MessageCode::FourCut}},
     {1, 14},
     false,
     2},
    {"three 3s on a king",
     {cardOf(13, 2)},
     {s3, h3, d3},
     {},
     {{Effect::PostWithReaction, MessageCode::Sandstorm}},
     {12},
     false,
     0},
    {"one step below, suit for suit",
     {cardOf(7, 0)},
     {cardOf(6, 0)},
     {},
     {{Effect::Post, MessageCode::UnderPlay}},
     {7},
     false,
     0},
};

class ApplyPlayTest : public TableFixture, public testing::WithParamInterface<EffectCase> {};

TEST_P(ApplyPlayTest, CarriesOutTheVerdictInOrder) {
    const EffectCase& c = GetParam();
    static_cast<RuleState&>(state) = c.rules;
    setHand(2, c.chosen);
    state.currentSeat = 2;
    setField(c.field);
    // Judged before anything is applied: the verdict has to describe the table as it stood when
    // the cards were put down.
    const PlayVerdict verdict = judgePlay(state, c.chosen);
    // An assertion, not an expectation: with any other outcome the effects compared below would
    // mean nothing, so the test stops here.
    ASSERT_EQ(verdict.outcome, PlayVerdict::Accepted);
    // Just the first effectCount entries belong to the verdict, so the comparison must not run
    // over the whole of effects.
    EXPECT_EQ(std::vector<PlayEffect>(verdict.effects.begin(),
                                      verdict.effects.begin() + verdict.effectCount),
              c.effects);
    {
        // The inner block ends the life of events before the queue and the state are checked.
        TableEvents events(game.roundContext());
        applyPlay(state, events, verdict);
    }
    EXPECT_EQ(messages(), c.messages);
    EXPECT_EQ(state.suitLock, c.lockAfter);
    EXPECT_EQ(state.cutMode, c.cutModeAfter);
}

INSTANTIATE_TEST_SUITE_P(Effects, ApplyPlayTest, testing::ValuesIn(effectCases),
                         caseName<EffectCase>);

class ApplyRefusal : public TableFixture {};

TEST_F(ApplyRefusal, PostsTheRefusalAgain) {
    setHand(0, {cardOf(5, 0), cardOf(9, 0)});
    setField({cardOf(5, 1)});
    choose({cardOf(5, 0)});
    // The 5 of spades equals the 5 on the field, so it is refused with 107. Asking posts the
    // message once and trying to play posts it again; the queue keeps both.
    EXPECT_FALSE(chosenTaken());
    EXPECT_FALSE(playChosen());
    EXPECT_EQ(messages(), (std::vector<int>{107, 107}));
}

}  // namespace
}  // namespace kirari
