// The pause menu, opened by Escape over any scene: go on, back to the
// title, the settings, or end the program, chosen with the keys or the
// mouse; under them a link to the rules explained (a click or ?). The
// scene under it stands still.
#include "screens/scene_helpers.h"
#include "screens/screens.h"
#include "services/frame_services.h"
#include "services/saved_files.h"

namespace kirari {

namespace {

constexpr int goOn = 0;
constexpr int backToTitle = 1;
constexpr int settings = 2;
constexpr int endProgram = 3;
constexpr int choices = 4;
// The choices as the mouse finds them: from the cursor's column (x 232) to
// the menu picture's right edge, one 46-pixel row per cursor step, each
// centred on the cursor (33 high, drawn from y 207).
constexpr int firstCursorY = 207;
constexpr int pitch = 46;
constexpr MenuRows pauseRows{232, 508, 200.5f, pitch, choices};
// The link to the rules explained, centred under the menu.
constexpr float rulesLinkX = 235, rulesLinkY = 400, rulesLinkWidth = 170, rulesLinkHeight = 28;

// ? or a click on the link.
bool rulesAsked(App& app) {
    const GameState& state = app.state;
    if (state.helpKeyCounter == 1) return true;
    if (state.mouseLeftCounter != 1) return false;
    const MousePoint point = mouseOnCanvas(app);
    return point.x >= rulesLinkX && point.x < rulesLinkX + rulesLinkWidth &&
           point.y >= rulesLinkY && point.y < rulesLinkY + rulesLinkHeight;
}

}  // namespace

bool showPauseMenu(App& app) {
    GameState& state = app.state;
    if (state.paused) return false;
    state.paused = true;
    Screen& screen = app.platform.screen;
    const ImageHandle picture = screen.loadImage("data/res/pause/pause.png");
    const ImageHandle banner = screen.cutImage(picture, 0, 0, 389, 57);
    const ImageHandle menu = screen.cutImage(picture, 0, 60, 230, 184);
    const ImageHandle cursor = screen.cutImage(picture, 240, 60, 30, 33);
    const ImageHandle parts = screen.loadImage("data/res/rules/parts.png");
    const ImageHandle rulesLink = screen.cutImage(parts, 0, 40, 170, 28);
    state.pauseSelection = goOn;
    notePointer(app);
    playSystemSound(app, SystemSound::Ok);
    for (;;) {
        // While paused the frame services neither reopen the menu nor move
        // a fade on; the rest of them go on.
        frameServices(app);
        updateMouseCounters(app);
        drawPicture(screen, state.pauseBackground, 0, 0);
        drawPicture(screen, banner, 125.5f, 90);
        drawPicture(screen, menu, 278, 200);
        if (pressed(state, PadInput::Up)) {
            state.pauseSelection = (state.pauseSelection + choices - 1) % choices;
            playSystemSound(app, SystemSound::Select);
        }
        if (pressed(state, PadInput::Down)) {
            state.pauseSelection = (state.pauseSelection + 1) % choices;
            playSystemSound(app, SystemSound::Select);
        }
        const bool clicked = mouseChoosesFromMenu(app, pauseRows, state.pauseSelection);
        drawPicture(screen, cursor, 232,
                    static_cast<float>(firstCursorY + pitch * state.pauseSelection));
        drawPicture(screen, rulesLink, rulesLinkX, rulesLinkY);
        // The rules come back here, still paused, as the settings do; over
        // the rules screen itself the link does nothing.
        if (rulesAsked(app) && !state.rulesOpen) {
            playSystemSound(app, SystemSound::Ok);
            showRulesScreen(app, 0);
            if (app.sceneEntered) app.sceneEntered("pause menu");
            notePointer(app);
            continue;
        }
        if (pressed(state, PadInput::Decide) || clicked) {
            playSystemSound(app, SystemSound::Ok);
            // Over the settings screen itself, 設定 only closes the menu.
            if (state.pauseSelection != settings || state.settingsOpen) break;
            // The settings come back here, still paused: the player chose
            // them from this menu, and from here goes on, or to the title.
            showSettings(app);
            if (app.sceneEntered) app.sceneEntered("pause menu");
            notePointer(app);
            continue;
        }
        // Cancel (or a right click) always goes on, whatever is selected.
        if (pressed(state, PadInput::Cancel) || state.mouseRightCounter == 1) {
            playSystemSound(app, SystemSound::Cancel);
            state.pauseSelection = goOn;
            break;
        }
    }
    deletePictures(screen, {rulesLink, parts, cursor, menu, banner, picture});
    state.paused = false;
    if (state.pauseSelection == backToTitle) state.returnToTitle = true;
    // Ending over the settings keeps what was chosen there, as leaving them
    // would: the program ends before the settings screen could save.
    if (state.pauseSelection == endProgram && state.settingsOpen) writeOptions(app);
    return state.pauseSelection == endProgram;
}

}  // namespace kirari
