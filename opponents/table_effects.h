// What the characters work on: the table, the shared generator, and what
// shows and sounds what they and the table cause.
#pragma once

#include "rules/shared_random.h"
#include "state/frame_services_state.h"
#include "state/game_state.h"
#include "state/opponents_state.h"
#include "state/rules_state.h"

namespace kirari {

// What the table and its characters cause beyond the record: sounds and
// lines. The scene implements it; every call happens at once, in order, so
// the shared generator is drawn from in the order the game always drew.
class TableEffects {
public:
    virtual ~TableEffects() = default;
    virtual void playGameSound(GameSound sound) = 0;
    virtual void playSystemSound(SystemSound sound) = 0;
    // A character may answer.
    virtual void raiseSpeech(SpeechSituation situation) = 0;
};

struct RulesContext {
    RulesState& state;
    SharedRandom& random;
    TableEffects& effects;
};

}  // namespace kirari
