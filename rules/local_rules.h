// The seventeen local rules: their table, and the effects of an accepted
// play, each told as an event once its points are awarded.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "rules/game_events.h"
#include "rules/play_check.h"

namespace kirari {

struct LocalRule {
    std::string_view name;
    int bonus = 0;
    int achievement = -1;  // index of the AchievementFlag the human earns, -1 none
};

// Indexed by rule number, which is also the MessageCode announcing it.
inline constexpr std::array<LocalRule, localRuleCount> localRules{{
    {"８切り", localRuleBonuses[0], 10},
    {"４切り", localRuleBonuses[1], 11},
    {"10捨て", localRuleBonuses[2], 12},
    {"５飛び", localRuleBonuses[3], 13},
    {"縛り", localRuleBonuses[4], 14},
    {"ナナシバ", localRuleBonuses[5], 15},
    {"Ｑ解き", localRuleBonuses[6], 16},
    {"下出し", localRuleBonuses[7], 17},
    {"Ｊバック", localRuleBonuses[8], 18},
    {"９リバース", localRuleBonuses[9], 19},
    {"階段", localRuleBonuses[10], 20},
    {"エンペラー", localRuleBonuses[11], -1},  // shown in the rule window; nothing fires it
    {"砂嵐", localRuleBonuses[12], 21},
    {"スペ３返し", localRuleBonuses[13], 22},
    {"革命", localRuleBonuses[14], 24},
    {"永久革命", localRuleBonuses[15], 25},
    {"クーデター", localRuleBonuses[16], 23},
}};

// The current seat fires the rule: its bonus, the human's achievement, and
// the event that tells it.
void fireRule(TableRecord& table, EventSink& events, MessageCode rule);

// The rules an accepted play fires, in order: its form (階段, 革命,
// クーデター, 永久革命), then its cards (Ｊバック, ８切り, ５飛び,
// ９リバース, 10捨て); then the discard cap and the ６枚出し achievement.
// The characters react to the big plays (砂嵐, ４切り, スペ３返し, 革命,
// クーデター, 永久革命): a Reaction event follows the rule.
void applyAcceptedPlay(TableRecord& table, EventSink& events, PlayClass play,
                       std::span<const Card> chosen);

}  // namespace kirari
