// The strong agent: it sees only what its seat may see, the rules take
// every choice it makes, and it finds the plain good move where there is one.
#include "opponents/strong_agent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "rules/cards.h"
#include "rules/series.h"

namespace kirari {
namespace {

constexpr Card cardOf(int number, int suit) {
    return number * 4 + suit;
}

// Every moment a choice is due in a two-game series played by the quick
// policy from a seeded shuffle: the first game without an exchange, the
// second with one.
std::vector<GameModel> positionsOf(unsigned seed) {
    std::vector<GameModel> positions;
    std::mt19937 shuffle(seed);
    std::uint64_t dice = seed;
    TableRecord table;
    for (int game = 0; game < 2; ++game) {
        IgnoredEvents ignored;
        beginGame(table, ignored);
        std::vector<Card> deck(deckSize);
        std::iota(deck.begin(), deck.end(), 0);
        std::shuffle(deck.begin(), deck.end(), shuffle);
        for (int seat = 0; seat < seatCount; ++seat) {
            std::copy_n(deck.begin() + seat * handSlots, handSlots, table.hands[seat].begin());
            table.handCount[seat] = handSlots;
        }
        GameModel model = GameModel::afterDeal(table);
        while (model.stage() != ModelStage::Over) {
            positions.push_back(model);
            if (!model.apply(quickChoice(model, dice))) {
                ADD_FAILURE() << "the quick policy's choice was refused";
                return positions;
            }
        }
        table = model.table();
    }
    return positions;
}

// The same position with the cards the chooser cannot see dealt anew among
// the other hands, each keeping its count; the cards it gave in the
// exchange stay where it gave them.
GameModel unseenShuffled(const GameModel& model, std::mt19937& shuffle) {
    TableRecord table = model.table();
    const int me = model.chooser();
    std::vector<Card> known;
    for (const ExchangeMove& move : table.exchangeMoves) {
        if (move.from == me) known.push_back(move.card);
    }
    std::vector<Card> unseen;
    for (int seat = 0; seat < seatCount; ++seat) {
        if (seat == me) continue;
        for (Card card : table.hands[seat]) {
            if (card != emptySlot && std::find(known.begin(), known.end(), card) == known.end())
                unseen.push_back(card);
        }
    }
    std::shuffle(unseen.begin(), unseen.end(), shuffle);
    std::size_t next = 0;
    for (int seat = 0; seat < seatCount; ++seat) {
        if (seat == me) continue;
        for (Card& card : table.hands[seat]) {
            if (card != emptySlot && std::find(known.begin(), known.end(), card) == known.end())
                card = unseen[next++];
        }
        sortHand(table, seat);
    }
    return GameModel::atChoice(table, model.stage(), model.goneCards());
}

bool sameHands(const GameModel& a, const GameModel& b) {
    return a.table().hands == b.table().hands;
}

TEST(StrongAgent, ChoosesAlikeHoweverTheUnseenCardsLie) {
    std::mt19937 shuffle(7);
    int compared = 0;
    for (unsigned seed = 1; seed <= 4; ++seed) {
        const std::vector<GameModel> positions = positionsOf(seed);
        for (std::size_t i = 0; i < positions.size(); i += 9) {
            const GameModel& model = positions[i];
            if (model.stage() == ModelStage::Exchange) continue;
            const GameModel other = unseenShuffled(model, shuffle);
            if (sameHands(model, other)) continue;
            for (std::uint32_t searchSeed : {1u, 99u}) {
                const StrongAgentSettings settings{searchSeed, 120, 3000};
                EXPECT_EQ(strongChoice(model, settings), strongChoice(other, settings))
                    << "position " << i << " of series " << seed;
            }
            ++compared;
        }
    }
    EXPECT_GT(compared, 20);
}

TEST(StrongAgent, EveryChoiceIsTakenByTheRules) {
    int tried = 0;
    for (unsigned seed = 11; seed <= 16; ++seed) {
        const std::vector<GameModel> positions = positionsOf(seed);
        for (std::size_t i = 0; i < positions.size(); i += 3) {
            GameModel model = positions[i];
            const ModelChoice choice = strongChoice(model, StrongAgentSettings{seed, 40, 1500});
            EXPECT_TRUE(model.apply(choice))
                << "position " << i << " of series " << seed << ", stage "
                << static_cast<int>(positions[i].stage());
            ++tried;
        }
    }
    EXPECT_GT(tried, 150);
}

// A table in the middle of a game: seat 0 to choose, the hands as given,
// every other card gone (so seat 0 knows all that can still come).
GameModel tableWith(const std::array<std::vector<Card>, seatCount>& hands,
                    const std::vector<Card>& field, int fieldOwner) {
    TableRecord table;
    std::uint64_t gone = 0;
    for (Card card = 0; card < deckSize; ++card) gone |= std::uint64_t{1} << card;
    for (int seat = 0; seat < seatCount; ++seat) {
        table.hands[seat] = emptyHand();
        std::copy(hands[seat].begin(), hands[seat].end(), table.hands[seat].begin());
        table.handCount[seat] = static_cast<int>(hands[seat].size());
        sortHand(table, seat);
        for (Card card : hands[seat]) gone &= ~(std::uint64_t{1} << card);
    }
    for (Card card : field) table.field.push_back(card);
    table.fieldOwner = fieldOwner;
    table.playsOnField = field.empty() ? 1 : 2;
    table.currentSeat = 0;
    return GameModel::atChoice(table, ModelStage::Turn, gone);
}

struct ObviousCase {
    const char* name;
    std::array<std::vector<Card>, seatCount> hands;
    std::vector<Card> field;
    int fieldOwner;
    std::vector<Card> expected;  // none: a pass
};

// Number indexes: 0 = A, 1 = 2, 2 = 3, ... 12 = K.
const ObviousCase obviousCases[] = {
    {"goes out with its last pair",
     {{{cardOf(8, 0), cardOf(8, 1)},
       {cardOf(3, 0), cardOf(5, 1), cardOf(11, 2)},
       {cardOf(4, 2), cardOf(6, 3)},
       {cardOf(9, 0), cardOf(10, 3), cardOf(12, 1)}}},
     {},
     -1,
     {cardOf(8, 0), cardOf(8, 1)}},
    {"takes the trick with the 2 nobody can beat, then goes out with its 4",
     {{{cardOf(1, 1), cardOf(3, 0)},
       {cardOf(4, 0), cardOf(5, 1), cardOf(9, 2), cardOf(10, 2)},
       {cardOf(4, 2), cardOf(6, 3), cardOf(11, 0)},
       {cardOf(9, 0), cardOf(10, 3), cardOf(5, 2)}}},
     {cardOf(12, 1)},
     3,
     {cardOf(1, 1)}},
};

class StrongAgentObvious : public testing::TestWithParam<ObviousCase> {};

TEST_P(StrongAgentObvious, FindsThePlainMove) {
    const ObviousCase& c = GetParam();
    const GameModel model = tableWith(c.hands, c.field, c.fieldOwner);
    const ModelChoice choice = strongChoice(model, StrongAgentSettings{});
    std::vector<Card> chosen(choice.chosen().begin(), choice.chosen().end());
    std::vector<Card> expected = c.expected;
    std::sort(chosen.begin(), chosen.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(chosen, expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, StrongAgentObvious, testing::ValuesIn(obviousCases));

}  // namespace
}  // namespace kirari
