// Watching a past game again: the list of the games kept, and the table
// with every hand face up, play by play.
#pragma once

#include "state/game_state.h"

namespace kirari {

// The list of the games kept to watch again; back to the caller on X.
void showPastGames(App& app);

}  // namespace kirari
