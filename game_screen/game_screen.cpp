#include "game_screen/game_screen.h"

#include "game_screen/round_flow.h"
#include "game_screen/strong_choices.h"
#include "game_screen/trick_log.h"
#include "rules/local_rules.h"
#include "rules/play_check.h"
#include "rules/series.h"
#include "services/frame_services.h"

namespace kirari {

namespace {

// Auto-pass waits this long into seat 0's turn (half a second at ×1), so the
// player sees that the turn came and went.
constexpr int autoPassFrame = 16;

bool fastForwardHeld(App& app) {
    const GameState& state = app.state;
    if (app.platform.input.keyHeld(keySpace)) return true;
    // Any pad button but the directions, Decide and Cancel.
    std::uint32_t buttons = app.platform.input.padState() & ~0xFu;
    for (const int bit : {state.padButtons.decideBit, state.padButtons.cancelBit}) {
        if (bit >= 0 && bit < 32) buttons &= ~(1u << bit);
    }
    return buttons != 0;
}

// The table stands still until the player clicks: a message that does not
// go by itself, or the end of the game.
bool waitsForClick(const GameState& state) {
    if (!state.messageQueue.empty()) return !goesByItself(state);
    return state.gamePhase == GameOver;
}

// With auto-pass on, seat 0's turn with nothing it can play passes by
// itself, through a click on パス made for the player.
void passForThePlayer(App& app) {
    GameState& state = app.state;
    if (!state.options.autoPass || state.gamePhase != TurnStart || state.currentSeat != 0) return;
    if (state.phaseFrame + 1 < autoPassFrame || state.hitAreas.empty() || state.field.empty())
        return;
    if (state.mouseLeftCounter != 0 || hasLegalPlay(state)) return;
    clickForThePlayer(state, passButtonId);
}

// The deck building up, standing and being dealt out.
bool dealing(const GameState& state) {
    return state.gamePhase == DeckBuildsUp || state.gamePhase == DeckShown ||
           state.gamePhase == Deal;
}

// A click or Decide during the deal finishes it at once. Its remaining
// frames run unshown rather than being skipped, so the generator draws the
// same numbers in the same order and the hands come out as dealt at ×1.
// Escape stops it, as it stops the frames behind a faster speed. A press
// that took a message (the game's announcement) does only that.
void finishDeal(GameTable& table, bool messageWasUp) {
    App& app = table.app();
    GameState& state = app.state;
    if (messageWasUp || !dealing(state) ||
        (state.mouseLeftCounter != 1 && !pressed(state, PadInput::Decide)))
        return;
    while (dealing(state) && !state.gameOver && !app.platform.input.keyHeld(keyEscape)) {
        runUnshownFrame(app);
        stepTable(table);
    }
}

// ? opens the rules explained at the page of the rule window on show (at
// the contents over anything else); the table waits behind it, its message
// still up.
void explainRules(App& app) {
    const GameState& state = app.state;
    if (!state.helpKey.pressed() || !app.rulesScreen) return;
    const int code = state.messageQueue.empty() ? -1 : static_cast<int>(state.messageQueue.front());
    app.rulesScreen(app, code < localRuleCount ? code : -1);
}

}  // namespace

void startGame(GameTable& table) {
    GameState& state = table.app().state;
    state.cursorPulse = 0.0f;
    state.tableFocus.keyClick = false;
    state.hintsThisGame = 0;
    state.hintPassFrames = 0;
    state.choicesJudged = 0;
    state.choicesAgreed = 0;
    startTableGame(table.roundContext());
}

bool messageWaiting(const App& app) {
    return !app.state.messageQueue.empty() || !app.state.heldMessages.empty();
}

bool seat0Choosing(const GameState& state) {
    if (state.currentSeat != 0 || state.handCount[0] == 0) return false;
    return state.gamePhase == TurnStart || state.gamePhase == ChooseDiscards ||
           state.gamePhase == ChooseExchange;
}

bool fastForwarding(App& app) {
    const GameState& state = app.state;
    return fastForwardHeld(app) && !seat0Choosing(state) && !waitsForClick(state);
}

int tableSpeed(App& app) {
    const GameState& state = app.state;
    if (seat0Choosing(state) || waitsForClick(state)) return normalSpeed;
    return fastForwardHeld(app) ? fastForwardSpeed : state.options.speed;
}

// Everything a game frame changes, in the order the frame has always run
// it: ages first (flash, bubbles, outlines), then the pointer, the focus and
// the trick log (which takes a click on its button), the cards' movement,
// the round flow or the waiting message, the cursor.
void stepTable(GameTable& table) {
    App& app = table.app();
    GameState& state = app.state;
    stepMessageFlash(state);
    stepSpeechBubbles(state);
    expireOutlineEffects(state);
    explainRules(app);
    updateMouseCounters(app);
    updateTableFocus(app);
    stepTrickLog(app);
    stepHints(table);
    moveTableCards(table.roundContext());
    openLandedWindows(table.roundContext());
    // The round flow stands still while a message waits for its click, or
    // for the cards that caused it to land.
    if (messageWaiting(app)) {
        dismissMessage(table);
    } else {
        passForThePlayer(app);
        const std::optional<RulesState> before = tableBeforeChoice(table);
        runGameStep(table.roundContext());
        judgeChoice(table, before);
    }
    stepGameCursor(app);
}

void drawTable(App& app) {
    const TableCanvas canvas = tableCanvas(app);
    const GameState& state = app.state;
    drawTableBackground(canvas, state);
    drawSeats(canvas, state);
    drawPlayerHand(app);
    drawTableFocus(app);
    drawFadingSpeechBubbles(canvas, state);
    drawComputerHands(app);
    drawCardSprites(canvas, state);
    drawRuleIcons(app);
    drawDeck(app);
    drawOutlineEffects(app);
    drawSpeechBubbles(canvas, state);
    drawTrickLog(app);
    drawHints(app);
    drawMessageWindow(app);
    if (fastForwarding(app)) drawFastForwardMark(app);
    drawGameCursor(app);
}

void runTableFrame(GameTable& table) {
    App& app = table.app();
    GameState& state = app.state;
    const int frames = tableSpeed(app);
    const bool messageWasUp = messageWaiting(app);
    for (int frame = 0; frame < frames; ++frame) {
        // The frames behind the first are not shown. They stop where the
        // player is wanted (a choice, a click), and on Escape, which opens
        // the pause menu only at a frame shown: so the same input runs the
        // same game frames whatever the speed, and a replay agrees.
        if (frame > 0) {
            if (tableSpeed(app) == normalSpeed || app.platform.input.keyHeld(keyEscape)) break;
            runUnshownFrame(app);
        }
        stepTable(table);
        if (state.gameOver) break;
    }
    finishDeal(table, messageWasUp);
    drawTable(app);
}

}  // namespace kirari
