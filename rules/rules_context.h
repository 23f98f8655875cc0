// What the rules engine works on: its own part of the game state, the shared
// generator, and the table that shows and sounds what the rules cause.
#pragma once

#include "state/frame_services_state.h"
#include "state/game_state.h"
#include "state/opponents_state.h"
#include "state/rules_state.h"
#include "state/saved_file_format.h"
#include "state/shared_random.h"

namespace kirari {

// What a play causes beyond the rules' own state. The scene implements it;
// every call happens at once, in the order the rules make it, so the
// shared generator is drawn from exactly as if the rules did it themselves.
class TableEffects {
public:
    virtual ~TableEffects() = default;
    virtual void playGameSound(GameSound sound) = 0;
    virtual void playSystemSound(SystemSound sound) = 0;
    // A character may answer (the characters live above the rules).
    virtual void raiseSpeech(SpeechSituation situation) = 0;
};

struct RulesContext {
    RulesState& state;
    SharedRandom& random;
    TableEffects& effects;
};

// A point on the 640 x 480 canvas.
struct CanvasPoint {
    float x = 0, y = 0;
};

// What the round flow needs from the scene above the rules: the characters'
// choices, the mouse, the deck's drawing, the fade and the progress file.
// Like TableEffects, every call happens at once and in the flow's order.
class RoundHost : public TableEffects {
public:
    // The current seat (1 to 3) marks its play, none for a pass.
    virtual void takeComputerTurn() = 0;
    // The current seat (1 to 3) marks `discardCount` cards to give or throw away.
    virtual void chooseComputerCards() = 0;
    // Every 224 frames while the human chooses, a character mutters.
    virtual void tickIdleChatter() = 0;
    // The mouse already divided by the window's magnification.
    virtual CanvasPoint mouseOnCanvas() = 0;
    // A full-size card back with its top-left corner at (x, y).
    virtual void drawCardBack(float x, float y) = 0;
    virtual void startFadeOut() = 0;
    virtual bool fadeRunning() = 0;
    virtual void setGameSoundVolume(GameSound sound, int volume) = 0;
    virtual void writeProgressRecord(const ProgressRecord& record) = 0;
};

// The round flow also reads the mouse buttons and the frame count, and
// clears the characters' bubbles before each game.
struct RoundContext : RulesContext {
    ShellState& shell;
    OpponentsState& opponents;
    RoundHost& host;
};

}  // namespace kirari
