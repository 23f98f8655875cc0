/*
 * Joins the rules and the computer players to the running app. They call a GameTable through its
 * contexts, and it passes the calls on to the sound, speech, strategy and fade functions, with the
 * app's state as the shared data. The moments of a round go through an ObserverPair, to the
 * table's chronicler first and then to an optional watcher. At a game's end writeProgressRecord
 * builds the history line and hands it on with the record and the chronicle.
 */
#include "game_screen/game_table.h"

#include "game_screen/strong_choices.h"
#include "opponents/strategies.h"
#include "services/frame_services.h"
#include "services/game_end.h"

namespace kirari {

// The watcher is looked up anew at each moment, so watchWith may add or remove it between two
// calls.
void ObserverPair::gameBegun() {
    first_.gameBegun();
    if (second_) second_->gameBegun();
}

void ObserverPair::dealt() {
    first_.dealt();
    if (second_) second_->dealt();
}

void ObserverPair::choosing() {
    first_.choosing();
    if (second_) second_->choosing();
}

void ObserverPair::moveResolved(int seat, std::span<const Card> cards,
                                std::span<const MessageCode> messages) {
    first_.moveResolved(seat, cards, messages);
    if (second_) second_->moveResolved(seat, cards, messages);
}

void ObserverPair::discarded(int seat, std::span<const Card> cards) {
    first_.discarded(seat, cards);
    if (second_) second_->discarded(seat, cards);
}

void ObserverPair::exchanged(std::span<const ExchangeMove> moves) {
    first_.exchanged(moves);
    if (second_) second_->exchanged(moves);
}

void ObserverPair::finished(int seat, int place) {
    first_.finished(seat, place);
    if (second_) second_->finished(seat, place);
}

// Members are built in the order the class declares them, and that order matters: observers_
// refers to chronicler_, and roundContext_ takes the address of observers_. The contexts also
// refer back to this table, so it has to outlive their use.
GameTable::GameTable(App& app)
    : app_(app),
      context_{{app.state, app.state.random, *this}, app.state},
      chronicler_(app.state, app.state.random, app.state, app.state.chronicle),
      observers_(chronicler_, nullptr),
      roundContext_{
          {app.state, app.state.random, *this}, app.state, app.state, *this, &observers_} {}

void GameTable::playGameSound(GameSound sound) {
    // The enum's value is the index at which loadGameResources stored the handle, so the resources
    // have to be loaded first.
    app_.platform.sound.play(app_.state.gameSounds[static_cast<int>(sound)], /*loop=*/false);
}

void GameTable::playSystemSound(SystemSound sound) {
    // The member of the same name hides the free function here, so the namespace has to be written
    // out.
    kirari::playSystemSound(app_, sound);
}

void GameTable::raiseSpeech(SpeechSituation situation) {
    sayLine(context_, situation);
}

void GameTable::takeComputerTurn() {
    // The option is read at every turn, so a change counts from the next one. The strong players
    // get the chronicle as well as the context.
    if (app_.state.options.strongOpponents) return takeStrongTurn(context_, app_.state.chronicle);
    kirari::takeComputerTurn(context_);
}

void GameTable::chooseComputerCards() {
    if (app_.state.options.strongOpponents)
        return chooseStrongCards(context_, app_.state.chronicle);
    kirari::chooseComputerCards(context_);
}

void GameTable::tickIdleChatter() {
    kirari::tickIdleChatter(context_, app_.state.frameCounter);
}

CanvasPoint GameTable::mouseOnCanvas() {
    // A click made with Decide or Cancel is made at the focus.
    const TableFocus& focus = app_.state.tableFocus;
    if (focus.keyClick) return {focus.clickX, focus.clickY};
    const MousePoint point = kirari::mouseOnCanvas(app_);
    return {point.x, point.y};
}

void GameTable::startFadeOut() {
    kirari::startFadeOut(app_.state);
}

bool GameTable::fadeRunning() {
    return kirari::fadeRunning(app_.state);
}

void GameTable::setGameSoundVolume(GameSound sound, int volume) {
    app_.platform.sound.setVolume(app_.state.gameSounds[static_cast<int>(sound)], volume);
}

void GameTable::writeProgressRecord(const ProgressRecord& record) {
    GameState& state = app_.state;
    GameRecord line = gameRecordOf(state, state.chronicle, state.options, state.frameCounter,
                                   app_.platform.clock.calendarSeconds());
    // These two fields are set separately from gameRecordOf and have to be in place before
    // writeGameEnd receives the line.
    line.strongOpponents = state.options.strongOpponents;
    line.hints = state.hintsThisGame;
    writeGameEnd(app_, record, line, state.chronicle);
}

}  // namespace kirari
