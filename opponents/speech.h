// What the three characters say, and when.
#pragma once

#include "opponents/speech_lines.h"
#include "state/game_state.h"

namespace kirari {

enum class SpeechSituation : int {
    WentOut = 0,  // 0, 1, 2 for seats 1, 2, 3; likewise Passed, DealGreeting,
    Passed = 3,   // Followed and Led
    DealGreeting = 6,
    DealReply = 9,
    Followed = 10,
    Led = 13,
    GameNumber = 16,
    ExchangeCall = 17,
    Reaction = 18,
    IdleChatter = 19,
};

// Picks a line for the situation (drawing from the shared generator) and
// shows it in the speaker's bubble. Silent once the user has gone out.
void sayLine(App& app, SpeechSituation situation);
// Shows a line of up to three rows in bubble 0..2 for 64 frames; rows the
// line does not have are emptied.
void postSpeech(App& app, int bubble, SpeechLine line);
// Every 224 frames while the game waits on the user, a character mutters.
void tickIdleChatter(App& app);

}  // namespace kirari
