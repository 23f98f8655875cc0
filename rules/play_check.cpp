#include "rules/play_check.h"

#include <algorithm>
#include <array>

#include "rules/cards.h"
#include "rules/local_rules.h"

namespace kirari {

const char* playKindName(PlayKind kind) {
    switch (kind) {
        case PlayKind::Invalid:
            return "Invalid";
        case PlayKind::Empty:
            return "Empty";
        case PlayKind::Stairs:
            return "Stairs";
        case PlayKind::Group:
            return "Group";
    }
    return "Invalid";
}

PlayClass classifyPlay(const RuleState& rules, std::span<const Card> cards) {
    std::array<Card, handSlots> sorted{};
    const int count = static_cast<int>(std::min<std::size_t>(cards.size(), handSlots));
    std::copy_n(cards.begin(), count, sorted.begin());
    sortCards(rules, std::span<Card>(sorted.data(), count));
    if (count == 0) return {PlayKind::Empty, -1};

    const int jokers =
        static_cast<int>(std::count_if(sorted.begin(), sorted.begin() + count, isJoker));
    const int plain = count - jokers;
    const int weakest = strengthOf(rules, sorted[0]);
    const bool oneNumber = std::all_of(sorted.begin(), sorted.begin() + plain, [&](Card card) {
        return numberIndex(card) == numberIndex(sorted[0]);
    });
    if (oneNumber) return {PlayKind::Group, weakest};

    if (count < 3) return {PlayKind::Invalid, -1};
    const bool oneSuit = std::all_of(sorted.begin(), sorted.begin() + plain,
                                     [&](Card card) { return suitOf(card) == suitOf(sorted[0]); });
    if (!oneSuit) return {PlayKind::Invalid, -1};
    int jokersLeft = jokers;
    for (int i = 0; i + 1 < plain; ++i) {
        const int gap = strengthOf(rules, sorted[i + 1]) - strengthOf(rules, sorted[i]);
        if (gap < 1) return {PlayKind::Invalid, -1};
        jokersLeft -= gap - 1;  // jokers fill the missing strengths
        if (jokersLeft < 0) return {PlayKind::Invalid, -1};
    }
    return {PlayKind::Stairs, weakest};
}

bool suitsMatch(std::span<const Card> chosen, std::span<const Card> field) {
    std::array<bool, handSlots> used{};
    const std::size_t fieldSize = std::min<std::size_t>(field.size(), handSlots);
    for (Card card : chosen) {
        bool paired = false;
        for (std::size_t j = 0; j < fieldSize && !paired; ++j) {
            if (used[j]) continue;
            if (isJoker(card) || isJoker(field[j]) || suitOf(card) == suitOf(field[j])) {
                used[j] = true;
                paired = true;
            }
        }
        if (!paired) return false;
    }
    return true;
}

namespace {

struct CardSet {
    std::array<Card, handSlots> cards{};
    int count = 0;
    std::span<const Card> span() const { return {cards.data(), static_cast<std::size_t>(count)}; }
};

CardSet chosenCards(const CardTable& table) {
    CardSet set;
    const Hand& hand = table.hands[table.currentSeat];
    for (int slot = 0; slot < handSlots; ++slot) {
        if (table.slotMark[slot] == markChosen && hand[slot] != emptySlot)
            set.cards[set.count++] = hand[slot];
    }
    return set;
}

CardSet fieldCards(const CardTable& table) {
    CardSet set;
    for (const CardSprite& sprite : table.field) {
        if (set.count == handSlots) break;
        set.cards[set.count++] = sprite.card;
    }
    return set;
}

// The steps after the field test, shared by several ways through it.
class Decision {
public:
    Decision(RulesContext& ctx, bool apply, const CardSet& chosen, const CardSet& field,
             PlayClass play)
        : ctx_(ctx),
          state_(ctx.state),
          apply_(apply),
          chosen_(chosen),
          field_(field),
          play_(play) {}

    bool refuse(MessageCode code) {
        if (state_.currentSeat == 0) postMessage(ctx_, code);
        return false;
    }

    // 縛り and ナナシバ: the suit lock.
    bool lock() {
        const int first = numberIndex(chosen_.cards[0]);
        if (first == numberQueen) {
            // Qs are never held to the lock; they lift it.
            if (apply_ && state_.suitLock) {
                state_.suitLock = false;
                postMessage(ctx_, MessageCode::QueenUnlock);
            }
            return sevens();
        }
        if (state_.suitLock) {
            if (!suitsMatch(chosen_.span(), field_.span())) return refuse(MessageCode::LockBroken);
            return sevens();
        }
        if (apply_ && state_.playsOnField == 2 && first < numberJoker &&
            suitsMatch(chosen_.span(), field_.span())) {
            state_.suitLock = true;
            postMessage(ctx_, MessageCode::SuitLock);
        }
        return sevens();
    }

    bool sevens() {
        if (apply_ && numberIndex(chosen_.cards[0]) == numberSeven && !state_.suitLock) {
            state_.suitLock = true;
            postMessage(ctx_, MessageCode::SevenLock);
        }
        return accept();
    }

    bool accept() {
        if (apply_) applyAcceptedPlay(ctx_, play_, chosen_.span());
        return true;
    }

    // A rule fired while testing; in test mode nothing happens.
    void fire(MessageCode code, bool reaction) {
        if (!apply_) return;
        postMessage(ctx_, code);
        if (reaction) raiseReaction(ctx_);
    }

private:
    RulesContext& ctx_;
    RulesState& state_;
    bool apply_;
    const CardSet& chosen_;
    const CardSet& field_;
    PlayClass play_;
};

}  // namespace

namespace {

class NoEffects final : public TableEffects {
public:
    void playGameSound(GameSound) override {}
    void playSystemSound(SystemSound) override {}
    void raiseSpeech(SpeechSituation) override {}
};

}  // namespace

bool hasLegalPlay(const RulesState& state) {
    RulesState trial = state;
    // The test mode draws no random number; the generator only fills the context.
    SharedRandom random;
    NoEffects silent;
    RulesContext ctx{trial, random, silent};
    std::array<int, handSlots> slots{};
    int cards = 0;
    for (int slot = 0; slot < handSlots; ++slot) {
        if (trial.hands[trial.currentSeat][slot] != emptySlot) slots[cards++] = slot;
    }
    for (unsigned set = 1; set < (1u << cards); ++set) {
        trial.slotMark.fill(markNone);
        for (int i = 0; i < cards; ++i) {
            if (set & (1u << i)) trial.slotMark[slots[i]] = markChosen;
        }
        if (checkPlay(ctx, /*apply=*/false)) return true;
        // A refusal is posted for the human; on the copy it goes unread.
        trial.messageQueue.clear();
    }
    return false;
}

bool checkPlay(RulesContext& ctx, bool apply) {
    RulesState& state = ctx.state;
    const CardSet chosen = chosenCards(state);
    const CardSet field = fieldCards(state);
    const int n = chosen.count;
    const PlayClass play = classifyPlay(state, chosen.span());
    Decision decision(ctx, apply, chosen, field, play);

    if (play.kind == PlayKind::Invalid) return decision.refuse(MessageCode::InvalidSet);
    if (field.count == 0) {
        if (play.kind == PlayKind::Empty) return decision.refuse(MessageCode::PassOnEmptyField);
        if (play.kind == PlayKind::Stairs) return decision.accept();
        return decision.sevens();
    }
    if (play.kind == PlayKind::Empty) return true;

    const int first = numberIndex(chosen.cards[0]);
    const int fieldFirst = numberIndex(field.cards[0]);
    // 砂嵐: three 3s go on anything.
    if (play.kind == PlayKind::Group && n == 3 && first == numberThree) {
        decision.fire(MessageCode::Sandstorm, true);
        return decision.sevens();
    }
    const PlayClass fieldClass = classifyPlay(state, field.span());
    if (play.kind != fieldClass.kind) {
        return decision.refuse(fieldClass.kind == PlayKind::Stairs ? MessageCode::StairsOnField
                                                                   : MessageCode::NotSameForm);
    }
    // ４切り answers 8s with twice as many 4s, even while the 8s hold the lead.
    if (play.kind == PlayKind::Group && fieldFirst == numberEight && n == 2 * field.count &&
        first == numberFour) {
        if (apply) state.cutMode = 2;
        decision.fire(MessageCode::FourCut, true);
        return decision.sevens();
    }
    if (state.cutMode != 0 || state.skipCount != 0) {
        if (state.cutMode == 2) return decision.refuse(MessageCode::FourCutHolds);
        if (state.cutMode == 1) return decision.refuse(MessageCode::EightCutHolds);
        return decision.refuse(MessageCode::FiveSkipHolds);
    }
    if (n != field.count) return decision.refuse(MessageCode::WrongCount);
    // スペ３返し: the 3 of spades beats a lone joker.
    if (n == 1 && chosen.cards[0] == threeOfSpades && fieldFirst == numberJoker) {
        decision.fire(MessageCode::SpadeThreeReturn, true);
        return decision.sevens();
    }
    // 下出し: one step below, suit for suit.
    if (play.kind == PlayKind::Group && suitsMatch(chosen.span(), field.span()) &&
        play.strength == fieldClass.strength - 1 && fieldClass.strength != jokerStrength) {
        decision.fire(MessageCode::UnderPlay, false);
        return decision.lock();
    }
    if (play.strength <= fieldClass.strength) {
        if (state.jackBack) return decision.refuse(MessageCode::NotStrongerJackBack);
        if (state.permanentRevolution || state.revolution) {
            return decision.refuse(MessageCode::NotStrongerRevolution);
        }
        return decision.refuse(MessageCode::NotStronger);
    }
    return play.kind == PlayKind::Stairs ? decision.accept() : decision.lock();
}

}  // namespace kirari
