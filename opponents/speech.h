// What the three characters say, and when.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "opponents/speech_lines.h"
#include "opponents/table_effects.h"

namespace kirari {

// The characters work on the table the rules see, and on their bubbles.
struct OpponentsContext : RulesContext {
    OpponentsState& opponents;
};

// Picks a line for the situation (drawing from the shared generator) and
// shows it in the speaker's bubble. Silent once the user has gone out.
void sayLine(OpponentsContext& ctx, SpeechSituation situation);
// Shows a line in bubble 0..2 for 64 frames, broken into its rows by
// wrapSpeech.
void postSpeech(OpponentsContext& ctx, int bubble, SpeechLine line);

// A bubble's row is this many columns wide: a full-width character takes
// two, a half-width one (the digits and brackets of "[1]") one.
inline constexpr int speechColumns = 16;
// Breaks a line into the bubble's rows the Japanese way: never before
// closing punctuation, ー or a small kana, never after an opening bracket,
// never inside a number or word of letters. Of the breaks that need the
// fewest rows it takes those at a phrase's end (after 、 or a particle, or
// where kana meets kanji), else fills the first rows. Unused rows are empty;
// a line too long for the bubble loses its end.
std::array<std::string, speechRows> wrapSpeech(std::string_view line);
// Every 224 frames while the game waits on the user, a character mutters.
void tickIdleChatter(OpponentsContext& ctx, std::uint32_t frameCounter);

}  // namespace kirari
