// The records screen: the achievements page and the standings page, shown
// before every game and from the title menu. Needs the game's resources.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "state/game_state.h"

namespace kirari {

// The local rules' names are written in full-width characters, １０捨て
// too, so that they line up with ８切り and ５飛び in the page's column.
inline constexpr std::array<std::string_view, achievementCount> achievementTexts{{
    "５回戦",   "10回戦",      "30回戦",      "100回戦",     "５連勝",     "10連勝",
    "30連勝",   "累計10000点", "累計30000点", "累計50000点", "８切り",     "４切り",
    "１０捨て", "５飛び",      "縛り",        "ナナシバ",    "Ｑ解き",     "下出し",
    "Ｊバック", "９リバース",  "階段",        "砂嵐",        "スペ３返し", "クーデター",
    "革命",     "永久革命",    "戦闘2000点",  "戦闘2500点",  "６枚出し",
}};

// The three lines of each seat's block and the two headers of the
// standings page, as the page formats them when it starts.
struct Standings {
    std::array<std::array<std::string, 3>, seatCount> seatLines;
    std::string gameHeader;
    std::string streakHeader;
};
Standings formatStandings(const GameState& state);

void showRecordsScreen(App& app);
void drawRecordsBackground(App& app, ImageHandle scoreBack);

}  // namespace kirari
