/*
 * Turns a JSON table position into a game state and writes a state back out as one. Loading runs
 * through a single reader that keeps the first fault and the cards already seen, so a card can
 * appear only once across the hands and the field together. The order of the steps matters: rules
 * are set before the hands, which are sorted under them, and finishing places before the turn,
 * which is derived from them unless given. A failed load can leave the state partly filled, so
 * only an empty return makes it usable.
 */
#include "position.h"

#include <array>
#include <set>

#include "rules/cards.h"

namespace kirari {

namespace {

using nlohmann::json;

// Reads one field after another; the first fault is kept and ends the load.
class PositionReader {
public:
    // An empty text stands for success. Whatever fail() records contains at least ": ", so a fault
    // cannot be mistaken for it.
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

    // Later calls change nothing, which lets callers carry on after a fault and still report the
    // first one.
    void fail(const std::string& where, const std::string& what) {
        if (error_.empty()) error_ = where + ": " + what;
    }

    // Unknown names are refused so that a misspelt optional field is reported instead of silently
    // keeping its default. A missing key is no fault, and the values are not looked at here.
    void requireObject(const json& value, const std::string& where,
                       std::initializer_list<const char*> keys) {
        if (!value.is_object()) return fail(where, "must be an object");
        for (const auto& [key, item] : value.items()) {
            bool known = false;
            for (const char* name : keys) known = known || key == name;
            if (!known) fail(where, "unknown field \"" + key + "\"");
        }
    }

    // Both bounds are inclusive. On a fault `out` keeps what it held, and a number written as 3.0
    // is refused because JSON parsing makes it a float.
    void readInt(const json& value, const std::string& where, int low, int high, int& out) {
        if (!value.is_number_integer()) return fail(where, "must be a whole number");
        // The range is checked before narrowing: 4294967296 cast straight to a 32-bit int would
        // become 0 and pass a range that starts at 0.
        const auto number = value.get<long long>();
        if (number < low || number > high) {
            return fail(where, std::to_string(number) + " is outside " + std::to_string(low) +
                                   " to " + std::to_string(high));
        }
        out = static_cast<int>(number);
    }

    void readFlag(const json& value, const std::string& where, bool& out) {
        if (!value.is_boolean()) return fail(where, "must be true or false");
        out = value.get<bool>();
    }

    // A list of at most 13 cards, none seen before in the position.
    std::vector<Card> readCards(const json& value, const std::string& where) {
        std::vector<Card> cards;
        if (!value.is_array()) {
            fail(where, "must be a list of cards");
            return cards;
        }
        // This fault also keeps the loop below from running, so no more than 13 cards are
        // returned. The copy into a hand in loadPosition() relies on that bound.
        if (value.size() > static_cast<std::size_t>(handSlots))
            fail(where, "holds more than 13 cards");
        for (std::size_t i = 0; i < value.size() && !failed(); ++i) {
            const std::string at = where + "[" + std::to_string(i) + "]";
            Card card = emptySlot;
            readInt(value[i], at, 0, deckSize - 1, card);
            // The set belongs to the reader, so card 5 in hands[0] and again in the field is
            // refused at the second spot. Testing failed() first keeps the emptySlot of an
            // unreadable card out of the set.
            if (!failed() && !seen_.insert(card).second)
                fail(at, "card " + std::to_string(card) + " appears twice");
            cards.push_back(card);
        }
        return cards;
    }

private:
    std::string error_;
    std::set<Card> seen_;
};

// Only fields that are present get written, straight into the game state, which is passed here as
// its rules part.
void readRules(PositionReader& reader, const json& rules, RuleState& out) {
    reader.requireObject(rules, "rules",
                         {"permanentRevolution", "revolution", "stairsOnField", "suitLock",
                          "reverseOrder", "jackBack", "skipCount", "cutMode", "discardCount"});
    if (reader.failed()) return;
    // Pairs each JSON name with the member it fills. A new flag needs an entry here, in the key
    // list above and in positionOf().
    const std::pair<const char*, bool*> flags[] = {
        {"permanentRevolution", &out.permanentRevolution},
        {"revolution", &out.revolution},
        {"stairsOnField", &out.stairsOnField},
        {"suitLock", &out.suitLock},
        {"reverseOrder", &out.reverseOrder},
        {"jackBack", &out.jackBack},
    };
    for (const auto& [name, flag] : flags) {
        if (rules.contains(name)) reader.readFlag(rules[name], std::string("rules.") + name, *flag);
    }
    if (rules.contains("skipCount"))
        reader.readInt(rules["skipCount"], "rules.skipCount", 0, 52, out.skipCount);
    if (rules.contains("cutMode"))
        reader.readInt(rules["cutMode"], "rules.cutMode", 0, 2, out.cutMode);
    if (rules.contains("discardCount")) {
        reader.readInt(rules["discardCount"], "rules.discardCount", 0, handSlots, out.discardCount);
    }
}

}  // namespace

std::string loadPosition(const json& position, GameState& state) {
    PositionReader reader;
    reader.requireObject(
        position, "position",
        {"hands", "field", "currentSeat", "fieldOwner", "playsOnField", "finishPlace", "rules"});
    // Leaves before the state is touched when the position is no object or has an unknown field.
    if (reader.failed()) return reader.error();

    if (position.contains("rules")) readRules(reader, position["rules"], state);
    if (position.contains("playsOnField")) {
        reader.readInt(position["playsOnField"], "playsOnField", 1, 1000, state.playsOnField);
    }
    if (position.contains("finishPlace")) {
        const json& places = position["finishPlace"];
        if (!places.is_array() || places.size() != seatCount) {
            reader.fail("finishPlace", "must be a list of 4 places");
        } else {
            for (int seat = 0; seat < seatCount; ++seat) {
                reader.readInt(places[seat], "finishPlace[" + std::to_string(seat) + "]", -1, 3,
                               state.finishPlace[seat]);
            }
        }
    }
    // A game starts with the seat before the last game's 大貧民.
    state.currentSeat = 3;
    // Seat 0 needs no pass: if it came last, the seat before it is 3, which is already set. Seat 2
    // in place 3 gives (2 + 3) % 4 = 1. Should several seats hold place 3, the highest-numbered
    // one decides.
    for (int seat = 3; seat >= 1; --seat) {
        if (state.finishPlace[seat] == 3) {
            state.currentSeat = (seat + 3) % seatCount;
            break;
        }
    }
    if (position.contains("currentSeat"))
        reader.readInt(position["currentSeat"], "currentSeat", 0, 3, state.currentSeat);
    if (position.contains("fieldOwner"))
        reader.readInt(position["fieldOwner"], "fieldOwner", -1, 3, state.fieldOwner);

    if (position.contains("hands")) {
        const json& hands = position["hands"];
        if (!hands.is_array() || hands.size() != seatCount) {
            reader.fail("hands", "must be a list of 4 hands");
        } else {
            for (int seat = 0; seat < seatCount && !reader.failed(); ++seat) {
                const std::vector<Card> cards =
                    reader.readCards(hands[seat], "hands[" + std::to_string(seat) + "]");
                // The copy below overwrites only as many slots as there are cards, so the rest of
                // the hand has to be reset first.
                state.hands[seat] = emptyHand();
                std::copy(cards.begin(), cards.end(), state.hands[seat].begin());
                state.handCount[seat] = static_cast<int>(cards.size());
                sortHand(state, seat);
            }
        }
    }
    if (position.contains("field")) {
        // The cards are appended and the field is not cleared, so the state must arrive with an
        // empty one. After an earlier fault readCards() returns an empty list and nothing is
        // added.
        for (Card card : reader.readCards(position["field"], "field")) {
            state.field.push_back(card);
        }
    }
    return reader.error();
}

nlohmann::ordered_json positionOf(const RulesState& state) {
    using nlohmann::ordered_json;
    ordered_json hands = ordered_json::array();
    for (const Hand& hand : state.hands) {
        ordered_json cards = ordered_json::array();
        for (Card card : hand) {
            // Gaps are dropped, so a hand with empty slots is written as a shorter list.
            if (card != emptySlot) cards.push_back(card);
        }
        hands.push_back(std::move(cards));
    }
    ordered_json field = ordered_json::array();
    for (Card card : state.field) field.push_back(card);
    ordered_json position;
    position["hands"] = std::move(hands);
    position["field"] = std::move(field);
    position["currentSeat"] = state.currentSeat;
    position["fieldOwner"] = state.fieldOwner;
    position["playsOnField"] = state.playsOnField;
    position["finishPlace"] = state.finishPlace;
    const RuleState& rules = state;
    // A list of pairs that each begin with a string becomes a JSON object. The names must match
    // those readRules() accepts, since it refuses any other.
    position["rules"] = {
        {"permanentRevolution", rules.permanentRevolution},
        {"revolution", rules.revolution},
        {"stairsOnField", rules.stairsOnField},
        {"suitLock", rules.suitLock},
        {"reverseOrder", rules.reverseOrder},
        {"jackBack", rules.jackBack},
        {"skipCount", rules.skipCount},
        {"cutMode", rules.cutMode},
        {"discardCount", rules.discardCount},
    };
    return position;
}

}  // namespace kirari
