// The message area: the rule window, refusals and announcements, the white
// flash; the characters' speech bubbles; the game cursor with its sparks.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "game_screen/game_resources.h"
#include "game_screen/game_table.h"

namespace kirari {

// A window's title and four lines; a line shown empty is a single space.
struct MessageText {
    std::string_view title;
    std::array<std::string_view, 4> lines;
};

// The texts of a MessageCode (0..16, 100..115, 200..202); blank for others.
MessageText messageText(MessageCode code);

// The short prompt that tells the player what to do now, in two rows: at
// the human's turn (and when nothing can be played), choosing the cards to
// give in the exchange, and choosing the 10捨て cards. None while the human
// is not choosing.
struct TablePrompt {
    std::string first;
    std::string second;
    friend bool operator==(const TablePrompt&, const TablePrompt&) = default;
};
std::optional<TablePrompt> tablePrompt(const RulesState& state, bool autoPass);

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

// The white flash, then the first message's window: a rule window names
// the seat that fired it, and the exchange's end shows the cards the human
// gave and got. False when no message waits (the flash alone was drawn).
bool drawFirstMessage(const TableCanvas& canvas, const RulesState& table);
// The game's message area: its first message; with none, the prompt, or at
// the game's end its finishing order.
void drawMessageWindow(App& app);
// The bubbles still opaque, over the cards; those fading lie under the
// characters' backs, so the backs show whole through a fading bubble.
void drawSpeechBubbles(const TableCanvas& canvas, const OpponentsState& opponents);
void drawFadingSpeechBubbles(const TableCanvas& canvas, const OpponentsState& opponents);
// Also drawn over the records pages.
void drawGameCursor(App& app);

}  // namespace kirari
