// Cost of one decision of each character on a full hand.
#include <benchmark/benchmark.h>

#include "game_screen/game_table.h"
#include "opponents/strategies.h"
#include "platform/recording_platform.h"
#include "rules/cards.h"

namespace kirari {
namespace {

// Four full hands dealt from a fixed seed; the field holds a pair of 6s so
// the search has to try groups against it. The line the character says
// (drawn and copied into its bubble) is part of the decision.
void BM_Decision(benchmark::State& bench) {
    RecordingPlatform recorder;
    App app{recorder.platform(), {}};
    GameState& state = app.state;
    GameTable game{app};
    OpponentsContext& ctx = game.context();
    state.random.seed(2026);
    refillDeck(state);
    for (int frame = 0; frame <= 238; ++frame) dealCardsOfFrame(state, state.random, frame);
    for (int seat = 0; seat < seatCount; ++seat) sortHand(state, seat);
    state.field = {20, 22};
    state.fieldOwner = 0;
    state.playsOnField = 2;
    state.currentSeat = static_cast<int>(bench.range(0));
    state.gamePhase = 4;
    for (auto _ : bench) {
        state.slotMark.fill(markOpen);
        benchmark::DoNotOptimize(takeComputerTurn(ctx));
    }
}
BENCHMARK(BM_Decision)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kirari

BENCHMARK_MAIN();
