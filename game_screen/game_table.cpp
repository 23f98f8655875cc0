#include "game_screen/game_table.h"

#include "services/frame_services.h"

namespace kirari {

GameTable::GameTable(App& app)
    : app_(app), context_{{app.state, app.state.random, *this}, app.state} {}

void GameTable::playGameSound(GameSound sound) {
    app_.platform.sound.play(app_.state.gameSounds[static_cast<int>(sound)], /*loop=*/false);
}

void GameTable::playSystemSound(SystemSound sound) {
    kirari::playSystemSound(app_, sound);
}

void GameTable::raiseSpeech(SpeechSituation situation) {
    sayLine(context_, situation);
}

}  // namespace kirari
