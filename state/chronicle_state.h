// What one game has been so far, as the round flow writes it down: the deal,
// the exchange, every play, pass and 10捨て with the rules it fired, and
// where every card lay after each. The trick log, the end-of-game recap,
// the history line and the store of games to watch again all read it; the
// game itself never does.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "state/rules_state.h"

namespace kirari {

// Where a card lies: a seat's hand (0..3), the field, or out of play
// (swept off with a trick, thrown by 10捨て, or one of the two left over).
inline constexpr std::int8_t onField = 4;
inline constexpr std::int8_t outOfPlay = 5;
using CardPlaces = std::array<std::int8_t, deckSize>;

struct ChronicleMove {
    enum Kind : std::uint8_t { Play, Pass, Discard };
    Kind kind = Pass;
    int seat = 0;
    std::vector<Card> cards;         // played or thrown, in slot order; none for a pass
    std::vector<MessageCode> rules;  // the local rules (codes 0..16) this move fired
    int trick = 0;                   // which trick of the game (0 first), for the trick log
    CardPlaces places{};             // where every card lay once the move was carried out
    // The finishing places after the move (-1 for a seat still in).
    std::array<int, seatCount> placesAfter{-1, -1, -1, -1};
};

struct GameChronicle {
    // The value the shared generator was last seeded with before the game
    // began, and how many numbers it had drawn since: with the deal the
    // game can be played again.
    std::uint32_t seed = 0;
    std::uint32_t drawsBefore = 0;
    std::uint32_t startFrame = 0;  // frameCounter at the game's start
    // Each seat's title as the game began (a finishing place 0..3), -1 none.
    std::array<int, seatCount> startTitles{-1, -1, -1, -1};
    // The hands as dealt, before the exchange, each in slot order.
    std::array<std::vector<Card>, seatCount> dealt;
    CardPlaces dealtPlaces{};
    std::vector<ExchangeMove> exchange;
    CardPlaces exchangedPlaces{};  // after the exchange (the deal's when none)
    std::vector<ChronicleMove> moves;
    int trick = 0;  // the trick now on the table
    // How often each seat fired each local rule this game.
    std::array<std::array<int, localRuleCount>, seatCount> rulesFired{};
};

struct ChronicleState {
    GameChronicle chronicle;
};

}  // namespace kirari
