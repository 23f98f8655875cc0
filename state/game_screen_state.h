// The game screen's part of the game state: the table's pictures and fonts,
// and the cursor's pulse.
#pragma once

#include <array>

#include "platform/key_press.h"
#include "platform/platform.h"

namespace kirari {

inline constexpr int cardCells = 55;  // the 54 cards by code, then the back
inline constexpr int cardBackCell = 54;
inline constexpr int rulePictureCount = 17;
inline constexpr int ruleIconCount = 11;

template <std::size_t n>
constexpr std::array<int, n> noHandles() {
    std::array<int, n> handles{};
    handles.fill(invalidHandle);
    return handles;
}

// Handles of the table's pictures (whole or cut into cells) and fonts;
// invalid until loaded, and again once unloaded.
struct GameResources {
    ImageHandle background = invalidHandle;
    std::array<ImageHandle, 4> turnHighlights = noHandles<4>();
    ImageHandle table = invalidHandle;
    ImageHandle backText = invalidHandle;
    std::array<ImageHandle, 3> characters = noHandles<3>();
    std::array<ImageHandle, cardCells> cards = noHandles<cardCells>();
    // The same cells with a colour for each suit (♦ blue, ♣ green).
    std::array<ImageHandle, cardCells> fourColourCards = noHandles<cardCells>();
    // playButton enabled and disabled, passButton enabled and disabled.
    std::array<ImageHandle, 4> buttons = noHandles<4>();
    ImageHandle messageWindow = invalidHandle;
    ImageHandle speechBubble = invalidHandle;
    std::array<ImageHandle, rulePictureCount> rulePictures = noHandles<rulePictureCount>();
    std::array<ImageHandle, ruleIconCount> ruleIcons = noHandles<ruleIconCount>();
    ImageHandle cursor = invalidHandle;
    ImageHandle cursorSpark = invalidHandle;
    // The whole pictures the cells above were cut from, deleted with them.
    std::array<ImageHandle, 11> sources = noHandles<11>();

    FontHandle labelFont = invalidHandle;   // 32: seat labels
    FontHandle titleFont = invalidHandle;   // 48: message and page titles
    FontHandle lineFont = invalidHandle;    // 24: message lines, records text
    FontHandle bubbleFont = invalidHandle;  // 18: speech bubbles
};

// The keyboard's and the pad's focus over the table's hit areas. It shows
// from the first arrow press on and hides whenever the mouse is used.
struct TableFocus {
    bool shown = false;
    // The hit area focused (noHit, -1, before any); kept while hidden and
    // while the table has no hit areas.
    int id = -1;
    // The pointer as the last table frame saw it, in the platform's pixels.
    bool pointerSeen = false;
    int pointerX = 0, pointerY = 0;
    // This frame's click was made with Decide or Cancel at (clickX, clickY):
    // the rules read the mouse there.
    bool keyClick = false;
    float clickX = 0, clickY = 0;
    // Enter and P as the table frames see them: a press counts once.
    KeyPress enterKey{keyEnter}, passKey{keyP};
};

struct GameScreenState {
    GameResources resources;
    TableFocus tableFocus;
    // 0 at rest; a click sets 2.0 and it decays back to 0.
    float cursorPulse = 0.0f;
    // The trick log is open; Tab as the table frames see it; the left
    // button, pressed on the log's button, is still down.
    bool trickLogOpen = false;
    KeyPress trickLogKey{keyTab};
    bool trickLogHoldsClick = false;
    // ヒント: H as the table frames see it; the hints seat 0 asked for
    // this game; frames left of the パス shown when the hint is to pass.
    KeyPress hintKey{keyH};
    int hintsThisGame = 0;
    int hintPassFrames = 0;
    // Seat 0's choices this game held up to the strong agent's, and how
    // many were the same (for the recap; a human's choices only).
    int choicesJudged = 0, choicesAgreed = 0;
};

}  // namespace kirari
