// A character's procedure choosing for any seat: what the characters would
// do with that seat's hand. The autoplayer plays seat 0 with it, the arena
// seats characters anywhere with it.
#pragma once

#include <array>

#include "rules/game_model.h"

namespace kirari {

// The slots of `seat`'s hand that character `character` (1 to 3) marks, on
// a copy of the table in which it sits in that seat's place (the two seats'
// hands, places and every fact naming either swapped). choose 0: its turn
// (none marked is a pass); else the number of cards it gives or throws
// away. Like the character at its own seat, セタ reads every hand.
std::array<bool, handSlots> characterMarks(const TableRecord& table, int seat, int character,
                                           int choose);

// The same for the model's chooser, as a choice the model takes.
ModelChoice characterChoice(const GameModel& model, int character);

}  // namespace kirari
