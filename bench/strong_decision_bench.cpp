// The strong agent's time per decision over whole games: seat 0 plays
// every one of its choices with it, the three characters in their seats,
// on the arena's deals (each iteration one deal: its block of five games,
// four times over). Prints the median and the 99th percentile.
#include <benchmark/benchmark.h>

#include "arena.h"

namespace kirari {
namespace {

void BM_StrongDecision(benchmark::State& bench) {
    ArenaSettings settings;
    settings.agent = ArenaAgent::Strong;
    settings.seed = 2026;
    DecisionTimes times;
    int deal = 0;
    for (auto _ : bench) benchmark::DoNotOptimize(playDeal(settings, deal++, times));
    bench.counters["decisions"] = static_cast<double>(times.count());
    bench.counters["msMedian"] = times.quantileMs(0.5);
    bench.counters["msP99"] = times.quantileMs(0.99);
}
BENCHMARK(BM_StrongDecision)->Iterations(8)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kirari

BENCHMARK_MAIN();
