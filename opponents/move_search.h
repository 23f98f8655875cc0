// The search the three characters share: the hand split into candidate
// groups, groups tried against the play check in order of rising score, and
// cards picked by score for the exchange and 10捨て. Its only output is the
// SlotMark of the current seat; it draws no random numbers.
#pragma once

#include <array>
#include <span>

#include "rules/play_check.h"
#include "state/rules_state.h"

namespace kirari {

enum class GroupingMode : int { Plain = 0, StrongSingles = 1, FiveSingles = 2 };

// Cards a character might put out together, by hand slot, in ascending slot
// order. Wide enough for a run of a whole suit.
struct CandidateGroup {
    std::array<int, handSlots> slots{};
    PlayKind kind = PlayKind::Group;  // Group (same number) or Stairs
    int count = 0;
};

struct GroupList {
    std::array<CandidateGroup, handSlots> groups{};
    int count = 0;
};

// Entry i scores group i; lower is tried first.
using ScoreTable = std::array<float, handSlots>;
// A group already tried, or barred by a character's scoring.
inline constexpr float excludedScore = 99999.0f;

GroupList buildCandidateGroups(const RuleState& rules, std::span<const Card> cards,
                               GroupingMode mode);

// The group with the lowest score; on equal scores the lower index. -1 when
// there are no groups.
int chooseNextGroup(const GroupList& groups, const ScoreTable& scores);

// The try operations put the current seat's marked cards to the play check
// and leave every mark they set open again when it refuses. Tables passed to
// them are used up (tried groups get excludedScore).
bool tryWholeHand(RulesState& state);
bool tryGroupsByScore(RulesState& state, const GroupList& groups, ScoreTable& scores);
// Stops at the first group whose score is not strictly below the threshold.
bool tryGroupsBelow(RulesState& state, const GroupList& groups, ScoreTable& scores,
                    float threshold);
// Offers the first card of each group, then the first two, and so on.
bool tryGroupPrefixes(RulesState& state, const GroupList& groups, ScoreTable& scores);
// On an empty field: the 10s, when they are at least as many as the cards of
// every other group together. No play check (any group leads).
bool tryTenLead(RulesState& state, const GroupList& groups);
// Marks exactly n slots chosen (fewer only when the hand is smaller), whole
// groups in order of score, each group at most once, excluded groups last.
void pickCardsByScore(RulesState& state, const GroupList& groups, ScoreTable& scores, int n);

}  // namespace kirari
