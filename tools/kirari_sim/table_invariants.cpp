/*
 * Checks that each card is in exactly one place, by mapping the whole table and comparing the map
 * with the one kept from the last check that passed. newGame() must clear that memory before a
 * game's first check, or cards ruled out of play earlier would clash with the new deck.
 */
#include "table_invariants.h"

#include "game_screen/round_flow.h"

namespace kirari {

void TableInvariants::newGame() {
    outOfPlay_.fill(false);
    lastPlace_.fill(Place::Nowhere);
}

std::string TableInvariants::check(const GameState& state) {
    if (state.gamePhase < DeckBuildsUp || state.gamePhase > FadeOut)
        return "phase " + std::to_string(state.gamePhase) + " out of range";
    // Starts zeroed, and a zeroed entry is read as Nowhere, so that enumerator must have the value
    // zero.
    std::array<Place, deckSize> place{};
    std::string fault;
    const auto put = [&](Card card, Place where) {
        if (!fault.empty()) return;
        if (card < 0 || card >= deckSize) {
            fault = "card code " + std::to_string(card);
        } else if (place[card] != Place::Nowhere) {
            fault = "card " + std::to_string(card) + " in two places";
        } else {
            place[card] = where;
        }
    };
    for (int seat = 0; seat < seatCount; ++seat) {
        int held = 0;
        for (Card card : state.hands[seat]) {
            if (card == emptySlot) continue;
            ++held;
            put(card, Place::InHand);
        }
        if (held > handSlots || state.handCount[seat] < 0 || state.handCount[seat] > handSlots)
            return "seat " + std::to_string(seat) + " holds too many cards";
    }
    for (Card card : state.field) put(card, Place::OnField);
    for (const CardSprite& sprite : state.movingCards) put(sprite.card, Place::Moving);
    for (Card card : state.deck) put(card, Place::InDeck);
    for (Card card = 0; card < deckSize; ++card) {
        // Placed last, so a card that turns up again after leaving play is reported as in two
        // places.
        if (outOfPlay_[card]) put(card, Place::Out);
    }
    if (!fault.empty()) return fault;
    // Cards leave play only as the deal ends (the two left over) or swept
    // off the table below the screen.
    for (Card card = 0; card < deckSize; ++card) {
        if (place[card] != Place::Nowhere) continue;
        // A card last seen in the deck may vanish once the deck is empty, while one gone from a
        // hand is lost. After newGame() the last place is Nowhere, so a game's first check lets no
        // card be missing.
        const bool leftOver = lastPlace_[card] == Place::InDeck && state.deck.empty();
        if (!leftOver && lastPlace_[card] != Place::Moving)
            return "card " + std::to_string(card) + " lost";
        outOfPlay_[card] = true;
        place[card] = Place::Out;
    }
    lastPlace_ = place;
    return {};
}

}  // namespace kirari
