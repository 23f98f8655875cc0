// The service pass that starts every frame of every scene, and the small
// services it owns (fade overlay, music, system sounds, sine table).
#pragma once

#include <string_view>

#include "state/game_state.h"

namespace kirari {

// A frame's length in milliseconds: what the pacing waits for, and the step
// of a replayed or headless session's calendar.
inline constexpr std::uint32_t framePeriodMs = 31;
inline constexpr int maxCatchUpMs = 32;
inline constexpr int musicFadeFrames = 66;
// The face every text of the game is drawn in.
inline constexpr const char* gameFontFace = "ＭＳ ゴシック";

// Pause on Escape, overlays, pacing, flip, message pump, music fade, input,
// frame counter. Ends the program (shutDown) when the window closes.
void frameServices(App& app);
// A game frame that is not shown (the table running faster than ×1): the
// fade, the music's fade and the input counters move on and the frame is
// counted, with the input as the last frame shown left it.
void runUnshownFrame(App& app);

void updateInput(App& app);
void paceFrame(App& app);
void drawFpsMeter(App& app);
// The fade's overlay as it stands, and its step (after the drawing: the
// last overlay is drawn on the frame the fade ends).
void drawFade(App& app);
void stepFade(GameState& state);
void stepMusic(App& app);

// Input counter of one PadInput; a value of 1 is a press.
inline int inputCounter(const GameState& state, PadInput input) {
    return state.inputCounters[static_cast<int>(input)];
}
inline bool pressed(const GameState& state, PadInput input) { return inputCounter(state, input) == 1; }

void startFadeOut(GameState& state);
void startFadeIn(GameState& state);
bool fadeRunning(const GameState& state);
// The percentage the frame-rate display shows.
int fpsPercent(const FpsMeter& meter);

void playMusic(App& app, std::string_view path);
void stopMusic(App& app);
void fadeOutMusic(App& app);

void playSystemSound(App& app, SystemSound sound);

// The game scene's and the records pages' button counters: 0 up, 1 on the
// frame a button goes down, 2 while it is held.
void updateMouseCounters(App& app);

// The mouse in canvas coordinates: the platform's position divided by the
// window magnification.
struct MousePoint {
    float x = 0, y = 0;
};
MousePoint mouseOnCanvas(App& app);

// Start-up and shutdown steps.
void loadFpsImages(App& app);
void deleteFpsImages(App& app);
void fillSineTable(GameState& state);
void loadSystemResources(App& app);
void deleteSystemResources(App& app);

}  // namespace kirari
