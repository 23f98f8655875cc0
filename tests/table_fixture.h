// A fresh table on the recording platform, with helpers to lay out hands,
// the field and the chosen cards by their plain names.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "game_screen/game_table.h"
#include "game_screen/round_flow.h"
#include "platform/recording_platform.h"
#include "rules/cards.h"
#include "rules/local_rules.h"
#include "rules/play_check.h"
#include "state/game_state.h"

namespace kirari {

// rank 1 = A, 2..10, 11 = J, 12 = Q, 13 = K; suit 0 is spades.
constexpr Card cardOf(int rank, int suit) {
    return (rank - 1) * 4 + suit;
}
inline constexpr Card joker1 = 52;
inline constexpr Card joker2 = 53;

// Names a parameterised case after its `name`, in letters, digits and '_'.
template <class Case>
std::string caseName(const testing::TestParamInfo<Case>& param) {
    std::string name = param.param.name;
    for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name;
}

class TableFixture : public ::testing::Test {
protected:
    RecordingPlatform recorder;
    App app{recorder.platform(), {}};
    GameState& state = app.state;
    GameTable game{app};
    OpponentsContext& ctx = game.context();

    // Puts the cards into a seat's hand and sorts it under the current rules.
    void setHand(int seat, const std::vector<Card>& cards) {
        state.hands[seat] = emptyHand();
        for (std::size_t i = 0; i < cards.size(); ++i) state.hands[seat][i] = cards[i];
        state.handCount[seat] = static_cast<int>(cards.size());
        sortHand(state, seat);
    }
    void setField(const std::vector<Card>& cards) {
        state.field.clear();
        for (Card card : cards) state.field.push_back(card);
    }
    // Marks chosen the current seat's slots that hold these cards.
    void choose(const std::vector<Card>& cards) {
        const Hand& hand = state.hands[state.currentSeat];
        for (int slot = 0; slot < handSlots; ++slot) {
            bool wanted = false;
            for (Card card : cards) wanted = wanted || hand[slot] == card;
            state.slotMark[slot] = wanted ? markChosen : markOpen;
        }
    }
    // The current seat's chosen cards, in slot order.
    std::vector<Card> chosenCards() const {
        std::vector<Card> cards;
        for (int slot = 0; slot < handSlots; ++slot) {
            if (state.slotMark[slot] == markChosen)
                cards.push_back(state.hands[state.currentSeat][slot]);
        }
        return cards;
    }
    // The chosen cards put to the rules as the human's are: a refusal is
    // told; with `play`, what the rules take is carried out as the table
    // carries it out.
    bool chosenTaken() { return checkMarkedPlay(game.roundContext()); }
    bool playChosen() {
        if (!chosenTaken()) return false;
        const CardList marked = state.markedCards();
        TableEvents events(game.roundContext());
        applyPlay(state, events, judgePlay(state, {marked.begin(), marked.end()}));
        return true;
    }
    // The current seat fires the rule, shown at the table.
    void fire(MessageCode rule) {
        TableEvents events(game.roundContext());
        fireRule(state, events, rule);
    }
    std::vector<int> messages() const {
        std::vector<int> codes;
        for (MessageCode code : state.messageQueue) codes.push_back(static_cast<int>(code));
        return codes;
    }
};

}  // namespace kirari
