// The card exchange that opens every game after the first: the 大貧民 and
// the 大富豪 trade two cards, the 貧民 and the 富豪 one.
#pragma once

#include "game_screen/round_context.h"

namespace kirari {

// Choosing: a human 大富豪 or 富豪 picks what to give; anyone else gives
// without choosing.
void chooseExchangeCards(RoundContext& ctx);
// One frame: every seat's cards set off toward its partner's slots.
void carryOutExchange(RoundContext& ctx);
// One frame of the flight: the cards move, arrivals go into their slots,
// and once none is left the exchange is announced done and the hands are
// sorted.
void flyExchangedCards(RoundContext& ctx);
// An arrived card goes into the slot the rules gave it, wherever on the
// table its flight ended.
void landExchangedCard(RulesState& table, const CardSprite& sprite);

}  // namespace kirari
