/*
 * Carries the exchange through its phases, one step a call. chooseExchangeCards lets seat 0 mark
 * its gift, carryOutExchange gathers the gifts of all seats and sends the cards off, and
 * flyExchangedCards moves the sprites and hands each arrival to landExchangedCard. The list
 * exchangeLandings, filled at take-off, ties a flying card to its slot and has to last until the
 * final arrival. The first two steps overwrite currentSeat, so exchangeSeat keeps the seat to go
 * back to.
 */
#include "game_screen/exchange.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "game_screen/round_flow.h"
#include "game_screen/table_geometry.h"
#include "rules/game_model.h"
#include "rules/local_rules.h"

namespace kirari {

namespace {

using GiveMarks = std::array<bool, handSlots>;

// The choice of a 大富豪 or 富豪; the others give without choosing.
GiveMarks chosenGift(RoundContext& ctx, int seat) {
    RulesState& state = ctx.state;
    const int place = state.finishPlace[seat];
    GiveMarks marks{};
    if (place != 0 && place != 1) return marks;
    // Seat 0 has already marked its cards in chooseExchangeCards, so its marks are read as they
    // stand. A computer seat is asked here, with discardCount set to its number of cards just for
    // that call.
    if (seat != 0) {
        setAllMarks(state, markOpen);
        state.discardCount = place == 0 ? 2 : 1;
        ctx.host.chooseComputerCards();
        state.discardCount = 0;
    }
    for (int slot = 0; slot < handSlots; ++slot) {
        marks[slot] = state.slotMark[slot] == markChosen && state.hands[seat][slot] != emptySlot;
    }
    // All seats share slotMark, so it is wiped before the next seat is read.
    setAllMarks(state, markNone);
    return marks;
}

}  // namespace

void chooseExchangeCards(RoundContext& ctx) {
    RulesState& state = ctx.state;
    const int place = state.finishPlace[0];
    if (state.phaseFrame == 0) {
        ctx.effects.raiseSpeech(SpeechSituation::ExchangeCall);
        // Saved on the first frame only, before currentSeat becomes 0 below; saving it on a later
        // frame would store that 0 instead.
        state.exchangeSeat = state.currentSeat;
        // Only the 大富豪 and the 富豪 choose what to give.
        if (place != 0 && place != 1) return enterPhase(state, CarryOutExchange);
        state.currentSeat = 0;
        buildHitAreas(state, /*passAllowed=*/false);
        setAllMarks(state, markOpen);
    }
    ctx.host.tickIdleChatter();
    if (readLeftPress(ctx) == playButtonId) {
        if (chosenCount(state) == (place == 0 ? 2 : 1)) return enterPhase(state, CarryOutExchange);
        postMessage(ctx, place == 0 ? MessageCode::ChooseTwoToGive : MessageCode::ChooseOneToGive);
    }
    readRightPress(ctx);
}

void carryOutExchange(RoundContext& ctx) {
    RulesState& state = ctx.state;
    std::array<GiveMarks, seatCount> chosen{};
    // The marks name slots, not cards, so every gift is settled before takeExchangedCards touches
    // the hands.
    for (int seat = 0; seat < seatCount; ++seat) {
        state.currentSeat = seat;
        chosen[seat] = chosenGift(ctx, seat);
    }
    TableEvents events(ctx);
    for (const GivenCard& flight :
         takeExchangedCards(state, events, exchangeGifts(state, chosen))) {
        const CanvasPoint start = slotCentre(state, flight.move.from, flight.fromSlot);
        const CanvasPoint end = slotCentre(state, flight.move.to, flight.toSlot);
        state.movingCards.push_back({start.x, start.y, end.x, end.y, flight.move.card});
        state.exchangeLandings.push_back(flight);
    }
    state.currentSeat = state.exchangeSeat;
    releaseHitAreas(state);
    enterPhase(state, ExchangeFlight);
    ctx.effects.playGameSound(GameSound::Throw);
}

void flyExchangedCards(RoundContext& ctx) {
    RulesState& state = ctx.state;
    std::erase_if(state.movingCards, [&](CardSprite& sprite) {
        if (!moveSpriteOneStep(sprite)) return false;
        startOutlineEffect(state, {sprite.x, sprite.y}, ctx.shell.frameCounter);
        landExchangedCard(state, sprite);
        return true;
    });
    // The landings may go only when nothing is in flight, since each arrival is looked up in them.
    if (!state.movingCards.empty()) return;
    state.exchangeLandings.clear();
    postMessage(ctx, MessageCode::ExchangeDone);
    enterPhase(state, SortAllHands);
}

void landExchangedCard(RulesState& table, const CardSprite& sprite) {
    // The card itself is the key, so the order of arrival does not matter.
    for (const GivenCard& given : table.exchangeLandings) {
        if (given.move.card != sprite.card) continue;
        table.hands[given.move.to][given.toSlot] = sprite.card;
        // Counted, so the next sort keeps it.
        table.handCount[given.move.to] = std::max(table.handCount[given.move.to], given.toSlot + 1);
        return;
    }
    // A card the rules never gave still goes into the first free slot, so
    // no card is ever lost.
    for (Hand& hand : table.hands) {
        const auto free = std::find(hand.begin(), hand.end(), emptySlot);
        if (free == hand.end()) continue;
        *free = sprite.card;
        // The position of the hand within table.hands is its seat number.
        const int seat = static_cast<int>(&hand - table.hands.data());
        table.handCount[seat] =
            std::max(table.handCount[seat], static_cast<int>(free - hand.begin()) + 1);
        return;
    }
}

}  // namespace kirari
