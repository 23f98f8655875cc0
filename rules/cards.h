// Cards and their strength, the deck and the deal, the hands.
#pragma once

#include <span>

#include "rules/shared_random.h"
#include "rules/table_record.h"

namespace kirari {

// Number indexes: 0 = A, 1 = 2, 2 = 3, ... 12 = K, 13 = joker.
inline constexpr int numberThree = 2;
inline constexpr int numberFour = 3;
inline constexpr int numberFive = 4;
inline constexpr int numberSeven = 6;
inline constexpr int numberEight = 7;
inline constexpr int numberNine = 8;
inline constexpr int numberTen = 9;
inline constexpr int numberJack = 10;
inline constexpr int numberQueen = 11;
inline constexpr int numberJoker = 13;
inline constexpr Card threeOfSpades = 8;
inline constexpr int jokerStrength = 13;
// An empty slot sorts behind every card.
inline constexpr int emptySlotStrength = 999999999;

inline constexpr int numberIndex(Card card) {
    return card / 4;
}
inline constexpr int suitOf(Card card) {
    return card % 4;
}
inline constexpr bool isJoker(Card card) {
    return card >= 52;
}

// Reversed while 永久革命 holds, or else when exactly one of 革命 and Ｊバック does.
bool reversedOrder(const RuleState& rules);
// The joker is strongest in both orders.
int strengthOf(const RuleState& rules, Card card);
// The number index whose strength is `strength` (0..12) in the current order.
int numberOfStrength(const RuleState& rules, int strength);

// Bubble sort by ascending strength, ties by ascending suit; empty slots last.
void sortCards(const RuleState& rules, std::span<Card> cards);
// Sorts the counted cards of a hand, then trims the count past empty slots.
void sortHand(TableRecord& state, int seat);

// The deck holds 0..53 in order again.
void refillDeck(TableRecord& table);
// One card at random from the deck into the next free slot of a seat.
void dealOneCard(TableRecord& table, SharedRandom& random, int seat);
// The cards the deal phase hands out on its frame `frame` (0..238): seat j
// receives a card on frames 4j + 19 + 16k, so every seat gets 13.
void dealCardsOfFrame(TableRecord& table, SharedRandom& random, int frame);

}  // namespace kirari
