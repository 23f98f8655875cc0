#include "game_screen/game_table.h"

#include "opponents/strategies.h"
#include "services/frame_services.h"
#include "services/saved_files.h"

namespace kirari {

GameTable::GameTable(App& app)
    : app_(app),
      context_{{app.state, app.state.random, *this}, app.state},
      roundContext_{{app.state, app.state.random, *this}, app.state, app.state, *this} {}

void GameTable::playGameSound(GameSound sound) {
    app_.platform.sound.play(app_.state.gameSounds[static_cast<int>(sound)], /*loop=*/false);
}

void GameTable::playSystemSound(SystemSound sound) {
    kirari::playSystemSound(app_, sound);
}

void GameTable::raiseSpeech(SpeechSituation situation) {
    sayLine(context_, situation);
}

void GameTable::takeComputerTurn() {
    kirari::takeComputerTurn(context_);
}

void GameTable::chooseComputerCards() {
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
    kirari::writeProgressRecord(app_, record);
}

}  // namespace kirari
