// The end-of-game recap, in place of the plain game-over window: the
// finishing order with titles and points, who rose and who fell, the rules
// each seat fired and the exchange the next game opens with. A click or Z
// goes on, as from the plain window.
#pragma once

#include <utility>
#include <vector>

#include "game_screen/game_table.h"
#include "state/chronicle_state.h"

namespace kirari {

struct RecapRow {
    int seat = 0;
    int place = 0;        // 0..3
    int startTitle = -1;  // the place whose title the seat began with; -1 none
    int gamePoints = 0, totalPoints = 0;
    std::vector<std::pair<int, int>> rules;  // (local rule, times fired), by rule
    friend bool operator==(const RecapRow&, const RecapRow&) = default;
};

// One pair of the next game's exchange: the higher title gives `count`
// cards it does not want and gets the lower title's `count` strongest.
struct RecapTrade {
    int higher = 0, lower = 0;  // seats
    int count = 0;
    friend bool operator==(const RecapTrade&, const RecapTrade&) = default;
};

struct GameRecap {
    std::vector<RecapRow> rows;  // by place, first place first
    std::vector<RecapTrade> exchange;
};
GameRecap gameRecap(const RulesState& state, const GameChronicle& chronicle);

// The recap takes the place of the plain window unless seat 0 is played by
// an autoplayer, or the table runs above ×1 and the player chose the recap
// at ×1 only.
bool recapShown(const GameOptions& options, bool autoplayed);

// The recap over the whole table: reads the state only.
void drawGameRecap(App& app);

}  // namespace kirari
