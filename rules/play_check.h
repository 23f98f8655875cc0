// Classifying a set of cards and deciding whether the chosen cards may be
// played on the field: one decision order serves the test and the real move.
#pragma once

#include <span>

#include "rules/rules_context.h"

namespace kirari {

enum class PlayKind : int { Invalid = 0, Empty = 1, Stairs = 2, Group = 3 };

struct PlayClass {
    PlayKind kind = PlayKind::Empty;
    int strength = -1;  // of the weakest non-joker card; -1 for Empty and Invalid
    friend bool operator==(const PlayClass&, const PlayClass&) = default;
};

const char* playKindName(PlayKind kind);

// At most 13 cards are looked at; the caller's cards keep their order.
PlayClass classifyPlay(const RuleState& rules, std::span<const Card> cards);
// Every chosen card pairs with a distinct field card of its suit; a joker on
// either side pairs with anything. Greedy, first free field card wins.
bool suitsMatch(std::span<const Card> chosen, std::span<const Card> field);

// Whether the current seat may play the cards it has marked chosen (none
// chosen is a pass). A refusal posts its message only for the human. With
// apply set, the local rules the play triggers are carried out as well.
bool checkPlay(RulesContext& ctx, bool apply);

// Whether the current seat holds any cards the play check takes on this
// field (a pass is not a play): every set of its cards is put to it, on a
// copy of the table that nobody sees or hears.
bool hasLegalPlay(const RulesState& state);

}  // namespace kirari
