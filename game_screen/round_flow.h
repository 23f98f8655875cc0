// The frame-driven flow of one game, from the deal to game over.
#pragma once

#include <vector>

#include "game_screen/round_context.h"
#include "rules/game_events.h"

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

// Tells a watcher (none for none) the moves with the messages they posted,
// the throws, the exchange and the places the rules' events carry.
class ObserverEvents final : public EventSink {
public:
    explicit ObserverEvents(RoundObserver* observer) : observer_(observer) {}
    void add(const GameEvent& event) override;

private:
    RoundObserver* observer_;
    // What the move under way has posted.
    std::vector<MessageCode> posted_;
};

// The table's side of the rules' events: each is told to the watcher, then
// shown, sounded and said, at the moment the rules tell it.
class TableEvents final : public EventSink {
public:
    explicit TableEvents(RoundContext& ctx) : ctx_(ctx), watcher_(ctx.observer) {}
    // The windows told open now, unless the cards that caused them are
    // still on their way to the field.
    ~TableEvents() override;
    TableEvents(const TableEvents&) = delete;
    TableEvents& operator=(const TableEvents&) = delete;
    void add(const GameEvent& event) override;

private:
    RoundContext& ctx_;
    ObserverEvents watcher_;
};

// A new game at the table: the view cleared (cards, marks, messages,
// labels, bubbles, clicks), the record reset, the sounds at full volume.
void startTableGame(RoundContext& ctx);

// Queues the message, flashes the message area and plays the sound of its
// range.
void postMessage(RulesContext& ctx, MessageCode code);

// Opens the held windows, in order, once no card of the field is in flight.
void openLandedWindows(RulesContext& ctx);

// The human's marked cards put to the rules: a refusal is told (a message).
bool checkMarkedPlay(RoundContext& ctx);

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
