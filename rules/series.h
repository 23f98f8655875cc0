// What links the games of the series: finishing places and their bonuses,
// the reset and count at a game's start, the streak and achievements at its
// end.
#pragma once

#include <array>

#include "rules/game_events.h"

namespace kirari {

// The bonus of each finishing place: 大富豪, 富豪, 貧民, 大貧民.
inline constexpr std::array<int, seatCount> placeBonuses{1000, 500, 250, 100};

// Achievements of the series: a milestone and the flag it sets.
struct Milestone {
    int value = 0;
    int achievement = 0;
};
// Reached by the count of games as a game starts.
inline constexpr std::array<Milestone, 4> gameCountMilestones{{{5, 0}, {10, 1}, {30, 2}, {100, 3}}};
// Reached exactly by the win streak.
inline constexpr std::array<Milestone, 3> streakMilestones{{{5, 4}, {10, 5}, {30, 6}}};
// Reached or passed at a game's end by the human's total and by its points of the game.
inline constexpr std::array<Milestone, 3> totalMilestones{{{10000, 7}, {30000, 8}, {50000, 9}}};
inline constexpr std::array<Milestone, 2> gamePointMilestones{{{2000, 26}, {2500, 27}}};

// The record's reset before every game: rules, field and hands; the first
// seat (the one before the last 大貧民); the game count and its
// achievements; then the opening announcement.
void beginGame(TableRecord& state, EventSink& events);
// The seat takes the next place and its bonus; returns the place.
int giveFinishPlace(TableRecord& state, int seat);
// The current seat has just gone out: its place, told as SeatOut.
void recordFinish(TableRecord& state, EventSink& events);
// Three seats are out: the current seat comes last (LeftLast), the streak
// and the achievements are booked, and GameOver is told.
void endGame(TableRecord& state, EventSink& events);

}  // namespace kirari
