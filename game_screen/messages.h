// The message area: the rule window, refusals and announcements, the white
// flash; the characters' speech bubbles; the game cursor with its sparks.
#pragma once

#include <array>
#include <string_view>

#include "game_screen/game_table.h"

namespace kirari {

// A window's title and four lines; a line shown empty is a single space.
struct MessageText {
    std::string_view title;
    std::array<std::string_view, 4> lines;
};

// The texts of a MessageCode (0..16, 100..115, 200..202); blank for others.
MessageText messageText(MessageCode code);

// With automatic messages, a rule window or an announcement goes by itself
// after this many frames (1.5 s at ×1); a click still takes it at once.
inline constexpr int automaticMessageFrames = 48;

// In place of the round flow while a message waits: a click (or, once the
// human is out, every frame) takes the first message away; with automatic
// messages, time does too.
void dismissMessage(GameTable& table);
// The message on screen goes without a click: automatic messages (not a
// refusal), or the human is out.
bool goesByItself(const GameState& state);

// The parts of a frame's step that belong to what is drawn here: the white
// flash fades, bubbles count down, a click throws the cursor's sparks out.
void stepMessageFlash(GameState& state);
void stepSpeechBubbles(GameState& state);
// Also over the records pages.
void stepGameCursor(App& app);

void drawMessageWindow(App& app);
void drawSpeechBubbles(App& app);
// Also drawn over the records pages.
void drawGameCursor(App& app);

}  // namespace kirari
