#include "rules/local_rules.h"

#include <algorithm>

#include "rules/cards.h"

namespace kirari {

void fireRule(TableRecord& table, EventSink& events, MessageCode rule) {
    const int seat = table.currentSeat;
    const LocalRule& localRule = localRules[static_cast<int>(rule)];
    if (seat == 0 && localRule.achievement >= 0) table.setAchievementFlag(localRule.achievement);
    table.addPoints(seat, localRule.bonus);
    GameEvent fired(GameEvent::RuleFired, seat, rule);
    fired.points = localRule.bonus;
    events.add(fired);
}

void applyAcceptedPlay(TableRecord& state, EventSink& events, PlayClass play,
                       std::span<const Card> chosen) {
    const int n = static_cast<int>(chosen.size());
    const int first = numberIndex(chosen[0]);

    // Effect numbers: a Group counts every card as its first card's number; a
    // Stairs counts position i as the number i steps above its weakest, in the
    // order of the moment it is played (so before the form can change it).
    std::array<int, handSlots> numbers{};
    for (int i = 0; i < n; ++i) {
        if (play.kind == PlayKind::Group) {
            numbers[i] = first;
        } else {
            const int strength = play.strength + i;
            numbers[i] = strength <= 12 ? numberOfStrength(state, strength) : -1;
        }
    }
    const auto countOf = [&](int number) {
        return static_cast<int>(std::count(numbers.begin(), numbers.begin() + n, number));
    };

    if (play.kind == PlayKind::Stairs) {
        state.stairsOnField = true;
        fireRule(state, events, MessageCode::Stairs);
    } else if (!state.permanentRevolution && (n >= 4 || (n == 3 && first == numberNine))) {
        // 革命 and クーデター turn the order over; 永久革命 fixes it reversed.
        MessageCode form = MessageCode::PermanentRevolution;
        if (n >= 5) {
            state.permanentRevolution = true;
        } else {
            state.revolution = !state.revolution;
            form = n == 4 ? MessageCode::Revolution : MessageCode::Coup;
        }
        state.resortPending = true;
        fireRule(state, events, form);
        events.add(GameEvent(GameEvent::Reaction, state.currentSeat));
    }

    if (countOf(numberJack) > 0) {
        state.jackBack = !state.jackBack;
        state.resortPending = true;
        fireRule(state, events, MessageCode::JackBack);
    }
    if (countOf(numberEight) > 0) {
        state.cutMode = 1;
        fireRule(state, events, MessageCode::EightCut);
    }
    for (int i = countOf(numberFive); i > 0; --i) {
        if (++state.skipCount == 1) fireRule(state, events, MessageCode::FiveSkip);
    }
    if (countOf(numberNine) > 0) {
        state.reverseOrder = !state.reverseOrder;
        fireRule(state, events, MessageCode::NineReverse);
    }
    for (int i = countOf(numberTen); i > 0; --i) {
        if (++state.discardCount == 1) fireRule(state, events, MessageCode::TenDiscard);
    }

    // No more discards than cards left once this play is on the table.
    const Hand& hand = state.hands[state.currentSeat];
    const int held = static_cast<int>(std::count_if(hand.begin(), hand.end(),
                                                    [](Card card) { return card != emptySlot; })) -
                     n;
    state.discardCount = std::min(state.discardCount, std::max(held, 0));

    if (state.currentSeat == 0 && n >= 6) state.setAchievementFlag(sixCardsAchievement);
}

}  // namespace kirari
