/*
 * Decides what computer seats 1 to 3 play and which cards they give or throw away. A decision
 * starts from a scratch copy of the table with every mark open: the hand is split into groups,
 * each group gets a score at its own index, lower meaning sooner, and the searches mark cards on
 * the scratch. Those marks are then read back as a ModelChoice, so the real table is changed only
 * by takeComputerTurn and chooseComputerCards. Turns are scored under the table's rules, choices
 * under a copy with jackBack off.
 */
#include "opponents/strategies.h"

#include <algorithm>
#include <cmath>

#include "rules/cards.h"

namespace kirari {

namespace {

// Every product and every addition into a score is rounded to a float as it
// is made, so that every build decides alike.
float weight(int strength) {
    // Strength 13 would weigh 0.8, so plain cards stay below the fixed values such as 0.9 and 1.0
    // that the scorers hand out. Strength 5 weighs about 0.308.
    return static_cast<float>(strength) * strengthStep;
}
float signedSquare(float value) {
    // Keeps the sign, so a 5 valued at -1 stays at -1 and does not turn into the dearest card.
    // Squaring also favours strong cards over many: two at 0.5 add up to 0.5, less than the 0.64
    // of one at 0.8.
    return value * std::fabs(value);
}

ScoreTable negated(ScoreTable scores) {
    for (float& score : scores) score = -score;
    return scores;
}

Card cardIn(const TableRecord& state, int seat, const CandidateGroup& group, int i) {
    // A group holds slot numbers, not cards, so it is valid only while the hand keeps its order.
    return state.hands[seat][group.slots[i]];
}

}  // namespace

GroupList groupHand(const TableRecord& state, const RuleState& rules, int seat, GroupingMode mode) {
    const Hand& hand = state.hands[seat];
    return buildCandidateGroups(rules, std::span<const Card>(hand.data(), state.handCount[seat]),
                                mode);
}

GroupList groupHand(const RulesState& state, int seat, GroupingMode mode) {
    // A RulesState serves as both the table and its rules, hence the same object twice.
    return groupHand(state, state, seat, mode);
}

ScoreTable scoreSeat1(const TableRecord& state, const RuleState& rules, GroupList& groups) {
    constexpr int seat = 1;
    ScoreTable scores{};
    bool loneCard = false;
    for (int g = 0; g < groups.count; ++g) loneCard = loneCard || groups.groups[g].count == 1;
    if (loneCard) {
        // A nonzero entry also means "already decided": the scoring loop below skips it, so the
        // exclusion stands.
        for (int g = 0; g < groups.count; ++g) {
            if (groups.groups[g].count != 1) scores[g] = excludedScore;
        }
    }
    // characterCards puts its count into discardCount before scoring, so this branch is for turns
    // only and jokers are not pulled into a group when cards are given away.
    if (rules.discardCount == 0) {
        // Three or more 10s lead with every joker: the 10捨て then clears the hand.
        for (int g = 0; g < groups.count; ++g) {
            CandidateGroup& group = groups.groups[g];
            if (group.kind != PlayKind::Group || group.count < 3 ||
                numberIndex(cardIn(state, seat, group, 0)) != numberTen) {
                continue;
            }
            // The jokers are appended to the caller's group itself, so the searches that run after
            // scoring play them along with the 10s. The handSlots check keeps the slot array from
            // overflowing.
            for (int slot = 0; slot < state.handCount[seat]; ++slot) {
                if (isJoker(state.hands[seat][slot]) && group.count < handSlots)
                    group.slots[group.count++] = slot;
            }
            // Overrides an exclusion set above. Even four 5s score -4 plus their weights, so these
            // 10s still come first.
            scores[g] = -5.0f;
        }
    }
    const bool lockingSingle = state.fieldCount() == 1 && rules.playsOnField == 2;
    for (int g = 0; g < groups.count; ++g) {
        if (scores[g] != 0.0f) continue;
        const CandidateGroup& group = groups.groups[g];
        float score = 0.0f;
        for (int i = 0; i < group.count; ++i) {
            const Card card = cardIn(state, seat, group, i);
            // Weights are summed, not averaged, so a larger group costs more. At strength 5 an 8
            // scores 0.308 + 0.2 = 0.508 and is held longer than a plain card of strength 8 at
            // 0.492, while the -1 for a 5 sends it out early.
            score += weight(strengthOf(rules, card));
            if (numberIndex(card) == numberEight) score += 0.2f;
            if (numberIndex(card) == numberTen) score += 0.2f;
            if (numberIndex(card) == numberFive) score -= 1.0f;
            // A single of the field's suit on its first play makes the 縛り.
            if (lockingSingle && group.count == 1 && suitOf(card) == suitOf(state.field[0]))
                score -= 0.5f;
        }
        scores[g] = score;
    }
    return scores;
}

Seat2Scores scoreSeat2(const TableRecord& state, const RuleState& rules, const GroupList& groups) {
    constexpr int seat = 2;
    int fours = 0;
    bool rivalSpade3 = false;
    bool rivalJack = false;
    // Stays -1 if the others hold no cards; a card of strength 0 then already equals rivalTop + 1.
    int rivalTop = -1;
    for (int other : {0, 1, 3}) {
        for (int slot = 0; slot < state.handCount[other]; ++slot) {
            const Card card = state.hands[other][slot];
            if (card == emptySlot) continue;
            if (numberIndex(card) == numberFour) ++fours;
            if (card == threeOfSpades) rivalSpade3 = true;
            if (numberIndex(card) == numberJack) rivalJack = true;
            rivalTop = std::max(rivalTop, strengthOf(rules, card));
        }
    }

    Seat2Scores scores;
    for (int g = 0; g < groups.count; ++g) {
        const CandidateGroup& group = groups.groups[g];
        for (int i = 0; i < group.count; ++i) {
            const Card card = cardIn(state, seat, group, i);
            const int number = numberIndex(card);
            const int s = strengthOf(rules, card);

            // The order of these tests matters, since later ones replace earlier values. With
            // rivalTop 9, strengths 9 and 10 give 0.9 even for an 8 that had just got 1.0,
            // strength 11 gives 1.0, and a plain 8 strength falls through to its weight, 0.492.
            float v = 0.0f;
            if (number == numberEight && fours < 2) v = 1.0f;
            if (isJoker(card) && !rivalSpade3) v = 1.0f;
            if (s == rivalTop || s == rivalTop + 1) v = 0.9f;
            if (s > rivalTop + 1) {
                v = 1.0f;
            } else if (v == 0.0f) {
                v = weight(s);
            }
            if (number == numberFive) v += 0.1f;
            if (number == numberSeven) v += 0.1f;
            if (number == numberJack) v -= 0.1f;
            scores.rivalScores[g] += signedSquare(v);

            float u = 0.0f;
            if (number == numberThree && group.kind == PlayKind::Group && group.count >= 3)
                u = 1.0f;
            if (card == threeOfSpades && rivalTop == jokerStrength) u = 0.8f;
            if (number == numberFive) u = -1.0f;
            // Comes after the tests above and replaces their values: with a jack in another hand,
            // a 3 of strength 0 gets 0.6 even when it is the spade or part of a triple. Otherwise
            // u keeps a value already set, and only a zero becomes the weight.
            if (s == 0 && rivalJack) {
                u = 0.6f;
            } else if (s == 1 && rivalJack) {
                u = 0.2f;
            } else if (u == 0.0f) {
                u = weight(s);
            }
            if (number == numberQueen) u += 0.1f;
            scores.valueScores[g] += signedSquare(u);
        }
        // Applied once per group, outside the squaring: stairs go sooner when valueScores rank the
        // groups and later when rivalScores do.
        if (group.kind == PlayKind::Stairs) {
            scores.rivalScores[g] += 0.2f;
            scores.valueScores[g] -= 0.2f;
        }
    }
    return scores;
}

ScoreTable scoreSeat1(const RulesState& state, GroupList& groups) {
    return scoreSeat1(state, state, groups);
}

Seat2Scores scoreSeat2(const RulesState& state, const GroupList& groups) {
    return scoreSeat2(state, state, groups);
}

float meanScore(const ScoreTable& scores, int groupCount) {
    float sum = 0.0f;
    for (int g = 0; g < groupCount; ++g) sum += scores[g];
    // Only the first groupCount entries count, as the unused zeros would drag the mean down. No
    // groups gives 0, which turnOfSeat2 takes as a weak hand.
    return groupCount > 0 ? sum / static_cast<float>(groupCount) : 0.0f;
}

ScoreTable scoreSeat3(const TableRecord& state, const RuleState& rules, const GroupList& groups) {
    constexpr int seat = 3;
    ScoreTable scores{};
    for (int g = 0; g < groups.count; ++g) {
        const CandidateGroup& group = groups.groups[g];
        float total = 0.0f;
        for (int i = 0; i < group.count; ++i) {
            const Card card = cardIn(state, seat, group, i);
            total += weight(strengthOf(rules, card));
            if (numberIndex(card) == numberEight) total += 2.0f;
            if (numberIndex(card) == numberFive) total += 5.0f;
        }
        // A lone 5 of strength 2 comes to -(0.123 + 5) = -5.123, well ahead of a plain card of
        // strength 12 at -0.738. Callers that want the weakest first pass the table through
        // negated.
        scores[g] = -total;
    }
    return scores;
}

ScoreTable scoreSeat3(const RulesState& state, const GroupList& groups) {
    return scoreSeat3(state, state, groups);
}

namespace {

SpeechSituation lineOf(SpeechSituation first, int seat) {
    // Relies on each situation having three consecutive enum values in seat order: seat 1 adds 0,
    // seat 3 adds 2. sayLine undoes the same sum to find the speaker.
    return static_cast<SpeechSituation>(static_cast<int>(first) + seat - 1);
}

// The line that goes with the move: the seat's own of the situation.
std::optional<SpeechSituation> say(const RulesState& state, SpeechSituation first) {
    return lineOf(first, state.currentSeat);
}

std::optional<SpeechSituation> turnOfSeat1(RulesState& state) {
    const bool fieldEmpty = state.fieldCount() == 0;
    // Not const, unlike in the other turns, because scoreSeat1 may add jokers to a group. Scoring
    // therefore has to come before tryTenLead.
    GroupList groups = groupHand(state, 1, characterStrategies[1].turnGrouping);
    const ScoreTable scores = scoreSeat1(state, groups);
    if (fieldEmpty && tryTenLead(state, groups)) return say(state, SpeechSituation::Led);
    ScoreTable table = scores;
    if (tryGroupsByScore(state, groups, table)) {
        return say(state, fieldEmpty ? SpeechSituation::Led : SpeechSituation::Followed);
    }
    // Breaking a group up is worth it only once the user is close to going out.
    if (state.handCount[0] > 6) return std::nullopt;
    // Starts again from the untouched scores, whatever the first search did to its copy.
    table = scores;
    if (tryGroupPrefixes(state, groups, table)) return say(state, SpeechSituation::Followed);
    return std::nullopt;
}

std::optional<SpeechSituation> turnOfSeat2(RulesState& state) {
    const GroupList groups = groupHand(state, 2, characterStrategies[2].turnGrouping);
    const Seat2Scores scores = scoreSeat2(state, groups);
    ScoreTable table = scores.valueScores;
    if (state.fieldCount() == 0) {
        if (tryTenLead(state, groups) || tryGroupsByScore(state, groups, table))
            return say(state, SpeechSituation::Led);
        return std::nullopt;
    }
    constexpr float keepThreshold = 0.45f;
    // Spends only groups valued under 0.45. A plain single of strength 10 passes, as 0.615 squared
    // is 0.379; strength 11 gives 0.458 and is kept for the later searches, which run only if the
    // mean is high enough.
    if (tryGroupsBelow(state, groups, table, keepThreshold))
        return say(state, SpeechSituation::Followed);
    // A weak hand (low mean value) holds back rather than spend good cards.
    if (meanScore(scores.valueScores, groups.count) < 0.34f) return std::nullopt;
    table = scores.rivalScores;
    if (tryGroupsByScore(state, groups, table)) return say(state, SpeechSituation::Followed);
    table = scores.valueScores;
    if (tryGroupPrefixes(state, groups, table)) return say(state, SpeechSituation::Followed);
    return std::nullopt;
}

std::optional<SpeechSituation> turnOfSeat3(RulesState& state) {
    const GroupList groups = groupHand(state, 3, characterStrategies[3].turnGrouping);
    ScoreTable table = scoreSeat3(state, groups);
    if (state.fieldCount() == 0) {
        if (tryTenLead(state, groups) || tryGroupsByScore(state, groups, table))
            return say(state, SpeechSituation::Led);
        return std::nullopt;
    }
    // The user is answered with the strongest group, broken up if need be;
    // the other characters with the weakest that will do.
    if (state.fieldOwner == 0) {
        if (tryGroupPrefixes(state, groups, table)) return say(state, SpeechSituation::Followed);
        return std::nullopt;
    }
    // Turns the order round, so the 5s and 8s that lead the table above now come last.
    table = negated(table);
    if (tryGroupsByScore(state, groups, table)) return say(state, SpeechSituation::Followed);
    return std::nullopt;
}

}  // namespace

namespace {

// The current seat's (1 to 3) turn on the marks of a table of its own.
std::optional<SpeechSituation> turnOfSeat(RulesState& state) {
    // Tried before any scoring, so a character that can go out does so whatever its groups are
    // worth.
    if (tryWholeHand(state)) return say(state, SpeechSituation::WentOut);
    switch (state.currentSeat) {
        case 1:
            return turnOfSeat1(state);
        case 2:
            return turnOfSeat2(state);
        case 3:
            return turnOfSeat3(state);
        default:
            return std::nullopt;
    }
}

}  // namespace

RuleState rulesForChoosing(const RuleState& rules) {
    RuleState choosing = rules;
    choosing.jackBack = false;
    return choosing;
}

namespace {

// The current seat (1 to 3) marks `n` cards on a table of its own.
void cardsOfSeat(RulesState& state, int n) {
    const int seat = state.currentSeat;
    if (seat < 1 || seat > 3) return;
    const RuleState rules = rulesForChoosing(state);
    // Grouping and scoring must use the same rules copy, or groups formed in one strength order
    // would be weighed in another.
    GroupList groups = groupHand(state, rules, seat, characterStrategies[seat].choiceGrouping);
    ScoreTable table{};
    if (seat == 1) {
        table = scoreSeat1(state, rules, groups);
    } else if (seat == 2) {
        table = scoreSeat2(state, rules, groups).valueScores;
    } else {
        table = negated(scoreSeat3(state, rules, groups));
    }
    pickCardsByScore(state, groups, table, n);
}

// A table of the character's own to mark its choice on, every mark open.
RulesState scratchOf(const TableRecord& table) {
    RulesState scratch;
    static_cast<TableRecord&>(scratch) = table;
    // The search has to start from open slots, not from marks the copied table may carry.
    scratch.slotMark.fill(markOpen);
    return scratch;
}

ModelChoice choiceOfMarks(const RulesState& scratch, ModelChoice::Kind kind) {
    ModelChoice choice;
    choice.kind = kind;
    for (Card card : scratch.markedCards()) choice.cards[choice.count++] = card;
    return choice;
}

}  // namespace

CharacterTurn characterTurn(const TableRecord& table) {
    RulesState scratch = scratchOf(table);
    CharacterTurn turn;
    // Must run before the marks are read, since the search leaves its result there. With no card
    // marked the kind stays Pass.
    turn.line = turnOfSeat(scratch);
    turn.choice = choiceOfMarks(scratch, ModelChoice::Pass);
    if (turn.choice.count > 0) turn.choice.kind = ModelChoice::Play;
    return turn;
}

ModelChoice characterCards(const TableRecord& table, int count) {
    RulesState scratch = scratchOf(table);
    // The characters' scores read the count as the 10捨て's, in the exchange too.
    scratch.discardCount = count;
    // Needs discardCount already set, because the rules copy made inside takes it from the
    // scratch.
    cardsOfSeat(scratch, count);
    return choiceOfMarks(scratch, ModelChoice::Give);
}

std::optional<SpeechSituation> takeComputerTurn(OpponentsContext& ctx) {
    const CharacterTurn turn = characterTurn(ctx.state);
    // The choice was made on a copy, so this is the step that puts it on the real table. The line
    // is returned even if sayLine keeps silent.
    ctx.state.markCards(turn.choice.chosen());
    if (turn.line) sayLine(ctx, *turn.line);
    return turn.line;
}

void chooseComputerCards(OpponentsContext& ctx) {
    ctx.state.markCards(characterCards(ctx.state, ctx.state.discardCount).chosen());
}

}  // namespace kirari
