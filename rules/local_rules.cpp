#include "rules/local_rules.h"

#include <algorithm>

#include "rules/cards.h"

namespace kirari {

namespace {

void awardRule(RulesState& state, int rule) {
    const int seat = state.currentSeat;
    const LocalRule& localRule = localRules[rule];
    if (seat == 0 && localRule.achievement >= 0) state.setAchievementFlag(localRule.achievement);
    state.addPoints(seat, localRule.bonus);
    state.ruleFiredBy[rule] = seat;
}

}  // namespace

void postMessage(RulesContext& ctx, MessageCode code) {
    RulesState& state = ctx.state;
    state.messageQueue.push_back(code);
    state.messageFlash = 255;
    const int value = static_cast<int>(code);
    if (value < 100) {
        ctx.effects.playGameSound(GameSound::Magic);
    } else if (value < 200) {
        ctx.effects.playGameSound(GameSound::Boo);
    } else {
        ctx.effects.playSystemSound(SystemSound::Ok);
    }
    if (value >= 0 && value < localRuleCount) awardRule(state, value);
}

void raiseReaction(RulesContext& ctx) {
    ctx.effects.raiseSpeech(SpeechSituation::Reaction);
}

void applyAcceptedPlay(RulesContext& ctx, PlayClass play, std::span<const Card> chosen) {
    RulesState& state = ctx.state;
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
        postMessage(ctx, MessageCode::Stairs);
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
        postMessage(ctx, form);
        raiseReaction(ctx);
    }

    if (countOf(numberJack) > 0) {
        state.jackBack = !state.jackBack;
        state.resortPending = true;
        postMessage(ctx, MessageCode::JackBack);
    }
    if (countOf(numberEight) > 0) {
        state.cutMode = 1;
        postMessage(ctx, MessageCode::EightCut);
    }
    for (int i = countOf(numberFive); i > 0; --i) {
        if (++state.skipCount == 1) postMessage(ctx, MessageCode::FiveSkip);
    }
    if (countOf(numberNine) > 0) {
        state.reverseOrder = !state.reverseOrder;
        postMessage(ctx, MessageCode::NineReverse);
    }
    for (int i = countOf(numberTen); i > 0; --i) {
        if (++state.discardCount == 1) postMessage(ctx, MessageCode::TenDiscard);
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
