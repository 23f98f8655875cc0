/*
 * Builds the GameChronicle of the running game from the calls of the round flow, and condenses it
 * into a GameRecord at the end. gameBegun wipes the chronicle, so gameRecordOf has to run before
 * the next game begins. dealt comes before exchanged, which starts from the dealt places. Each
 * move stores a full map of the cards and a copy of places_, the finishing places known so far,
 * and finished then amends the newest move.
 */
#include "game_screen/game_chronicler.h"

#include <algorithm>

namespace kirari {

namespace {

// The codes from 0 up to localRuleCount are the local rules, and the same number serves as the
// index into rulesFired.
bool isLocalRule(MessageCode code) {
    const int value = static_cast<int>(code);
    return value >= 0 && value < localRuleCount;
}

}  // namespace

void Chronicler::gameBegun() {
    chronicle_ = GameChronicle{};
    chronicle_.seed = random_.lastSeed();
    // The draws made since seeding go with the seed, as several games may run on one seed.
    chronicle_.drawsBefore = random_.drawsSinceSeed();
    chronicle_.startFrame = shell_.frameCounter;
    // The places of the game before stand until each seat finishes anew.
    chronicle_.startTitles = table_.finishPlace;
    // A seat that has not finished yet stands at -1.
    places_.fill(-1);
}

void Chronicler::dealt() {
    chronicle_.dealtPlaces.fill(outOfPlay);
    for (int seat = 0; seat < seatCount; ++seat) {
        std::vector<Card>& cards = chronicle_.dealt[seat];
        cards.clear();
        for (Card card : table_.hands[seat]) {
            // Empty slots must be skipped before the card is used as an index below.
            if (card == emptySlot) continue;
            cards.push_back(card);
            chronicle_.dealtPlaces[card] = static_cast<std::int8_t>(seat);
        }
    }
    // A game without an exchange keeps this copy as its places after the exchange.
    chronicle_.exchangedPlaces = chronicle_.dealtPlaces;
}

void Chronicler::exchanged(std::span<const ExchangeMove> moves) {
    chronicle_.exchange.assign(moves.begin(), moves.end());
    chronicle_.exchangedPlaces = chronicle_.dealtPlaces;
    for (const ExchangeMove& move : moves) {
        if (move.card >= 0 && move.card < deckSize)
            chronicle_.exchangedPlaces[move.card] = static_cast<std::int8_t>(move.to);
    }
}

void Chronicler::choosing() {
    noteFieldCleared();
}

void Chronicler::noteFieldCleared() {
    const auto& moves = chronicle_.moves;
    // The last move must belong to the current trick, so an empty field counts once however often
    // this is called. With the last move in trick 3, the first call goes on to 4 and the next
    // finds 3 against 4 and does nothing.
    if (!moves.empty() && moves.back().trick == chronicle_.trick && table_.field.empty())
        ++chronicle_.trick;
}

CardPlaces Chronicler::placesNow(std::span<const Card> leaving, std::int8_t to) const {
    CardPlaces places;
    places.fill(outOfPlay);
    for (int seat = 0; seat < seatCount; ++seat) {
        for (Card card : table_.hands[seat]) {
            if (card >= 0 && card < deckSize) places[card] = static_cast<std::int8_t>(seat);
        }
    }
    // A play covers the field: the covered cards are done with.
    const bool covers = to == onField && !leaving.empty();
    for (Card card : table_.field) {
        if (card >= 0 && card < deckSize) places[card] = covers ? outOfPlay : onField;
    }
    // This loop comes last because the leaving cards are still in their seat's hand. If seat 2
    // plays card 17 over card 9, 17 is first put at seat 2, 9 goes out of play, and 17 then moves
    // to the field.
    for (Card card : leaving) {
        if (card >= 0 && card < deckSize) places[card] = to;
    }
    return places;
}

void Chronicler::moveResolved(int seat, std::span<const Card> cards,
                              std::span<const MessageCode> messages) {
    noteFieldCleared();
    ChronicleMove move;
    move.kind = cards.empty() ? ChronicleMove::Pass : ChronicleMove::Play;
    move.seat = seat;
    move.cards.assign(cards.begin(), cards.end());
    for (MessageCode code : messages) {
        if (!isLocalRule(code)) continue;
        move.rules.push_back(code);
        ++chronicle_.rulesFired[seat][static_cast<int>(code)];
    }
    move.trick = chronicle_.trick;
    // The flow calls before the cards leave the hand.
    move.places = placesNow(cards, onField);
    // A finish caused by this move is not in places_ yet; finished adds it to the stored move
    // afterwards.
    move.placesAfter = places_;
    chronicle_.moves.push_back(std::move(move));
}

void Chronicler::discarded(int seat, std::span<const Card> cards) {
    ChronicleMove move;
    move.kind = ChronicleMove::Discard;
    move.seat = seat;
    move.cards.assign(cards.begin(), cards.end());
    move.trick = chronicle_.trick;
    // With outOfPlay as the target nothing is covered, so the cards on the field stay there.
    move.places = placesNow(cards, outOfPlay);
    move.placesAfter = places_;
    chronicle_.moves.push_back(std::move(move));
}

void Chronicler::finished(int seat, int place) {
    // Kept in places_ too, so that every later move of the game carries the place on.
    places_[seat] = place;
    // A seat finishes by the move that emptied its hand; the last one
    // finishes where the game ends, after the last move.
    if (!chronicle_.moves.empty()) chronicle_.moves.back().placesAfter[seat] = place;
}

GameRecord gameRecordOf(const RulesState& table, const GameChronicle& chronicle,
                        const GameOptions& options, std::uint32_t frameNow, std::int64_t endedAt) {
    GameRecord record;
    record.game = table.gamesPlayed();
    record.endedAt = endedAt;
    // These are the places of the game before, while the table's finishPlace below holds those of
    // the game just ended.
    record.startTitles = chronicle.startTitles;
    record.exchange = chronicle.exchange;
    for (int seat = 0; seat < seatCount; ++seat) {
        record.places[seat] = table.finishPlace[seat];
        record.gamePoints[seat] = table.gamePoints(seat);
        record.totalPoints[seat] = table.totalPoints(seat);
    }
    record.rulesFired = chronicle.rulesFired;
    record.frames = static_cast<int>(frameNow - chronicle.startFrame);
    record.automaticMessages = options.automaticMessages;
    record.autoPass = options.autoPass;
    record.seed = chronicle.seed;
    record.drawsBefore = chronicle.drawsBefore;
    return record;
}

}  // namespace kirari
