// Watching a past game again: the list of the games kept, and the table
// with every hand face up, play by play.
#pragma once

#include <array>
#include <vector>

#include "state/chronicle_state.h"
#include "state/game_state.h"

namespace kirari {

// The list of the games kept to watch again; back to the caller on X.
void showPastGames(App& app);

// The table of a past game at one step: step 0 is the deal, then the
// exchange when there was one, then one step for each move.
struct ReviewPosition {
    std::array<std::vector<Card>, seatCount> hands;  // weakest first
    std::vector<Card> field;                         // in the order it was put down
    std::array<int, seatCount> places{-1, -1, -1, -1};
    std::array<bool, seatCount> passed{};
    int fieldOwner = -1;
    const ChronicleMove* move = nullptr;  // the step's move; none for the deal and the exchange
    bool exchange = false;                // the step of the exchange
};

int reviewStepCount(const GameChronicle& chronicle);
ReviewPosition reviewPositionAt(const GameChronicle& chronicle, int step);
// The step where the trick after (or before) the one at `step` starts; the
// last (first) step when there is none.
int nextTrickStep(const GameChronicle& chronicle, int step);
int previousTrickStep(const GameChronicle& chronicle, int step);

}  // namespace kirari
