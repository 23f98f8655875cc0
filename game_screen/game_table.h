// The table of the game scene: the rules and the characters work on the
// App's state, and what they cause is heard and said through it.
#pragma once

#include "opponents/speech.h"
#include "state/game_state.h"

namespace kirari {

class GameTable final : public TableEffects {
public:
    explicit GameTable(App& app);
    GameTable(const GameTable&) = delete;
    GameTable& operator=(const GameTable&) = delete;

    // For the rules (a RulesContext) and the characters alike.
    OpponentsContext& context() { return context_; }
    App& app() { return app_; }

    void playGameSound(GameSound sound) override;
    void playSystemSound(SystemSound sound) override;
    void raiseSpeech(SpeechSituation situation) override;

private:
    App& app_;
    OpponentsContext context_;
};

}  // namespace kirari
