// Whole series on the headless table: the real scene, every frame drawn
// into the null screen, seat 0 clicking as the autoplayer does. Reports
// games per second (on one core; aim: 300) and frames per game.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "series_run.h"

namespace kirari {
namespace {

// The progress record is synced to disk after every game; kept in memory
// where the system offers it, the disk does not set the pace.
std::string scratchParent() {
    std::error_code error;
    return std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : "";
}

void BM_Series(benchmark::State& bench) {
    SeriesOptions options;
    options.seed = 1;
    options.games = static_cast<int>(bench.range(0));
    options.scratchParent = scratchParent();
    long long games = 0, frames = 0;
    for (auto _ : bench) {
        const SeriesResult result = runSeries(options, nullptr, nullptr);
        if (!result.failure.empty()) {
            bench.SkipWithError(result.failure.c_str());
            return;
        }
        games += result.games;
        frames += result.frames;
    }
    bench.counters["games/s"] =
        benchmark::Counter(static_cast<double>(games), benchmark::Counter::kIsRate);
    bench.counters["frames/game"] = static_cast<double>(frames) / static_cast<double>(games);
}
BENCHMARK(BM_Series)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kirari
