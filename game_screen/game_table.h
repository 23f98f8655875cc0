// The table of the game scene: the rules and the characters work on the
// App's state, and what they cause is heard, said and drawn through it.
#pragma once

#include "opponents/speech.h"
#include "state/game_state.h"

namespace kirari {

class GameTable final : public RoundHost {
public:
    explicit GameTable(App& app);
    GameTable(const GameTable&) = delete;
    GameTable& operator=(const GameTable&) = delete;

    // For the rules (a RulesContext) and the characters alike.
    OpponentsContext& context() { return context_; }
    // For the round flow.
    RoundContext& roundContext() { return roundContext_; }
    App& app() { return app_; }

    void playGameSound(GameSound sound) override;
    void playSystemSound(SystemSound sound) override;
    void raiseSpeech(SpeechSituation situation) override;

    void takeComputerTurn() override;
    void chooseComputerCards() override;
    void tickIdleChatter() override;
    CanvasPoint mouseOnCanvas() override;
    void startFadeOut() override;
    bool fadeRunning() override;
    void setGameSoundVolume(GameSound sound, int volume) override;
    void writeProgressRecord(const ProgressRecord& record) override;

private:
    App& app_;
    OpponentsContext context_;
    RoundContext roundContext_;
};

}  // namespace kirari
