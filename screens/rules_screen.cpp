// The rules explained (ルール説明): a contents page, then the card order and
// how a play is made, the titles and points, the exchange, and a page for
// each local rule. Each page is one picture with its buttons drawn on it;
// the screen knows where they are.
#include <cstdio>
#include <string>

#include "screens/scene_helpers.h"
#include "screens/screens.h"

namespace kirari {

namespace {

constexpr int entries = rulesPageCount - 1;  // the contents lists every other page
constexpr int entriesPerColumn = 10;
// The contents' entries: two columns of ten, 278 wide at x 36 and 326, one
// 34-pixel row each from y 72 (30 high, drawn from their tops).
constexpr MenuRows contentColumns[2] = {{36, 314, 72, 34, entriesPerColumn},
                                        {326, 604, 72, 34, entriesPerColumn}};

// The footer's buttons, as each page draws them.
struct Button {
    float x, y, width, height;
    bool contains(MousePoint point) const {
        return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
    }
};
constexpr Button previousButton{20, 444, 96, 28};
constexpr Button contentsButton{126, 444, 76, 28};
constexpr Button nextButton{438, 444, 96, 28};
constexpr Button backButton{544, 444, 80, 28};

std::string pagePath(int page) {
    char path[40];
    std::snprintf(path, sizeof path, "data/res/rules/page%02d.jpg", page);
    return path;
}

int wrapped(int value, int count) {
    return (value % count + count) % count;
}

// The contents' entry under the pointer, or -1.
int entryAt(MousePoint point) {
    for (int column = 0; column < 2; ++column) {
        const int row = contentColumns[column].rowAt(point);
        if (row >= 0) return column * entriesPerColumn + row;
    }
    return -1;
}

void turnTo(App& app, int page) {
    GameState& state = app.state;
    const int next = wrapped(page, rulesPageCount);
    if (next == state.rulesPage) return;
    // Back at the contents, the entry of the page just read is chosen.
    if (next == 0 && state.rulesPage > 0) state.rulesEntry = state.rulesPage - 1;
    state.rulesPage = next;
    playSystemSound(app, SystemSound::Select);
}

// The contents: the arrows move the choice (left and right between the
// columns), the pointer chooses what it moves onto, Decide or a click
// opens the entry.
void contentsInput(App& app) {
    GameState& state = app.state;
    int& entry = state.rulesEntry;
    const int before = entry;
    if (pressed(state, PadInput::Up)) entry = wrapped(entry - 1, entries);
    if (pressed(state, PadInput::Down)) entry = wrapped(entry + 1, entries);
    if (pressed(state, PadInput::Left) || pressed(state, PadInput::Right))
        entry = wrapped(entry + entriesPerColumn, entries);
    const MousePoint point = mouseOnCanvas(app);
    const bool moved = point.x != state.menuPointerX || point.y != state.menuPointerY;
    notePointer(app);
    const int pointed = entryAt(point);
    if (moved && pointed >= 0) entry = pointed;
    if (entry != before) playSystemSound(app, SystemSound::Select);
    const bool clicked = state.mouseLeftCounter == 1 && pointed >= 0;
    if (clicked) entry = pointed;
    if (clicked || pressed(state, PadInput::Decide)) {
        playSystemSound(app, SystemSound::Ok);
        state.rulesPage = entry + 1;
    }
}

}  // namespace

bool rulesScreenInput(App& app) {
    GameState& state = app.state;
    if (pressed(state, PadInput::Cancel) || state.mouseRightCounter == 1) return true;
    const bool click = state.mouseLeftCounter == 1;
    const MousePoint point = mouseOnCanvas(app);
    if (click && backButton.contains(point)) return true;
    if (click && previousButton.contains(point)) {
        turnTo(app, state.rulesPage - 1);
    } else if (click && nextButton.contains(point)) {
        turnTo(app, state.rulesPage + 1);
    } else if (state.rulesPage == 0) {
        contentsInput(app);
    } else if ((click && contentsButton.contains(point)) || pressed(state, PadInput::Up)) {
        turnTo(app, 0);
        notePointer(app);
    } else if (pressed(state, PadInput::Left)) {
        turnTo(app, state.rulesPage - 1);
    } else if (pressed(state, PadInput::Right) || pressed(state, PadInput::Decide)) {
        turnTo(app, state.rulesPage + 1);
    }
    return false;
}

void showRulesScreen(App& app, int page) {
    GameState& state = app.state;
    // Over itself (the pause menu's ルール説明, ? on a page) it stays as it is.
    if (state.rulesOpen) return;
    if (app.sceneEntered) app.sceneEntered("rules");
    Screen& screen = app.platform.screen;
    state.rulesOpen = true;
    state.rulesPage = wrapped(page, rulesPageCount);
    state.rulesEntry = state.rulesPage > 0 ? state.rulesPage - 1 : 0;
    const ImageHandle parts = screen.loadImage("data/res/rules/parts.png");
    const ImageHandle plate = screen.cutImage(parts, 0, 0, 278, 30);
    // Only the page on show is loaded: a page turned loads the next.
    int loaded = state.rulesPage;
    ImageHandle picture = screen.loadImage(pagePath(loaded));
    auto draw = [&](int level) {
        if (loaded != state.rulesPage) {
            screen.deleteImage(picture);
            loaded = state.rulesPage;
            picture = screen.loadImage(pagePath(loaded));
        }
        drawPicture(screen, picture, 0, 0, grey(level));
        if (state.rulesPage == 0) {
            const int column = state.rulesEntry / entriesPerColumn;
            const int row = state.rulesEntry % entriesPerColumn;
            const MenuRows& rows = contentColumns[column];
            drawPicture(screen, plate, rows.left, rows.top + rows.pitch * static_cast<float>(row),
                        grey(level));
        }
    };
    auto pages = [&] {
        for (int i = 0; i < 10; ++i) {
            if (!nextFrame(app)) return;
            draw(i * 255 / 10);
        }
        notePointer(app);
        if (app.sceneEntered) app.sceneEntered("rules pages");
        for (;;) {
            if (!nextFrame(app)) return;
            const bool leaving = rulesScreenInput(app);
            draw(255);
            if (leaving) break;
        }
        playSystemSound(app, SystemSound::Cancel);
        for (int i = 9; i >= 0; --i) {
            if (!nextFrame(app)) return;
            draw(i * 255 / 10);
        }
    };
    pages();
    deletePictures(screen, {picture, plate, parts});
    state.rulesOpen = false;
}

void openRulesAtLocalRule(App& app, int localRule) {
    showRulesScreen(app, localRule >= 0 && localRule < rulesPageCount - firstLocalRulePage
                             ? rulesPageOf(localRule)
                             : 0);
}

}  // namespace kirari
