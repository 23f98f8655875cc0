/*
 * Checks the local rules in two ways. The first half is a table of plays: each case sets the rule
 * state, hand and field, plays the chosen cards through the fixture, and compares the posted
 * message numbers and the resulting rule state with the expected ones. The second half posts or
 * fires single messages and looks at what follows from them: the sound, the points, the seat
 * labels, the achievements and the record of who fired a rule. Both read the message numbers back
 * through messages(), so the order of posting is part of what is tested.
 */
#include "rules/local_rules.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "table_fixture.h"

namespace kirari {
namespace {

// A play by the human in apply mode: which rules fire, in which order, and
// what they leave behind.
struct FiringCase {
    // The cases below fill these members by position, so a new member belongs at the end or in
    // every case.
    const char* name;
    std::vector<Card> hand;  // the chosen cards and any others the human holds
    std::vector<Card> chosen;
    // Empty when the play is a lead.
    std::vector<Card> field;
    // The state before the play; empty braces mean the defaults.
    RuleState rules;
    // Message numbers in the order they are posted, not sorted: 14 before 0 means the revolution
    // is announced before the cut.
    std::vector<int> fired;
    // The whole state after the play, so whatever was set before and should last is set here
    // again.
    RuleState after;
};

// GoogleTest finds this by argument-dependent lookup and prints the name for a failing case
// instead of the raw bytes of the struct.
void PrintTo(const FiringCase& c, std::ostream* out) {
    *out << c.name;
}

// Starts from the default state, so a case names only the fields that differ. The parameter is a
// plain function pointer, which a lambda converts to only if it captures nothing.
RuleState with(void (*set)(RuleState&)) {
    RuleState rules;
    set(rules);
    return rules;
}

// Held back in most hands so that the play does not empty them, which matters for discards: 10s
// played as the last cards leave a discardCount of 0. It is defined above the table because
// objects in one file are initialised in order.
const Card K = cardOf(13, 0);  // a spare card that fires nothing

// Cases that differ in one condition stand side by side, so a change to a rule should be checked
// against its neighbours: the same suit locks on the second play and not on the third, and four 9s
// make a revolution unless a permanent one is on.
const FiringCase firingCases[] = {
    {"four 8s: revolution before the cut",
     {cardOf(8, 0), cardOf(8, 1), cardOf(8, 2), cardOf(8, 3), K},
     {cardOf(8, 0), cardOf(8, 1), cardOf(8, 2), cardOf(8, 3)},
     {},
     {},
     {14, 0},
     with([](RuleState& r) { r.revolution = true, r.cutMode = 1; })},
    {"four 4s on two 8s: four cut then revolution",
     {cardOf(4, 0), cardOf(4, 1), cardOf(4, 2), cardOf(4, 3), K},
     {cardOf(4, 0), cardOf(4, 1), cardOf(4, 2), cardOf(4, 3)},
     {cardOf(8, 0), cardOf(8, 1)},
     with([](RuleState& r) { r.cutMode = 1; }),
     {1, 14},
     with([](RuleState& r) { r.cutMode = 2, r.revolution = true; })},
    {"three 9s: coup and reverse",
     {cardOf(9, 0), cardOf(9, 1), cardOf(9, 2), K},
     {cardOf(9, 0), cardOf(9, 1), cardOf(9, 2)},
     {},
     {},
     {16, 9},
     with([](RuleState& r) { r.revolution = true, r.reverseOrder = true; })},
    {"four 9s: revolution and reverse",
     {cardOf(9, 0), cardOf(9, 1), cardOf(9, 2), cardOf(9, 3), K},
     {cardOf(9, 0), cardOf(9, 1), cardOf(9, 2), cardOf(9, 3)},
     {},
     {},
     {14, 9},
     with([](RuleState& r) { r.revolution = true, r.reverseOrder = true; })},
    {"no revolution under permanent revolution",
     {cardOf(9, 0), cardOf(9, 1), cardOf(9, 2), cardOf(9, 3), K},
     {cardOf(9, 0), cardOf(9, 1), cardOf(9, 2), cardOf(9, 3)},
     {},
     with([](RuleState& r) { r.permanentRevolution = true; }),
     {9},
     with([](RuleState& r) { r.permanentRevolution = true, r.reverseOrder = true; })},
    {"five 6s with a joker: permanent revolution",
     {cardOf(6, 0), cardOf(6, 1), cardOf(6, 2), cardOf(6, 3), joker1, K},
     {cardOf(6, 0), cardOf(6, 1), cardOf(6, 2), cardOf(6, 3), joker1},
     {},
     {},
     {15},
     with([](RuleState& r) { r.permanentRevolution = true; })},
    // Effect numbers 8, 9, 10: the player then owes one discard.
    {"stairs 8 9 10",
     {cardOf(8, 0), cardOf(9, 0), cardOf(10, 0), K},
     {cardOf(8, 0), cardOf(9, 0), cardOf(10, 0)},
     {},
     {},
     {10, 0, 9, 2},
     with([](RuleState& r) {
         // The messages 10, 0, 9, 2 are the stairs, then the effects of the 8, 9 and 10. The spare
         // card is still in hand to pay the one discard.
         r.stairsOnField = true, r.cutMode = 1, r.reverseOrder = true, r.discardCount = 1;
     })},
    // Reversed, 9 is the weakest: the positions count as 9, 8, 7.
    {"stairs 9 8 7 reversed",
     {cardOf(9, 1), cardOf(8, 1), cardOf(7, 1), K},
     {cardOf(9, 1), cardOf(8, 1), cardOf(7, 1)},
     {},
     with([](RuleState& r) { r.revolution = true; }),
     {10, 0, 9},
     with([](RuleState& r) {
         // The 7 adds no message and no suit lock here, unlike a 7 led alone. The revolution was
         // on before the play, so no re-sort is expected.
         r.revolution = true, r.stairsOnField = true, r.cutMode = 1, r.reverseOrder = true;
     })},
    // The joker extends 8 9 upward to a 10.
    {"stairs 8 9 joker counts a 10",
     {cardOf(8, 2), cardOf(9, 2), joker2, K},
     {cardOf(8, 2), cardOf(9, 2), joker2},
     {},
     {},
     {10, 0, 9, 2},
     with([](RuleState& r) {
         // The same state as after a real 8 9 10: the joker's 10 owes a discard too.
         r.stairsOnField = true, r.cutMode = 1, r.reverseOrder = true, r.discardCount = 1;
     })},
    // A 2 joker: the joker stands beyond strength 12 and counts as nothing.
    {"stairs A 2 joker",
     {cardOf(1, 3), cardOf(2, 3), joker1, K},
     {cardOf(1, 3), cardOf(2, 3), joker1},
     {},
     {},
     {10},
     with([](RuleState& r) { r.stairsOnField = true; })},
    {"two 5s skip twice with one announcement",
     {cardOf(5, 0), cardOf(5, 1), K},
     {cardOf(5, 0), cardOf(5, 1)},
     {},
     {},
     {3},
     with([](RuleState& r) { r.skipCount = 2; })},
    {"three 10s with one card left discard one",
     {cardOf(10, 0), cardOf(10, 1), cardOf(10, 2), K},
     {cardOf(10, 0), cardOf(10, 1), cardOf(10, 2)},
     {},
     {},
     {2},
     with([](RuleState& r) { r.discardCount = 1; })},
    {"10s as the last cards owe nothing",
     {cardOf(10, 0), cardOf(10, 1)},
     {cardOf(10, 0), cardOf(10, 1)},
     {},
     {},
     {2},
     {}},
    {"a J in revolution",
     {cardOf(11, 0), K},
     {cardOf(11, 0)},
     {},
     with([](RuleState& r) { r.revolution = true; }),
     {8},
     with([](RuleState& r) { r.revolution = true, r.jackBack = true; })},
    {"a 7 lead locks", {cardOf(7, 2), K}, {cardOf(7, 2)}, {}, {}, {5}, with([](RuleState& r) {
         // A 7 on an empty field locks under message 5; one that matches the suit on the field
         // locks under 4 alone.
         r.suitLock = true;
     })},
    {"second play of the suit locks",
     {cardOf(13, 1), cardOf(12, 0)},
     {cardOf(13, 1)},
     {cardOf(10, 1)},
     with([](RuleState& r) { r.playsOnField = 2; }),
     {4},
     with([](RuleState& r) { r.playsOnField = 2, r.suitLock = true; })},
    {"third play does not lock",
     {cardOf(13, 1), cardOf(12, 0)},
     {cardOf(13, 1)},
     {cardOf(10, 1)},
     with([](RuleState& r) { r.playsOnField = 3; }),
     {},
     with([](RuleState& r) { r.playsOnField = 3; })},
    {"queens on the second play do not lock",
     {cardOf(12, 1), K},
     {cardOf(12, 1)},
     {cardOf(10, 1)},
     with([](RuleState& r) { r.playsOnField = 2; }),
     {},
     with([](RuleState& r) { r.playsOnField = 2; })},
    {"queens lift the lock",
     {cardOf(12, 2), K},
     {cardOf(12, 2)},
     {cardOf(10, 1)},
     with([](RuleState& r) { r.playsOnField = 3, r.suitLock = true; }),
     {6},
     with([](RuleState& r) { r.playsOnField = 3; })},
    {"a matching 7 locks once",
     {cardOf(7, 1), K},
     {cardOf(7, 1)},
     {cardOf(6, 1)},
     with([](RuleState& r) { r.playsOnField = 2; }),
     {4},
     with([](RuleState& r) { r.playsOnField = 2, r.suitLock = true; })},
    {"under-play then lock",
     {cardOf(6, 0), K},
     {cardOf(6, 0)},
     {cardOf(7, 0)},
     with([](RuleState& r) { r.playsOnField = 2; }),
     {7, 4},
     with([](RuleState& r) { r.playsOnField = 2, r.suitLock = true; })},
    {"sandstorm",
     {cardOf(3, 0), cardOf(3, 1), cardOf(3, 2), K},
     {cardOf(3, 0), cardOf(3, 1), cardOf(3, 2)},
     {cardOf(8, 0)},
     with([](RuleState& r) { r.cutMode = 1; }),
     {12},
     with([](RuleState& r) { r.cutMode = 1; })},
    {"spade 3 return", {cardOf(3, 0), K}, {cardOf(3, 0)}, {joker2}, {}, {13}, {}},
};

// Takes the table from the fixture and the case from the parameter, with a fresh table for each
// case.
class FiringOrderTest : public TableFixture, public testing::WithParamInterface<FiringCase> {};

TEST_P(FiringOrderTest, FiresInOrder) {
    const FiringCase& c = GetParam();
    // Assigns only the RuleState part of the scene state; the rest stays as the fixture made it.
    static_cast<RuleState&>(state) = c.rules;
    state.currentSeat = 0;
    setHand(0, c.hand);
    setField(c.field);
    choose(c.chosen);
    // A refused play ends the case here, since the checks below would then compare a state no rule
    // had touched.
    ASSERT_TRUE(playChosen());
    EXPECT_EQ(messages(), c.fired);
    const RuleState& after = state;
    // Compared field by field so that a failure names the field. A field added to RuleState goes
    // unchecked until it has a line here.
    EXPECT_EQ(after.permanentRevolution, c.after.permanentRevolution);
    EXPECT_EQ(after.revolution, c.after.revolution);
    EXPECT_EQ(after.stairsOnField, c.after.stairsOnField);
    EXPECT_EQ(after.suitLock, c.after.suitLock);
    EXPECT_EQ(after.playsOnField, c.after.playsOnField);
    EXPECT_EQ(after.reverseOrder, c.after.reverseOrder);
    EXPECT_EQ(after.jackBack, c.after.jackBack);
    EXPECT_EQ(after.skipCount, c.after.skipCount);
    EXPECT_EQ(after.cutMode, c.after.cutMode);
    EXPECT_EQ(after.discardCount, c.after.discardCount);
    // Only these three ask for the hands to be sorted again. Three 9s turn the revolution on, so
    // the flag is expected; stairs 8 9 10 change reverseOrder but none of the three, so it is not.
    const bool orderChanged = c.after.revolution != c.rules.revolution ||
                              c.after.jackBack != c.rules.jackBack ||
                              c.after.permanentRevolution != c.rules.permanentRevolution;
    EXPECT_EQ(state.resortPending, orderChanged);
}

// GoogleTest needs a distinct name for each case, so two cases must not share one.
INSTANTIATE_TEST_SUITE_P(LocalRules, FiringOrderTest, testing::ValuesIn(firingCases),
                         caseName<FiringCase>);

class PostMessageTest : public TableFixture {
protected:
    // Each sound gets its own path, so that sounds() can tell which one was played. Seat 1 starts
    // at 40 points to show that a bonus is added to the total, and the label of seat 2 holds a
    // text that awards to other seats must leave alone.
    void SetUp() override {
        state.gameSounds[static_cast<int>(GameSound::Magic)] =
            recorder.loadSound("se_magic.ogg", 3, false);
        state.gameSounds[static_cast<int>(GameSound::Boo)] =
            recorder.loadSound("se_boo.ogg", 3, false);
        state.systemSounds[static_cast<int>(SystemSound::Ok)] =
            recorder.loadSound("seok.ogg", 3, false);
        state.handCount = {5, 3, 0, 2};
        state.seatLabels[2] = "大富豪 +1000";
        state.setTotalPoints(1, 40);
    }
    // Paths in the order played, repeats included.
    std::vector<std::string> sounds() const {
        std::vector<std::string> paths;
        for (const SoundCall& call : recorder.soundsPlayed()) paths.push_back(call.path);
        return paths;
    }
};

TEST_F(PostMessageTest, PlaysTheSoundOfEachRange) {
    postMessage(ctx, MessageCode::Coup);
    postMessage(ctx, MessageCode::InvalidSet);
    postMessage(ctx, MessageCode::GameStarts);
    // One number from each range: 16 plays the magic sound, 110 the boo and 202 the system's OK.
    EXPECT_EQ(messages(), (std::vector<int>{16, 110, 202}));
    EXPECT_EQ(sounds(), (std::vector<std::string>{"se_magic.ogg", "se_boo.ogg", "seok.ogg"}));
    EXPECT_EQ(state.messageFlash, 255);
}

TEST_F(PostMessageTest, AwardsTheHumanPointsAndTheAchievement) {
    // Seat 0 is the human, the only seat for which these tests expect an achievement.
    state.currentSeat = 0;
    fire(MessageCode::Revolution);
    EXPECT_EQ(state.totalPoints(0), 1000);
    EXPECT_EQ(state.gamePoints(0), 1000);
    EXPECT_TRUE(state.achievementFlag(24));
    // The plates show the points beside the names, so the labels stay
    // names (and a title keeps its moment); the rule window names the seat.
    EXPECT_EQ(state.seatLabels,
              (std::array<std::string, 4>{"ＹＯＵ", "ゆらのえ", "大富豪 +1000", "カズネ"}));
    EXPECT_EQ(state.ruleFiredBy[static_cast<int>(MessageCode::Revolution)], 0);
}

TEST_F(PostMessageTest, AwardsAComputerPointsOnly) {
    state.currentSeat = 1;
    fire(MessageCode::SpadeThreeReturn);
    fire(MessageCode::EightCut);
    // The 40 from SetUp stays in the total, giving 390, while the points of this game count the
    // two bonuses alone, 350.
    EXPECT_EQ(state.totalPoints(1), 40 + 300 + 50);
    EXPECT_EQ(state.gamePoints(1), 350);
    EXPECT_EQ(state.seatLabels[1], "ゆらのえ");
    EXPECT_EQ(state.ruleFiredBy[static_cast<int>(MessageCode::SpadeThreeReturn)], 1);
    EXPECT_EQ(state.ruleFiredBy[static_cast<int>(MessageCode::EightCut)], 1);
    // A rule nobody has fired holds -1, since 0 is a real seat.
    EXPECT_EQ(state.ruleFiredBy[static_cast<int>(MessageCode::Revolution)], -1);
    for (int flag = 0; flag < achievementCount; ++flag) EXPECT_FALSE(state.achievementFlag(flag));
}

// Totals read back from a long series sit near the top; a bonus must not
// wrap them round to a loss.
TEST_F(PostMessageTest, BonusesStopAtTheEndsOfTheCount) {
    constexpr int top = ScoreBook::limit;
    constexpr int bottom = -ScoreBook::limit;
    state.currentSeat = 2;
    // The revolution is worth 1000, so both counts would pass the top, the total by 900 and the
    // game's points by 990; each has to stop at the limit by itself.
    state.setTotalPoints(2, top - 100);
    state.setGamePoints(2, top - 10);
    fire(MessageCode::Revolution);
    EXPECT_EQ(state.totalPoints(2), top);
    EXPECT_EQ(state.gamePoints(2), top);
    state.setTotalPoints(2, bottom + 5);
    // From 5 above the bottom, a loss of 50 would end 45 below it.
    state.addPoints(2, -50);
    EXPECT_EQ(state.totalPoints(2), bottom);
}

TEST_F(PostMessageTest, RefusalsAndAnnouncementsAwardNothing) {
    state.currentSeat = 0;
    postMessage(ctx, MessageCode::NotStronger);
    postMessage(ctx, MessageCode::ExchangeDone);
    EXPECT_EQ(state.totalPoints(0), 0);
    EXPECT_EQ(state.seatLabels[0], "ＹＯＵ");
}

TEST_F(PostMessageTest, UnloadedSoundsPlayNothing) {
    // Only the sound is lost: the message itself must still be posted.
    state.gameSounds.fill(invalidHandle);
    postMessage(ctx, MessageCode::Stairs);
    EXPECT_TRUE(sounds().empty());
    EXPECT_EQ(messages(), std::vector<int>{10});
}

TEST_F(PostMessageTest, SixCardsAtOnceIsAnAchievementOfTheHumanOnly) {
    const std::vector<Card> run = {cardOf(3, 1), cardOf(4, 1), cardOf(5, 1),
                                   cardOf(6, 1), cardOf(7, 1), joker1};
    // The computer plays first because the flag stays set once earned; with the human first, the
    // check for seat 1 would find it already true.
    for (int seat : {1, 0}) {
        state.currentSeat = seat;
        setHand(seat, run);
        // Clears what the previous seat played, so that both seats lead the same run.
        setField({});
        choose(run);
        ASSERT_TRUE(playChosen());
        EXPECT_EQ(state.achievementFlag(sixCardsAchievement), seat == 0);
    }
}

}  // namespace
}  // namespace kirari
