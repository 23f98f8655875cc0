/*
 * Checks how the rules carry one game over into the next: what startTableGame wipes and what it
 * reads, what recordFinish books as seats go out, and what endGame adds, compares and hands to the
 * host. The tests write straight into the state behind ctx, call the rules, and read the results
 * back from that state or from what the host recorded. finishPlace links the stages: recordFinish
 * and endGame fill it seat by seat, and the next startTableGame picks its leader from it.
 */
#include "rules/series.h"

#include <gtest/gtest.h>

#include "game_screen/seat_titles.h"
#include "round_fixture.h"

namespace kirari {
namespace {

class SeriesTest : public RoundFixture {};

// Each value set here differs from what a new game must show, so a field that startTableGame
// forgot to reset would fail its check below.
TEST_F(SeriesTest, BeginGameClearsTheLastGameAway) {
    setHand(2, {cardOf(5, 0), cardOf(6, 0)});
    state.revolution = true;
    state.permanentRevolution = true;
    state.playsOnField = 4;
    state.field.push_back(cardOf(9, 1));
    state.fieldSprites.push_back({1, 2, 3, 4, cardOf(9, 1)});
    state.movingCards.push_back({1, 2, 3, 4, cardOf(9, 2)});
    state.messageQueue.push_back(MessageCode::Stairs);
    state.seatLabels[1] = "富豪 +500";
    state.setGamePoints(1, 700);
    state.speechBubbles[0].timer = 20;
    state.mouseLeftCounter = 2;
    state.gamePhase = FadeOut;
    state.gameOver = true;
    buildHitAreas(state, true);

    startTableGame(ctx);
    EXPECT_FALSE(state.revolution);
    EXPECT_FALSE(state.permanentRevolution);
    // A fresh table stands at 1, not 0.
    EXPECT_EQ(state.playsOnField, 1);
    EXPECT_TRUE(state.field.empty());
    EXPECT_TRUE(state.fieldSprites.empty());
    EXPECT_TRUE(state.movingCards.empty());
    EXPECT_EQ(state.deck.size(), 54u);
    EXPECT_EQ(state.handCount, (std::array<int, seatCount>{}));
    EXPECT_EQ(state.gamePhase, DeckBuildsUp);
    EXPECT_EQ(state.phaseFrame, -1);
    EXPECT_FALSE(state.gameOver);
    // The title and bonus left from the last game give way to the seat's own label.
    EXPECT_EQ(state.seatLabels[1], "ゆらのえ");
    EXPECT_EQ(state.gamePoints(1), 0);
    EXPECT_EQ(state.speechBubbles[0].timer, 0);
    EXPECT_EQ(state.mouseLeftCounter, 0);
    EXPECT_TRUE(state.hitAreas.empty());
    EXPECT_FALSE(state.playButtonEnabled);
    EXPECT_EQ(state.messageQueue, std::deque<MessageCode>{MessageCode::GameStarts});
    EXPECT_EQ(host.systemSounds, std::vector<SystemSound>{SystemSound::Ok});
    EXPECT_EQ(host.volumes, gameSoundVolumes);
}

// finishPlace is indexed by seat and holds 0 for the first out up to 3 for the last. The seat
// holding 3 leads, and currentSeat is set one before it, wrapping round: with {1, 3, 0, 2} seat 1
// came last, so currentSeat is 0; with seat 0 last it is 3.
TEST_F(SeriesTest, TheLastGamesPoorestLeadsAndTradesFirst) {
    struct Case {
        std::array<int, seatCount> places;
        int currentSeat;  // the seat before the one that leads
        bool exchange;
    };
    const Case cases[] = {
        {{-1, -1, -1, -1}, 3, false},  // the first game: the human leads
        {{0, 1, 3, 2}, 1, true},       // seat 2 came last
        {{1, 3, 0, 2}, 0, true},      {{2, 0, 1, 3}, 2, true},
        {{3, 0, 1, 2}, 3, true},  // the human came last and leads
    };
    for (const Case& c : cases) {
        state.finishPlace = c.places;
        startTableGame(ctx);
        EXPECT_EQ(state.currentSeat, c.currentSeat) << c.places[0] << c.places[1] << c.places[2];
        EXPECT_EQ(state.exchangePending, c.exchange);
    }
}

// The flag goes by the count after this game is added, and only on an exact hit: 4 played becomes
// 5 and sets flag 0, while 5 becoming 6 sets none.
TEST_F(SeriesTest, GameCountAchievementsComeAsTheGameStarts) {
    struct Case {
        int playedBefore;
        int achievement;  // -1 none
        int playedAfter;
    };
    const Case cases[] = {
        {0, -1, 1},
        {3, -1, 4},
        {4, 0, 5},
        {5, -1, 6},
        {9, 1, 10},
        {29, 2, 30},
        {99, 3, 100},
        {100, -1, 101},
        // The count stops where the progress file's reader stops taking it.
        {999'999'999, -1, 1'000'000'000},
        {1'000'000'000, -1, 1'000'000'000},
    };
    for (const Case& c : cases) {
        RulesState fresh;
        // Assigns only the RulesState part, so flags won in an earlier row are gone while the rest
        // of the state stays as it was.
        static_cast<RulesState&>(state) = fresh;
        state.setGamesPlayed(c.playedBefore);
        startTableGame(ctx);
        EXPECT_EQ(state.gamesPlayed(), c.playedAfter);
        for (int index = 0; index < 4; ++index)
            EXPECT_EQ(state.achievementFlag(index), index == c.achievement) << c.playedBefore;
    }
}

// A seat's place is its turn in the order: seat 2 goes first and gets place 0, seat 1 goes last
// and gets place 3. recordFinish takes the seat from currentSeat, so that must be set before each
// call.
TEST_F(SeriesTest, PlacesGiveTheirTitlesAndBonusesInTurn) {
    const int order[] = {2, 0, 3, 1};
    TableEvents events(ctx);
    for (int seat : order) {
        state.currentSeat = seat;
        recordFinish(state, events);
    }
    EXPECT_EQ(state.finishPlace, (std::array<int, seatCount>{1, 3, 0, 2}));
    EXPECT_EQ(state.seatLabels, (std::array<std::string, seatCount>{"富豪 +500", "大貧民 +100",
                                                                    "大富豪 +1000", "貧民 +250"}));
    const int points[] = {500, 100, 1000, 250};
    for (int seat = 0; seat < seatCount; ++seat) {
        EXPECT_EQ(state.totalPoints(seat), points[seat]);
        EXPECT_EQ(state.gamePoints(seat), points[seat]);
    }
}

// Seat 3 still holds cards as the game ends, and gains the last 100.
class GameEndTest : public SeriesTest {
protected:
    // The totals given are those before the last bonus. Game points and finishPlace are left
    // alone, so a test that needs them sets them before calling this.
    void endWith(int human, std::array<int, 3> others, int streak) {
        state.setTotalPoints(0, human);
        for (int seat = 1; seat < seatCount; ++seat) state.setTotalPoints(seat, others[seat - 1]);
        state.setWinStreak(streak);
        // Three places are already given out, so the seat booked now gets place 3.
        state.finishCounter = 3;
        state.currentSeat = 3;
        TableEvents events(ctx);
        endGame(state, events);
    }
};

// The totals are compared after seat 3 has its 100: 900 becomes 1000 and ties, 901 becomes 1001
// and resets the streak to 0.
TEST_F(GameEndTest, TheStreakGrowsWhileTheHumanIsLevelWithTheHighest) {
    struct Case {
        int human;
        std::array<int, 3> others;
        int before, after;
        int achievement;  // set by reaching the streak exactly, -1 none
    };
    const Case cases[] = {
        {1000, {900, 800, 700}, 4, 5, 4},
        {1000, {1000, 0, 0}, 9, 10, 5},  // a tie counts as highest
        {1000, {0, 0, 900}, 29, 30, 6},  // seat 3's last 100 draws level
        {1000, {0, 0, 901}, 29, 0, -1},  // and one point more beats it
        {999, {1000, 0, 0}, 12, 0, -1},
        {1000, {0, 0, 0}, 5, 6, -1},
        // The streak stops where the progress file's reader stops taking it.
        {1000, {0, 0, 0}, 1'000'000'000, 1'000'000'000, -1},
    };
    for (const Case& c : cases) {
        static_cast<RulesState&>(state) = RulesState{};
        endWith(c.human, c.others, c.before);
        EXPECT_EQ(state.winStreak(), c.after) << c.human << " " << c.before;
        for (int index : {4, 5, 6})
            EXPECT_EQ(state.achievementFlag(index), index == c.achievement) << c.before;
    }
}

// Totals near the limit: the last seat's 100 and the place bonuses stop
// there, which is as far as the progress file's reader goes.
TEST_F(GameEndTest, TotalsAndPointsStopAtTheLimit) {
    // 999,999,950 + 100 would be 1,000,000,050, and seat 3's total of 999,999,990 would pass the
    // limit likewise; both are cut to 1,000,000,000.
    state.setGamePoints(3, 999'999'950);
    endWith(999'999'999, {0, 0, 999'999'990}, 0);
    EXPECT_EQ(state.totalPoints(3), 1'000'000'000);
    EXPECT_EQ(state.gamePoints(3), 1'000'000'000);
    EXPECT_EQ(state.winStreak(), 0);  // seat 3 is ahead by one point
    ASSERT_EQ(host.records.size(), 1u);
    EXPECT_EQ(host.records[0].totalPoints[3], 1'000'000'000);
}

// Unlike the counts of games and wins, these flags come by reaching or passing a mark, so one game
// can set several: a total of 30000 sets both 7 and 8.
TEST_F(GameEndTest, PointAchievementsByTotalAndByThisGame) {
    struct Case {
        int total, game;
        std::vector<int> achievements;  // of 7, 8, 9, 26, 27
    };
    const Case cases[] = {
        {9999, 1999, {}},
        {10000, 2000, {7, 26}},
        {30000, 2499, {7, 8, 26}},
        {50000, 2500, {7, 8, 9, 26, 27}},
    };
    for (const Case& c : cases) {
        static_cast<RulesState&>(state) = RulesState{};
        // Set after the reset, which would wipe it. Seat 3 takes the bonus, so the human's points
        // reach the check unchanged.
        state.setGamePoints(0, c.game);
        endWith(c.total, {0, 0, 0}, 0);
        for (int index : {7, 8, 9, 26, 27}) {
            const bool expected = std::count(c.achievements.begin(), c.achievements.end(), index);
            EXPECT_EQ(state.achievementFlag(index), expected) << c.total << " " << index;
        }
    }
}

TEST_F(GameEndTest, TheLastSeatIsBookedAndTheRecordWritten) {
    state.finishPlace = {1, 0, 2, -1};
    state.setGamesPlayed(7);
    // A flag won earlier must still be in the record written now.
    state.setAchievementFlag(12);
    endWith(300, {1200, 250, 40}, 2);
    EXPECT_EQ(state.finishPlace[3], 3);
    EXPECT_EQ(state.seatLabels[3], "大貧民 +100");
    EXPECT_EQ(state.totalPoints(3), 140);
    EXPECT_EQ(state.gamePoints(3), 100);
    ASSERT_EQ(host.records.size(), 1u);
    ProgressRecord expected;
    expected.totalPoints = {300, 1200, 250, 140};
    expected.winStreak = 0;
    // Still 7, since a game is counted as it starts and not as it ends.
    expected.gamesPlayed = 7;
    expected.finishPlace = {1, 0, 2, 3};
    expected.achievements[12] = true;
    EXPECT_EQ(host.records[0], expected);
}

}  // namespace
}  // namespace kirari
