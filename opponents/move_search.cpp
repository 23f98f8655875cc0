#include "opponents/move_search.h"

#include <algorithm>

#include "rules/cards.h"

namespace kirari {

GroupList buildCandidateGroups(const RuleState& rules, std::span<const Card> cards,
                               GroupingMode mode) {
    GroupList list;
    const int count = static_cast<int>(std::min<std::size_t>(cards.size(), handSlots));
    std::array<bool, handSlots> used{};
    for (int start = 0; start < count; ++start) {
        if (used[start]) continue;
        const Card card = cards[start];
        CandidateGroup& group = list.groups[list.count++];
        group.slots[0] = start;
        group.count = 1;
        used[start] = true;
        const bool standsAlone =
            (mode == GroupingMode::StrongSingles && strengthOf(rules, card) >= 11) ||
            (mode == GroupingMode::FiveSingles && numberIndex(card) == numberFive);
        if (standsAlone) continue;

        // A run: the next card of the suit (code + 4) in a later slot, again
        // and again. The hand rises in strength, so a run is found only when
        // its numbers rise with it.
        CandidateGroup run = group;
        Card next = card + 4;
        for (int slot = start + 1; slot < count; ++slot) {
            if (!used[slot] && cards[slot] == next) {
                run.slots[run.count++] = slot;
                next += 4;
            }
        }
        if (run.count >= 3) {
            run.kind = PlayKind::Stairs;
            group = run;
            for (int i = 1; i < run.count; ++i) used[run.slots[i]] = true;
            continue;
        }
        for (int slot = start + 1; slot < count; ++slot) {
            if (!used[slot] && numberIndex(cards[slot]) == numberIndex(card)) {
                group.slots[group.count++] = slot;
                used[slot] = true;
            }
        }
    }
    return list;
}

int chooseNextGroup(const GroupList& groups, const ScoreTable& scores) {
    int best = -1;
    for (int g = 0; g < groups.count; ++g) {
        if (best < 0 || scores[g] < scores[best]) best = g;
    }
    return best;
}

namespace {

// What the marks make is a play (or a pass) the rules take.
bool marksTaken(const RulesState& state) {
    const CardList marked = state.markedCards();
    return judgePlay(state, {marked.begin(), marked.end()}).outcome != PlayVerdict::Refused;
}

void markSlots(RulesState& state, const CandidateGroup& group, int count, int mark) {
    for (int i = 0; i < count; ++i) state.slotMark[group.slots[i]] = mark;
}

// Tries whole groups by score; `below` stops at the first group whose score
// is not under it.
bool tryWholeGroups(RulesState& state, const GroupList& groups, ScoreTable& scores,
                    const float* below) {
    for (int attempt = 0; attempt < groups.count; ++attempt) {
        const int g = chooseNextGroup(groups, scores);
        if (scores[g] == excludedScore) return false;
        if (below && !(scores[g] < *below)) return false;
        const CandidateGroup& group = groups.groups[g];
        markSlots(state, group, group.count, markChosen);
        if (marksTaken(state)) return true;
        markSlots(state, group, group.count, markOpen);
        scores[g] = excludedScore;
    }
    return false;
}

}  // namespace

bool tryWholeHand(RulesState& state) {
    const int count = state.handCount[state.currentSeat];
    for (int slot = 0; slot < count; ++slot) state.slotMark[slot] = markChosen;
    // With no cards the test would allow a pass, and a pass is not going out.
    if (count > 0 && marksTaken(state)) return true;
    state.slotMark.fill(markOpen);
    return false;
}

bool tryGroupsByScore(RulesState& state, const GroupList& groups, ScoreTable& scores) {
    return tryWholeGroups(state, groups, scores, nullptr);
}

bool tryGroupsBelow(RulesState& state, const GroupList& groups, ScoreTable& scores,
                    float threshold) {
    return tryWholeGroups(state, groups, scores, &threshold);
}

bool tryGroupPrefixes(RulesState& state, const GroupList& groups, ScoreTable& scores) {
    for (int attempt = 0; attempt < groups.count; ++attempt) {
        const int g = chooseNextGroup(groups, scores);
        if (scores[g] == excludedScore) return false;
        const CandidateGroup& group = groups.groups[g];
        for (int k = 1; k <= group.count; ++k) {
            markSlots(state, group, k, markChosen);
            if (marksTaken(state)) return true;
            markSlots(state, group, k, markOpen);
        }
        scores[g] = excludedScore;
    }
    return false;
}

bool tryTenLead(RulesState& state, const GroupList& groups) {
    const Hand& hand = state.hands[state.currentSeat];
    int tens = -1;
    int others = 0;
    for (int g = 0; g < groups.count; ++g) {
        const CandidateGroup& group = groups.groups[g];
        if (tens < 0 && group.kind == PlayKind::Group &&
            numberIndex(hand[group.slots[0]]) == numberTen) {
            tens = g;
        } else {
            others += group.count;
        }
    }
    if (tens < 0 || groups.groups[tens].count < others) return false;
    markSlots(state, groups.groups[tens], groups.groups[tens].count, markChosen);
    return true;
}

void pickCardsByScore(RulesState& state, const GroupList& groups, ScoreTable& scores, int n) {
    // Taken groups are set aside here rather than by their score, so that
    // excluded groups still come, after all others, and none comes twice.
    std::array<bool, handSlots> taken{};
    while (n > 0) {
        int g = -1;
        for (int i = 0; i < groups.count; ++i) {
            if (!taken[i] && (g < 0 || scores[i] < scores[g])) g = i;
        }
        if (g < 0) return;
        taken[g] = true;
        const CandidateGroup& group = groups.groups[g];
        for (int i = 0; i < group.count && n > 0; ++i) {
            int& mark = state.slotMark[group.slots[i]];
            if (mark == markChosen) continue;  // a joker shared with the 10s group
            mark = markChosen;
            --n;
        }
        scores[g] = excludedScore;
    }
}

}  // namespace kirari
