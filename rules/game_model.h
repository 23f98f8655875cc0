// One game as a pure model: the table as the rules see it, the choices open
// to the seat choosing, and apply. Search copies a model and plays it
// forward; the round flow carries out the very same steps between its
// frames (the shared steps below), so there is one copy of the rules.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "rules/play_check.h"

namespace kirari {

// Where a game stands between two choices.
enum class ModelStage : std::uint8_t {
    Exchange,  // the 大富豪, then the 富豪, choose the cards they give
    Turn,      // the current seat plays or passes
    Discards,  // the current seat throws away exactly discardCount cards (10捨て)
    Over,      // three seats are out; every place is given
};

// A choice as the rules take it: cards in slot order of the chooser's hand.
struct ModelChoice {
    enum Kind : std::uint8_t { Play, Pass, Discard, Give };
    Kind kind = Pass;
    std::array<Card, handSlots> cards{};
    int count = 0;

    std::span<const Card> chosen() const { return {cards.data(), static_cast<std::size_t>(count)}; }
    friend bool operator==(const ModelChoice& a, const ModelChoice& b) {
        return a.kind == b.kind && a.count == b.count &&
               std::equal(a.cards.begin(), a.cards.begin() + a.count, b.cards.begin());
    }
};

class GameModel {
public:
    // A game as dealt: the hands as the deal left them (not yet sorted), the
    // last game's places (the exchange comes first when there are any), the
    // seat before the first to play as currentSeat, the scores carried over.
    static GameModel afterDeal(const TableRecord& dealt);
    static GameModel afterDeal(const TableRecord& dealt, EventSink& events);
    // The table at a moment the round flow waits for a choice, with the
    // cards gone from the hands for good so far (see goneCards).
    static GameModel atChoice(const TableRecord& table, ModelStage stage, std::uint64_t goneCards);

    ModelStage stage() const { return stage_; }
    // The seat whose choice comes next.
    int chooser() const;
    // For Discards and Give: exactly this many cards.
    int cardsToChoose() const;
    const TableRecord& table() const { return table_; }
    // The cards played or thrown away this game, bit `card` each: what every
    // seat has seen leave the hands (the two cards left over from the deal
    // are never among them).
    std::uint64_t goneCards() const { return goneCards_; }

    // Every choice the rules take now, each once: passes (when the field
    // has cards), every set of cards the play check accepts (sets that
    // differ only in which joker stands in count once), and for 10捨て and
    // the exchange every set of the required size.
    std::vector<ModelChoice> legalChoices() const;
    // Carries the choice out and moves on to the next choice (or Over),
    // telling `events` what happened on the way, in order. A choice the
    // rules refuse changes nothing, tells nothing and returns false.
    bool apply(const ModelChoice& choice, EventSink& events);
    bool apply(const ModelChoice& choice);

private:
    TableRecord table_;
    ModelStage stage_ = ModelStage::Turn;
    std::uint64_t goneCards_ = 0;
    // The exchange: each giving seat's chosen cards, collected seat by seat.
    std::array<std::array<bool, handSlots>, seatCount> gifts_{};
    int nextGiver_ = -1;

    void beginTurnOrEnd(EventSink& events);
    void afterSort(EventSink& events);
    void findNextGiver(int from);
};

// The steps the round flow and the model share. Each takes the table as it
// stands at that moment of the round flow, leaves it at the next, and tells
// what happened.

// Gives the current seat its place when its hand is empty, then moves the
// turn on (backwards while reverseOrder holds) to the next seat with cards.
// A field owner passed over on the way hands the field to the seat reached.
void advanceTurn(TableRecord& state, EventSink& events);
// The trick ends: the field's cards, rules and passes go (FieldCleared).
void clearField(TableRecord& state, EventSink& events);

// What comes after a play or a pass.
enum class AfterMove : std::uint8_t { SortAllHands, SortCurrentHand, PauseAfterPass };
// The current seat's play (the slots it plays) or pass (none), already
// judged accepted or a pass: the verdict carried out, the move told (while
// its cards are still in the hand), the cards onto the field, the pass
// mark, and a Ｊバック that ends with the trick.
AfterMove carryOutMove(TableRecord& state, EventSink& events, const PlayVerdict& verdict,
                       std::span<const int> slots);
// A turn begins: the field clears when it comes back to its owner. True
// when the game is over (three seats out): the last place is given and the
// series booked.
bool beginTurn(TableRecord& state, EventSink& events);
// After a sort: true when the 10捨て discards come first; else the turn has
// moved on.
bool discardsFirst(TableRecord& state, EventSink& events);
// The 10捨て: the chosen slots leave the hand (returned, in slot order);
// told as Discarded.
std::vector<Card> throwAway(TableRecord& state, EventSink& events, std::span<const int> slots);
// What each seat gives in the exchange: the 貧民 its strongest card, the
// 大貧民 its two strongest; the 大富豪 and 富豪 give `chosen[seat]`.
std::array<std::array<bool, handSlots>, seatCount> exchangeGifts(
    const TableRecord& table, const std::array<std::array<bool, handSlots>, seatCount>& chosen);
// The seat a seat trades with, -1 none.
int exchangePartner(const TableRecord& table, int seat);
// The exchange's moves, card by card: the k-th card a seat gives goes to the
// k-th slot its partner gives from. The cards leave their hands, the moves
// are told (Exchanged); the caller lands them (`to` slots are returned
// beside the moves).
struct GivenCard {
    ExchangeMove move;
    int fromSlot = 0;
    int toSlot = 0;
};
std::vector<GivenCard> takeExchangedCards(
    TableRecord& state, EventSink& events,
    const std::array<std::array<bool, handSlots>, seatCount>& gifts);

}  // namespace kirari
