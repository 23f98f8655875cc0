// The arena: the baselines choose as they say, the figures do not depend on
// how many workers played the deals, shards merge to exactly the figures of
// one run, and a shard that is not as the arena wrote it is refused.
#include "arena.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <vector>

#include "rules/cards.h"
#include "temp_folder.h"

namespace kirari {
namespace {

// Packs a zero-based number index and a suit from 0 to 3 into one value: cardOf(2, 1) is 9, and
// cardOf(12, 3) is 51, the last value below the jokers. A suit of 4 would silently name a card of
// the next number.
constexpr Card cardOf(int number, int suit) {
    return number * 4 + suit;
}

// Seat 0 to choose with `hand`; the other seats hold a few middling cards.
GameModel turnWith(const std::vector<Card>& hand, const std::vector<Card>& field,
                   ModelStage stage = ModelStage::Turn, int discards = 0) {
    // Starts from a default record and fills in what a choice depends on; the model is made from
    // it last, so anything set after atChoice() would not reach the model through this call.
    TableRecord table;
    const std::array<std::vector<Card>, 3> others{{{cardOf(6, 2), cardOf(7, 2)},
                                                   {cardOf(6, 3), cardOf(7, 3)},
                                                   {cardOf(9, 3), cardOf(10, 3)}}};
    // The copy below overwrites just the first hand.size() slots; the rest keep what emptyHand()
    // put there.
    table.hands[0] = emptyHand();
    std::copy(hand.begin(), hand.end(), table.hands[0].begin());
    table.handCount[0] = static_cast<int>(hand.size());
    // Seats 1 to 3 take others[0] to others[2], hence the seat - 1.
    for (int seat = 1; seat < seatCount; ++seat) {
        std::copy(others[seat - 1].begin(), others[seat - 1].end(), table.hands[seat].begin());
        table.handCount[seat] = static_cast<int>(others[seat - 1].size());
    }
    // Sorted here, so a case may list its hand in any order: the throwing-away case names its K
    // first.
    for (int seat = 0; seat < seatCount; ++seat) sortHand(table, seat);
    for (Card card : field) table.field.push_back(card);
    // An empty field has no owner and seat 0 leads. Otherwise the cards are seat 3's, so seat 0
    // answers a play that is not its own.
    table.fieldOwner = field.empty() ? -1 : 3;
    table.playsOnField = field.empty() ? 1 : 2;
    table.discardCount = discards;
    table.currentSeat = 0;
    return GameModel::atChoice(table, stage, 0);
}

// One hand and the choice the weakest agent must make with it. A discards count above 0 also
// switches the stage from a turn to throwing cards away, so a case never names the stage itself.
struct WeakestCase {
    const char* name;
    std::vector<Card> hand;
    std::vector<Card> field;
    std::vector<Card> expected;  // none: a pass
    int discards = 0;
};

// Number indexes: 0 = A, 1 = 2, 2 = 3, ... 12 = K; 52 and 53 the jokers.
const WeakestCase weakestCases[] = {
    {"leads its weakest single",
     {cardOf(2, 1), cardOf(4, 0), cardOf(4, 2), cardOf(12, 0)},
     {},
     {cardOf(2, 1)}},
    {"leads its weakest group whole",
     {cardOf(2, 1), cardOf(2, 3), cardOf(3, 0), cardOf(12, 0)},
     {},
     {cardOf(2, 1), cardOf(2, 3)}},
    {"leads a lone card rather than pair it with the joker",
     {cardOf(3, 0), cardOf(5, 1), cardOf(5, 2), 52},
     {},
     {cardOf(3, 0)}},
    {"answers with the weakest single that beats the field",
     {cardOf(2, 0), cardOf(6, 1), cardOf(8, 0), cardOf(12, 2)},
     {cardOf(5, 3)},
     {cardOf(6, 1)}},
    {"answers a pair with its weakest pair",
     {cardOf(6, 0), cardOf(6, 1), cardOf(8, 0), cardOf(8, 2), cardOf(9, 1)},
     {cardOf(5, 2), cardOf(5, 3)},
     {cardOf(6, 0), cardOf(6, 1)}},
    {"spends the ace before the joker", {cardOf(0, 1), 52}, {cardOf(12, 3)}, {cardOf(0, 1)}},
    {"spends the joker when nothing else beats the field",
     {cardOf(2, 1), 52},
     {cardOf(1, 3)},
     {52}},
    {"passes only when nothing beats the field", {cardOf(2, 1), cardOf(4, 0)}, {cardOf(1, 3)}, {}},
    {"throws away its weakest cards",
     {cardOf(12, 1), cardOf(3, 0), cardOf(2, 2), cardOf(7, 1)},
     {},
     {cardOf(2, 2), cardOf(3, 0)},
     2},
};

// Adds no state: the whole situation is in the parameter, and turnWith() builds a new table from
// it.
class WeakestAgent : public testing::TestWithParam<WeakestCase> {};

// Two separate demands: the agent picks the expected cards, and the model accepts that pick as a
// move. A choice with the right cards that the rules refuse would fail the second.
TEST_P(WeakestAgent, ChoosesItsWeakest) {
    const WeakestCase& c = GetParam();
    const GameModel model = turnWith(
        c.hand, c.field, c.discards > 0 ? ModelStage::Discards : ModelStage::Turn, c.discards);
    const ModelChoice choice = weakestChoice(model);
    std::vector<Card> chosen(choice.chosen().begin(), choice.chosen().end());
    std::vector<Card> expected = c.expected;
    // Both sides are sorted because the order in which the agent names its cards is no part of the
    // expectation.
    std::sort(chosen.begin(), chosen.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(chosen, expected) << c.name;
    // apply() is tried on a copy, since the model the choice was made from is const.
    GameModel played = model;
    EXPECT_TRUE(played.apply(choice)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, WeakestAgent, testing::ValuesIn(weakestCases));

// On a field with a pass and one play, the random agent takes each now and
// then, and only ever what the rules list.
TEST(RandomAgent, ChoosesAmongTheLegalChoicesOnly) {
    // The field holds number index 10, a J: the K in hand (index 12) beats it and the 3 (index 2)
    // does not, which leaves the K and a pass.
    const GameModel model = turnWith({cardOf(2, 1), cardOf(12, 0)}, {cardOf(10, 3)});
    const std::vector<ModelChoice> legal = model.legalChoices();
    // Has to stop the test if it fails, because taken[0] and taken[1] below rely on there being
    // two choices.
    ASSERT_EQ(legal.size(), 2u);
    std::vector<int> taken(legal.size(), 0);
    // Declared outside the loop so that each draw goes on from the one before; set anew inside it,
    // it would put the same question 200 times.
    std::uint64_t random = 3;
    for (int i = 0; i < 200; ++i) {
        const ModelChoice choice = randomChoice(model, random);
        const auto it = std::find(legal.begin(), legal.end(), choice);
        // Fatal for the sake of the next line, where an iterator at the end would index one past
        // the counts.
        ASSERT_NE(it, legal.end());
        ++taken[it - legal.begin()];
    }
    // An even split would be 100 each. Asking for more than 50 leaves room for chance but still
    // catches an agent that leans heavily to one side.
    EXPECT_GT(taken[0], 50);
    EXPECT_GT(taken[1], 50);
}

// The settings the arena tests share, small enough to play several times over. Four deals of 4 × 2
// games make 32 games, the total checked further down. A test that needs another shard or thread
// count changes its own copy.
ArenaSettings smallArena(ArenaAgent agent) {
    ArenaSettings settings;
    settings.agent = agent;
    settings.deals = 4;
    settings.gamesPerDeal = 2;
    settings.seed = 42;
    // The worker test compares the time bins for exact equality, which readings of a real clock
    // would hardly ever give twice.
    settings.countedTime = true;
    settings.strong.moves = 1500;
    return settings;
}

// Compares the results deal by deal and in order, not just their totals: two deals swapped between
// workers could leave every total right.
TEST(Arena, FiguresDoNotDependOnTheWorkers) {
    for (ArenaAgent agent : {ArenaAgent::Character2, ArenaAgent::Strong}) {
        ArenaSettings settings = smallArena(agent);
        settings.threads = 1;
        const ArenaRun alone = runArena(settings);
        // Three workers cannot share four deals evenly, so the deals are split differently from
        // the single worker's run.
        settings.threads = 3;
        const ArenaRun together = runArena(settings);
        EXPECT_EQ(alone.deals, together.deals);
        EXPECT_EQ(alone.times.bins, together.times.bins);
        // The size is checked first, since the loop after it would pass on an empty list.
        ASSERT_EQ(alone.deals.size(), 4u);
        for (const DealResult& deal : alone.deals) EXPECT_EQ(deal.games, 8);
    }
}

// The comparison is made on the final figures as JSON: one run of the whole arena against two half
// runs written as shards, merged and summed up again.
TEST(Arena, ShardsMergeToTheFiguresOfOneRun) {
    const ArenaSettings whole = smallArena(ArenaAgent::Weakest);
    const nlohmann::json expected = figuresJson(figuresOf("weakest", runArena(whole)));
    std::vector<nlohmann::json> shards;
    // Shard 1 is made first, so the merge cannot lean on the order it is given. It also means that
    // shards[0] below is shard 1 and shards[1] is shard 0.
    for (int shard : {1, 0}) {
        ArenaSettings part = whole;
        part.shard = shard;
        part.shards = 2;
        shards.push_back(shardJson(part, runArena(part)));
    }
    std::string agent;
    ArenaRun merged;
    // An empty string is success; otherwise the string says what was wrong. The agent's name comes
    // back from the shards, and the figures below are made with it.
    ASSERT_EQ(mergeShards(shards, agent, merged), "");
    EXPECT_EQ(figuresJson(figuresOf(agent, merged)), expected);
    EXPECT_EQ(expected.at("games"), 32);

    // Shards that do not make one run are refused.
    const std::vector<std::vector<nlohmann::json>> misfits{
        {shards[0]}, {shards[0], shards[0]}, {shards[0], expected}};
    // In turn: half a run with its other half absent, the same half twice, and a half together
    // with finished figures, which are JSON but no shard.
    for (const auto& misfit : misfits) EXPECT_NE(mergeShards(misfit, agent, merged), "");
    // Well formed in itself, but from seed 43 where the other half has 42, so the two describe
    // different runs.
    nlohmann::json otherSeed = shards[1];
    otherSeed["settings"]["seed"] = 43;
    EXPECT_NE(mergeShards({shards[0], otherSeed}, agent, merged), "");
}

// The two halves of the small arena's run, as `--shard K/2 --json` writes them.
const std::vector<nlohmann::json>& halves() {
    // Played once, on the first call, and then shared by the tests that damage shards. They must
    // copy before changing anything, which the const reference enforces. Here halves()[0] is shard
    // 0, unlike in the test above.
    static const std::vector<nlohmann::json> shards = [] {
        std::vector<nlohmann::json> made;
        for (int shard : {0, 1}) {
            ArenaSettings part = smallArena(ArenaAgent::Weakest);
            part.shard = shard;
            part.shards = 2;
            made.push_back(shardJson(part, runArena(part)));
        }
        return made;
    }();
    return shards;
}

// A shard comes from another machine: one that is not as the arena writes
// it (a key missing or of another type, a row no deal can give) is refused
// with the field named, never merged into impossible figures. Shard 0 of 2
// holds deals 0 and 2, each of 4 × 2 games.
TEST(Arena, AShardNotAsTheArenaWritesItIsRefusedNamingTheField) {
    using Pointer = nlohmann::json::json_pointer;
    // `where` is a JSON pointer into the shard, so "/perDeal/1/0" is the first item of the second
    // row. `saying` need only be part of the message.
    struct Case {
        const char* where;
        std::optional<nlohmann::json> value;  // none: the key removed
        const char* saying;
    };
    // Several values sit where careless reading would go wrong. 4294967296 is 2 to the 32nd and
    // would become 0, a count within range, if cut to 32 bits. 18446744073709551615 is the largest
    // 64-bit count, so adding any other bin's count to it would wrap. A placeSum of 160 cannot
    // come from 8 games whose places run from 1 to 4, since those add up to 32 at most.
    const Case cases[] = {
        {"/settings/deals", std::nullopt, "settings.deals: missing"},
        {"/settings/deals", "4", "settings.deals: \"4\" is not a whole number"},
        {"/settings/field", 3, "settings.field: 3 is not a string"},
        {"/settings/field", "weakest,1", "settings.field: \"weakest,1\" is not three agents"},
        {"/settings/gamesPerDeal", 2.5, "settings.gamesPerDeal: 2.5 is not a whole number"},
        {"/settings/seed", -1, "settings.seed: -1 is not from 0"},
        {"/agent", std::nullopt, "agent: missing"},
        {"/agent", "champion", "agent: \"champion\" is no agent"},
        {"/shard", 0, "shard: 0 is not an array"},
        {"/shard/0", 2, "shard[0]: 2 is not from 0 to 1"},
        {"/timeBins", std::nullopt, "timeBins: missing"},
        {"/timeBins/0/1", 0, "timeBins[0] count: 0 is not a count above 0"},
        {"/timeBins/0/0", 100001, "timeBins[0] bin: 100001 is not from 0 to 100000"},
        {"/timeBins/0/1", 18446744073709551615ULL, "timeBins: more decisions than can be counted"},
        {"/meanPlace", 20, "meanPlace: 20 is not from 1.00 to 4.00"},
        {"/firstRate", -0.25, "firstRate: -0.25 is not from 0.00 to 1.00"},
        {"/lastRate", 1.5, "lastRate: 1.5 is not from 0.00 to 1.00"},
        {"/games", 4294967296, "games: 4294967296 is not from 0 to 32"},
        {"/perDeal/0", nlohmann::json::array({0, 8, 20}), "perDeal[0]: 3 items, not 7"},
        {"/perDeal/1/0", 1, "perDeal[1] deal: 1 is not one of shard 0/2"},
        {"/perDeal/1/0", 0, "deal 0 given twice"},
        {"/perDeal/0/1", 2147483647, "perDeal[0] games: 2147483647 is not from 8 to 8"},
        {"/perDeal/0/2", 160, "perDeal[0] placeSum: 160 is not from"},
        {"/perDeal/0/3", -1, "perDeal[0] firsts: -1 is not from 0 to 8"},
        {"/perDeal/0/3", 9, "perDeal[0] firsts: 9 is not from 0 to 8"},
        {"/perDeal/0/5", 9223372036854775807LL, "perDeal[0] points: 9223372036854775807"},
        {"/perDeal/0/6", 1.5, "perDeal[0] refused: 1.5 is not a whole number"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that one case's damage does not carry over into the next.
        nlohmann::json broken = halves()[0];
        if (c.value) {
            broken[Pointer(c.where)] = *c.value;
        } else {
            // A key is erased from the object that holds it, hence the step to the parent. For
            // "/agent" the parent is the whole document.
            broken[Pointer(c.where).parent_pointer()].erase(Pointer(c.where).back());
        }
        std::string agent;
        ArenaRun merged;
        // The other half is left whole, so the one change made above is the reason for the
        // refusal.
        EXPECT_THAT(mergeShards({broken, halves()[1]}, agent, merged), testing::HasSubstr(c.saying))
            << c.where;
    }
}

// The command says the file and the field in one line and ends with status
// 1; the figures of shards that fit are those of the run.
TEST(Arena, MergeCommandNamesTheFileOfABrokenShard) {
    TempFolder folder;
    nlohmann::json broken = halves()[1];
    broken["settings"].erase("deals");
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete on disk before the command reads them.
    for (const auto& [name, shard] :
         {std::pair{"0.json", halves()[0]}, std::pair{"1.json", halves()[1]},
          std::pair{"broken.json", broken}})
        std::ofstream(folder / name) << shard.dump();

    std::ostringstream out, err;
    EXPECT_EQ(
        arenaMergeCommand({"arena-merge", folder / "0.json", folder / "broken.json"}, out, err), 1);
    // Compared whole, so a second line or a message about the good shard would fail too.
    EXPECT_EQ(err.str(), "kirari-sim: " + folder / "broken.json" + ": settings.deals: missing\n");
    // A refused merge prints no figures, not even those of the shard it could read.
    EXPECT_EQ(out.str(), "");

    std::ostringstream figures, none;
    // The halves are given in reverse order, as a shell might list them.
    EXPECT_EQ(arenaMergeCommand({"arena-merge", folder / "1.json", folder / "0.json", "--json"},
                                figures, none),
              0);
    EXPECT_EQ(nlohmann::json::parse(figures.str()).at("games"), 32);
    EXPECT_EQ(none.str(), "");
}

}  // namespace
}  // namespace kirari
