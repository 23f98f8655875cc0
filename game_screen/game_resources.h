// The game scene's pictures, fonts and sounds: loaded when the scene (or the
// records screen from the title) starts, released when it ends.
#pragma once

#include "state/game_state.h"

namespace kirari {

void loadGameResources(App& app);
void unloadGameResources(App& app);

// The face of `card` (0..53) from the sheet the player's suit colours choose,
// the back for cardBackCell (the same on both sheets), invalidHandle for
// anything else or before the pictures are loaded.
ImageHandle cardFaceImage(const GameState& state, Card card);

// What a table is drawn with: the screen, the scene's pictures and fonts in
// the player's card colours, and the frame that makes the owner's plate
// blink and the pattern drift. The table drawn is handed in beside it, so
// the same drawing shows the game under way or a past one.
struct TableCanvas {
    Screen& screen;
    const GameResources& resources;
    bool fourColourSuits = false;
    std::uint32_t frameCounter = 0;
    // As cardFaceImage.
    ImageHandle cardFace(Card card) const;
};
// The run's own: its screen and resources, the player's colours, this frame.
TableCanvas tableCanvas(App& app);

}  // namespace kirari
