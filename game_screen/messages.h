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

// In place of the round flow while a message waits: a click (or, once the
// human is out, every frame) takes the first message away.
void dismissMessage(GameTable& table);

void drawMessageWindow(App& app);
void drawSpeechBubbles(App& app);
// Also drawn over the records pages.
void drawGameCursor(App& app);

}  // namespace kirari
