#include "game_screen/game_screen.h"

#include "rules/series.h"

namespace kirari {

void startGame(GameTable& table) {
    table.app().state.cursorPulse = 0.0f;
    table.app().state.tableFocus.keyClick = false;
    beginGame(table.roundContext());
}

bool messageWaiting(const App& app) {
    return !app.state.messageQueue.empty();
}

}  // namespace kirari
