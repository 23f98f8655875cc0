#include "state/game_history.h"

namespace kirari {}  // namespace kirari
