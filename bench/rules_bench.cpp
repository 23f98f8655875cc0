// Cost of the play checks the characters' search runs on every candidate.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "rules/cards.h"
#include "rules/game_model.h"
#include "rules/play_check.h"
#include "state/rules_state.h"

namespace kirari {
namespace {

// A full hand against a pair on the field, the pair of 10s chosen: the check
// runs through the strength test, the lock and the 7s test to its end.
void BM_JudgeMarkedPlay(benchmark::State& bench) {
    RulesState state;
    state.currentSeat = 1;
    state.hands[1] = {8, 13, 18, 22, 26, 36, 37, 41, 45, 0, 5, 7, 52};
    state.handCount[1] = 13;
    sortHand(state, 1);
    state.field = {28, 30};
    state.playsOnField = 2;
    for (int slot = 0; slot < handSlots; ++slot) {
        const Card card = state.hands[1][slot];
        state.slotMark[slot] = card == 36 || card == 37 ? markChosen : markOpen;
    }
    for (auto _ : bench) {
        const CardList marked = state.markedCards();
        benchmark::DoNotOptimize(judgePlay(state, {marked.begin(), marked.end()}));
    }
}
BENCHMARK(BM_JudgeMarkedPlay);

void BM_ClassifyPlay(benchmark::State& bench) {
    RuleState rules;
    const std::vector<Card> stairs = {20, 24, 52, 32, 36};  // 6 7 joker 9 10 of spades
    for (auto _ : bench) benchmark::DoNotOptimize(classifyPlay(rules, stairs));
}
BENCHMARK(BM_ClassifyPlay);

// A game as dealt from a shuffled deck, seat 0 to lead.
GameModel dealtModel(std::mt19937& random) {
    std::vector<Card> deck(deckSize);
    for (Card card = 0; card < deckSize; ++card) deck[card] = card;
    std::shuffle(deck.begin(), deck.end(), random);
    TableRecord table;
    for (int seat = 0; seat < seatCount; ++seat) {
        for (int slot = 0; slot < handSlots; ++slot)
            table.hands[seat][slot] = deck[seat * handSlots + slot];
        table.handCount[seat] = handSlots;
    }
    table.currentSeat = 3;
    return GameModel::afterDeal(table);
}

// What a search pays for every position it tries: one copy of the model.
void BM_ModelCopy(benchmark::State& bench) {
    std::mt19937 random(1);
    const GameModel model = dealtModel(random);
    for (auto _ : bench) {
        GameModel copy = model;
        benchmark::DoNotOptimize(copy);
    }
    bench.counters["bytes"] = static_cast<double>(sizeof(GameModel));
}
BENCHMARK(BM_ModelCopy);

// Whole games on the model alone, each choice the first legal one.
void BM_ModelGame(benchmark::State& bench) {
    std::mt19937 random(1);
    long long games = 0;
    for (auto _ : bench) {
        GameModel model = dealtModel(random);
        while (model.stage() != ModelStage::Over) model.apply(model.legalChoices().front());
        ++games;
    }
    bench.counters["games/s"] =
        benchmark::Counter(static_cast<double>(games), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ModelGame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kirari

BENCHMARK_MAIN();
