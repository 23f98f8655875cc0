// What the rules engine works on: its own part of the game state, the shared
// generator, and the table that shows and sounds what the rules cause.
#pragma once

#include "state/frame_services_state.h"
#include "state/opponents_state.h"
#include "state/rules_state.h"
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

}  // namespace kirari
