// A table position read from a JSON file, for asking the rules and the
// characters what they make of it.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "state/game_state.h"

namespace kirari {

// Lays the position out on a fresh game state: hands sorted under the given
// rules, the field in play order. Fields left out keep the values of a game's
// start. Returns an empty string, or what is wrong with the position.
std::string loadPosition(const nlohmann::json& position, GameState& state);

// The other way round: the table as a position loadPosition reads back to
// the same hands, field, turn and rules (every field written, in the order
// above; the hands' cards in slot order).
nlohmann::ordered_json positionOf(const RulesState& state);

}  // namespace kirari
