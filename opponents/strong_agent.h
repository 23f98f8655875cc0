// The strong agent: a fair searcher. It decides from what its seat's player
// knows (its own hand, every card played or thrown away, hand counts,
// passes, the rules' state, titles, the cards it gave and received in the
// exchange) and never from how the unseen cards lie.
//
// How: the unseen cards are dealt out at random many times over, as they
// could lie (the cards it gave still in the hands it gave them to); each
// of its candidate choices is played on in every such deal by a quick
// policy for all four seats, and the choice with the best mean place wins.
// Candidates that fall behind early are dropped, so the playouts go to the
// close ones. The work is a count of playouts and moves, never a time, so
// the same knowledge and seed always give the same choice.
#pragma once

#include <cstdint>

#include "rules/game_model.h"

namespace kirari {

struct StrongAgentSettings {
    // The search's own generator; the same seed and the same knowledge give
    // the same choice.
    std::uint32_t seed = 1;
    // The most playouts one decision may spend, over all its candidates.
    int playouts = 480;
    // The moves its playouts may make, over all its candidates: what bounds
    // a decision's time.
    long moves = 12000;
};

// The choice of the model's chooser, always one the rules take. It reads of
// the other hands only their counts, and of the exchange only the moves its
// own seat took part in.
ModelChoice strongChoice(const GameModel& model, const StrongAgentSettings& settings);

// The quick policy the playouts use for every seat, with its randomness
// drawn from `random` (a state the caller keeps): the play that empties the
// hand, else the weakest play (a lead sheds the whole group), now and then
// a pass rather than spend a top card; the weakest cards to give or throw.
ModelChoice quickChoice(const GameModel& model, std::uint64_t& random);

}  // namespace kirari
