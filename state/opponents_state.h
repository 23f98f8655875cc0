// The characters' part of the game state: their speech bubbles.
#pragma once

#include <array>
#include <string>

namespace kirari {

inline constexpr int speechRows = 3;
// Frames a line stays up: opaque for half of them, then fading.
inline constexpr int speechFrames = 64;

// Bubble b belongs to seat b + 1. Rows are UTF-8, at most six full-width
// characters each; an empty row is not drawn.
struct SpeechBubble {
    std::array<std::string, speechRows> rows;
    int timer = 0;  // frames left to show, 0 hidden
};

struct OpponentsState {
    std::array<SpeechBubble, 3> speechBubbles;
};

}  // namespace kirari
