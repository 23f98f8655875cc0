/*
 * Ranks cards under the rules in force, sorts hands by that rank and deals the deck out frame by
 * frame. Strength is worked out anew from the RuleState at each call, so a hand sorted before the
 * order turns must be sorted again. Dealing appends by handCount, while sortHand is what brings
 * the count back down once slots have been emptied.
 */
#include "rules/cards.h"

#include <algorithm>
#include <utility>

namespace kirari {

bool reversedOrder(const RuleState& rules) {
    return rules.permanentRevolution || (rules.revolution != rules.jackBack);
}

int strengthOf(const RuleState& rules, Card card) {
    if (card == emptySlot) return emptySlotStrength;
    if (isJoker(card)) return jokerStrength;
    // 3 is weakest and 2 strongest in the normal order.
    const int normal = (numberIndex(card) + 11) % 13;
    // A 3 has index 2, and (2 + 11) % 13 = 0; a 2 has index 1 and gets 12. Reversed, the two swap:
    // 12 - 0 = 12 for the 3.
    return reversedOrder(rules) ? 12 - normal : normal;
}

int numberOfStrength(const RuleState& rules, int strength) {
    // Undoes strengthOf: reversed, strength 12 becomes normal 0, and (0 + 2) % 13 = 2, the 3.
    const int normal = reversedOrder(rules) ? 12 - strength : strength;
    return (normal + 2) % 13;
}

void sortCards(const RuleState& rules, std::span<Card> cards) {
    for (int pass = static_cast<int>(cards.size()) - 1; pass >= 1; --pass) {
        for (int i = 0; i < pass; ++i) {
            const int a = strengthOf(rules, cards[i]);
            const int b = strengthOf(rules, cards[i + 1]);
            if (a > b || (a == b && suitOf(cards[i]) > suitOf(cards[i + 1]))) {
                std::swap(cards[i], cards[i + 1]);
            }
        }
    }
}

void sortHand(TableRecord& state, int seat) {
    Hand& hand = state.hands[seat];
    int& count = state.handCount[seat];
    sortCards(state, std::span<Card>(hand.data(), count));
    while (count > 0 && hand[count - 1] == emptySlot) --count;
}

void refillDeck(TableRecord& table) {
    table.deck.resize(deckSize);
    for (int code = 0; code < deckSize; ++code) table.deck[code] = code;
}

void dealOneCard(TableRecord& table, SharedRandom& random, int seat) {
    // The deal's schedule never gets here with an empty deck or a full hand;
    // a stray call must not write past either.
    if (table.deck.empty() || table.handCount[seat] >= handSlots) return;
    const int r = random.random(static_cast<int>(table.deck.size()) - 1);
    const int n = ++table.handCount[seat];
    table.hands[seat][n - 1] = table.deck[r];
    table.deck.erase(table.deck.begin() + r);
}

void dealCardsOfFrame(TableRecord& table, SharedRandom& random, int frame) {
    const int step = frame / 4;
    // Seat j is served only while step runs from j + 1 to j + 52. Without these bounds the test
    // below would also deal to seat 0 on frames 3 and 227, where (12 + frame) % 16 is 15 too.
    for (int seat = std::max(0, step - 52); seat < std::min(step, seatCount); ++seat) {
        if (((3 - seat) * 4 + frame) % 16 == 15) dealOneCard(table, random, seat);
    }
}

}  // namespace kirari
