// The statistics pages' figures from a history of 100,000 games: what it
// takes to open the pages (all games from the running totals, the last 100
// and the last 30 days from the end of the log). The pages must open within
// a frame; the aim is 30 ms on one core. Games end ten minutes apart, so
// the last 30 days hold 4,320 of them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "../tests/history_records.h"
#include "services/history_file.h"

namespace {

using namespace kirari;
namespace fs = std::filesystem;

constexpr int historyGames = 100'000;
constexpr std::int64_t firstEnd = 1'800'000'000;

// A history folder written once for every case; the totals are brought up
// to date by a first load, as the game's own appends would have kept them.
class HistoryFolder {
public:
    HistoryFolder() {
        path_ = fs::temp_directory_path() / "kirari-history-bench";
        fs::remove_all(path_);
        fs::create_directories(path_);
        records_ = madeUpHistory(historyGames, firstEnd);
        std::ofstream out(path_ / historyFile, std::ios::binary);
        for (const GameRecord& record : records_) out << encodeHistoryLine(record) << '\n';
        out.close();
        loadHistoryStats(path_, HistorySpan::All, lastEnd());
        std::fprintf(stderr, "history of %d games: %ju bytes\n", historyGames,
                     static_cast<std::uintmax_t>(fs::file_size(path_ / historyFile)));
    }
    ~HistoryFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }
    std::int64_t lastEnd() const { return records_.back().endedAt; }

private:
    fs::path path_;
    std::vector<GameRecord> records_;
};

HistoryFolder& folder() {
    static HistoryFolder made;
    return made;
}

void loadFigures(benchmark::State& state, HistorySpan span, std::int64_t now) {
    HistoryFolder& history = folder();
    long long games = 0;
    for (auto _ : state) {
        HistoryStats stats = loadHistoryStats(history.path(), span, now);
        games = stats.totals.games;
        benchmark::DoNotOptimize(stats);
    }
    state.counters["games"] = games;
}

void AllGames(benchmark::State& state) {
    loadFigures(state, HistorySpan::All, folder().lastEnd());
}
void Last100Games(benchmark::State& state) {
    loadFigures(state, HistorySpan::Last100, folder().lastEnd());
}
void Last30Days(benchmark::State& state) {
    loadFigures(state, HistorySpan::Last30Days, folder().lastEnd());
}
// A long series run: the whole history within the last 30 days.
void Last30DaysHoldingEveryGame(benchmark::State& state) {
    loadFigures(state, HistorySpan::Last30Days, firstEnd + historyMonthSeconds);
}
// The worst: half the games within the last 30 days and an older one before
// them (here the clock set back to the middle of the history), so the
// newer half must be read.
void Last30DaysHoldingHalfTheGames(benchmark::State& state) {
    loadFigures(state, HistorySpan::Last30Days,
                firstEnd + (historyGames / 2) * 600LL + historyMonthSeconds);
}

BENCHMARK(AllGames)->Unit(benchmark::kMillisecond);
BENCHMARK(Last100Games)->Unit(benchmark::kMillisecond);
BENCHMARK(Last30Days)->Unit(benchmark::kMillisecond);
BENCHMARK(Last30DaysHoldingEveryGame)->Unit(benchmark::kMillisecond);
BENCHMARK(Last30DaysHoldingHalfTheGames)->Unit(benchmark::kMillisecond);

}  // namespace
