// The round flow on a fake table: the computer seats play what a test
// scripts, the human clicks where a test says, and every sound, line and
// drawn card back is noted in order.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "game_screen/round_flow.h"
#include "game_screen/table_geometry.h"
#include "rules/cards.h"
#include "state/game_state.h"
#include "table_fixture.h"

namespace kirari {

class FakeRoundHost : public RoundHost {
public:
    explicit FakeRoundHost(GameState& state) : state_(state) {}

    // Per computer seat, the cards of each of its turns; none is a pass.
    std::map<int, std::deque<std::vector<Card>>> scriptedTurns;
    std::vector<int> turnsTaken;  // seats, in the order they were asked
    // Per computer seat, the cards it gives or throws away.
    std::map<int, std::vector<Card>> scriptedChoices;
    std::vector<int> choicesMade;
    // Called as a computer seat is asked for its turn, before it marks.
    std::function<void(int seat)> onTurn;

    std::vector<GameSound> gameSounds;
    std::vector<SystemSound> systemSounds;
    std::vector<SpeechSituation> speech;
    std::vector<CanvasPoint> cardBacks;
    std::array<int, gameSoundCount> volumes{};
    std::vector<ProgressRecord> records;
    CanvasPoint mouse;
    int fadeFramesLeft = 0;
    int fadeStarts = 0;
    int idleTicks = 0;

    void playGameSound(GameSound sound) override { gameSounds.push_back(sound); }
    void playSystemSound(SystemSound sound) override { systemSounds.push_back(sound); }
    void raiseSpeech(SpeechSituation situation) override { speech.push_back(situation); }
    void takeComputerTurn() override {
        const int seat = state_.currentSeat;
        turnsTaken.push_back(seat);
        if (onTurn) onTurn(seat);
        auto& turns = scriptedTurns[seat];
        if (turns.empty()) return;
        mark(seat, turns.front());
        turns.pop_front();
    }
    void chooseComputerCards() override {
        choicesMade.push_back(state_.currentSeat);
        mark(state_.currentSeat, scriptedChoices[state_.currentSeat]);
    }
    void tickIdleChatter() override { ++idleTicks; }
    CanvasPoint mouseOnCanvas() override { return mouse; }
    void startFadeOut() override {
        ++fadeStarts;
        fadeFramesLeft = 3;
    }
    bool fadeRunning() override { return fadeFramesLeft-- > 0; }
    void setGameSoundVolume(GameSound sound, int volume) override {
        volumes[static_cast<int>(sound)] = volume;
    }
    void writeProgressRecord(const ProgressRecord& record) override { records.push_back(record); }

private:
    void mark(int seat, const std::vector<Card>& cards) {
        for (int slot = 0; slot < handSlots; ++slot) {
            if (std::count(cards.begin(), cards.end(), state_.hands[seat][slot]) > 0)
                state_.slotMark[slot] = markChosen;
        }
    }
    GameState& state_;
};

class RoundFixture : public ::testing::Test {
protected:
    GameState state;
    FakeRoundHost host{state};
    RoundContext ctx{{state, state.random, host}, state, state, host};
    std::vector<MessageCode> shown;  // messages clicked away, in order

    // Seats at rest between sorts, hands spread to 0.875.
    void setHand(int seat, const std::vector<Card>& cards) {
        state.hands[seat] = emptyHand();
        std::copy(cards.begin(), cards.end(), state.hands[seat].begin());
        state.handCount[seat] = static_cast<int>(cards.size());
        state.spreadFactor[seat] = 0.875f;
        sortHand(state, seat);
    }
    std::vector<Card> handOf(int seat) const {
        const Hand& hand = state.hands[seat];
        return {hand.begin(), hand.begin() + state.handCount[seat]};
    }
    std::vector<Card> fieldCards() const {
        std::vector<Card> cards;
        for (Card card : state.field) cards.push_back(card);
        return cards;
    }
    // The seat's turn starts on the next frame.
    void startTurnOf(int seat) {
        state.currentSeat = seat;
        enterPhase(state, TurnStart);
    }

    // One frame as the scene runs it: the cards move and the windows held
    // for them open once they have landed, then a waiting message is
    // clicked away or the round flow takes its step.
    void frame() {
        ++state.frameCounter;
        moveTableCards(ctx);
        openLandedWindows(ctx);
        if (!state.messageQueue.empty()) {
            shown.push_back(state.messageQueue.front());
            state.messageQueue.pop_front();
        } else if (state.heldMessages.empty()) {
            runGameStep(ctx);
        }
        const auto backs = deckCardBacks(state);
        host.cardBacks.insert(host.cardBacks.end(), backs.begin(), backs.end());
    }
    // Frames until the condition holds (checked before each frame); false
    // when it does not within the limit.
    template <class Condition>
    bool runUntil(Condition done, int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    bool humanChoosing(int phase = TurnStart) const {
        return state.gamePhase == phase && state.currentSeat == 0 && state.phaseFrame >= 0;
    }
    // A left click in one frame.
    void clickAt(float x, float y) {
        host.mouse = {x, y};
        state.mouseLeftCounter = 1;
        frame();
        state.mouseLeftCounter = 0;
    }
    // Clicks the human's card (near the top-left corner of its hit area).
    void clickCard(Card card) {
        const Hand& hand = state.hands[0];
        const int slot = static_cast<int>(std::find(hand.begin(), hand.end(), card) - hand.begin());
        for (const HitArea& area : state.hitAreas) {
            if (area.id == slot)
                return clickAt(static_cast<float>(area.x + 2), static_cast<float>(area.y + 2));
        }
        ADD_FAILURE() << "card " << card << " has no hit area";
    }
    void clickPlay() { clickAt(250, 420); }
    void clickPass() { clickAt(250, 450); }
    // The human plays these cards in its turn (none is a pass).
    void humanPlays(const std::vector<Card>& cards) {
        ASSERT_TRUE(runUntil([&] { return humanChoosing(); }));
        for (Card card : cards) clickCard(card);
        cards.empty() ? clickPass() : clickPlay();
    }
};

}  // namespace kirari
