// The frame-driven flow of one game, from the deal to game over.
#pragma once

#include <vector>

#include "rules/rules_context.h"

namespace kirari {

// The phases of one game; the phase's frame counter starts at 0 on entry.
enum GamePhase : int {
    DeckBuildsUp = 0,
    DeckShown = 1,
    Deal = 2,
    SortAllHands = 3,
    TurnStart = 4,
    Resolve = 5,
    SortCurrentHand = 6,
    ChooseDiscards = 7,
    CarryOutDiscards = 8,
    PauseAfterPass = 9,
    ChooseExchange = 10,
    CarryOutExchange = 11,
    ExchangeFlight = 12,
    GameOver = 13,
    FadeOut = 14,
};

// One frame of the round flow; sets state.gameOver when the game has ended.
void runGameStep(RoundContext& ctx);

// Gives the current seat its place when its hand is empty, then moves the
// turn on (backwards while reverseOrder holds) to the next seat with cards.
// A field owner passed over on the way hands the field to the seat reached.
void advanceTurn(RoundContext& ctx);

// The trick slides off the table: the field's cards join the moving cards,
// everything moving heads below the screen, the field's rules and passes
// end, and the 流れ mark shows.
void clearField(RulesState& state);
// The 流れ mark stays on the cleared field this long (0.75 s at ×1).
inline constexpr int fieldClearedMarkFrames = 24;

// The deck's card backs as they lie after this frame's step: building up,
// standing, and dealt out with one card in flight per seat served.
std::vector<CanvasPoint> deckCardBacks(const RulesState& state);

// What the cards do between the frame's drawings: the exchange flight while
// it lasts, else swept cards leave the table and new field cards settle.
void moveTableCards(RoundContext& ctx);

// Shared by every phase in which the human chooses cards.
void enterPhase(RulesState& state, int phase);
void setAllMarks(TableView& table, int mark);
int chosenCount(const TableView& table);
// A left press (with the Select sound): a card toggles its mark and is
// outlined. Returns the button pressed, or noHit.
int readLeftPress(RoundContext& ctx);
// A right press (with the Select sound) opens every mark again.
void readRightPress(RoundContext& ctx);

}  // namespace kirari
