// What the three characters say, and when.
#pragma once

#include <cstdint>

#include "opponents/speech_lines.h"
#include "rules/rules_context.h"

namespace kirari {

// The characters work on the table the rules see, and on their bubbles.
struct OpponentsContext : RulesContext {
    OpponentsState& opponents;
};

// Picks a line for the situation (drawing from the shared generator) and
// shows it in the speaker's bubble. Silent once the user has gone out.
void sayLine(OpponentsContext& ctx, SpeechSituation situation);
// Shows a line of up to three rows in bubble 0..2 for 64 frames; rows the
// line does not have are emptied.
void postSpeech(OpponentsContext& ctx, int bubble, SpeechLine line);
// Every 224 frames while the game waits on the user, a character mutters.
void tickIdleChatter(OpponentsContext& ctx, std::uint32_t frameCounter);

}  // namespace kirari
