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
// The choices as the mouse finds them: from the cursor's column (x 159) to
// the menu picture's right edge, one 46-pixel row per cursor step, each
// centred on the cursor (33 high, drawn from y 207).
constexpr int firstCursorY = 207;
// The buttons (230 wide) centred under the heading, the cursor left of them.
constexpr float menuX = 320 - 230 / 2, cursorX = menuX - 46;
constexpr int pitch = 46;
constexpr MenuRows pauseRows{159, 435, 200.5f, pitch, choices};
// The link to the rules explained, centred under the menu.
constexpr float rulesLinkX = 235, rulesLinkY = 400, rulesLinkWidth = 170, rulesLinkHeight = 28;

// ? or a click on the link.
bool rulesAsked(App& app) {
    const GameState& state = app.state;
    if (state.helpKey.pressed()) return true;
    if (state.mouseLeftCounter != 1) return false;
    const MousePoint point = mouseOnCanvas(app);
    return point.x >= rulesLinkX && point.x < rulesLinkX + rulesLinkWidth &&
           point.y >= rulesLinkY && point.y < rulesLinkY + rulesLinkHeight;
}

// The question before leaving a game under way: いいえ (stay) is chosen
// when it opens, so a second Z does no harm.
constexpr int answerYes = 0;
constexpr int answerNo = 1;
constexpr const char* questionLines[2] = {"進行中のゲームは記録されません。", "よろしいですか？"};
constexpr const char* answerTexts[2] = {"はい", "いいえ"};
constexpr int answerX[2] = {222, 338};
constexpr int answerY = 282, answerWidth = 80, answerHeight = 36;
constexpr Colour panelColour{16, 14, 48};
constexpr Colour goldColour{255, 214, 110};
constexpr Colour plainColour{255, 255, 255};

int answerAt(const MousePoint& point) {
    for (int answer = answerYes; answer <= answerNo; ++answer) {
        if (point.x >= static_cast<float>(answerX[answer]) &&
            point.x < static_cast<float>(answerX[answer] + answerWidth) && point.y >= answerY &&
            point.y < answerY + answerHeight) {
            return answer;
        }
    }
    return -1;
}

void drawQuestion(App& app, FontHandle font, int chosen) {
    Screen& screen = app.platform.screen;
    drawPicture(screen, app.state.pauseBackground, 0, 0);
    screen.setBrightness(plainColour);
    screen.setBlendAlpha(220);
    screen.drawBox(112, 170, 528, 336, panelColour, true);
    screen.setBlendAlpha(255);
    screen.drawBox(112, 170, 528, 336, goldColour, false);
    for (int line = 0; line < 2; ++line) {
        const int width = screen.textWidth(questionLines[line], font);
        screen.drawText(320 - width / 2, 196 + 34 * line, questionLines[line], plainColour, font);
    }
    for (int answer = answerYes; answer <= answerNo; ++answer) {
        const int x = answerX[answer];
        const bool lit = answer == chosen;
        screen.setBlendAlpha(lit ? 200 : 90);
        screen.drawBox(x, answerY, x + answerWidth, answerY + answerHeight,
                       lit ? Colour{120, 90, 30} : panelColour, true);
        screen.setBlendAlpha(255);
        screen.drawBox(x, answerY, x + answerWidth, answerY + answerHeight,
                       lit ? goldColour : Colour{150, 150, 170}, false);
        const int width = screen.textWidth(answerTexts[answer], font);
        screen.drawText(x + (answerWidth - width) / 2, answerY + 6, answerTexts[answer],
                        lit ? goldColour : plainColour, font);
    }
}

}  // namespace

bool confirmLeavingGame(App& app) {
    GameState& state = app.state;
    Screen& screen = app.platform.screen;
    const FontHandle font = screen.createFont(gameFontFace, 24);
    int chosen = answerNo;
    bool answered = false;
    notePointer(app);
    while (!answered) {
        frameServices(app);
        updateMouseCounters(app);
        for (PadInput direction : {PadInput::Left, PadInput::Right, PadInput::Up, PadInput::Down}) {
            if (!pressed(state, direction)) continue;
            chosen = 1 - chosen;
            playSystemSound(app, SystemSound::Select);
        }
        const MousePoint point = mouseOnCanvas(app);
        const bool moved = point.x != state.menuPointerX || point.y != state.menuPointerY;
        state.menuPointerX = point.x;
        state.menuPointerY = point.y;
        const int pointed = answerAt(point);
        if (moved && pointed >= 0 && pointed != chosen) {
            chosen = pointed;
            playSystemSound(app, SystemSound::Select);
        }
        drawQuestion(app, font, chosen);
        if (pressed(state, PadInput::Decide) || (state.mouseLeftCounter == 1 && pointed >= 0)) {
            if (state.mouseLeftCounter == 1) chosen = pointed;
            playSystemSound(app, chosen == answerYes ? SystemSound::Ok : SystemSound::Cancel);
            answered = true;
        } else if (pressed(state, PadInput::Cancel) || state.mouseRightCounter == 1) {
            playSystemSound(app, SystemSound::Cancel);
            chosen = answerNo;
            answered = true;
        }
    }
    screen.deleteFont(font);
    return chosen == answerYes;
}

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
    // Escape opened the menu and is still held: once it is let go, a fresh
    // press goes on as X does.
    bool escapeLetGo = false;
    bool escapeClosed = false;
    for (;;) {
        // While paused the frame services neither reopen the menu nor move
        // a fade on; the rest of them go on.
        frameServices(app);
        updateMouseCounters(app);
        const bool escapeHeld = app.platform.input.keyHeld(keyEscape);
        escapeClosed = escapeLetGo && escapeHeld;
        escapeLetGo = escapeLetGo || !escapeHeld;
        drawPicture(screen, state.pauseBackground, 0, 0);
        drawPicture(screen, banner, 125.5f, 90);
        drawPicture(screen, menu, menuX, 200);
        if (pressed(state, PadInput::Up)) {
            state.pauseSelection = (state.pauseSelection + choices - 1) % choices;
            playSystemSound(app, SystemSound::Select);
        }
        if (pressed(state, PadInput::Down)) {
            state.pauseSelection = (state.pauseSelection + 1) % choices;
            playSystemSound(app, SystemSound::Select);
        }
        const bool clicked = mouseChoosesFromMenu(app, pauseRows, state.pauseSelection);
        drawPicture(screen, cursor, cursorX,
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
            // Leaving a game under way loses it: the player is asked first.
            const bool leaving =
                state.pauseSelection == backToTitle || state.pauseSelection == endProgram;
            if (leaving && state.tableShowing && !confirmLeavingGame(app)) {
                notePointer(app);
                continue;
            }
            // Over the settings screen itself, 設定 only closes the menu.
            if (state.pauseSelection != settings || state.settingsOpen) break;
            // The settings come back here, still paused: the player chose
            // them from this menu, and from here goes on, or to the title.
            showSettings(app);
            if (app.sceneEntered) app.sceneEntered("pause menu");
            notePointer(app);
            continue;
        }
        // Cancel (or a right click, or Escape) always goes on, whatever is
        // selected.
        if (pressed(state, PadInput::Cancel) || state.mouseRightCounter == 1 || escapeClosed) {
            playSystemSound(app, SystemSound::Cancel);
            state.pauseSelection = goOn;
            break;
        }
    }
    // The menu stays on show until that Escape is let go, or the frame
    // services would open it again at once.
    while (escapeClosed && app.platform.input.keyHeld(keyEscape)) {
        frameServices(app);
        drawPicture(screen, state.pauseBackground, 0, 0);
        drawPicture(screen, banner, 125.5f, 90);
        drawPicture(screen, menu, menuX, 200);
        drawPicture(screen, cursor, cursorX, static_cast<float>(firstCursorY));
        drawPicture(screen, rulesLink, rulesLinkX, rulesLinkY);
    }
    deletePictures(screen, {rulesLink, parts, cursor, menu, banner, picture});
    state.paused = false;
    if (state.pauseSelection == backToTitle) state.returnToTitle = true;
    return state.pauseSelection == endProgram;
}

}  // namespace kirari
