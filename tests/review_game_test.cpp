// A game played on the scene's own table, seat 0 played by a character's
// procedure, is kept and watched again: at its last play the past game
// shows the hands, the field and the places the game ended with.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "game_screen/autoplayer.h"
#include "game_screen/game_screen.h"
#include "game_screen/review_screen.h"
#include "game_screen/round_flow.h"
#include "services/frame_services.h"
#include "services/review_store.h"
#include "table_fixture.h"
#include "temp_folder.h"

namespace kirari {
namespace {

class ReviewGameTest : public TableFixture, public ::testing::WithParamInterface<std::uint32_t> {
protected:
    TempFolder folder;
    Autoplayer autoplayer{state, 2};

    void SetUp() override { state.savedFolder = folder.path().string(); }

    // One game to its end, seat 0 clicking as the character would.
    void playGame() {
        startGame(game);
        for (int frame = 0; frame < 50000 && !state.gameOver; ++frame) {
            const MouseInput mouse = autoplayer.nextMouse(true);
            recorder.replaceInput(ScriptedInput{{}, 0, mouse.x, mouse.y, mouse.buttons});
            ++state.frameCounter;
            stepFade(state);
            stepTable(game);
        }
        ASSERT_TRUE(state.gameOver);
    }
};

std::vector<Card> sorted(std::vector<Card> cards) {
    std::sort(cards.begin(), cards.end());
    return cards;
}

TEST_P(ReviewGameTest, APastGameEndsAsTheGameDid) {
    state.random.seed(GetParam());
    // The second game opens with the exchange.
    for (int gameNumber = 1; gameNumber <= 2; ++gameNumber) {
        SCOPED_TRACE(gameNumber);
        playGame();
        const PastGames past = loadPastGames(folder.path());
        ASSERT_EQ(past.damaged, 0);
        ASSERT_EQ(past.games.size(), static_cast<std::size_t>(gameNumber));
        const ReviewEntry& entry = past.games.front();
        EXPECT_EQ(entry.game, state.gamesPlayed());
        const GameChronicle& chronicle = entry.chronicle;
        EXPECT_EQ(chronicle.exchange.empty(), gameNumber == 1);

        const ReviewPosition last = reviewPositionAt(chronicle, reviewStepCount(chronicle) - 1);
        for (int seat = 0; seat < seatCount; ++seat) {
            std::vector<Card> hand;
            for (const Card card : state.hands[seat]) {
                if (card != emptySlot) hand.push_back(card);
            }
            EXPECT_EQ(sorted(last.hands[seat]), sorted(hand)) << "seat " << seat;
        }
        std::vector<Card> field;
        for (Card card : state.field) field.push_back(card);
        EXPECT_EQ(last.field, field);
        EXPECT_EQ(last.places, state.finishPlace);
        EXPECT_EQ(entry.places, state.finishPlace);
        for (int seat = 0; seat < seatCount; ++seat)
            EXPECT_EQ(entry.totalPoints[seat], state.totalPoints(seat));

        // And at the start every seat holds what it was dealt.
        const ReviewPosition deal = reviewPositionAt(chronicle, 0);
        for (int seat = 0; seat < seatCount; ++seat)
            EXPECT_EQ(sorted(deal.hands[seat]), sorted(chronicle.dealt[seat])) << "seat " << seat;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ReviewGameTest, ::testing::Values(3u, 21u, 777u));

}  // namespace
}  // namespace kirari
