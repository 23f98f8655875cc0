// What the rules did, told as it happens: the table turns each event into
// what is seen and heard, a search lets them go, a log writes them down.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "rules/table_record.h"

namespace kirari {

struct GameEvent {
    enum Kind : std::uint8_t {
        RuleFired,  // a local rule (`code`) fired for `seat`, which earned `points`
        Refused,    // `seat`'s cards were refused, for the reason `code`
        Announced,  // `code`: the exchange begins or is done, or a game begins
        Reaction,   // a big play the characters answer
        Moved,      // `seat` played `cards`, or passed (none), and its rules have fired
        FieldCleared,
        SeatOut,    // `seat` went out and took `place`
        LeftLast,   // `seat` was left holding cards and took the last `place`
        Discarded,  // `seat` threw `cards` away (10捨て)
        Exchanged,  // the exchange's `moves`, card by card
        GameOver,   // every place is given, the streak and achievements booked
    };
    Kind kind = Announced;
    int seat = -1;
    MessageCode code = MessageCode::GameStarts;
    int points = 0;
    int place = -1;
    CardList cards;
    ExchangeList moves;

    GameEvent() = default;
    explicit GameEvent(Kind what, int who = -1, MessageCode which = MessageCode::GameStarts)
        : kind(what), seat(who), code(which) {}
};

// Whoever hears the rules' events, each at the moment it happens.
class EventSink {
public:
    virtual ~EventSink() = default;
    virtual void add(const GameEvent& event) = 0;
};

// Hears nothing: a search plays thousands of moves nobody watches.
class IgnoredEvents final : public EventSink {
public:
    void add(const GameEvent&) override {}
};

// Keeps every event, in order.
class CollectedEvents final : public EventSink {
public:
    void add(const GameEvent& event) override { events.push_back(event); }
    std::vector<GameEvent> events;
};

}  // namespace kirari
