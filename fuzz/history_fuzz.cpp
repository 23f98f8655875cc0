// Any bytes as the history log and as its running totals. Every line read
// writes back to the same record; the figures loaded from the bytes as a log file (read backwards,
// or through the running totals) must be those of the lines read forwards; and whatever the totals
// file holds is either refused or figures that agree with themselves.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string_view>

#include "services/history_file.h"
#include "state/game_history.h"

using namespace kirari;

namespace {

// One folder for the whole run, its files replaced by each input.
const std::filesystem::path& scratchFolder() {
    static const std::filesystem::path folder = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kirari-history-fuzz-XXXXXX").string();
        return std::filesystem::path(mkdtemp(pattern.data()));
    }();
    return folder;
}

// The figures of the bytes as a log file against those of the lines read.
void loadedAsRead(std::string_view text, const HistoryRead& read) {
    const std::filesystem::path& folder = scratchFolder();
    std::filesystem::remove(folder / historyTotalsFile);
    std::ofstream(folder / historyFile, std::ios::binary | std::ios::trunc)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
    const std::int64_t now = read.records.empty() ? 0 : read.records.back().endedAt;
    for (HistorySpan span : {HistorySpan::All, HistorySpan::Last100, HistorySpan::Last30Days}) {
        HistoryStats loaded = loadHistoryStats(folder, span, now);
        HistoryStats expected = statsOf(read.records, span, now);
        if (loaded.totals != expected.totals || loaded.last30 != expected.last30) std::abort();
        if (span == HistorySpan::All && loaded.damagedLines != read.damagedLines) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    HistoryRead read = readHistory(bytes);
    if (read.wholeLength > size) std::abort();
    std::string_view whole(reinterpret_cast<const char*>(data), size);
    loadedAsRead(whole, read);

    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        auto record = decodeHistoryLine(line);
        // A line read is a line the game could have written, and writes back alike.
        if (record && decodeHistoryLine(encodeHistoryLine(*record)) != record) std::abort();
        start = end + 1;
    }

    if (auto totals = decodeHistoryTotals(text)) {
        if (decodeHistoryTotals(encodeHistoryTotals(*totals)) != totals) std::abort();
        HistoryTotals added = totals->totals;
        GameRecord game;
        game.game = 1;
        game.places = {0, 1, 2, 3};
        added.add(game);  // must not overflow on figures the reader took
    }
    return 0;
}
