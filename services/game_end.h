// A game's end in the saved folder: four files written in an order that
// keeps them in step whatever stops it. The game's history line first
// waits beside the history (history.pending) with the lines of counted
// games the history could not take before; the history takes those; then
// the progress record counts the game; then the history takes the game's
// own line (with the running totals) and the waiting file goes; then the
// game is kept to watch again. Nothing follows a record that was not written, so
// the history never holds a game the record did not count; a line the
// history could not take waits for the next game's end, which adds it
// before its own.
#pragma once

#include "state/game_history.h"
#include "state/game_state.h"
#include "state/saved_file_format.h"

namespace kirari {

struct GameEndWrite {
    bool recordWritten = false;
    // The game's line went into the history, after every line waiting.
    bool historyWritten = false;
    bool keptForReview = false;
};

// Writes the end of the game `record` counts into app.state.savedFolder:
// `record` (as the record's writer does, seeding the game's generator from
// the clock; nothing after it draws from the generator), then `line`, then
// `chronicle` in the review store. Whatever failed is said on standard
// error in one line naming each file and why, unless every file that failed
// had failed at an earlier game's end, and was said, with no write of it
// since (app.state.unwritableSavedFiles keeps which).
GameEndWrite writeGameEnd(App& app, const ProgressRecord& record, const GameRecord& line,
                          const GameChronicle& chronicle);

}  // namespace kirari
