// The strong agent at the table: the characters' choices at 本気, the
// player's hints, and the recap's measure of how often the player chose as
// the agent would have.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game_screen/game_table.h"
#include "opponents/strong_agent.h"

namespace kirari {

// The cards played or thrown away so far this game, bit `card` each: what
// every seat has seen leave the hands.
std::uint64_t goneCardsOf(const GameChronicle& chronicle);

// What the current seat is choosing at this phase of the round flow: its
// turn, its 10捨て, or what it gives in the exchange. None between choices.
std::optional<ModelStage> choiceStage(const RulesState& table);

// The agent's choice for the current seat, made from what that seat may
// know. Its search is seeded by the game's count and the moves made so far,
// which every seat knows: the same table gives the same choice, in a replay
// too, and the shared generator is never drawn from.
ModelChoice strongChoiceAt(const RulesState& table, ModelStage stage,
                           const GameChronicle& chronicle);

// Marks the choice's cards chosen in the current seat's hand and the rest
// open: nothing chosen for a pass.
void markChoice(RulesState& table, const ModelChoice& choice);

// Whether the current seat's marks make the choice: the same cards (either
// joker standing for the other), nothing marked for a pass.
bool marksMake(const RulesState& table, const ModelChoice& choice);

// A character's turn at 本気: the agent's play marked, and the line its own
// procedure would say for such a play (going out, leading, following); a
// pass is left to the round flow, which says the pass line.
void takeStrongTurn(OpponentsContext& ctx, const GameChronicle& chronicle);
// A character's 10捨て or exchange gift at 本気, marked.
void chooseStrongCards(OpponentsContext& ctx, const GameChronicle& chronicle);

// The small ヒント button above 出す and パス, clear of the hand and of the
// prompt.
struct HintButton {
    int x = 217, y = 382, width = 80, height = 24;
    bool contains(float px, float py) const {
        return px >= static_cast<float>(x) && px < static_cast<float>(x + width) &&
               py >= static_cast<float>(y) && py < static_cast<float>(y + height);
    }
};
inline constexpr HintButton hintButton{};
// The frames the パス of a hint to pass stays up (1.5 s at ×1).
inline constexpr int hintPassShown = 48;

// Seat 0 is choosing at the table and may ask for a hint: its turn, its
// 10捨て or its exchange gift, with its buttons up and no message waiting.
bool hintOffered(const GameState& state);
// A game frame's part of the hints: H pressed, or a fresh left click on the
// button, while a hint is offered marks the agent's choice in seat 0's hand
// (or, for a pass, opens every card and shows パス) and counts the hint.
// The player still plays or not. A click on the button is the hint's alone.
void stepHints(GameTable& table);
// The button while a hint is offered, and the パス of a hint to pass.
void drawHints(App& app);

// The recap's measure of seat 0's choices (a human's only): before a game
// frame's step, the table as seat 0 may choose on it; after the step, when
// the step carried seat 0's choice out, that choice is held up to the
// agent's on the table it was made at.
std::optional<RulesState> tableBeforeChoice(GameTable& table);
void judgeChoice(GameTable& table, const std::optional<RulesState>& before);

// The recap's line: "強さの目安　12/20手が本気の手と一致", with the hints
// asked when there were any; empty when no choice was judged.
std::string agreementText(int agreed, int judged, int hints);

}  // namespace kirari
