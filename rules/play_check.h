// Classifying a set of cards and deciding whether the chosen cards may be
// played on the field: one decision order serves the test and the real move.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "rules/game_events.h"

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

// One thing an accepted play does on its way through the check, before the
// rules of its form and its cards.
struct PlayEffect {
    enum Kind : std::uint8_t {
        FourCutMode,       // ４切り: the 4s hold the lead as 8s would
        Post,              // a local rule's message
        PostWithReaction,  // the same, and the characters react
        LiftLock,          // Ｑ解き
        SetLock,           // 縛り or ナナシバ
    };
    Kind kind = Post;
    MessageCode code = MessageCode::GameStarts;
    friend bool operator==(const PlayEffect&, const PlayEffect&) = default;
};

// What the rules make of a set of cards on the table as it stands: refused
// (with the reason), a pass, or accepted with what it does, in order.
struct PlayVerdict {
    enum Outcome : std::uint8_t { Refused, Pass, Accepted };
    Outcome outcome = Refused;
    MessageCode refusal = MessageCode::InvalidSet;
    PlayClass play;
    std::array<Card, handSlots> cards{};
    int count = 0;
    std::array<PlayEffect, 4> effects{};
    int effectCount = 0;
    std::span<const Card> chosen() const { return {cards.data(), static_cast<std::size_t>(count)}; }
};

// Pure: the verdict on the current seat playing these cards (at most 13,
// in slot order; none is a pass). Nothing is changed, posted or drawn.
PlayVerdict judgePlay(const TableRecord& state, std::span<const Card> cards);
// Carries out an accepted verdict on the table it was judged on: its
// effects, then the rules of its form and cards, each told as it fires.
// Refusals and passes do nothing here.
void applyPlay(TableRecord& state, EventSink& events, const PlayVerdict& verdict);
// Whether the current seat holds any cards the play check takes on this
// field (a pass is not a play): every set of its cards is put to it, on a
// copy of the table that nobody sees or hears.
bool hasLegalPlay(const TableRecord& state);

}  // namespace kirari
