// The pure model of one game: its legal choices are exactly the sets the
// play check takes, every one of them applies, and played from the same
// deals with the same choices it tells the same story as the frame-driven
// round flow: plays, rules fired, places and points.
#include "rules/game_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game_screen/round_flow.h"
#include "rules/cards.h"
#include "series_run.h"

namespace kirari {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// The model's story in the words of the series log, line by line.
class StoryTeller final : public MomentLog {
public:
    StoryTeller() : MomentLog(nullptr) {}
    void startGame(int game) {
        game_ = game;
        lines.clear();
    }
    std::vector<std::string> lines;

private:
    void write(const ordered_json& line) override { lines.push_back(line.dump()); }
};

ModelChoice choiceOf(ModelChoice::Kind kind, const json& cards) {
    ModelChoice choice;
    choice.kind = kind;
    for (const json& card : cards) choice.cards[choice.count++] = card.get<Card>();
    return choice;
}

// A game's opening as the series log tells it: the carried-over places and
// scores, the seat before the first to play, the hands as dealt.
TableRecord openingOf(const json& start, const json& dealt) {
    TableRecord table;
    table.currentSeat = start["currentSeat"];
    for (int seat = 0; seat < seatCount; ++seat) {
        table.finishPlace[seat] = start["finishPlace"][seat];
        table.setTotalPoints(seat, start["totalPoints"][seat]);
        const json& cards = dealt["hands"][seat];
        for (std::size_t slot = 0; slot < cards.size(); ++slot)
            table.hands[seat][slot] = cards[slot].get<Card>();
        table.handCount[seat] = static_cast<int>(cards.size());
    }
    table.setWinStreak(start["winStreak"]);
    table.setGamesPlayed(start["gamesPlayed"]);
    table.exchangePending = std::any_of(table.finishPlace.begin(), table.finishPlace.end(),
                                        [](int place) { return place != -1; });
    return table;
}

// Plays every logged game again on the model, from its deal, with the
// choices the log records, and checks each event and the game's end.
void expectTheModelRetells(const std::string& log, int expectedGames) {
    std::istringstream lines(log);
    std::string text;
    StoryTeller story;
    ObserverEvents storyEvents(&story);
    std::optional<GameModel> model;
    json start;
    std::size_t told = 0;
    int games = 0;
    while (std::getline(lines, text)) {
        const json line = json::parse(text);
        const std::string event = line["event"];
        const int game = line["game"];
        SCOPED_TRACE("game " + std::to_string(game) + ": " + text.substr(0, 200));
        if (event == "start") {
            start = line;
            continue;
        }
        if (event == "dealt") {
            story.startGame(game);
            told = 0;
            model = GameModel::afterDeal(openingOf(start, line), storyEvents);
            continue;
        }
        ASSERT_TRUE(model.has_value());
        if (event == "exchange") {
            // Each giver's cards, as they chose them; the rest give by rule.
            while (model->stage() == ModelStage::Exchange) {
                const int giver = model->chooser();
                json cards = json::array();
                for (const json& move : line["moves"]) {
                    if (move["from"] == giver) cards.push_back(move["card"]);
                }
                ASSERT_TRUE(model->apply(choiceOf(ModelChoice::Give, cards), storyEvents));
            }
        } else if (event == "move") {
            ASSERT_EQ(model->stage(), ModelStage::Turn);
            ASSERT_EQ(model->chooser(), line["seat"]);
            const auto kind = line["cards"].empty() ? ModelChoice::Pass : ModelChoice::Play;
            ASSERT_TRUE(model->apply(choiceOf(kind, line["cards"]), storyEvents));
        } else if (event == "discard") {
            ASSERT_EQ(model->stage(), ModelStage::Discards);
            ASSERT_EQ(model->chooser(), line["seat"]);
            ASSERT_TRUE(model->apply(choiceOf(ModelChoice::Discard, line["cards"]), storyEvents));
        }
        if (event == "end") {
            ASSERT_EQ(model->stage(), ModelStage::Over);
            const TableRecord& table = model->table();
            for (int seat = 0; seat < seatCount; ++seat) {
                EXPECT_EQ(table.finishPlace[seat], line["finishPlace"][seat]) << seat;
                EXPECT_EQ(table.gamePoints(seat), line["gamePoints"][seat]) << seat;
                EXPECT_EQ(table.totalPoints(seat), line["totalPoints"][seat]) << seat;
            }
            EXPECT_EQ(table.winStreak(), line["winStreak"]);
            EXPECT_EQ(told, story.lines.size()) << "the model told more than the log";
            ++games;
            model.reset();
            continue;
        }
        // The log's event is the model's next one.
        ASSERT_LT(told, story.lines.size()) << "the model did not tell: " << text;
        ASSERT_EQ(json::parse(story.lines[told]), line);
        ++told;
        if (testing::Test::HasFatalFailure()) return;
    }
    EXPECT_EQ(games, expectedGames);
}

TEST(GameModelTest, RetellsTheRoundFlowsGamesFromTheSameChoices) {
#if defined(__SANITIZE_ADDRESS__)
    constexpr int games = 200;  // the same check, at the sanitizers' pace
#else
    constexpr int games = 2000;
#endif
    SeriesOptions options;
    options.seed = 20261216;
    options.games = games;
    options.seat0Character = 3;
    options.scratchParent = "/dev/shm";
    options.logPositions = false;
    std::ostringstream log;
    const SeriesResult result = runSeries(options, nullptr, &log);
    ASSERT_EQ(result.failure, "");
    expectTheModelRetells(log.str(), games);
}

// The sets of the seat's cards the play check accepts, found by trying
// every subset; a set with one joker counts as the one with the first
// joker of the hand.
std::set<std::vector<Card>> acceptedByBruteForce(const TableRecord& table) {
    const Hand& hand = table.hands[table.currentSeat];
    std::vector<Card> held;
    for (Card card : hand) {
        if (card != emptySlot) held.push_back(card);
    }
    const auto firstJoker = std::find_if(held.begin(), held.end(), isJoker);
    std::set<std::vector<Card>> accepted;
    for (unsigned set = 1; set < (1u << held.size()); ++set) {
        std::vector<Card> cards;
        for (std::size_t i = 0; i < held.size(); ++i) {
            if (set & (1u << i)) cards.push_back(held[i]);
        }
        if (judgePlay(table, cards).outcome != PlayVerdict::Accepted) continue;
        if (std::count_if(cards.begin(), cards.end(), isJoker) == 1) {
            std::replace_if(cards.begin(), cards.end(), isJoker, *firstJoker);
            std::sort(cards.begin(), cards.end(), [&](Card a, Card b) {
                return std::find(hand.begin(), hand.end(), a) <
                       std::find(hand.begin(), hand.end(), b);
            });
        }
        accepted.insert(cards);
    }
    return accepted;
}

// Random games on the model alone: at every turn the legal plays are what
// trying every subset finds, each choice applies, and every game ends with
// four places and the cards all accounted for.
TEST(GameModelTest, RandomGamesOfferExactlyTheLegalChoicesAndEnd) {
    std::mt19937 random(7);
    TableRecord opening;
    for (int game = 0; game < 40; ++game) {
        // A fresh deal of 13 cards a seat, two left over; places carry on.
        std::vector<Card> deck(deckSize);
        for (Card card = 0; card < deckSize; ++card) deck[card] = card;
        std::shuffle(deck.begin(), deck.end(), random);
        TableRecord table = opening;
        static_cast<RuleState&>(table) = RuleState{};
        table.field.clear();
        table.passed.fill(false);
        table.fieldOwner = -1;
        for (int seat = 0; seat < seatCount; ++seat) table.setGamePoints(seat, 0);
        table.hands.fill(emptyHand());
        for (int seat = 0; seat < seatCount; ++seat) {
            for (int slot = 0; slot < handSlots; ++slot)
                table.hands[seat][slot] = deck[seat * handSlots + slot];
            table.handCount[seat] = handSlots;
        }
        table.exchangePending = game > 0;
        table.finishCounter = 0;
        table.currentSeat = 3;
        GameModel model = GameModel::afterDeal(table);
        int choices = 0;
        while (model.stage() != ModelStage::Over) {
            ASSERT_LT(++choices, 500) << "game " << game << " never ends";
            const std::vector<ModelChoice> legal = model.legalChoices();
            ASSERT_FALSE(legal.empty());
            if (model.stage() == ModelStage::Turn) {
                std::set<std::vector<Card>> plays;
                for (const ModelChoice& choice : legal) {
                    if (choice.kind == ModelChoice::Play)
                        plays.insert({choice.cards.begin(), choice.cards.begin() + choice.count});
                }
                EXPECT_EQ(plays.size() + (model.table().field.empty() ? 0 : 1), legal.size())
                    << "a play offered twice";
                ASSERT_EQ(plays, acceptedByBruteForce(model.table())) << "game " << game;
            }
            const ModelChoice& choice = legal[random() % legal.size()];
            ASSERT_TRUE(model.apply(choice));
        }
        std::multiset<int> places(model.table().finishPlace.begin(),
                                  model.table().finishPlace.end());
        EXPECT_EQ(places, (std::multiset<int>{0, 1, 2, 3}));
        opening = model.table();
    }
}

// What the rules refuse changes nothing: wrong cards, wrong kinds, a pass
// while leading, the wrong number of cards to throw away.
TEST(GameModelTest, RefusedChoicesChangeNothing) {
    TableRecord table;
    table.hands[0] = {8,         9,         12,        30,        52,        emptySlot, emptySlot,
                      emptySlot, emptySlot, emptySlot, emptySlot, emptySlot, emptySlot};
    table.handCount = {5, 1, 1, 1};
    table.hands[1][0] = 40;
    table.hands[2][0] = 41;
    table.hands[3][0] = 42;
    table.currentSeat = 3;  // seat 0 leads
    GameModel model = GameModel::afterDeal(table);
    ASSERT_EQ(model.stage(), ModelStage::Turn);
    ASSERT_EQ(model.chooser(), 0);
    struct Case {
        const char* what;
        ModelChoice::Kind kind;
        std::vector<Card> cards;
    };
    const Case cases[] = {
        {"a pass on an empty field", ModelChoice::Pass, {}},
        {"a card not in the hand", ModelChoice::Play, {40}},
        {"the same card twice", ModelChoice::Play, {8, 8}},
        {"two numbers that are no run", ModelChoice::Play, {8, 30}},
        {"cards called a pass", ModelChoice::Pass, {8}},
        {"a throw-away at a turn", ModelChoice::Discard, {8}},
    };
    for (const Case& c : cases) {
        GameModel copy = model;
        ModelChoice choice;
        choice.kind = c.kind;
        for (Card card : c.cards) choice.cards[choice.count++] = card;
        EXPECT_FALSE(copy.apply(choice)) << c.what;
        EXPECT_EQ(copy.table().hands, model.table().hands) << c.what;
        EXPECT_EQ(copy.stage(), model.stage()) << c.what;
        EXPECT_EQ(copy.goneCards(), 0u) << c.what;
    }
    // The pair of 3s with the joker is taken, and the cards are gone for all to see.
    ModelChoice three;
    three.kind = ModelChoice::Play;
    for (Card card : {8, 9, 52}) three.cards[three.count++] = card;
    ASSERT_TRUE(model.apply(three));
    EXPECT_EQ(model.goneCards(), (1ull << 8) | (1ull << 9) | (1ull << 52));
    EXPECT_EQ(model.chooser(), 1);
}

// Apply tells what happened, in order, and the rules have awarded the
// points by the time they tell it; a refused choice tells nothing.
TEST(GameModelTest, ApplyTellsWhatHappenedInOrder) {
    TableRecord table;
    table.hands[0][0] = 28;  // 8♠
    table.hands[0][1] = 9;
    table.handCount = {2, 1, 1, 1};
    table.hands[1][0] = 40;
    table.hands[2][0] = 41;
    table.hands[3][0] = 42;
    table.currentSeat = 3;  // seat 0 leads
    GameModel model = GameModel::afterDeal(table);
    ModelChoice refused;
    refused.kind = ModelChoice::Play;
    refused.cards[refused.count++] = 40;
    CollectedEvents told;
    EXPECT_FALSE(model.apply(refused, told));
    EXPECT_TRUE(told.events.empty());

    ModelChoice eight;
    eight.kind = ModelChoice::Play;
    eight.cards[eight.count++] = 28;
    ASSERT_TRUE(model.apply(eight, told));
    ASSERT_EQ(told.events.size(), 2u);
    const GameEvent& fired = told.events[0];
    EXPECT_EQ(fired.kind, GameEvent::RuleFired);
    EXPECT_EQ(fired.code, MessageCode::EightCut);
    EXPECT_EQ(fired.seat, 0);
    EXPECT_EQ(fired.points, 50);
    EXPECT_EQ(told.events[1].kind, GameEvent::Moved);
    EXPECT_EQ(told.events[1].cards, CardList{28});
    EXPECT_EQ(model.table().gamePoints(0), 50);
    EXPECT_TRUE(model.table().achievementFlag(10));  // the human's first 8切り

    // The 8 holds the lead: seat 1 can only pass.
    told.events.clear();
    ASSERT_EQ(model.chooser(), 1);
    ASSERT_TRUE(model.apply(ModelChoice{}, told));
    ASSERT_EQ(told.events.size(), 1u);
    EXPECT_EQ(told.events[0].kind, GameEvent::Moved);
    EXPECT_EQ(told.events[0].seat, 1);
    EXPECT_TRUE(told.events[0].cards.empty());
}

}  // namespace
}  // namespace kirari
