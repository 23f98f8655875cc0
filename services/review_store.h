// The games kept to watch again: a rolling store beside the history, one
// small file per game in the review folder under the saved files' folder,
// in reviewSlots slots taken in turn by the game's number, so that it keeps
// the last reviewSlots games and never grows past them. Each file is
// replaced whole (written beside, synced, renamed), so a kill leaves the
// old entry or the new one, and what a kill leaves beside a slot goes with
// the slot's next write; a damaged entry is skipped when listing.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "state/review_format.h"

namespace kirari {

inline constexpr int reviewSlots = 100;
inline constexpr const char* reviewFolderName = "review";

// Keeps a finished game in the slot of its number, over the game that held
// it. A failure is said on standard error and the game goes on; false then.
bool storeGameForReview(const std::filesystem::path& folder, const GameChronicle& chronicle,
                        const GameRecord& record);
// The same in silence, with why in `failure`.
bool storeGameForReview(const std::filesystem::path& folder, const GameChronicle& chronicle,
                        const GameRecord& record, std::string& failure);

struct PastGames {
    std::vector<ReviewEntry> games;  // newest first
    int damaged = 0;                 // entries that did not read, skipped
};
// Every entry of the store that reads, newest first (by the time the game
// ended, then by its number).
PastGames loadPastGames(const std::filesystem::path& folder);

}  // namespace kirari
