#include "game_screen/review_screen.h"

namespace kirari {

void showPastGames(App& /*app*/) {}

}  // namespace kirari
