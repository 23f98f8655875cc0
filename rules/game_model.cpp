/*
 * Plays a round with no frames or drawing: GameModel halts wherever a seat must choose, lists what
 * it may choose, and apply runs on through sorting, turn changes and field clearing to the next
 * choice or the end. The free functions are the single steps, each working on the TableRecord and
 * telling the EventSink. Their order matters, because emptied slots still count in handCount until
 * sortHand trims it, and a seat is seen to be out only by that count. So a move goes carryOutMove,
 * sortHand, discardsFirst, beginTurn.
 */
#include "rules/game_model.h"

#include <algorithm>
#include <bit>

#include "rules/cards.h"
#include "rules/local_rules.h"
#include "rules/series.h"

namespace kirari {

namespace {

using SlotSet = std::array<bool, handSlots>;

// Bit n stands for card code n, so the 3 of spades, code 8, sets bit 8. Apply passes only cards
// slotsOf has found in the hand, which keeps emptySlot out of the shift.
std::uint64_t maskOf(std::span<const Card> cards) {
    std::uint64_t mask = 0;
    for (Card card : cards) mask |= std::uint64_t{1} << card;
    return mask;
}

// The slots of the seat's hand holding these cards, in slot order; empty
// when a card is not there or comes twice.
std::vector<int> slotsOf(const Hand& hand, std::span<const Card> cards) {
    std::vector<int> slots;
    for (Card card : cards) {
        const auto at = std::find(hand.begin(), hand.end(), card);
        // The search would find an empty slot as readily as a card, so emptySlot is turned away by
        // name.
        if (card == emptySlot || at == hand.end()) return {};
        slots.push_back(static_cast<int>(at - hand.begin()));
    }
    std::sort(slots.begin(), slots.end());
    if (std::adjacent_find(slots.begin(), slots.end()) != slots.end()) return {};
    return slots;
}

// Reads the mask from slot 0 upwards, so the cards keep the order of the hand: mask 0b101 takes
// slots 0 and 2. The mask must name filled slots only, or emptySlot would be listed as a card.
ModelChoice choiceOfSlots(ModelChoice::Kind kind, const Hand& hand, unsigned slots) {
    ModelChoice choice;
    choice.kind = kind;
    for (int slot = 0; slot < handSlots; ++slot) {
        if (slots & (1u << slot)) choice.cards[choice.count++] = hand[slot];
    }
    return choice;
}

// Every set of `size` slots among the filled ones, as slot masks.
void addSetsOfSize(unsigned filled, int size, ModelChoice::Kind kind, const Hand& hand,
                   std::vector<ModelChoice>& choices) {
    // Gosper's walk over the masks of `size` bits inside the filled slots,
    // done on their positions so gaps in the hand cost nothing.
    std::array<int, handSlots> positions{};
    int n = 0;
    for (int slot = 0; slot < handSlots; ++slot) {
        if (filled & (1u << slot)) positions[n++] = slot;
    }
    // A size of 0 would start the walk at pick 0, whose lowest bit is 0, and divide by zero below.
    if (size <= 0 || size > n) return;
    // Starts at the smallest mask with `size` bits. For 2 of 4 filled slots the walk goes 0011,
    // 0101, 0110, 1001, 1010, 1100 and ends when the next mask reaches bit n.
    unsigned pick = (1u << size) - 1;
    while (pick < (1u << n)) {
        unsigned slots = 0;
        for (int i = 0; i < n; ++i) {
            if (pick & (1u << i)) slots |= 1u << positions[i];
        }
        choices.push_back(choiceOfSlots(kind, hand, slots));
        // The next larger mask with as many bits: adding the lowest bit carries its run of ones
        // upwards, and the ones lost in the carry return at the bottom. From 0110, lowest is 0010
        // and ripple 1000; the lost one comes back as 0001, giving 1001.
        const unsigned lowest = pick & -pick;
        const unsigned ripple = pick + lowest;
        pick = (((ripple ^ pick) >> 2) / lowest) | ripple;
    }
}

// The sets the play check could take: one number with any of the jokers,
// the jokers alone, and runs of one suit with the jokers filling in.
std::vector<unsigned> candidatePlays(const Hand& hand) {
    std::array<unsigned, 13> byNumber{};
    std::array<unsigned, 4> bySuit{};
    std::array<int, 2> jokerSlots{};
    int jokers = 0;
    for (int slot = 0; slot < handSlots; ++slot) {
        const Card card = hand[slot];
        if (card == emptySlot) continue;
        if (isJoker(card)) {
            if (jokers < 2) jokerSlots[jokers++] = slot;
            continue;
        }
        // Jokers have left the loop by now; their number index, 13, would run past the end of
        // byNumber.
        byNumber[numberIndex(card)] |= 1u << slot;
        bySuit[suitOf(card)] |= 1u << slot;
    }
    // Which joker stands in makes no difference: the first comes first.
    std::array<unsigned, 3> jokerSets{0, 0, 0};
    // Entry j holds the first j jokers and entry 0 none, so a loop over j adds that many jokers to
    // a set.
    if (jokers >= 1) jokerSets[1] = 1u << jokerSlots[0];
    if (jokers >= 2) jokerSets[2] = jokerSets[1] | (1u << jokerSlots[1]);

    std::vector<unsigned> sets;
    for (int j = 1; j <= jokers; ++j) sets.push_back(jokerSets[j]);
    for (unsigned number : byNumber) {
        // Steps down through every non-empty subset of the mask: 0110 gives 0110, 0100, 0010 and
        // then stops at 0. With one joker in the hand, those three subsets make six sets.
        for (unsigned sub = number; sub != 0; sub = (sub - 1) & number) {
            for (int j = 0; j <= jokers; ++j) sets.push_back(sub | jokerSets[j]);
        }
    }
    for (unsigned suit : bySuit) {
        // Gaps between the numbers are not looked at here; judgePlay throws out what is no run. A
        // suit of k cards has 2^k - 1 subsets, 8191 for all 13, so this loop is the costly one.
        for (unsigned sub = suit; sub != 0; sub = (sub - 1) & suit) {
            // One plain card with jokers is a group, counted above.
            if (std::popcount(sub) < 2) continue;
            for (int j = 0; j <= jokers; ++j) {
                // Two plain cards need a joker to get here, three need none. Cards of one suit
                // differ in number, so no group from the loop above comes up again.
                if (std::popcount(sub) + j >= 3) sets.push_back(sub | jokerSets[j]);
            }
        }
    }
    return sets;
}

}  // namespace

void advanceTurn(TableRecord& state, EventSink& events) {
    // The seat being left is booked as out here, so its count must have been trimmed before the
    // call.
    if (state.handCount[state.currentSeat] == 0) recordFinish(state, events);
    // Three steps forward among four seats is one step back: from seat 0 to seat 3.
    const int step = state.reverseOrder ? 3 : 1;
    bool ownerPassed = false;
    // Four steps at most: with every hand empty the turn stays where it is.
    int seat = state.currentSeat;
    for (int i = 0; i < seatCount; ++i) {
        seat = (seat + step) % seatCount;
        if (state.handCount[seat] > 0) {
            state.currentSeat = seat;
            // An owner who has gone out cannot get the turn back, so the next seat holding cards
            // inherits the field. If seat 1 went out owning it and seat 0 passes, seat 2 becomes
            // both current and owner, and beginTurn clears the field for it.
            if (ownerPassed) state.fieldOwner = seat;
            return;
        }
        ownerPassed = ownerPassed || seat == state.fieldOwner;
    }
}

void clearField(TableRecord& state, EventSink& events) {
    state.field.clear();
    state.fieldOwner = -1;
    state.passed.fill(false);
    // Counting starts at 1, so the first play on the empty field brings it to 2 in carryOutMove.
    state.playsOnField = 1;
    state.suitLock = false;
    // Only the Ｊバック ends with the trick; revolution and permanentRevolution are left alone and
    // hold on.
    state.jackBack = false;
    state.cutMode = 0;
    state.skipCount = 0;
    state.reverseOrder = false;
    state.stairsOnField = false;
    events.add(GameEvent(GameEvent::FieldCleared));
}

AfterMove carryOutMove(TableRecord& state, EventSink& events, const PlayVerdict& verdict,
                       std::span<const int> slots) {
    const int seat = state.currentSeat;
    // A refusal is told but does not stop the move; only applyPlay is left out. A caller that
    // wants it stopped must judge beforehand, as apply does.
    if (verdict.outcome == PlayVerdict::Refused) {
        events.add(GameEvent(GameEvent::Refused, seat, verdict.refusal));
    } else {
        applyPlay(state, events, verdict);
    }
    Hand& hand = state.hands[seat];
    GameEvent moved(GameEvent::Moved, seat);
    for (int slot : slots) moved.cards.push_back(hand[slot]);
    // Told while the cards are still in the hand, so the table sees where
    // they leave from.
    events.add(moved);
    const bool played = !slots.empty();
    // A pass is marked by the seat's plate until the field clears or the
    // seat is asked again.
    state.passed[seat] = !played;
    if (played) {
        state.field = moved.cards;
        // handCount stays as it was. The look ahead below therefore does not take a just emptied
        // hand for finished, and the finish is booked once, by the real advance after the sort.
        for (int slot : slots) hand[slot] = emptySlot;
        ++state.playsOnField;
        state.fieldOwner = seat;
    }

    // Looking one turn ahead: when it comes back to the field's owner the
    // field clears, and a Ｊバック ends with it, so the hands are re-sorted
    // before the trick goes.
    advanceTurn(state, events);
    const int next = state.currentSeat;
    // Only a look: the seat is put back so that the sort and any discards still belong to it.
    state.currentSeat = seat;
    if (next == state.fieldOwner && state.jackBack) {
        state.jackBack = false;
        state.resortPending = true;
    }
    if (state.resortPending) {
        // Used up here, so one change of order brings one sort of all hands.
        state.resortPending = false;
        return AfterMove::SortAllHands;
    }
    return played ? AfterMove::SortCurrentHand : AfterMove::PauseAfterPass;
}

bool beginTurn(TableRecord& state, EventSink& events) {
    // Asked again in the same trick: the seat's pass no longer stands.
    state.passed[state.currentSeat] = false;
    // Either every other seat still in has let the field stand, or advanceTurn has handed it to
    // this seat. After a clear the owner is -1, which matches no seat.
    if (state.currentSeat == state.fieldOwner) clearField(state, events);
    // Three empty hands out of four end the game, as one seat at most is left holding cards.
    if (std::count(state.handCount.begin(), state.handCount.end(), 0) < seatCount - 1) return false;
    endGame(state, events);
    return true;
}

// Does more than ask: when nothing is owed it moves the turn on. While cards are owed the turn
// stays, and the advance comes on the next call, once discardCount is back to 0.
bool discardsFirst(TableRecord& state, EventSink& events) {
    if (state.discardCount > 0) return true;
    advanceTurn(state, events);
    return false;
}

std::vector<Card> throwAway(TableRecord& state, EventSink& events, std::span<const int> slots) {
    const int seat = state.currentSeat;
    Hand& hand = state.hands[seat];
    GameEvent discarded(GameEvent::Discarded, seat);
    for (int slot : slots) discarded.cards.push_back(hand[slot]);
    events.add(discarded);
    // As with a play, the event goes out before the slots are emptied, and the caller must sort
    // the hand to bring its count down.
    for (int slot : slots) hand[slot] = emptySlot;
    return {discarded.cards.begin(), discarded.cards.end()};
}

int exchangePartner(const TableRecord& table, int seat) {
    // 大富豪 with 大貧民, 富豪 with 貧民. Only a pair that holds its places
    // alone trades, so a card is never sent twice to the same slot.
    const int place = table.finishPlace[seat];
    if (place < 0 || place >= seatCount) return -1;
    const auto& places = table.finishPlace;
    if (std::count(places.begin(), places.end(), place) != 1) return -1;
    if (std::count(places.begin(), places.end(), 3 - place) != 1) return -1;
    // Paired places add up to 3. With places {2, 0, 3, 1}, seat 0 looks for place 1 and finds seat
    // 3, while seat 1 looks for place 3 and finds seat 2.
    return static_cast<int>(std::find(places.begin(), places.end(), 3 - place) - places.begin());
}

std::array<SlotSet, seatCount> exchangeGifts(const TableRecord& table,
                                             const std::array<SlotSet, seatCount>& chosen) {
    std::array<SlotSet, seatCount> gifts{};
    for (int seat = 0; seat < seatCount; ++seat) {
        const int place = table.finishPlace[seat];
        // These two have no say, so `chosen` is not read for them. The hand must be sorted in the
        // current order and its count trimmed, or the wrong cards go.
        if (place == 2 || place == 3) {
            // The strongest cards of a sorted hand lie in its last slots.
            const int last = table.handCount[seat] - 1;
            // With 13 cards, last is 12: place 3 marks slots 12 and 11, place 2 slot 12 alone.
            for (int slot = last; slot >= 0 && slot > last - (place == 3 ? 2 : 1); --slot)
                gifts[seat][slot] = true;
        } else if (place == 0 || place == 1) {
            for (int slot = 0; slot < handSlots; ++slot)
                gifts[seat][slot] = chosen[seat][slot] && table.hands[seat][slot] != emptySlot;
        }
    }
    return gifts;
}

// Lifts the cards out of the hands but lands none; the caller must put each flight's card into
// toSlot of the receiving hand.
std::vector<GivenCard> takeExchangedCards(TableRecord& state, EventSink& events,
                                          const std::array<SlotSet, seatCount>& gifts) {
    std::vector<GivenCard> flights;
    for (int seat = 0; seat < seatCount; ++seat) {
        const int partner = exchangePartner(state, seat);
        if (partner < 0) continue;
        // The k-th card given goes to the k-th slot the partner gives from.
        int to = 0;
        for (int from = 0; from < handSlots; ++from) {
            if (!gifts[seat][from]) continue;
            while (to < handSlots && !gifts[partner][to]) ++to;
            // The partner gives fewer cards than this seat, so the rest stay in the hand.
            if (to == handSlots) break;
            // If one seat gives slots 2 and 5 and its partner 11 and 12, the cards from 2 and 5 go
            // to 11 and 12, and those from 11 and 12 to 2 and 5.
            flights.push_back({{seat, partner, state.hands[seat][from]}, from, to});
            state.hands[seat][from] = emptySlot;
            ++to;
        }
    }
    GameEvent exchanged(GameEvent::Exchanged);
    for (const GivenCard& flight : flights) exchanged.moves.push_back(flight.move);
    state.exchangeMoves = exchanged.moves;
    events.add(exchanged);
    return flights;
}

GameModel GameModel::afterDeal(const TableRecord& dealt) {
    IgnoredEvents ignored;
    return afterDeal(dealt, ignored);
}

GameModel GameModel::afterDeal(const TableRecord& dealt, EventSink& events) {
    GameModel model;
    model.table_ = dealt;
    TableRecord& table = model.table_;
    table.deck.clear();
    // Sorting comes before the exchange because exchangeGifts takes the strongest cards from the
    // last slots.
    for (int seat = 0; seat < seatCount; ++seat) sortHand(table, seat);
    if (table.exchangePending) {
        table.exchangePending = false;
        events.add(GameEvent(GameEvent::Announced, -1, MessageCode::ExchangeStarts));
        // Kept until the exchange is over, when apply makes it the current seat again.
        table.exchangeSeat = table.currentSeat;
        model.stage_ = ModelStage::Exchange;
        model.findNextGiver(0);
        return model;
    }
    // This path advances the turn before anyone plays, so currentSeat in the dealt table must be
    // the seat before the one that opens.
    model.afterSort(events);
    return model;
}

GameModel GameModel::atChoice(const TableRecord& table, ModelStage stage, std::uint64_t goneCards) {
    GameModel model;
    model.table_ = table;
    model.stage_ = stage;
    model.goneCards_ = goneCards;
    // In the exchange currentSeat tells where the search for a giver starts; seats before it are
    // not asked.
    if (stage == ModelStage::Exchange) model.findNextGiver(table.currentSeat);
    return model;
}

// Only places 0 and 1 choose their gifts. nextGiver_ at -1 means no seat from `from` on has a
// choice left.
void GameModel::findNextGiver(int from) {
    nextGiver_ = -1;
    for (int seat = from; seat < seatCount; ++seat) {
        const int place = table_.finishPlace[seat];
        if (place == 0 || place == 1) {
            nextGiver_ = seat;
            return;
        }
    }
}

int GameModel::chooser() const {
    return stage_ == ModelStage::Exchange ? nextGiver_ : table_.currentSeat;
}

int GameModel::cardsToChoose() const {
    switch (stage_) {
        case ModelStage::Exchange:
            // nextGiver_ must name a seat here, as it is used as an index.
            return table_.finishPlace[nextGiver_] == 0 ? 2 : 1;
        case ModelStage::Discards:
            return table_.discardCount;
        default:
            return 0;
    }
}

std::vector<ModelChoice> GameModel::legalChoices() const {
    std::vector<ModelChoice> choices;
    if (stage_ == ModelStage::Over) return choices;
    const Hand& hand = table_.hands[chooser()];
    unsigned filled = 0;
    for (int slot = 0; slot < handSlots; ++slot) {
        if (hand[slot] != emptySlot) filled |= 1u << slot;
    }
    if (stage_ == ModelStage::Exchange) {
        addSetsOfSize(filled, cardsToChoose(), ModelChoice::Give, hand, choices);
        return choices;
    }
    if (stage_ == ModelStage::Discards) {
        addSetsOfSize(filled, cardsToChoose(), ModelChoice::Discard, hand, choices);
        return choices;
    }
    // Passing is not always allowed, so the empty play is judged like any other.
    if (judgePlay(table_, {}).outcome == PlayVerdict::Pass) choices.push_back(ModelChoice{});
    for (unsigned slots : candidatePlays(hand)) {
        ModelChoice choice = choiceOfSlots(ModelChoice::Play, hand, slots);
        // The candidates may be too many but never too few: judgePlay can strike one out, yet a
        // set missing from the list is never offered.
        if (judgePlay(table_, choice.chosen()).outcome == PlayVerdict::Accepted)
            choices.push_back(choice);
    }
    return choices;
}

bool GameModel::apply(const ModelChoice& choice) {
    IgnoredEvents ignored;
    return apply(choice, ignored);
}

// Each check stands before the first change in its stage, so a false return leaves the model as it
// was.
bool GameModel::apply(const ModelChoice& choice, EventSink& events) {
    if (stage_ == ModelStage::Over) return false;
    const int seat = chooser();
    const std::vector<int> slots = slotsOf(table_.hands[seat], choice.chosen());
    // slotsOf answers a wrong card with an empty list, so the sizes differ for any choice that
    // names cards; a pass has 0 on both sides.
    if (static_cast<int>(slots.size()) != choice.count) return false;
    switch (stage_) {
        case ModelStage::Turn: {
            const bool pass = choice.kind == ModelChoice::Pass;
            if ((pass != (choice.count == 0)) || (!pass && choice.kind != ModelChoice::Play))
                return false;
            // Judged as the table stands when the seat chooses; carried out
            // as the round flow does, once the skip has been used up.
            if (judgePlay(table_, choice.chosen()).outcome == PlayVerdict::Refused) return false;
            if (table_.skipCount > 0) --table_.skipCount;
            const PlayVerdict verdict = judgePlay(table_, choice.chosen());
            goneCards_ |= maskOf(choice.chosen());
            switch (carryOutMove(table_, events, verdict, slots)) {
                case AfterMove::SortAllHands:
                    for (int s = 0; s < seatCount; ++s) sortHand(table_, s);
                    afterSort(events);
                    break;
                case AfterMove::SortCurrentHand:
                    // Trims the count, without which advanceTurn would not see that the seat has
                    // gone out.
                    sortHand(table_, seat);
                    afterSort(events);
                    break;
                case AfterMove::PauseAfterPass:
                    // No card has moved, so there is nothing to sort and the turn goes straight
                    // on.
                    advanceTurn(table_, events);
                    beginTurnOrEnd(events);
                    break;
            }
            break;
        }
        case ModelStage::Discards:
            if (choice.kind != ModelChoice::Discard || choice.count != table_.discardCount)
                return false;
            // Must be zero before afterSort, or discardsFirst would ask the same seat again.
            table_.discardCount = 0;
            throwAway(table_, events, slots);
            goneCards_ |= maskOf(choice.chosen());
            sortHand(table_, seat);
            afterSort(events);
            break;
        case ModelStage::Exchange: {
            if (choice.kind != ModelChoice::Give || choice.count != cardsToChoose()) return false;
            // The gifts are only noted; no card leaves a hand until the last giver has chosen, so
            // each chooses from its own dealt cards.
            for (int slot : slots) gifts_[seat][slot] = true;
            findNextGiver(seat + 1);
            if (nextGiver_ >= 0) break;
            for (const GivenCard& flight :
                 takeExchangedCards(table_, events, exchangeGifts(table_, gifts_))) {
                // By now every gift has been lifted, so the slot a card lands in has already been
                // emptied.
                table_.hands[flight.move.to][flight.toSlot] = flight.move.card;
            }
            gifts_ = {};
            table_.currentSeat = table_.exchangeSeat;
            events.add(GameEvent(GameEvent::Announced, -1, MessageCode::ExchangeDone));
            for (int s = 0; s < seatCount; ++s) sortHand(table_, s);
            afterSort(events);
            break;
        }
        case ModelStage::Over:
            return false;
    }
    return true;
}

// Entered after each sort that ends a step, with currentSeat still the seat that acted; the turn
// moves on inside discardsFirst.
void GameModel::afterSort(EventSink& events) {
    if (discardsFirst(table_, events)) {
        stage_ = ModelStage::Discards;
        return;
    }
    beginTurnOrEnd(events);
}

void GameModel::beginTurnOrEnd(EventSink& events) {
    stage_ = beginTurn(table_, events) ? ModelStage::Over : ModelStage::Turn;
}

}  // namespace kirari
