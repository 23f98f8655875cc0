// Cost of the play checks the characters' search runs on every candidate.
#include <benchmark/benchmark.h>

#include <vector>

#include "game_screen/game_table.h"
#include "platform/recording_platform.h"
#include "rules/cards.h"
#include "rules/play_check.h"

namespace kirari {
namespace {

// A full hand against a pair on the field, the pair of 10s chosen: the check
// runs through the strength test, the lock and the 7s test to its end.
void BM_CheckPlayTestMode(benchmark::State& bench) {
    RecordingPlatform recorder;
    App app{recorder.platform(), {}};
    GameState& state = app.state;
    GameTable game{app};
    OpponentsContext& ctx = game.context();
    state.currentSeat = 1;
    state.hands[1] = {8, 13, 18, 22, 26, 36, 37, 41, 45, 0, 5, 7, 52};
    state.handCount[1] = 13;
    sortHand(state, 1);
    state.field = {CardSprite{0, 0, 0, 0, 28}, CardSprite{0, 0, 0, 0, 30}};
    state.playsOnField = 2;
    for (int slot = 0; slot < handSlots; ++slot) {
        const Card card = state.hands[1][slot];
        state.slotMark[slot] = card == 36 || card == 37 ? markChosen : markOpen;
    }
    for (auto _ : bench) benchmark::DoNotOptimize(checkPlay(ctx, /*apply=*/false));
}
BENCHMARK(BM_CheckPlayTestMode);

void BM_ClassifyPlay(benchmark::State& bench) {
    RuleState rules;
    const std::vector<Card> stairs = {20, 24, 52, 32, 36};  // 6 7 joker 9 10 of spades
    for (auto _ : bench) benchmark::DoNotOptimize(classifyPlay(rules, stairs));
}
BENCHMARK(BM_ClassifyPlay);

}  // namespace
}  // namespace kirari

BENCHMARK_MAIN();
