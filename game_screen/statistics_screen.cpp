#include "game_screen/statistics_screen.h"

namespace kirari {

void showStatistics(App& /*app*/) {}

}  // namespace kirari
