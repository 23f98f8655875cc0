/*
 * Runs one game at the table, frame by frame, from the deck building up to the fade after the last
 * move. startTableGame resets the shared RulesState; after that runGameStep advances the phase's
 * frame count and hands control to the handler of the current phase, which reads the mouse or asks
 * the host and moves on through enterPhase. What the rules do comes back as events: TableEvents
 * turns them into sprites, sounds, seat labels and held messages, and passes them to the observer
 * first. Held messages wait in the state until the cards on the field have landed. The sprites
 * move in moveTableCards, apart from the phases, and deckCardBacks derives the deck's picture from
 * the phase and frame alone.
 */
#include "game_screen/round_flow.h"

#include <algorithm>
#include <vector>

#include "game_screen/exchange.h"
#include "game_screen/seat_titles.h"
#include "game_screen/table_geometry.h"
#include "rules/cards.h"
#include "rules/game_model.h"
#include "rules/local_rules.h"
#include "rules/play_check.h"
#include "rules/series.h"

namespace kirari {

namespace {

// The bottom card of the deck; addDeck stacks the others upward from here, and the dealt cards fly
// off from the top of that stack.
constexpr float deckX = 288;
constexpr float deckY = 192;
// The frames of a sort: the hand closes up to frame 8, where it is sorted,
// and spreads out again from frame 16 to rest at 0.875 on frame 23.
constexpr int sortFrame = 8;
constexpr int sortEndFrame = 23;

// Used to cut the waiting short: with the human out, hands are sorted without animation and a pass
// is not held for its 16 frames.
bool humanOut(const RulesState& state) {
    return state.handCount[0] == 0;
}

// Closes and opens the hands as they are sorted; true on the last frame.
bool animateSort(RulesState& state, int firstSeat, int lastSeat) {
    // With an eighth per frame, frame 7 gives 0.125, frame 8 gives 0, frames 9 to 15 leave it at
    // 0, and frame 23 gives 7 * 0.125 = 0.875. The sort falls on the frame where the hand is fully
    // closed, so the cards are not seen changing places.
    const int frame = state.phaseFrame;
    for (int seat = firstSeat; seat <= lastSeat; ++seat) {
        if (frame < sortFrame) {
            state.spreadFactor[seat] = 1 - static_cast<float>(frame) * 0.125f;
        } else if (frame == sortFrame) {
            state.spreadFactor[seat] = 0;
            sortHand(state, seat);
        } else if (frame >= 16) {
            state.spreadFactor[seat] = static_cast<float>(frame - 16) * 0.125f;
        }
    }
    return frame == sortEndFrame;
}

// After a sort: the 10捨て discards first, else the next seat's turn.
void discardsOrNextTurn(RoundContext& ctx) {
    // The messages discardsFirst may raise are held by this object and looked at again when it is
    // destroyed at the end of the function, after the new phase is set.
    TableEvents events(ctx);
    enterPhase(ctx.state, discardsFirst(ctx.state, events) ? ChooseDiscards : TurnStart);
}

// The stack drawn meanwhile grows by 1.6875 cards a frame, which would come to 32 * 1.6875 = 54 at
// the frame where this phase ends.
void runDeckBuildsUp(RoundContext& ctx) {
    const int frame = ctx.state.phaseFrame;
    if (frame == 0) ctx.effects.raiseSpeech(SpeechSituation::GameNumber);
    if (frame == 32) enterPhase(ctx.state, DeckShown);
}

void runDeckShown(RoundContext& ctx) {
    if (ctx.state.phaseFrame == 16) enterPhase(ctx.state, Deal);
}

void runDeal(RoundContext& ctx) {
    RulesState& state = ctx.state;
    const int frame = state.phaseFrame;
    // The dealing runs first, so whatever falls due on frame 238 is in the hands before the
    // observer is told and the sort phase begins.
    dealCardsOfFrame(state, ctx.random, frame);
    // The characters greet in turn; the reply comes at the fourth beat.
    if (frame == 0 || frame == 39 || frame == 78) {
        // Frames 0, 39 and 78 divide to 0, 1 and 2, so the three greetings must stand next to each
        // other in SpeechSituation, starting at DealGreeting.
        ctx.effects.raiseSpeech(static_cast<SpeechSituation>(
            static_cast<int>(SpeechSituation::DealGreeting) + frame / 39));
    } else if (frame == 156) {
        ctx.effects.raiseSpeech(SpeechSituation::DealReply);
    }
    if (frame == 238) {
        // The two cards left over stay out of the game.
        state.deck.clear();
        if (ctx.observer) ctx.observer->dealt();
        enterPhase(state, SortAllHands);
    }
}

void runSortAllHands(RoundContext& ctx) {
    RulesState& state = ctx.state;
    // The sort after the deal is not the only way here: runResolve also enters this phase when a
    // move calls for all hands to be sorted. With the human out, everything is done in one frame,
    // silently.
    if (humanOut(state)) {
        for (int seat = 0; seat < seatCount; ++seat) sortHand(state, seat);
        return discardsOrNextTurn(ctx);
    }
    if (!animateSort(state, 0, seatCount - 1)) return;
    ctx.effects.playGameSound(GameSound::Put);
    // Cleared before the exchange starts, so that a later sort of all hands in the same game goes
    // on with the turns instead of opening the exchange again.
    if (state.exchangePending) {
        state.exchangePending = false;
        postMessage(ctx, MessageCode::ExchangeStarts);
        return enterPhase(state, ChooseExchange);
    }
    discardsOrNextTurn(ctx);
}

// Lasts one frame or many: a computer seat may wait for the cleared field's mark, and the human
// takes as long as the choice needs. Work that must happen once per turn is therefore tied to
// frame 0.
void runTurnStart(RoundContext& ctx) {
    RulesState& state = ctx.state;
    if (state.phaseFrame == 0) {
        TableEvents events(ctx);
        // beginTurn changes the game's state, so it must not run again on the waiting frames. Its
        // true result ends the game at once, before anyone is asked to choose.
        if (beginTurn(state, events)) return enterPhase(state, GameOver);
    }
    if (state.currentSeat != 0) {
        // A character leading a new trick waits for the 流れ mark to go, so
        // that its cards never land under it.
        if (state.fieldClearedFrames > 0) return;
        // The host marks its cards in the same slotMark array the human clicks on, so it starts
        // with all slots open. The choice is carried out on the next step, by the same runResolve
        // as the human's.
        setAllMarks(state, markOpen);
        if (ctx.observer) ctx.observer->choosing();
        ctx.host.takeComputerTurn();
        return enterPhase(state, Resolve);
    }
    ctx.host.tickIdleChatter();
    if (state.phaseFrame == 0) {
        // Done after beginTurn, since that call may clear the field, and both the hit areas and
        // the look of the buttons depend on the table as it then stands.
        buildHitAreas(state, /*passAllowed=*/true);
        setAllMarks(state, markOpen);
        // The buttons stay clickable (a click is answered with its reason),
        // but they look dimmed when nothing could come of them: 出す with
        // no card the rules take, パス while the human leads.
        state.playButtonEnabled = hasLegalPlay(state);
        state.passButtonEnabled = !state.field.empty();
    }
    const int button = readLeftPress(ctx);
    // A pass is a play with no cards marked. Clearing the marks first makes checkMarkedPlay, and
    // later runResolve, judge an empty list even if cards had been chosen.
    if (button == passButtonId) setAllMarks(state, markOpen);
    if ((button == playButtonId || button == passButtonId) && checkMarkedPlay(ctx)) {
        if (ctx.observer) ctx.observer->choosing();
        // This frame's right press no longer undoes the choice.
        return enterPhase(state, Resolve);
    }
    readRightPress(ctx);
}

// Carries out the marked play of the current seat, human or not. The slots and their cards are
// gathered side by side, in slot order, because the rules judge the cards while the move is
// carried out by slot. No marks means a pass.
void runResolve(RoundContext& ctx) {
    RulesState& state = ctx.state;
    const int seat = state.currentSeat;
    if (state.skipCount > 0) --state.skipCount;
    const Hand& hand = state.hands[seat];
    std::vector<int> slots;
    std::vector<Card> cards;
    for (int slot = 0; slot < handSlots; ++slot) {
        if (state.slotMark[slot] != markChosen || hand[slot] == emptySlot) continue;
        slots.push_back(slot);
        cards.push_back(hand[slot]);
    }
    // Declared here so that it outlives placeField. The Moved event leaves the new cards at rest
    // in their slots; placeField then sends them to the field, and when this object is destroyed
    // the held messages find them still in flight and wait. After a pass no card flies, so the
    // messages can open at once.
    TableEvents events(ctx);
    const AfterMove after = carryOutMove(state, events, judgePlay(state, cards), slots);
    if (!slots.empty()) {
        placeField(state.fieldSprites, ctx.random);
        ctx.effects.playGameSound(GameSound::Throw);
    } else if (seat == 0) {
        ctx.effects.playGameSound(GameSound::Pass);
    } else {
        // Seat 1 takes Passed itself, seat 2 the value after it and seat 3 the one after that, so
        // these three must stay in seat order.
        ctx.effects.raiseSpeech(
            static_cast<SpeechSituation>(static_cast<int>(SpeechSituation::Passed) + seat - 1));
    }
    if (seat == 0) releaseHitAreas(state);
    // The marks are shared by all seats and must not carry over into the next one's turn; by now
    // the slots have already been copied out.
    setAllMarks(state, markNone);
    switch (after) {
        case AfterMove::SortAllHands:
            return enterPhase(state, SortAllHands);
        case AfterMove::SortCurrentHand:
            return enterPhase(state, SortCurrentHand);
        case AfterMove::PauseAfterPass:
            return enterPhase(state, PauseAfterPass);
    }
}

// Reached after a move and again after discards. Sorting closes the gaps for one seat, then the
// choice between discards and the next turn is made afresh.
void runSortCurrentHand(RoundContext& ctx) {
    RulesState& state = ctx.state;
    const int seat = state.currentSeat;
    if (humanOut(state)) {
        sortHand(state, seat);
        return discardsOrNextTurn(ctx);
    }
    if (!animateSort(state, seat, seat)) return;
    ctx.effects.playGameSound(GameSound::Put);
    discardsOrNextTurn(ctx);
}

void runChooseDiscards(RoundContext& ctx) {
    RulesState& state = ctx.state;
    if (state.currentSeat != 0) {
        setAllMarks(state, markOpen);
        if (ctx.observer) ctx.observer->choosing();
        ctx.host.chooseComputerCards();
        // Reset after the host has chosen, since the host reads it to know how many cards to mark.
        // The human's branch likewise compares with it before clearing it.
        state.discardCount = 0;
        return enterPhase(state, CarryOutDiscards);
    }
    ctx.host.tickIdleChatter();
    if (state.phaseFrame == 0) {
        buildHitAreas(state, /*passAllowed=*/false);
        setAllMarks(state, markOpen);
    }
    if (readLeftPress(ctx) == playButtonId) {
        // The number must match exactly. With 2 to discard, marking 1 or 3 brings the message, the
        // marks stay as they are, and the phase goes on.
        if (chosenCount(state) == state.discardCount) {
            if (ctx.observer) ctx.observer->choosing();
            state.discardCount = 0;
            return enterPhase(state, CarryOutDiscards);
        }
        postMessage(ctx, MessageCode::ChooseDiscards);
    }
    readRightPress(ctx);
}

void runCarryOutDiscards(RoundContext& ctx) {
    RulesState& state = ctx.state;
    const int seat = state.currentSeat;
    std::vector<int> slots;
    for (int slot = 0; slot < handSlots; ++slot) {
        if (state.slotMark[slot] == markChosen && state.hands[seat][slot] != emptySlot)
            slots.push_back(slot);
    }
    TableEvents events(ctx);
    // The cards come back in the order of the slots, which the loop below relies on: cards[i]
    // flies from slots[i].
    const std::vector<Card> cards = throwAway(state, events, slots);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const CanvasPoint from = slotCentre(state, seat, slots[i]);
        // Two draws per card, x before y, from the same random source that serves the deal.
        // Changing their number or order shifts what later draws return.
        const float targetX = static_cast<float>(ctx.random.random(100) + 320 - 50);
        // Low on the field, the whole card inside its border (y 130 to 344).
        const float targetY = static_cast<float>(ctx.random.random(25) + 265);
        // Put among the moving cards, not the field's: they are no part of the play to beat, held
        // messages do not wait for them, and the next clearing of the field sweeps them off with
        // the rest.
        state.movingCards.push_back({from.x, from.y, targetX, targetY, cards[i]});
    }
    if (!cards.empty()) ctx.effects.playGameSound(GameSound::Throw);
    if (seat == 0) releaseHitAreas(state);
    setAllMarks(state, markNone);
    enterPhase(state, SortCurrentHand);
}

// A short breath so that a pass can be noticed. The turn advances on the frame that leaves the
// phase, so it happens once however long the pause was.
void runPauseAfterPass(RoundContext& ctx) {
    if (ctx.state.phaseFrame < 16 && !humanOut(ctx.state)) return;
    TableEvents events(ctx);
    advanceTurn(ctx.state, events);
    enterPhase(ctx.state, TurnStart);
}

void runGameOver(RoundContext& ctx) {
    // Unlike readLeftPress, which wants the counter at exactly 1, this takes any value but 0, so a
    // button already held down when the game ends counts too.
    if (ctx.shell.mouseLeftCounter == 0) return;
    enterPhase(ctx.state, FadeOut);
    ctx.effects.playSystemSound(SystemSound::Ok);
}

// The fade is started on the first frame alone and then polled. This phase is not left from here;
// gameOver is the signal to whoever runs the steps.
void runFadeOut(RoundContext& ctx) {
    if (ctx.state.phaseFrame == 0) ctx.host.startFadeOut();
    if (!ctx.host.fadeRunning()) ctx.state.gameOver = true;
}

}  // namespace

// The frame is set to -1 because runGameStep adds one before calling a handler, so the new phase
// begins at frame 0 on the next step. Code still running in the current step sees -1 after this
// call, which is why handlers return straight away or finish with work that does not read the
// frame.
void enterPhase(RulesState& state, int phase) {
    state.gamePhase = phase;
    state.phaseFrame = -1;
}

void setAllMarks(TableView& table, int mark) {
    table.slotMark.fill(mark);
}

// Counts marks without looking at the cards, while runResolve and runCarryOutDiscards also leave
// out empty slots.
int chosenCount(const TableView& table) {
    return static_cast<int>(std::count(table.slotMark.begin(), table.slotMark.end(), markChosen));
}

// Handles a click on a card itself and reports it as noHit, so callers see button ids only. Ids
// below handSlots are the human's slots, and the buttons' ids must lie outside that range. The
// sound comes with any fresh press, even one that hits nothing.
int readLeftPress(RoundContext& ctx) {
    if (ctx.shell.mouseLeftCounter != 1) return noHit;
    RulesState& state = ctx.state;
    ctx.effects.playSystemSound(SystemSound::Select);
    const int id = hitTest(state, ctx.host.mouseOnCanvas());
    if (id < 0 || id >= handSlots) return id;
    // Switches between open and chosen, which works because those two values add up to 3. The slot
    // must therefore have been set to markOpen before the human may click.
    state.slotMark[id] = 3 - state.slotMark[id];
    // Where the card rests in a hand spread to 0.875.
    const CanvasPoint centre{48 + 28 * static_cast<float>(id % 5),
                             414 - 32 * static_cast<float>(id / 5)};
    startOutlineEffect(state, centre, ctx.shell.frameCounter);
    return noHit;
}

void readRightPress(RoundContext& ctx) {
    if (ctx.shell.mouseRightCounter != 1) return;
    ctx.effects.playSystemSound(SystemSound::Select);
    setAllMarks(ctx.state, markOpen);
}

// Gathers the messages of a move until its Moved event hands them over, so the rules must report
// what fired before they report the move. The list is cleared right after the call, and an
// observer that wants to keep the codes has to copy them.
void ObserverEvents::add(const GameEvent& event) {
    switch (event.kind) {
        case GameEvent::RuleFired:
            posted_.push_back(event.code);
            break;
        case GameEvent::Refused:
            // Told to the human only, so posted only then.
            if (event.seat == 0) posted_.push_back(event.code);
            break;
        case GameEvent::Moved:
            if (observer_) observer_->moveResolved(event.seat, event.cards, posted_);
            posted_.clear();
            break;
        case GameEvent::SeatOut:
        case GameEvent::LeftLast:
            if (observer_) observer_->finished(event.seat, event.place);
            break;
        case GameEvent::Discarded:
            if (observer_) observer_->discarded(event.seat, event.cards);
            break;
        case GameEvent::Exchanged:
            if (observer_) observer_->exchanged({event.moves.begin(), event.moves.end()});
            break;
        default:
            break;
    }
}

// The watcher goes first, so the observer hears of an event before the table's sprites, labels or
// sounds have changed for it. Messages are put in heldMessages rather than posted, since their
// cards may still have to fly.
void TableEvents::add(const GameEvent& event) {
    watcher_.add(event);
    RulesState& state = ctx_.state;
    switch (event.kind) {
        case GameEvent::RuleFired:
            state.ruleFiredBy[static_cast<int>(event.code)] = event.seat;
            state.heldMessages.push_back(event.code);
            break;
        case GameEvent::Refused:
            // The reason is told to the human only.
            if (event.seat == 0) state.heldMessages.push_back(event.code);
            break;
        case GameEvent::Announced:
            state.heldMessages.push_back(event.code);
            break;
        case GameEvent::Reaction:
            ctx_.effects.raiseSpeech(SpeechSituation::Reaction);
            break;
        case GameEvent::Moved: {
            // A pass puts nothing on the field, so the last play stays uncovered and the mark of a
            // cleared field runs on.
            if (event.cards.empty()) break;
            // A new play: the last trick's 流れ mark is gone before it lands.
            state.fieldClearedFrames = 0;
            // The covered cards stay where they lay, darkened, until the trick
            // ends; the new ones start from their slots, and where they come
            // to rest is the table's to decide.
            state.movingCards.insert(state.movingCards.end(), state.fieldSprites.begin(),
                                     state.fieldSprites.end());
            state.fieldSprites.clear();
            const Hand& hand = state.hands[event.seat];
            for (Card card : event.cards) {
                // The slot is looked up in the hand itself, so the event must come while the cards
                // are still there; for a card already removed the search would give the position
                // past the last slot.
                const int slot =
                    static_cast<int>(std::find(hand.begin(), hand.end(), card) - hand.begin());
                const CanvasPoint from = slotCentre(state, event.seat, slot);
                // Start and target are the same, so the card counts as at rest until placeField
                // gives it a place on the field.
                state.fieldSprites.push_back({from.x, from.y, from.x, from.y, card});
            }
            break;
        }
        case GameEvent::FieldCleared:
            // The trick slides off the table.
            state.movingCards.insert(state.movingCards.end(), state.fieldSprites.begin(),
                                     state.fieldSprites.end());
            state.fieldSprites.clear();
            // All moving cards get the new target, including covered plays and discards from
            // earlier in the trick. It lies below the 528 at which moveTableCards drops a card, so
            // they are removed before they arrive.
            for (CardSprite& sprite : state.movingCards) {
                sprite.targetX = 320;
                sprite.targetY = 600;
            }
            state.fieldClearedFrames = fieldClearedMarkFrames;
            break;
        case GameEvent::SeatOut:
        case GameEvent::LeftLast:
            state.seatLabels[event.seat] = placeTitles[event.place].label;
            state.seatLabelFrames[event.seat] = seatLabelMomentFrames;
            // The last seat left gets its title like the others, but no fanfare and no muting.
            if (event.kind == GameEvent::LeftLast) break;
            ctx_.host.playGameSound(GameSound::Win);
            if (event.seat != 0) break;
            // Once the human is out the rest of the game runs by without a
            // sound but the fanfares.
            for (GameSound sound : {GameSound::Message, GameSound::Magic, GameSound::Put,
                                    GameSound::Pass, GameSound::Boo, GameSound::Throw}) {
                // Win is not in the list, so later finishes can still be heard. startTableGame
                // brings all the volumes back.
                ctx_.host.setGameSoundVolume(sound, 0);
            }
            break;
        case GameEvent::GameOver:
            // Written as soon as the rules report the end, without waiting for the click and the
            // fade that follow.
            ctx_.host.writeProgressRecord(progressRecordOf(state));
            break;
        case GameEvent::Discarded:
        case GameEvent::Exchanged:
            break;
    }
}

// Messages thus open at the end of the scope that made the object, once all its events are in.
// Where such an object is declared decides what has happened by then.
TableEvents::~TableEvents() {
    openLandedWindows(ctx_);
}

void openLandedWindows(RulesContext& ctx) {
    RulesState& state = ctx.state;
    if (state.heldMessages.empty()) return;
    // Only the cards of the newest play are waited for; covered and discarded ones may still be
    // moving. An empty field counts as landed, so messages open at once when a trick has just been
    // swept.
    if (!std::all_of(state.fieldSprites.begin(), state.fieldSprites.end(),
                     [](const CardSprite& sprite) { return sprite.atRest(); }))
        return;
    for (MessageCode code : state.heldMessages) postMessage(ctx, code);
    state.heldMessages.clear();
}

// Everything the last game left on the table is cleared before beginGame runs, because that call
// may already raise events whose messages and labels must survive.
void startTableGame(RoundContext& ctx) {
    RulesState& state = ctx.state;
    state.fieldSprites.clear();
    state.movingCards.clear();
    state.exchangeLandings.clear();
    state.spreadFactor.fill(1.0f);
    state.gamePhase = 0;
    state.phaseFrame = -1;
    state.slotMark.fill(markNone);
    state.messageQueue.clear();
    state.heldMessages.clear();
    state.messageFlash = 0;
    for (int seat = 0; seat < seatCount; ++seat) state.seatLabels[seat] = seatNames[seat];
    state.seatLabelFrames.fill(0);
    state.ruleFiredBy.fill(-1);
    state.fieldClearedFrames = 0;
    for (SpeechBubble& bubble : ctx.opponents.speechBubbles) bubble = SpeechBubble{};
    // With the counters at 0, the press that led into this game is not taken for a click at the
    // table.
    ctx.shell.mouseLeftCounter = 0;
    ctx.shell.mouseRightCounter = 0;
    releaseHitAreas(state);

    TableEvents events(ctx);
    beginGame(state, events);
    // Undoes the silence of the last game's end.
    for (int sound = 0; sound < gameSoundCount; ++sound) {
        // Comes before the events object is destroyed, so a message raised by beginGame sounds at
        // its normal volume even if the last game ended muted. The table of volumes must follow
        // the order of GameSound.
        ctx.host.setGameSoundVolume(static_cast<GameSound>(sound), gameSoundVolumes[sound]);
    }
    if (ctx.observer) ctx.observer->gameBegun();
}

// Shows a message now, without waiting for cards. The range of its code picks the sound: below 100
// Magic, 100 to 199 Boo, from 200 on the system's Ok. A new code must therefore be numbered by the
// kind of sound it should have.
void postMessage(RulesContext& ctx, MessageCode code) {
    RulesState& state = ctx.state;
    state.messageQueue.push_back(code);
    state.messageFlash = 255;
    const int value = static_cast<int>(code);
    if (value < 100) {
        ctx.effects.playGameSound(GameSound::Magic);
    } else if (value < 200) {
        ctx.effects.playGameSound(GameSound::Boo);
    } else {
        ctx.effects.playSystemSound(SystemSound::Ok);
    }
}

// Judges without changing the game; runResolve judges the same marks again when it carries the
// play out. A refusal is posted directly, as no card has moved.
bool checkMarkedPlay(RoundContext& ctx) {
    RulesState& state = ctx.state;
    const CardList marked = state.markedCards();
    const PlayVerdict verdict = judgePlay(state, {marked.begin(), marked.end()});
    if (verdict.outcome != PlayVerdict::Refused) return true;
    // The reason is told to the human only.
    if (state.currentSeat == 0) postMessage(ctx, verdict.refusal);
    return false;
}

namespace {

void addDeck(std::vector<CanvasPoint>& backs, int cards) {
    // A third of a pixel per card: the card with index 30 lies at y 192 - 10 = 182. A count of
    // zero or less adds nothing.
    for (int i = 0; i < cards; ++i) backs.push_back({deckX, deckY - static_cast<float>(i) / 3});
}

}  // namespace

// Read after the frame's step: a phase that has just ended left the next one
// at frame -1, and the deck stands as the last frame of the old phase left it.
std::vector<CanvasPoint> deckCardBacks(const RulesState& state) {
    std::vector<CanvasPoint> backs;
    const int frame = state.phaseFrame;
    switch (state.gamePhase) {
        case DeckBuildsUp:
            // Frame 16 gives 27 cards and frame 31 gives 52. The max keeps frame -1, before the
            // first step, at an empty table.
            addDeck(backs, static_cast<int>(static_cast<float>(std::max(frame, 0)) * 1.6875f));
            break;
        case DeckShown:
            addDeck(backs, deckSize);
            break;
        case Deal: {
            if (frame < 0) {
                addDeck(backs, deckSize);
                break;
            }
            // One card leaves every four frames. At frame 4 the step is 1, the stack 52, and the
            // first card sets off toward seat 0; from step 53 on the stack is empty.
            const int step = frame / 4;
            const int stack = 53 - step;
            addDeck(backs, stack);
            const float top = deckY - static_cast<float>(stack) / 3;
            // The flights toward seats 0 to 3: bottom left, top left, top right, bottom right.
            constexpr float towardX[seatCount] = {-288, -288, 288, 288};
            constexpr float towardY[seatCount] = {288, -288, -288, 288};
            // Seat n joins at step n + 1 and drops out after step 52 + n, so each has 52 steps of
            // four frames, or 13 flights of 16 frames. At step 2 seats 0 and 1 are in flight; from
            // step 56 none is.
            for (int seat = std::max(0, step - 52); seat < std::min(step, seatCount); ++seat) {
                // The seats are four frames apart. Seat 0 starts at frame 4 with p = (12 + 4) % 16
                // = 0 and reaches p = 15 at frame 19, where t is 15 / 15 = 1 and the card is at
                // the seat's corner.
                const int p = ((3 - seat) * 4 + frame) % 16;
                const float t = static_cast<float>(p) * 0.06666667f;
                backs.push_back({deckX + t * towardX[seat], top + t * towardY[seat]});
            }
            break;
        }
        default:
            break;
    }
    return backs;
}

void moveTableCards(RoundContext& ctx) {
    RulesState& state = ctx.state;
    // During the exchange the same list holds the cards changing hands, and flyExchangedCards
    // takes charge of them, including the end of that phase.
    if (state.gamePhase == ExchangeFlight) {
        flyExchangedCards(ctx);
    } else {
        // Swept cards are gone once they are below the screen.
        std::erase_if(state.movingCards, [](CardSprite& sprite) {
            moveSpriteOneStep(sprite);
            return sprite.y >= 528;
        });
    }
    for (CardSprite& sprite : state.fieldSprites) {
        // Skipping resting cards keeps the landing outline from starting again on later frames.
        if (sprite.atRest()) continue;
        if (moveSpriteOneStep(sprite))
            startOutlineEffect(state, {sprite.x, sprite.y}, ctx.shell.frameCounter);
    }
}

void runGameStep(RoundContext& ctx) {
    RulesState& state = ctx.state;
    // Counted before the handler runs, so a phase entered in the last step starts at 0. One
    // handler runs per step, and a phase it enters waits for the next one.
    ++state.phaseFrame;
    // The table's passing marks age with the game, not with the drawing.
    state.fieldClearedFrames = std::max(state.fieldClearedFrames - 1, 0);
    // Aged before the handler, so a mark set during this step keeps its full count until the next,
    // and a computer seat waiting to lead sees the value already lowered.
    for (int& frames : state.seatLabelFrames) frames = std::max(frames - 1, 0);
    switch (state.gamePhase) {
        case DeckBuildsUp:
            return runDeckBuildsUp(ctx);
        case DeckShown:
            return runDeckShown(ctx);
        case Deal:
            return runDeal(ctx);
        case SortAllHands:
            return runSortAllHands(ctx);
        case TurnStart:
            return runTurnStart(ctx);
        case Resolve:
            return runResolve(ctx);
        case SortCurrentHand:
            return runSortCurrentHand(ctx);
        case ChooseDiscards:
            return runChooseDiscards(ctx);
        case CarryOutDiscards:
            return runCarryOutDiscards(ctx);
        case PauseAfterPass:
            return runPauseAfterPass(ctx);
        case ChooseExchange:
            return chooseExchangeCards(ctx);
        case CarryOutExchange:
            return carryOutExchange(ctx);
        case GameOver:
            return runGameOver(ctx);
        case FadeOut:
            return runFadeOut(ctx);
        default:
            // The exchange flight is ended by the cards' movement.
            return;
    }
}

}  // namespace kirari
