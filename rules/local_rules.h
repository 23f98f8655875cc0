// The seventeen local rules: their table, the effects of an accepted play,
// and postMessage, through which every announcement reaches the player.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "rules/play_check.h"
#include "rules/rules_context.h"

namespace kirari {

struct LocalRule {
    std::string_view name;
    int bonus = 0;
    int achievement = -1;  // index of the AchievementFlag the human earns, -1 none
};

// Indexed by rule number, which is also the MessageCode announcing it.
inline constexpr std::array<LocalRule, localRuleCount> localRules{{
    {"８切り", 50, 10},
    {"４切り", 300, 11},
    {"10捨て", 50, 12},
    {"５飛び", 50, 13},
    {"縛り", 100, 14},
    {"ナナシバ", 50, 15},
    {"Ｑ解き", 150, 16},
    {"下出し", 100, 17},
    {"Ｊバック", 50, 18},
    {"９リバース", 50, 19},
    {"階段", 150, 20},
    {"エンペラー", 300, -1},  // shown in the rule window; nothing fires it
    {"砂嵐", 200, 21},
    {"スペ３返し", 300, 22},
    {"革命", 1000, 24},
    {"永久革命", 1500, 25},
    {"クーデター", 500, 23},
}};

// Queues the message, flashes the message area and plays the sound of its
// range; a local rule's code also awards the rule to the current seat.
void postMessage(RulesContext& ctx, MessageCode code);

// The characters react to the big plays (砂嵐, ４切り, スペ３返し, 革命,
// クーデター, 永久革命).
void raiseReaction(RulesContext& ctx);

// The rules an accepted play fires, in order: its form (階段, 革命,
// クーデター, 永久革命), then its cards (Ｊバック, ８切り, ５飛び,
// ９リバース, 10捨て); then the discard cap and the ６枚出し achievement.
void applyAcceptedPlay(RulesContext& ctx, PlayClass play, std::span<const Card> chosen);

}  // namespace kirari
