#include "game_screen/exchange.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "rules/game_model.h"
#include "rules/local_rules.h"
#include "game_screen/round_flow.h"
#include "game_screen/table_geometry.h"

namespace kirari {

namespace {

using GiveMarks = std::array<bool, handSlots>;

// The choice of a 大富豪 or 富豪; the others give without choosing.
GiveMarks chosenGift(RoundContext& ctx, int seat) {
    RulesState& state = ctx.state;
    const int place = state.finishPlace[seat];
    GiveMarks marks{};
    if (place != 0 && place != 1) return marks;
    if (seat != 0) {
        setAllMarks(state, markOpen);
        state.discardCount = place == 0 ? 2 : 1;
        ctx.host.chooseComputerCards();
        state.discardCount = 0;
    }
    for (int slot = 0; slot < handSlots; ++slot) {
        marks[slot] = state.slotMark[slot] == markChosen && state.hands[seat][slot] != emptySlot;
    }
    setAllMarks(state, markNone);
    return marks;
}

}  // namespace

void chooseExchangeCards(RoundContext& ctx) {
    RulesState& state = ctx.state;
    const int place = state.finishPlace[0];
    if (state.phaseFrame == 0) {
        ctx.effects.raiseSpeech(SpeechSituation::ExchangeCall);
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
    for (int seat = 0; seat < seatCount; ++seat) {
        state.currentSeat = seat;
        chosen[seat] = chosenGift(ctx, seat);
    }
    TableEvents events(ctx);
    for (const GivenCard& flight : takeExchangedCards(state, events, exchangeGifts(state, chosen))) {
        const CanvasPoint start = slotCentre(state, flight.move.from, flight.fromSlot);
        const CanvasPoint end = slotCentre(state, flight.move.to, flight.toSlot);
        state.movingCards.push_back({start.x, start.y, end.x, end.y, flight.move.card});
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
    if (!state.movingCards.empty()) return;
    postMessage(ctx, MessageCode::ExchangeDone);
    enterPhase(state, SortAllHands);
}

void landExchangedCard(RulesState& table, const CardSprite& sprite) {
    int receiver = -1;
    for (int seat = 0; seat < seatCount; ++seat) {
        for (int slot = 0; slot < handSlots; ++slot) {
            const CanvasPoint centre = slotCentre(table, seat, slot);
            if (centre.x != sprite.x || centre.y != sprite.y) continue;
            if (receiver < 0) receiver = seat;
            if (table.hands[seat][slot] != emptySlot) continue;
            table.hands[seat][slot] = sprite.card;
            return;
        }
    }
    // Off every free slot centre: the quarter of the table it came down in
    // names the seat (bottom left the human, then clockwise).
    if (receiver < 0) {
        const bool left = sprite.x < 320;
        const bool top = sprite.y < 240;
        receiver = left ? (top ? 1 : 0) : (top ? 2 : 3);
    }
    for (int i = 0; i < seatCount; ++i) {
        const int seat = (receiver + i) % seatCount;
        Hand& hand = table.hands[seat];
        const int slot =
            static_cast<int>(std::find(hand.begin(), hand.end(), emptySlot) - hand.begin());
        if (slot == handSlots) continue;
        hand[slot] = sprite.card;
        // Counted, so the next sort keeps it.
        table.handCount[seat] = std::max(table.handCount[seat], slot + 1);
        return;
    }
}

}  // namespace kirari
