#include "rules/exchange.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "rules/local_rules.h"
#include "rules/round_flow.h"
#include "rules/table_geometry.h"

namespace kirari {

namespace {

using GiveMarks = std::array<bool, handSlots>;

// The seat a seat trades with: 大富豪 with 大貧民, 富豪 with 貧民. Only a
// pair that holds its places alone trades, so a card is never sent twice
// to the same slot; -1 when there is none.
int partnerOf(const CardTable& table, int seat) {
    const int place = table.finishPlace[seat];
    if (place < 0 || place >= seatCount) return -1;
    const auto& places = table.finishPlace;
    if (std::count(places.begin(), places.end(), place) != 1) return -1;
    if (std::count(places.begin(), places.end(), 3 - place) != 1) return -1;
    return static_cast<int>(std::find(places.begin(), places.end(), 3 - place) - places.begin());
}

// What a seat gives: the 貧民 its strongest card, the 大貧民 its two
// strongest (slots 12 and 11 of a full hand); the 大富豪 and the 富豪 what
// they chose.
GiveMarks giveMarksOf(RoundContext& ctx, int seat) {
    RulesState& state = ctx.state;
    const int place = state.finishPlace[seat];
    GiveMarks marks{};
    if (place == 2 || place == 3) {
        const int last = state.handCount[seat] - 1;
        for (int slot = last; slot >= 0 && slot > last - (place == 3 ? 2 : 1); --slot)
            marks[slot] = true;
        return marks;
    }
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
    std::array<GiveMarks, seatCount> gives{};
    for (int seat = 0; seat < seatCount; ++seat) {
        state.currentSeat = seat;
        gives[seat] = giveMarksOf(ctx, seat);
    }
    std::vector<ExchangeMove> moves;
    for (int seat = 0; seat < seatCount; ++seat) {
        const int partner = partnerOf(state, seat);
        if (partner < 0) continue;
        // The k-th card given goes to the k-th slot the partner gives from.
        int to = 0;
        for (int from = 0; from < handSlots; ++from) {
            if (!gives[seat][from]) continue;
            while (to < handSlots && !gives[partner][to]) ++to;
            if (to == handSlots) break;
            const CanvasPoint start = slotCentre(state, seat, from);
            const CanvasPoint end = slotCentre(state, partner, to);
            state.movingCards.push_back({start.x, start.y, end.x, end.y, state.hands[seat][from]});
            moves.push_back({seat, partner, state.hands[seat][from]});
            state.hands[seat][from] = emptySlot;
            ++to;
        }
    }
    if (ctx.observer) ctx.observer->exchanged(moves);
    state.exchangeMoves = std::move(moves);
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

void landExchangedCard(CardTable& table, const CardSprite& sprite) {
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
