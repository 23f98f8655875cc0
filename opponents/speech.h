// What the three characters say, and when.
#pragma once

#include "shell/game_state.h"

namespace kirari {

enum class SpeechSituation : int {
    WentOut = 0,  // + seat - 1
    Passed = 3,
    DealGreeting = 6,
    DealReply = 9,
    Followed = 10,
    Led = 13,
    GameNumber = 16,
    ExchangeCall = 17,
    Reaction = 18,
    IdleChatter = 19,
};

// Picks a line for the situation and shows it in the speaker's bubble.
void sayLine(App& app, SpeechSituation situation);

}  // namespace kirari
