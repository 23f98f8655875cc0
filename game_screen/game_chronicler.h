// Writes each game down as the round flow tells it: the deal, the exchange,
// every play, pass and 10捨て with the rules it fired and where every card
// lay after it. The game never reads what it writes.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "game_screen/round_context.h"
#include "state/chronicle_state.h"
#include "state/game_history.h"
#include "state/options_state.h"

namespace kirari {

class Chronicler final : public RoundObserver {
public:
    // Reads the table, the generator and the frame count; writes `chronicle`.
    Chronicler(const RulesState& table, const SharedRandom& random, const ShellState& shell,
               GameChronicle& chronicle)
        : table_(table), random_(random), shell_(shell), chronicle_(chronicle) {}

    void gameBegun() override;
    void dealt() override;
    void choosing() override;
    void moveResolved(int seat, std::span<const Card> cards,
                      std::span<const MessageCode> messages) override;
    void discarded(int seat, std::span<const Card> cards) override;
    void exchanged(std::span<const ExchangeMove> moves) override;
    void finished(int seat, int place) override;

private:
    // A field swept since the last move opens the next trick.
    void noteFieldCleared();
    // Every card in a hand at its seat, the field's cards on the field, the
    // rest out of play; `leaving` left its seat's hand for `to`.
    CardPlaces placesNow(std::span<const Card> leaving, std::int8_t to) const;

    const RulesState& table_;
    const SharedRandom& random_;
    const ShellState& shell_;
    GameChronicle& chronicle_;
    std::array<int, seatCount> places_{-1, -1, -1, -1};
};

// The history line of the game just ended: the table's places and points,
// the chronicle's titles, exchange, rules and seed; `frameNow` the frame
// count and `endedAt` the calendar seconds at the end.
GameRecord gameRecordOf(const RulesState& table, const GameChronicle& chronicle,
                        const GameOptions& options, std::uint32_t frameNow, std::int64_t endedAt);

}  // namespace kirari
