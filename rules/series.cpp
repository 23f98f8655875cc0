/*
 * Opens and closes each game of the series on one TableRecord and tells the outcome through the
 * EventSink. beginGame clears what belongs to a single game but leaves the totals, streak, flags
 * and finishPlace, because the old places decide the exchange and the first seat. finishCounter
 * then hands out places 0 to 3: recordFinish takes one as a seat goes out, and endGame takes the
 * next for the seat left, which must be currentSeat by then.
 */
#include "rules/series.h"

#include <algorithm>

#include "rules/cards.h"
#include "rules/local_rules.h"

namespace kirari {

namespace {

// The series has no end, so its counters stop at the limit the progress
// file is read with.
int countOn(int value) {
    return value >= ScoreBook::limit ? ScoreBook::limit : value + 1;
}

}  // namespace

void beginGame(TableRecord& state, EventSink& events) {
    // Only the RuleState part is overwritten, so the ScoreBook totals and finishPlace survive.
    static_cast<RuleState&>(state) = RuleState{};
    state.field.clear();
    refillDeck(state);
    state.hands.fill(emptyHand());
    state.handCount.fill(0);
    state.resortPending = false;
    state.exchangePending = std::any_of(state.finishPlace.begin(), state.finishPlace.end(),
                                        [](int place) { return place != -1; });
    state.passed.fill(false);
    state.finishCounter = 0;
    state.exchangeMoves.clear();

    // The last 大貧民 leads; the first game is opened by the human.
    state.currentSeat = 3;
    // Seat 0 needs no test, as 3 is already the seat before it. Last place at seat 2 gives (2 + 3)
    // % 4 = 1.
    for (int seat = 3; seat >= 1; --seat) {
        if (state.finishPlace[seat] == 3) {
            state.currentSeat = (seat + 3) % 4;
            break;
        }
    }
    state.fieldOwner = -1;
    state.gameOver = false;
    for (int seat = 0; seat < seatCount; ++seat) state.setGamePoints(seat, 0);

    state.setGamesPlayed(countOn(state.gamesPlayed()));
    for (const Milestone& milestone : gameCountMilestones) {
        if (state.gamesPlayed() == milestone.value) state.setAchievementFlag(milestone.achievement);
    }
    events.add(GameEvent(GameEvent::Announced, -1, MessageCode::GameStarts));
}

int giveFinishPlace(TableRecord& state, int seat) {
    // The clamp keeps the index inside placeBonuses: a counter of 4 would give place 3 again.
    const int place = std::min(state.finishCounter, seatCount - 1);
    state.finishPlace[seat] = place;
    state.finishCounter = place + 1;
    state.addPoints(seat, placeBonuses[place]);
    return place;
}

void recordFinish(TableRecord& state, EventSink& events) {
    const int seat = state.currentSeat;
    const int place = giveFinishPlace(state, seat);
    GameEvent out(GameEvent::SeatOut, seat);
    out.place = place;
    events.add(out);
}

void endGame(TableRecord& state, EventSink& events) {
    // Its remaining cards are never played.
    const int last = state.currentSeat;
    GameEvent left(GameEvent::LeftLast, last);
    // This bonus must be in the totals before they are compared below.
    left.place = giveFinishPlace(state, last);
    events.add(left);

    // A total level with the highest counts as a win.
    int highest = state.totalPoints(0);
    for (int seat = 1; seat < seatCount; ++seat)
        highest = std::max(highest, state.totalPoints(seat));
    state.setWinStreak(state.totalPoints(0) == highest ? countOn(state.winStreak()) : 0);
    for (const Milestone& milestone : streakMilestones) {
        if (state.winStreak() == milestone.value) state.setAchievementFlag(milestone.achievement);
    }
    for (const Milestone& milestone : totalMilestones) {
        // Totals move in jumps, 9900 to 10400 for instance, so an exact match could be missed.
        if (state.totalPoints(0) >= milestone.value)
            state.setAchievementFlag(milestone.achievement);
    }
    for (const Milestone& milestone : gamePointMilestones) {
        if (state.gamePoints(0) >= milestone.value) state.setAchievementFlag(milestone.achievement);
    }
    events.add(GameEvent(GameEvent::GameOver));
}

}  // namespace kirari
