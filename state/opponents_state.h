// The characters' part of the game state: their speech bubbles, and the
// situations that make them speak.
#pragma once

#include <array>
#include <string>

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
