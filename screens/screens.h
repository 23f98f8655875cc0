// The menus and side screens: the opening logo, the title menu and the
// instruction pages, the configuration screen, the music room, the
// settings and the pause menu.
#pragma once

#include <string>
#include <vector>

#include "state/game_state.h"

namespace kirari {

// What the title menu chose; the scene loop runs it.
enum class MenuChoice : int {
    PlayGame = 0,
    Records = 1,
    Configuration = 2,
    MusicRoom = 3,
    Quit = 4,
    Settings = 5,
    Interrupted = 6,
    IdleTimeout = 7,
};

// Once after start-up: 115 frames to the jingle.
void showOpeningLogo(App& app);

MenuChoice showTitleMenu(App& app);
// One frame of the open menu: moves the selection (arrows, or the pointer
// moving onto an item); 1 when Decide was pressed or an item clicked, 2 for
// Cancel or a right click, else 0.
int titleMenuInput(App& app);
// The two instruction pages shown before every game.
void showInstructions(App& app);

// Asks for the pad's Decide and Cancel buttons and saves them.
void showConfiguration(App& app);

// One piece of the music room's list, and the strip of listen.png that
// shows its title (its place in the list).
struct MusicEntry {
    std::string path;
    int strip = 0;
};
// The next token of the music list (separators: NUL, LF, CR, blank and
// comma); empty at the end of the file.
std::string readListenToken(FileStream& file);
// The count, then that many paths; empty when the list is missing or
// lists nothing.
std::vector<MusicEntry> readMusicList(FileAccess& files);
void showMusicRoom(App& app);

// The player's settings (speed, messages, auto-pass, the two volumes, the
// suits' colours, the display mode, the instruction pages before each game,
// the frame-rate display): each change takes effect at once, and
// leaving (Cancel, a right click or 戻る) saves them in opt.am.
void showSettings(App& app);

// Asks before a game under way is left (進行中のゲームは記録されません。
// よろしいですか？): true for はい. いいえ is chosen when it opens, and X or a
// right click answers it too.
bool confirmLeavingGame(App& app);
// True when the player chose to end the program. Back to the title or the
// end over a table asks first; a fresh Escape press goes on as X does.
bool showPauseMenu(App& app);

// The rules explained (ルール説明), page by page: 0 the contents, 1 the card
// order and how a play is made, 2 the titles and points, 3 the exchange,
// then the seventeen local rules in their numbers' order.
inline constexpr int rulesPageCount = 21;
inline constexpr int firstLocalRulePage = 4;
constexpr int rulesPageOf(int localRule) {
    return firstLocalRulePage + localRule;
}
// The screen, opened at `page`: ← → (Z too) turn the pages, ↑ or 目次 goes
// to the contents, where the arrows and the pointer choose a page and Z or
// a click opens it; Cancel, a right click or 戻る leave. Over itself it
// does nothing.
void showRulesScreen(App& app, int page);
// The same at a local rule's page, or at the contents when `localRule` is
// none of them: the table's hook.
void openRulesAtLocalRule(App& app, int localRule);
// One frame of the screen's input; true when the player leaves.
bool rulesScreenInput(App& app);

}  // namespace kirari
