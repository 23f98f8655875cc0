#include "game_screen/exchange.h"

#include <gtest/gtest.h>

#include "round_fixture.h"

namespace kirari {
namespace {

std::vector<Card> wholeSuit(int suit) {
    std::vector<Card> cards;
    for (int rank = 1; rank <= 13; ++rank) cards.push_back(cardOf(rank, suit));
    return cards;
}

// Full hands at rest after the deal's sort; seat s holds suit s, except
// that the human's A and K are the two jokers (its strongest cards).
class ExchangeTest : public RoundFixture {
protected:
    void setUpExchange(std::array<int, seatCount> places, int firstSeat) {
        std::vector<Card> human = wholeSuit(0);
        human[0] = joker1;
        human[12] = joker2;
        setHand(0, human);
        for (int seat = 1; seat < seatCount; ++seat) setHand(seat, wholeSuit(seat));
        state.finishPlace = places;
        state.currentSeat = firstSeat;
        enterPhase(state, ChooseExchange);
    }
    std::vector<Card> sortedHand(int seat) {
        std::vector<Card> cards = handOf(seat);
        std::sort(cards.begin(), cards.end());
        return cards;
    }
    static std::vector<Card> without(std::vector<Card> cards, std::vector<Card> gone,
                                     std::vector<Card> added) {
        for (Card card : gone) std::erase(cards, card);
        cards.insert(cards.end(), added.begin(), added.end());
        std::sort(cards.begin(), cards.end());
        return cards;
    }
};

TEST_F(ExchangeTest, ThePoorestHumanGivesItsJokersWithoutChoosingAndLeads) {
    // ゆらのえ was 大富豪, セタ 富豪, カズネ 貧民; the human came last.
    setUpExchange({3, 0, 1, 2}, 3);
    const std::vector<Card> human = sortedHand(0);
    host.scriptedChoices[1] = {cardOf(3, 1), cardOf(4, 1)};
    host.scriptedChoices[2] = {cardOf(6, 2)};
    frame();
    EXPECT_EQ(host.speech, std::vector<SpeechSituation>{SpeechSituation::ExchangeCall});
    EXPECT_EQ(state.gamePhase, CarryOutExchange);
    EXPECT_TRUE(state.hitAreas.empty());
    frame();
    EXPECT_EQ(state.gamePhase, ExchangeFlight);
    EXPECT_EQ(host.choicesMade, (std::vector<int>{1, 2}));
    EXPECT_EQ(state.movingCards.size(), 6u);
    EXPECT_EQ(host.gameSounds.back(), GameSound::Throw);
    EXPECT_EQ(state.currentSeat, 3);
    ASSERT_TRUE(runUntil([&] { return state.gamePhase == SortAllHands; }, 100));
    // Announced as the last card lands (and clicked away in that frame).
    EXPECT_EQ(shown, std::vector<MessageCode>{MessageCode::ExchangeDone});
    EXPECT_EQ(sortedHand(0), without(human, {joker1, joker2}, {cardOf(3, 1), cardOf(4, 1)}));
    EXPECT_EQ(sortedHand(1), without(wholeSuit(1), {cardOf(3, 1), cardOf(4, 1)}, {joker1, joker2}));
    // The 貧民's strongest is its 2.
    EXPECT_EQ(sortedHand(2), without(wholeSuit(2), {cardOf(6, 2)}, {cardOf(2, 3)}));
    EXPECT_EQ(sortedHand(3), without(wholeSuit(3), {cardOf(2, 3)}, {cardOf(6, 2)}));
    ASSERT_TRUE(runUntil([&] { return humanChoosing(); }, 100));
    EXPECT_TRUE(host.turnsTaken.empty());
}

// The human's partner, the last 大貧民 or 貧民, is seat 2 in both cases.
struct ChoiceCase {
    const char* name;
    std::array<int, seatCount> places;
    int poorest;                   // the last 大貧民, who leads
    std::vector<Card> seat3Gives;  // the other giver's choice
    std::vector<int> wrongCounts;
    int rightCount;
    MessageCode refusal;
};

class HumanChoiceTest : public ExchangeTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(HumanChoiceTest, OnlyTheRightCountIsGivenAndTheLastPoorestLeads) {
    const ChoiceCase& c = GetParam();
    setUpExchange(c.places, (c.poorest + 3) % 4);
    host.scriptedChoices[3] = c.seat3Gives;
    const std::vector<Card> human = sortedHand(0);
    ASSERT_TRUE(runUntil([&] { return humanChoosing(ChooseExchange); }, 5));
    EXPECT_TRUE(state.playButtonEnabled);
    EXPECT_FALSE(state.passButtonEnabled);
    const std::vector<Card> weakest = handOf(0);
    for (int count : c.wrongCounts) {
        for (int k = 0; k < count; ++k) clickCard(weakest[k]);
        clickPlay();
        EXPECT_EQ(state.messageQueue, std::deque<MessageCode>{c.refusal}) << count;
        frame();
        EXPECT_EQ(state.gamePhase, ChooseExchange);
        state.mouseRightCounter = 1;  // every mark open again
        frame();
        state.mouseRightCounter = 0;
    }
    for (int k = 0; k < c.rightCount; ++k) clickCard(weakest[k]);
    clickPlay();
    EXPECT_EQ(state.gamePhase, CarryOutExchange);
    ASSERT_TRUE(runUntil([&] { return !host.turnsTaken.empty() || humanChoosing(); }, 200));
    const std::vector<Card> given(weakest.begin(), weakest.begin() + c.rightCount);
    std::vector<Card> received = {cardOf(2, 2), cardOf(1, 2)};  // the partner's strongest
    received.resize(c.rightCount);
    EXPECT_EQ(sortedHand(0), without(human, given, received));
    EXPECT_EQ(sortedHand(3),
              without(wholeSuit(3), c.seat3Gives,
                      c.rightCount == 2 ? std::vector<Card>{cardOf(2, 1)}
                                        : std::vector<Card>{cardOf(2, 1), cardOf(1, 1)}));
    ASSERT_EQ(host.turnsTaken.size(), 1u);
    EXPECT_EQ(host.turnsTaken[0], c.poorest);
}

INSTANTIATE_TEST_SUITE_P(
    Places, HumanChoiceTest,
    ::testing::Values(
        ChoiceCase{
            "daifugo", {0, 2, 3, 1}, 2, {cardOf(3, 3)}, {1, 3}, 2, MessageCode::ChooseTwoToGive},
        ChoiceCase{"fugo",
                   {1, 3, 2, 0},
                   1,
                   {cardOf(3, 3), cardOf(4, 3)},
                   {0, 2},
                   1,
                   MessageCode::ChooseOneToGive}),
    caseName<ChoiceCase>);

// Places written by hand into the progress file need not pair up.
TEST_F(ExchangeTest, PlacesThatDoNotPairTradeNothing) {
    setUpExchange({0, 0, 3, -1}, 1);
    std::array<std::vector<Card>, seatCount> before;
    for (int seat = 0; seat < seatCount; ++seat) before[seat] = handOf(seat);
    ASSERT_TRUE(runUntil([&] { return humanChoosing(ChooseExchange); }, 5));
    clickCard(before[0][0]);
    clickCard(before[0][1]);
    clickPlay();
    ASSERT_TRUE(runUntil([&] { return state.gamePhase == SortAllHands; }, 5));
    for (int seat = 0; seat < seatCount; ++seat) EXPECT_EQ(handOf(seat), before[seat]) << seat;
}

TEST_F(ExchangeTest, AFlightWithNoCardsEndsAtOnce) {
    enterPhase(state, ExchangeFlight);
    frame();
    EXPECT_EQ(shown, std::vector<MessageCode>{MessageCode::ExchangeDone});
    EXPECT_EQ(state.gamePhase, SortAllHands);
}

// Where a card lands is the rules' to say, not where its flight ended: on
// its own slot, on a centre that closed-up hands share, off every centre.
TEST_F(ExchangeTest, AnArrivingCardLandsInTheSlotTheRulesGaveIt) {
    struct Case {
        const char* name;
        float spread;  // of every seat
        float x, y;    // where the card came down
    };
    const Case cases[] = {
        {"on seat 2's free slot 3", 0.875f, 444 - 16 * 3 * 0.875f, 42},
        {"on a centre every closed-up slot shares", 0.0f, 444, 42},
        {"off every centre, bottom left", 0.875f, 10, 470},
    };
    for (const Case& c : cases) {
        RulesState table;
        table.spreadFactor.fill(c.spread);
        for (int seat = 0; seat < seatCount; ++seat) {
            table.hands[seat] = emptyHand();
            table.handCount[seat] = seat == 2 ? 3 : 0;
        }
        for (int slot : {0, 1, 2}) table.hands[2][slot] = cardOf(slot + 3, 2);
        table.exchangeLandings.push_back({{0, 2, joker1}, 5, 3});
        landExchangedCard(table, {c.x, c.y, c.x, c.y, joker1});
        EXPECT_EQ(table.hands[2][3], joker1) << c.name;
        int jokers = 0;
        for (const Hand& hand : table.hands)
            jokers += static_cast<int>(std::count(hand.begin(), hand.end(), joker1));
        EXPECT_EQ(jokers, 1) << c.name;
        EXPECT_EQ(table.handCount[2], 4) << c.name;  // counted, so sorts keep it
        for (int slot : {0, 1, 2}) EXPECT_EQ(table.hands[2][slot], cardOf(slot + 3, 2)) << c.name;
    }
}

}  // namespace
}  // namespace kirari
