/*
 * Decides whether a set of cards may go on the field and carries out an accepted decision.
 * judgePlay and hasLegalPlay both hand their sets to judgeCards, so a trial and a real move get
 * the same answer. judgeCards classifies the chosen cards and the field, runs its tests in a fixed
 * order and lets Judgement write outcome and effects into a PlayVerdict, while the table stays
 * const. applyPlay then replays those effects on the table before applyAcceptedPlay adds the rules
 * of form and cards. A verdict fits the table it was judged on, so the table must not change
 * between the two calls.
 */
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
    // Reached when the value is none of the four enumerators, such as an integer cast to PlayKind.
    return "Invalid";
}

// Works on a sorted copy and relies on sortCards putting jokers last, so that the first `plain`
// entries are the ordinary cards and sorted[0] is the weakest. Group is tried before Stairs: one
// plain card with two jokers is a Group.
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
    // With jokers alone `plain` is 0 and all_of holds on the empty range, so a lone joker is a
    // Group.
    const bool oneNumber = std::all_of(sorted.begin(), sorted.begin() + plain, [&](Card card) {
        return numberIndex(card) == numberIndex(sorted[0]);
    });
    if (oneNumber) return {PlayKind::Group, weakest};

    if (count < 3) return {PlayKind::Invalid, -1};
    const bool oneSuit = std::all_of(sorted.begin(), sorted.begin() + plain,
                                     [&](Card card) { return suitOf(card) == suitOf(sorted[0]); });
    if (!oneSuit) return {PlayKind::Invalid, -1};
    int jokersLeft = jokers;
    // Strengths 4, 5, 7 with one joker have gaps 1 and 2, which spends the joker and gives a
    // Stairs; 4, 5, 8 would need two jokers and is Invalid. Jokers left over are allowed and do
    // not change the strength.
    for (int i = 0; i + 1 < plain; ++i) {
        const int gap = strengthOf(rules, sorted[i + 1]) - strengthOf(rules, sorted[i]);
        if (gap < 1) return {PlayKind::Invalid, -1};
        jokersLeft -= gap - 1;  // jokers fill the missing strengths
        if (jokersLeft < 0) return {PlayKind::Invalid, -1};
    }
    return {PlayKind::Stairs, weakest};
}

// Sizes are not compared: fewer chosen cards than field cards can still match, so judgeCards
// refuses unequal counts before it gets here. `used` stops two spades from both pairing with a
// single spade on the field.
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

CardSet fieldCards(const TableRecord& table) {
    CardSet set;
    for (Card card : table.field) {
        if (set.count == handSlots) break;
        set.cards[set.count++] = card;
    }
    return set;
}

// The steps after the field test, shared by several ways through it: each
// writes what the play would do into the verdict, in the order it happens.
// The suit lock is followed on a local copy, since setting it changes what
// the sevens then do.
class Judgement {
public:
    // The sets and the verdict are held by reference and must outlive this object.
    Judgement(const TableRecord& state, const CardSet& chosen, const CardSet& field, PlayClass play,
              PlayVerdict& verdict)
        : state_(state),
          chosen_(chosen),
          field_(field),
          verdict_(verdict),
          suitLock_(state.suitLock) {
        verdict_.play = play;
    }

    PlayVerdict& refuse(MessageCode code) {
        verdict_.outcome = PlayVerdict::Refused;
        verdict_.refusal = code;
        return verdict_;
    }

    // 縛り and ナナシバ: the suit lock.
    PlayVerdict& lock() {
        const int first = numberIndex(chosen_.cards[0]);
        if (first == numberQueen) {
            // Qs are never held to the lock; they lift it.
            if (suitLock_) {
                suitLock_ = false;
                add(PlayEffect::LiftLock, MessageCode::QueenUnlock);
            }
            return sevens();
        }
        if (suitLock_) {
            if (!suitsMatch(chosen_.span(), field_.span())) return refuse(MessageCode::LockBroken);
            return sevens();
        }
        // A play led by a joker does not set the lock. Once suitLock_ is true here, sevens() adds
        // no second SetLock for the same play.
        if (state_.playsOnField == 2 && first < numberJoker &&
            suitsMatch(chosen_.span(), field_.span())) {
            suitLock_ = true;
            add(PlayEffect::SetLock, MessageCode::SuitLock);
        }
        return sevens();
    }

    PlayVerdict& sevens() {
        if (numberIndex(chosen_.cards[0]) == numberSeven && !suitLock_) {
            suitLock_ = true;
            add(PlayEffect::SetLock, MessageCode::SevenLock);
        }
        return accept();
    }

    PlayVerdict& accept() {
        verdict_.outcome = PlayVerdict::Accepted;
        return verdict_;
    }

    // A rule the play fires on its way through the check.
    void fire(MessageCode code, bool reaction) {
        add(reaction ? PlayEffect::PostWithReaction : PlayEffect::Post, code);
    }
    // There is no bounds check on the four slots. The present paths add at most two effects, for
    // example 下出し followed by 縛り; a new rule must keep within the array.
    void add(PlayEffect::Kind kind, MessageCode code = MessageCode::GameStarts) {
        verdict_.effects[verdict_.effectCount++] = {kind, code};
    }

private:
    const TableRecord& state_;
    const CardSet& chosen_;
    const CardSet& field_;
    PlayVerdict& verdict_;
    bool suitLock_;
};

PlayVerdict judgeCards(const TableRecord& state, const CardSet& chosen) {
    PlayVerdict verdict;
    verdict.cards = chosen.cards;
    verdict.count = chosen.count;
    const CardSet field = fieldCards(state);
    const int n = chosen.count;
    const PlayClass play = classifyPlay(state, chosen.span());
    Judgement judgement(state, chosen, field, play, verdict);

    if (play.kind == PlayKind::Invalid) return judgement.refuse(MessageCode::InvalidSet);
    if (field.count == 0) {
        if (play.kind == PlayKind::Empty) return judgement.refuse(MessageCode::PassOnEmptyField);
        // With nothing to beat, neither strength nor lock is tested. A Stairs also skips sevens(),
        // so one led by a 7 sets no lock, while a Group of 7s does.
        if (play.kind == PlayKind::Stairs) return judgement.accept();
        return judgement.sevens();
    }
    if (play.kind == PlayKind::Empty) {
        verdict.outcome = PlayVerdict::Pass;
        return verdict;
    }

    const int first = numberIndex(chosen.cards[0]);
    const int fieldFirst = numberIndex(field.cards[0]);
    // 砂嵐: three 3s go on anything.
    if (play.kind == PlayKind::Group && n == 3 && first == numberThree) {
        // Returning here skips the form, cut, count, strength and lock tests that follow. Two 3s
        // and a joker qualify too when a 3 comes first.
        judgement.fire(MessageCode::Sandstorm, true);
        return judgement.sevens();
    }
    // The field is classified again in the order that holds now, so after a revolution both
    // strengths are on the same scale.
    const PlayClass fieldClass = classifyPlay(state, field.span());
    if (play.kind != fieldClass.kind) {
        return judgement.refuse(fieldClass.kind == PlayKind::Stairs ? MessageCode::StairsOnField
                                                                    : MessageCode::NotSameForm);
    }
    // ４切り answers 8s with twice as many 4s, even while the 8s hold the lead.
    if (play.kind == PlayKind::Group && fieldFirst == numberEight && n == 2 * field.count &&
        first == numberFour) {
        judgement.add(PlayEffect::FourCutMode);
        judgement.fire(MessageCode::FourCut, true);
        return judgement.sevens();
    }
    // While a cut or skip holds, whatever gets this far is refused, however strong. The cut is
    // named before the skip when both are set.
    if (state.cutMode != 0 || state.skipCount != 0) {
        if (state.cutMode == 2) return judgement.refuse(MessageCode::FourCutHolds);
        if (state.cutMode == 1) return judgement.refuse(MessageCode::EightCutHolds);
        return judgement.refuse(MessageCode::FiveSkipHolds);
    }
    if (n != field.count) return judgement.refuse(MessageCode::WrongCount);
    // スペ３返し: the 3 of spades beats a lone joker.
    if (n == 1 && chosen.cards[0] == threeOfSpades && fieldFirst == numberJoker) {
        // This has to come before the strength test, which would refuse a 3 that ranks below the
        // joker.
        judgement.fire(MessageCode::SpadeThreeReturn, true);
        return judgement.sevens();
    }
    // 下出し: one step below, suit for suit.
    if (play.kind == PlayKind::Group && suitsMatch(chosen.span(), field.span()) &&
        play.strength == fieldClass.strength - 1 && fieldClass.strength != jokerStrength) {
        // A field of strength 6 takes strength 5 here if the suits pair up; otherwise the strength
        // test below refuses it. Since the suits already match, lock() cannot refuse the play.
        judgement.fire(MessageCode::UnderPlay, false);
        return judgement.lock();
    }
    // Equal strength is refused as well. When both a Ｊバック and a revolution hold, the Ｊバック message
    // is given.
    if (play.strength <= fieldClass.strength) {
        if (state.jackBack) return judgement.refuse(MessageCode::NotStrongerJackBack);
        if (state.permanentRevolution || state.revolution) {
            return judgement.refuse(MessageCode::NotStrongerRevolution);
        }
        return judgement.refuse(MessageCode::NotStronger);
    }
    // A Stairs is not held to the suit lock and neither sets nor lifts it.
    return play.kind == PlayKind::Stairs ? judgement.accept() : judgement.lock();
}

}  // namespace

bool hasLegalPlay(const TableRecord& state) {
    const Hand& hand = state.hands[state.currentSeat];
    std::array<Card, handSlots> held{};
    int cards = 0;
    for (Card card : hand) {
        if (card != emptySlot) held[cards++] = card;
    }
    // Each bit of `set` picks one held card, so three cards give sets 1 to 7; 0 would be a pass.
    // Adding cards from the low bit up keeps slot order, which matters because judgeCards reads
    // cards[0] as the leading card. The cost doubles with each card held, though the search stops
    // at the first accepted set.
    for (unsigned set = 1; set < (1u << cards); ++set) {
        CardSet chosen;
        for (int i = 0; i < cards; ++i) {
            if (set & (1u << i)) chosen.cards[chosen.count++] = held[i];
        }
        if (judgeCards(state, chosen).outcome == PlayVerdict::Accepted) return true;
    }
    return false;
}

PlayVerdict judgePlay(const TableRecord& state, std::span<const Card> cards) {
    CardSet chosen;
    for (Card card : cards) {
        if (chosen.count == handSlots) break;
        chosen.cards[chosen.count++] = card;
    }
    return judgeCards(state, chosen);
}

// Call this while the played cards are still in the hand and currentSeat is still the player:
// applyAcceptedPlay subtracts them from the hand count to cap the discards, and points go to the
// current seat.
void applyPlay(TableRecord& state, EventSink& events, const PlayVerdict& verdict) {
    if (verdict.outcome != PlayVerdict::Accepted) return;
    for (int i = 0; i < verdict.effectCount; ++i) {
        const PlayEffect& effect = verdict.effects[i];
        switch (effect.kind) {
            case PlayEffect::FourCutMode:
                // The 4s that follow in applyAcceptedPlay leave this at 2, since only an 8 sets
                // cutMode to 1 there.
                state.cutMode = 2;
                break;
            case PlayEffect::Post:
                fireRule(state, events, effect.code);
                break;
            case PlayEffect::PostWithReaction:
                fireRule(state, events, effect.code);
                events.add(GameEvent(GameEvent::Reaction, state.currentSeat));
                break;
            case PlayEffect::LiftLock:
                state.suitLock = false;
                fireRule(state, events, effect.code);
                break;
            case PlayEffect::SetLock:
                state.suitLock = true;
                fireRule(state, events, effect.code);
                break;
        }
    }
    applyAcceptedPlay(state, events, verdict.play, verdict.chosen());
}

}  // namespace kirari
