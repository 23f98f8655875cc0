// The table of the game scene: the rules and the characters work on the
// App's state, and what they cause is heard, said and drawn through it.
#pragma once

#include "game_screen/game_chronicler.h"
#include "opponents/speech.h"
#include "state/game_state.h"

namespace kirari {

// Tells every moment to the table's own chronicler and then to a watcher
// from outside, when there is one.
class ObserverPair final : public RoundObserver {
public:
    ObserverPair(RoundObserver& first, RoundObserver* second) : first_(first), second_(second) {}
    void setSecond(RoundObserver* second) { second_ = second; }
    bool hasSecond() const { return second_ != nullptr; }

    void gameBegun() override;
    void dealt() override;
    void choosing() override;
    void moveResolved(int seat, std::span<const Card> cards,
                      std::span<const MessageCode> messages) override;
    void discarded(int seat, std::span<const Card> cards) override;
    void exchanged(std::span<const ExchangeMove> moves) override;
    void finished(int seat, int place) override;

private:
    RoundObserver& first_;
    RoundObserver* second_;
};

class GameTable final : public RoundHost {
public:
    explicit GameTable(App& app);
    GameTable(const GameTable&) = delete;
    GameTable& operator=(const GameTable&) = delete;

    // For the rules (a RulesContext) and the characters alike.
    OpponentsContext& context() { return context_; }
    // For the round flow. Its observer is the table's own: watchWith adds one.
    RoundContext& roundContext() { return roundContext_; }
    App& app() { return app_; }
    // A watcher besides the table's chronicler (a headless run's log); none
    // for none.
    void watchWith(RoundObserver* observer) { observers_.setSecond(observer); }
    // Seat 0 is played by a person: no autoplayer moves the mouse and no
    // headless run watches the games.
    bool seat0Human() const { return !app_.frameHook && !observers_.hasSecond(); }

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
    // At a game's end: the progress record, then the game's history line
    // and its chronicle kept to watch again (services/game_end.h).
    void writeProgressRecord(const ProgressRecord& record) override;

private:
    App& app_;
    OpponentsContext context_;
    Chronicler chronicler_;
    ObserverPair observers_;
    RoundContext roundContext_;
};

}  // namespace kirari
