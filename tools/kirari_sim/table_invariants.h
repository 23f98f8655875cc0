// What must hold at the table after every frame of a game: every card in
// exactly one place (a hand, the field, moving, the deck, or out of play
// after leaving it the only ways a card can), hands within their slots, and
// a known phase of the round flow.
#pragma once

#include <array>
#include <string>

#include "state/game_state.h"

namespace kirari {

class TableInvariants {
public:
    // At the start of every game: no card has left play yet.
    void newGame();
    // After a frame of the game; empty when all holds, else the first fault.
    std::string check(const GameState& state);

private:
    enum class Place : signed char { Nowhere, InHand, OnField, Moving, InDeck, Out };
    std::array<bool, deckSize> outOfPlay_{};
    std::array<Place, deckSize> lastPlace_{};
};

}  // namespace kirari
