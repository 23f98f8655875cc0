// history.jsonl in the saved folder, one line per finished game, and the
// running totals kept beside it so that the statistics pages open at once
// however long the history grows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "state/game_history.h"

namespace kirari {

inline constexpr const char* historyFile = "history.jsonl";
inline constexpr const char* historyTotalsFile = "history_totals.json";
// Beside the history: the lines of games the progress record counted that
// the history has not taken yet (services/game_end.h).
inline constexpr const char* pendingHistoryFile = "history.pending";

// What adding a line to the history did.
struct HistoryAppend {
    bool written = false;       // the line is in the history
    std::string failure;        // why not
    std::string totalsFailure;  // why the running totals were left behind
};

// Adds the game's line to the history in `folder` (made when missing): a
// line a kill cut short is cut away first, then the whole line goes in one
// write and is synced, and the running totals are brought up to date (when
// they cannot be, they are counted again from the log when next read).
// Says nothing.
HistoryAppend appendHistoryLine(const std::filesystem::path& folder, const GameRecord& record);
// The same, a failure said on standard error once a run (the file's name
// goes into `saidFailures`, the run's set of files whose failure was said)
// and the game goes on. False when the line could not be written.
bool appendHistory(const std::filesystem::path& folder, const GameRecord& record,
                   std::set<std::string>& saidFailures);

// The number of the history's last game whose line reads: 0 without a
// history or a line that reads, nothing (with why in `failure`) when the
// history cannot be read.
std::optional<int> lastGameInHistory(const std::filesystem::path& folder, std::string& failure);

// The figures the statistics pages show for the span asked, `now` in
// calendar seconds. All comes from the running totals (brought up to date
// from the lines written after them); the last 100 games and the last 30
// days are read from the end of the log backwards. No history gives no
// games. Damaged lines are counted and said in one line on standard error.
// Without hints, the games in which seat 0 asked for one are left out of
// the figures and counted beside them.
HistoryStats loadHistoryStats(const std::filesystem::path& folder, HistorySpan span,
                              std::int64_t now, bool withoutHints = false);

}  // namespace kirari
