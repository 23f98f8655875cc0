#include "game_screen/round_flow.h"

#include <gtest/gtest.h>

#include <set>

#include "round_fixture.h"
#include "rules/series.h"

namespace kirari {
namespace {

// Three and four of a suit that fire no rule.
std::vector<Card> lowPair(int suit) {
    return {cardOf(3, suit), cardOf(4, suit)};
}

class DealTest : public RoundFixture {
protected:
    void SetUp() override {
        startTableGame(ctx);
        state.messageQueue.clear();
    }
};

TEST_F(DealTest, DeckBuildsUpThenStandsFull) {
    struct Case {
        int frame;
        int backs;
    };
    // ⌊frame × 1.6875⌋ card backs, the last one highest.
    const Case building[] = {{0, 0}, {1, 1}, {2, 3}, {16, 27}, {31, 52}, {32, 54}};
    std::map<int, int> drawn;
    for (int f = 0; f <= 32; ++f) {
        host.cardBacks.clear();
        frame();
        drawn[f] = static_cast<int>(host.cardBacks.size());
        if (f == 32) {
            EXPECT_FLOAT_EQ(host.cardBacks.back().x, 288);
            EXPECT_FLOAT_EQ(host.cardBacks.back().y, 192 - 53.0f / 3);
        }
    }
    for (const Case& c : building) EXPECT_EQ(drawn[c.frame], c.backs) << c.frame;
    EXPECT_EQ(host.speech, std::vector<SpeechSituation>{SpeechSituation::GameNumber});
    EXPECT_EQ(state.gamePhase, DeckShown);
    for (int f = 0; f <= 16; ++f) {
        host.cardBacks.clear();
        frame();
        EXPECT_EQ(host.cardBacks.size(), 54u);
    }
    EXPECT_EQ(state.gamePhase, Deal);
}

TEST_F(DealTest, EverySeatGetsThirteenCardsOnItsOwnFrames) {
    runUntil([&] { return state.gamePhase == Deal; });
    host.speech.clear();
    // The deal replayed on a generator of our own: seat j's cards come at
    // frames 4j + 19 + 16k, each drawn from what is left of 0..53.
    SharedRandom reference = state.random;
    std::vector<Card> deck;
    for (Card card = 0; card < deckSize; ++card) deck.push_back(card);
    std::array<std::vector<Card>, seatCount> expected;
    struct Drawing {
        int frame;
        std::size_t backs;  // the stack, then one card in flight per seat served
    };
    const Drawing drawings[] = {{0, 53}, {4, 53}, {16, 53}, {100, 32}, {212, 3}, {236, 0}};
    for (int f = 0; f <= 238; ++f) {
        for (int seat = 0; seat < seatCount; ++seat) {
            const int k = f - 4 * seat - 19;
            if (k < 0 || k % 16 != 0 || k / 16 > 12) continue;
            const int r = reference.random(static_cast<int>(deck.size()) - 1);
            expected[seat].push_back(deck[r]);
            deck.erase(deck.begin() + r);
        }
        host.cardBacks.clear();
        frame();
        for (int seat = 0; seat < seatCount; ++seat) {
            ASSERT_EQ(state.handCount[seat], static_cast<int>(expected[seat].size()))
                << "seat " << seat << " frame " << f;
            EXPECT_EQ(handOf(seat), expected[seat]);
        }
        for (const Drawing& d : drawings) {
            if (d.frame == f) {
                EXPECT_EQ(host.cardBacks.size(), d.backs) << f;
            }
        }
        if (f == 19) {
            // After the 49 of the stack, seat 0's card reaches the bottom
            // left in the frame it is dealt.
            ASSERT_EQ(host.cardBacks.size(), 53u);
            EXPECT_NEAR(host.cardBacks[49].x, 0, 0.001);
            EXPECT_NEAR(host.cardBacks[49].y, 192 - 49.0f / 3 + 288, 0.001);
        }
    }
    EXPECT_EQ(host.speech, (std::vector<SpeechSituation>{
                               SpeechSituation::DealGreeting, static_cast<SpeechSituation>(7),
                               static_cast<SpeechSituation>(8), SpeechSituation::DealReply}));
    // The two cards left over are out of the game.
    EXPECT_TRUE(state.deck.empty());
    EXPECT_EQ(state.gamePhase, SortAllHands);
}

// A game under way: scripted characters, the human clicking.
class TurnTest : public RoundFixture {
protected:
    void SetUp() override {
        host.volumes.fill(10000);
        setHand(0, {cardOf(3, 1), cardOf(1, 1)});
        setHand(1, lowPair(0));
        setHand(2, lowPair(2));
        setHand(3, lowPair(3));
    }
    std::map<int, std::vector<std::uint32_t>> turnFrames;  // by seat
    void noteTurnFrames() {
        host.onTurn = [&](int seat) { turnFrames[seat].push_back(state.frameCounter); };
    }
};

TEST_F(TurnTest, EveryonePassingBringsTheFieldBackToItsOwnerCleared) {
    setHand(1, {cardOf(6, 0), cardOf(13, 1)});
    host.scriptedTurns[1] = {{cardOf(6, 0)}, {cardOf(13, 1)}};
    bool checked = false;
    host.onTurn = [&](int seat) {
        if (seat != 1 || host.turnsTaken.size() == 1) return;
        EXPECT_TRUE(state.field.empty());
        EXPECT_EQ(state.fieldOwner, -1);
        EXPECT_EQ(state.playsOnField, 1);
        // The owner leads again once the trick is swept off and its 流れ
        // mark has gone, so its new cards never land under the mark.
        EXPECT_TRUE(state.movingCards.empty());
        EXPECT_EQ(state.fieldClearedFrames, 0);
        checked = true;
    };
    startTurnOf(1);
    humanPlays({});
    ASSERT_TRUE(runUntil([&] { return host.turnsTaken.size() == 4; }));
    EXPECT_TRUE(checked);
    EXPECT_EQ(host.turnsTaken, (std::vector<int>{1, 2, 3, 1}));
    runUntil([&] { return state.gamePhase == SortCurrentHand; });
    EXPECT_EQ(fieldCards(), std::vector<Card>{cardOf(13, 1)});
    EXPECT_EQ(state.fieldOwner, 1);
    EXPECT_EQ(host.speech, (std::vector<SpeechSituation>{static_cast<SpeechSituation>(4),
                                                         static_cast<SpeechSituation>(5)}));
}

// The owner goes out with the play on the field; the next seat inherits it.
class LastCardTest : public TurnTest, public ::testing::WithParamInterface<Card> {};

TEST_P(LastCardTest, TheSeatAfterTheFinishedOwnerLeadsOnAClearedField) {
    const Card last = GetParam();
    setHand(1, {last});
    host.scriptedTurns[1] = {{last}};
    host.scriptedTurns[2] = {{}, {cardOf(4, 2)}};
    startTurnOf(1);
    humanPlays({});
    ASSERT_TRUE(runUntil([&] { return host.turnsTaken.size() == 4; }));
    EXPECT_EQ(host.turnsTaken, (std::vector<int>{1, 2, 3, 2}));
    EXPECT_EQ(state.finishPlace[1], 0);
    EXPECT_EQ(state.seatLabels[1], "大富豪 +1000");
    EXPECT_EQ(std::count(host.gameSounds.begin(), host.gameSounds.end(), GameSound::Win), 1);
    EXPECT_EQ(state.fieldOwner, -1);  // cleared as seat 2's turn began
    runUntil([&] { return state.gamePhase == SortCurrentHand; });
    EXPECT_EQ(fieldCards(), std::vector<Card>{cardOf(4, 2)});
    EXPECT_EQ(state.fieldOwner, 2);
    EXPECT_EQ(state.finishCounter, 1);  // the finished seat got exactly one place
}

INSTANTIATE_TEST_SUITE_P(AnyCard, LastCardTest,
                         ::testing::Values(cardOf(13, 0), cardOf(8, 0), joker1));

TEST_F(TurnTest, ANineTurnsTheOrderBackUntilTheFieldClears) {
    setHand(0, {cardOf(9, 0), cardOf(3, 1)});
    startTurnOf(0);
    humanPlays({cardOf(9, 0)});
    ASSERT_TRUE(runUntil([&] { return humanChoosing(); }));
    EXPECT_EQ(host.turnsTaken, (std::vector<int>{3, 2, 1}));
    EXPECT_TRUE(state.field.empty());
    EXPECT_FALSE(state.reverseOrder);
    humanPlays({cardOf(3, 1)});
    ASSERT_TRUE(runUntil([&] { return host.turnsTaken.size() == 4; }));
    EXPECT_EQ(host.turnsTaken.back(), 1);
}

TEST_F(TurnTest, ARevolutionResortsEveryHandBeforeTheNextSeatMoves) {
    setHand(2, {cardOf(6, 0), cardOf(6, 1), cardOf(6, 2), cardOf(6, 3), cardOf(13, 2)});
    setHand(3, {cardOf(2, 3), cardOf(3, 3)});
    host.scriptedTurns[2] = {{cardOf(6, 0), cardOf(6, 1), cardOf(6, 2), cardOf(6, 3)}};
    std::vector<Card> seat3AtItsTurn, seat0AtSeat3sTurn;
    noteTurnFrames();
    host.onTurn = [&](int seat) {
        turnFrames[seat].push_back(state.frameCounter);
        if (seat != 3) return;
        seat3AtItsTurn = handOf(3);
        seat0AtSeat3sTurn = handOf(0);
        for (float f : state.spreadFactor) EXPECT_EQ(f, 0.875f);
    };
    startTurnOf(2);
    ASSERT_TRUE(runUntil([&] { return !shown.empty(); }));
    const std::uint32_t windowFrame = state.frameCounter;
    ASSERT_TRUE(runUntil([&] { return host.turnsTaken.size() == 2; }));
    EXPECT_TRUE(state.revolution);
    // Strongest last: the 3 beats the 2 now, and the A the 3 no longer.
    EXPECT_EQ(seat3AtItsTurn, (std::vector<Card>{cardOf(2, 3), cardOf(3, 3)}));
    EXPECT_EQ(seat0AtSeat3sTurn, (std::vector<Card>{cardOf(1, 1), cardOf(3, 1)}));
    // The 革命 window once the cards lie on the field, 24 frames of
    // sorting, then seat 3's turn.
    EXPECT_EQ(turnFrames[3][0] - windowFrame, 25u);
}

// A play's windows open only once its cards lie on the field, wherever the
// seat plays from; the round flow waits for them.
struct LandingCase {
    const char* name;
    int seat;
    std::vector<Card> play;
    MessageCode window;
    friend void PrintTo(const LandingCase& c, std::ostream* out) { *out << c.name; }
};

class WindowAfterLandingTest : public TurnTest, public testing::WithParamInterface<LandingCase> {};

TEST_P(WindowAfterLandingTest, TheCardsLandBeforeTheirWindowOpens) {
    const LandingCase& c = GetParam();
    std::vector<Card> hand = c.play;
    hand.push_back(cardOf(13, 3));  // a card left, so the seat stays in
    setHand(c.seat, hand);
    if (c.seat == 0) {
        startTurnOf(0);
        humanPlays(c.play);
    } else {
        host.scriptedTurns[c.seat] = {c.play};
        startTurnOf(c.seat);
    }
    int framesInFlight = 0;
    while (shown.empty() && framesInFlight < 100) {
        const bool flying = std::any_of(state.fieldSprites.begin(), state.fieldSprites.end(),
                                        [](const CardSprite& sprite) { return !sprite.atRest(); });
        if (flying) {
            ++framesInFlight;
            EXPECT_TRUE(state.messageQueue.empty());
            EXPECT_EQ(state.phaseFrame, -1) << "the flow went on under the flight";
        }
        frame();
    }
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), c.window);
    EXPECT_GT(framesInFlight, 4);  // from any seat the cards fly a while
    for (const CardSprite& sprite : state.fieldSprites) {
        EXPECT_EQ(sprite.x, sprite.targetX);
        EXPECT_EQ(sprite.y, sprite.targetY);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Plays, WindowAfterLandingTest,
    testing::Values(LandingCase{"HumansTen", 0, {cardOf(10, 0)}, MessageCode::TenDiscard},
                    LandingCase{"YuranoesEight", 1, {cardOf(8, 0)}, MessageCode::EightCut},
                    LandingCase{"SetasFourSixes",
                                2,
                                {cardOf(6, 0), cardOf(6, 1), cardOf(6, 2), cardOf(6, 3)},
                                MessageCode::Revolution},
                    LandingCase{"KazunesJack", 3, {cardOf(11, 3)}, MessageCode::JackBack}),
    caseName<LandingCase>);

// After a pass the seat may be asked again in the same trick, and its パス
// tag goes as it is.
TEST_F(TurnTest, APassTagGoesWhenTheSeatIsAskedAgain) {
    setHand(3, {cardOf(6, 3), cardOf(13, 3)});
    setHand(1, {cardOf(12, 0), cardOf(13, 0)});
    host.scriptedTurns[3] = {{cardOf(6, 3)}, {}};
    host.scriptedTurns[1] = {{cardOf(12, 0)}};
    host.scriptedTurns[2] = {{}};
    startTurnOf(3);
    humanPlays({});
    ASSERT_TRUE(runUntil([&] { return state.passed[0]; }));
    ASSERT_TRUE(runUntil([&] { return humanChoosing(); }));
    // Seat 1 played over the human's pass and the others passed: the human
    // is asked again in the same trick, and its tag is gone.
    EXPECT_EQ(fieldCards(), std::vector<Card>{cardOf(12, 0)});
    EXPECT_EQ(state.passed, (std::array<bool, seatCount>{false, false, true, true}));
}

TEST_F(TurnTest, AJackBackEndsAndTheHandsAreResortedBeforeTheFieldClears) {
    setHand(1, {cardOf(11, 0), cardOf(13, 0)});
    host.scriptedTurns[1] = {{cardOf(11, 0)}, {cardOf(13, 0)}};
    std::vector<Card> humanDuringJackBack, humanAfter;
    host.onTurn = [&](int seat) {
        if (seat == 2) humanDuringJackBack = handOf(0);
        if (seat != 1 || host.turnsTaken.size() == 1) return;
        humanAfter = handOf(0);
        EXPECT_FALSE(state.jackBack);
        EXPECT_TRUE(state.field.empty());
    };
    startTurnOf(1);
    humanPlays({});
    ASSERT_TRUE(runUntil([&] { return host.turnsTaken.size() == 4; }));
    EXPECT_EQ(humanDuringJackBack, (std::vector<Card>{cardOf(1, 1), cardOf(3, 1)}));
    EXPECT_EQ(humanAfter, (std::vector<Card>{cardOf(3, 1), cardOf(1, 1)}));
}

// Turned back by a 9, the look-ahead from seat 1 reaches the human, who
// owns the Ｊバック field: it ends there and the hands are sorted again.
TEST_F(TurnTest, TheLookAheadRunsBackwardsWithTheOrder) {
    setHand(0, {cardOf(11, 1), cardOf(3, 1), cardOf(1, 1)});
    setHand(1, {cardOf(9, 0), cardOf(13, 0)});
    host.scriptedTurns[1] = {{cardOf(9, 0)}};
    std::vector<bool> jackBackAtTurns;
    host.onTurn = [&](int) { jackBackAtTurns.push_back(state.jackBack); };
    startTurnOf(1);
    humanPlays({cardOf(11, 1)});
    ASSERT_TRUE(runUntil([&] { return humanChoosing(); }));
    EXPECT_EQ(host.turnsTaken, (std::vector<int>{1, 3, 2, 1}));
    // It holds through every pass but the last.
    EXPECT_EQ(jackBackAtTurns, (std::vector<bool>{false, true, true, true}));
    EXPECT_FALSE(state.jackBack);
    EXPECT_TRUE(state.field.empty());
    EXPECT_EQ(handOf(0), (std::vector<Card>{cardOf(3, 1), cardOf(1, 1)}));
}

TEST_F(TurnTest, AfterTheHumanGoesOutTheGameRunsOnSilentAndWithoutPauses) {
    setHand(0, {cardOf(13, 0)});
    setHand(1, {cardOf(3, 0), cardOf(4, 0), cardOf(6, 0)});
    host.scriptedTurns[2] = {{}, {cardOf(3, 2)}};
    noteTurnFrames();
    startTurnOf(0);
    humanPlays({cardOf(13, 0)});
    ASSERT_TRUE(runUntil([&] { return host.turnsTaken.size() == 5; }));
    EXPECT_EQ(host.turnsTaken, (std::vector<int>{1, 2, 3, 1, 2}));
    EXPECT_EQ(state.finishPlace[0], 0);
    EXPECT_EQ(state.seatLabels[0], "大富豪 +1000");
    EXPECT_EQ(state.totalPoints(0), 1000);
    EXPECT_EQ(host.volumes, (std::array<int, gameSoundCount>{0, 0, 0, 0, 0, 0, 10000}));
    EXPECT_EQ(host.gameSounds.back(), GameSound::Win);
    // A pass: its frame, then at once the next turn (no 16-frame pause).
    EXPECT_EQ(turnFrames[2][0] - turnFrames[1][0], 3u);
    // Seat 1's field clears and it leads; seat 2 answers: play, sort, turn.
    runUntil([&] { return host.turnsTaken.size() == 6; });
    EXPECT_EQ(turnFrames[3][1] - turnFrames[2][1], 3u);
}

TEST_F(TurnTest, APassIsFollowedBySixteenFramesOfPause) {
    setHand(1, {cardOf(6, 0), cardOf(13, 1)});
    host.scriptedTurns[1] = {{cardOf(6, 0)}};
    noteTurnFrames();
    startTurnOf(1);
    ASSERT_TRUE(runUntil([&] { return host.turnsTaken.size() == 3; }));
    // Seat 2 passes: resolve, the pause's frames 0 to 16, then seat 3.
    EXPECT_EQ(turnFrames[3][0] - turnFrames[2][0], 19u);
}

TEST_F(TurnTest, TheHumansClicksMarkOutlineAndRefuse) {
    startTurnOf(0);
    ASSERT_TRUE(runUntil([&] { return humanChoosing(); }));
    // パス looks dimmed while the human leads, but a click still gets its reason.
    EXPECT_FALSE(state.passButtonEnabled);
    // Outside every hit area: the Select sound and nothing else.
    clickAt(400, 100);
    EXPECT_EQ(host.systemSounds, std::vector<SystemSound>{SystemSound::Select});
    EXPECT_EQ(state.slotMark[0], markOpen);
    EXPECT_EQ(state.slotMark[1], markOpen);
    // Slot 1 (the A) is chosen and outlined where it rests.
    clickCard(cardOf(1, 1));
    EXPECT_EQ(state.slotMark[1], markChosen);
    ASSERT_EQ(state.outlineEffects.size(), 1u);
    EXPECT_EQ(state.outlineEffects[0].x, 76);
    EXPECT_EQ(state.outlineEffects[0].y, 414);
    EXPECT_EQ(state.outlineEffects[0].startFrame, state.frameCounter);
    // The right button opens every mark again.
    state.mouseRightCounter = 1;
    frame();
    state.mouseRightCounter = 0;
    EXPECT_EQ(state.slotMark[1], markOpen);
    // No pass on an empty field: refused, and the turn goes on.
    clickPass();
    EXPECT_EQ(state.messageQueue, std::deque<MessageCode>{MessageCode::PassOnEmptyField});
    frame();
    EXPECT_EQ(state.gamePhase, TurnStart);
    EXPECT_EQ(state.currentSeat, 0);
}

TEST_F(TurnTest, ARightPressWithTheAcceptedPlayDoesNotUndoIt) {
    startTurnOf(0);
    ASSERT_TRUE(runUntil([&] { return humanChoosing(); }));
    clickCard(cardOf(3, 1));
    state.mouseRightCounter = 1;
    clickPlay();
    state.mouseRightCounter = 0;
    ASSERT_EQ(state.gamePhase, Resolve);
    frame();
    EXPECT_EQ(fieldCards(), std::vector<Card>{cardOf(3, 1)});
}

TEST_F(TurnTest, TensAreDiscardedAfterTheyArePlayed) {
    setHand(0, {cardOf(10, 0), cardOf(3, 1), cardOf(6, 1)});
    startTurnOf(0);
    humanPlays({cardOf(10, 0)});
    ASSERT_TRUE(runUntil([&] { return humanChoosing(ChooseDiscards); }));
    EXPECT_FALSE(state.passButtonEnabled);
    clickPlay();  // nothing chosen
    EXPECT_EQ(state.messageQueue, std::deque<MessageCode>{MessageCode::ChooseDiscards});
    frame();
    clickCard(cardOf(6, 1));
    clickPlay();
    ASSERT_EQ(state.gamePhase, CarryOutDiscards);
    SharedRandom reference = state.random;
    frame();
    ASSERT_EQ(state.movingCards.size(), 1u);
    const CardSprite& thrown = state.movingCards[0];
    EXPECT_EQ(thrown.card, cardOf(6, 1));
    EXPECT_EQ(thrown.targetX, static_cast<float>(reference.random(100) + 270));
    // Even the lowest of the 25 places (265 + 24) keeps the card, 48 below
    // its centre, inside the field's border, which ends at y 344.
    EXPECT_EQ(thrown.targetY, static_cast<float>(reference.random(25) + 265));
    EXPECT_EQ(state.discardCount, 0);
    EXPECT_FALSE(state.playButtonEnabled);
    ASSERT_TRUE(runUntil([&] { return host.turnsTaken.size() == 1; }));
    EXPECT_EQ(handOf(0), std::vector<Card>{cardOf(3, 1)});
}

TEST_F(TurnTest, TensAsTheLastCardsAskForNoDiscard) {
    setHand(1, {cardOf(10, 0), cardOf(10, 1)});
    host.scriptedTurns[1] = {{cardOf(10, 0), cardOf(10, 1)}};
    startTurnOf(1);
    ASSERT_TRUE(runUntil([&] { return host.turnsTaken.size() == 2; }));
    EXPECT_TRUE(host.choicesMade.empty());
    EXPECT_EQ(state.finishPlace[1], 0);
}

TEST_F(TurnTest, TheGameEndsWhenThreeSeatsAreOutAndFadesAfterAClick) {
    for (int seat : {0, 1, 3}) setHand(seat, {});
    state.finishCounter = 3;
    startTurnOf(2);
    frame();
    EXPECT_EQ(state.gamePhase, GameOver);
    EXPECT_EQ(state.finishPlace[2], 3);
    EXPECT_EQ(state.seatLabels[2], "大貧民 +100");
    EXPECT_EQ(host.records.size(), 1u);
    EXPECT_TRUE(host.turnsTaken.empty());
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(state.gamePhase, GameOver);
    state.mouseLeftCounter = 2;  // held counts as well
    frame();
    EXPECT_EQ(state.gamePhase, FadeOut);
    EXPECT_EQ(host.systemSounds.back(), SystemSound::Ok);
    int frames = 0;
    while (!state.gameOver && frames < 100) {
        frame();
        ++frames;
    }
    EXPECT_EQ(host.fadeStarts, 1);
    EXPECT_EQ(frames, 4);  // the fade's three frames, then the flag
}

class CardMovementTest : public RoundFixture {};

TEST_F(CardMovementTest, SweptCardsLeaveBelowTheScreenAndFieldCardsFlashOnLanding) {
    state.gamePhase = TurnStart;
    state.movingCards = {{320, 496, 320, 600, cardOf(3, 0)},   // off after two steps
                         {320, 512, 320, 600, cardOf(4, 0)},   // off after one
                         {300, 250, 300, 250, cardOf(6, 0)}};  // covered, lying still
    state.field = {cardOf(5, 0), cardOf(13, 0)};
    state.fieldSprites = {{300, 200, 300, 200, cardOf(5, 0)},    // already there: no flash
                          {270, 200, 300, 230, cardOf(13, 0)}};  // lands on the second step
    state.frameCounter = 40;
    moveTableCards(ctx);
    ASSERT_EQ(state.movingCards.size(), 2u);
    EXPECT_EQ(state.movingCards[0].y, 512);
    EXPECT_TRUE(state.outlineEffects.empty());
    state.frameCounter = 41;
    moveTableCards(ctx);
    ASSERT_EQ(state.movingCards.size(), 1u);
    EXPECT_EQ(state.movingCards[0].card, cardOf(6, 0));
    ASSERT_EQ(state.outlineEffects.size(), 1u);
    EXPECT_EQ(state.outlineEffects[0].x, 300);
    EXPECT_EQ(state.outlineEffects[0].y, 230);
    EXPECT_EQ(state.outlineEffects[0].startFrame, 41u);
    moveTableCards(ctx);
    EXPECT_EQ(state.outlineEffects.size(), 1u);
}

}  // namespace
}  // namespace kirari
