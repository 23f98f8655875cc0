// The title scene (fade-in, blinking prompt, the six-item menu in its
// animated box, fade-out) and the two instruction pages shown before every
// game. Both take the keyboard, the pad and the mouse.
#include "screens/scene_helpers.h"
#include "screens/screens.h"
#include "services/frame_services.h"

namespace kirari {

namespace {

constexpr int menuItems = 6;
// What each item chooses, top to bottom: 終了する stays the last item.
constexpr MenuChoice itemChoices[menuItems] = {
    MenuChoice::PlayGame,  MenuChoice::Records,  MenuChoice::Configuration,
    MenuChoice::MusicRoom, MenuChoice::Settings, MenuChoice::Quit,
};
constexpr int promptFrames = 660;
constexpr int menuFrames = 330;
constexpr const char* titleMusic = "data/res/title/title.ogg";
// The items as the mouse finds them: from the cursor's column (x 215) to
// the panel's right edge, one 43-pixel row per cursor step, each centred
// on the cursor (25 high, drawn from y 134).
constexpr int firstCursorY = 134;
constexpr MenuRows titleRows{215, 465, 125, 43, menuItems};

struct TitlePictures {
    explicit TitlePictures(Screen& s) : screen(s) {}
    ~TitlePictures() { deletePictures(screen, {cursor, panel, prompt, menu, background}); }
    TitlePictures(const TitlePictures&) = delete;
    TitlePictures& operator=(const TitlePictures&) = delete;

    Screen& screen;
    ImageHandle background = screen.loadImage("data/res/title/title.jpg");
    ImageHandle menu = screen.loadImage("data/res/title/menu.png");
    ImageHandle prompt = screen.cutImage(menu, 0, 0, 480, 40);
    ImageHandle panel = screen.cutImage(menu, 0, 80, 220, 263);
    ImageHandle cursor = screen.cutImage(menu, 0, 480, 22, 25);
};

// The box opens as a bar growing sideways from the middle of the open
// box (120 to 388, below the title's lettering) in steps 0-4, then grows
// up and down (steps 5-9) to nearly its height; it closes the same way
// backwards.
void drawMenuBox(Screen& screen, int step) {
    if (step < 5) {
        drawDarkBox(screen, 320 - 29 * step, 252, 320 + 29 * step, 256);
    } else {
        const int j = step - 5;
        drawDarkBox(screen, 175, 252 - 27 * j, 465, 256 + 27 * j);
    }
}

bool freshPress(const GameState& state) {
    return pressed(state, PadInput::Decide) || pressed(state, PadInput::Cancel) ||
           state.mouseLeftCounter == 1;
}

// The instruction pages' link to the rules explained, at their bottom
// right, beside the line that says how to go on.
constexpr float rulesLinkX = 460, rulesLinkY = 447, rulesLinkWidth = 170, rulesLinkHeight = 28;

// ? or a click on the link, on an instruction page: the rules explained,
// from their contents, then back to the same page.
bool rulesAsked(App& app) {
    const GameState& state = app.state;
    if (state.helpKey.pressed()) return true;
    if (state.mouseLeftCounter != 1) return false;
    const MousePoint point = mouseOnCanvas(app);
    return point.x >= rulesLinkX && point.x < rulesLinkX + rulesLinkWidth &&
           point.y >= rulesLinkY && point.y < rulesLinkY + rulesLinkHeight;
}

}  // namespace

int titleMenuInput(App& app) {
    GameState& state = app.state;
    if (pressed(state, PadInput::Up)) {
        --state.menuSelection;
        playSystemSound(app, SystemSound::Select);
    }
    if (pressed(state, PadInput::Down)) {
        ++state.menuSelection;
        playSystemSound(app, SystemSound::Select);
    }
    state.menuSelection = (state.menuSelection + menuItems) % menuItems;
    const bool clicked = mouseChoosesFromMenu(app, titleRows, state.menuSelection);
    if (pressed(state, PadInput::Decide) || clicked) {
        playSystemSound(app, SystemSound::Ok);
        return 1;
    }
    if (pressed(state, PadInput::Cancel) || state.mouseRightCounter == 1) {
        playSystemSound(app, SystemSound::Cancel);
        return 2;
    }
    return 0;
}

MenuChoice showTitleMenu(App& app) {
    GameState& state = app.state;
    Screen& screen = app.platform.screen;
    const TitlePictures pictures(screen);
    auto background = [&](int level = 255) {
        drawPicture(screen, pictures.background, 0, 0, grey(level));
    };
    playMusic(app, titleMusic);  // goes on when it already plays

    for (int i = 0; i < 15; ++i) {
        if (!nextFrame(app)) return MenuChoice::Interrupted;
        background(17 * i);
    }
    for (;;) {
        bool opened = false;
        if (app.sceneEntered) app.sceneEntered("title prompt");
        for (int frame = 0; frame < promptFrames && !opened; ++frame) {
            if (!nextFrame(app)) return MenuChoice::Interrupted;
            background();
            // Low enough to clear セタ's chin.
            if (state.frameCounter / 10 % 2 == 0) drawPicture(screen, pictures.prompt, 80, 436);
            opened = pressed(state, PadInput::Decide) || state.mouseLeftCounter == 1;
        }
        if (!opened) return MenuChoice::IdleTimeout;

        playSystemSound(app, SystemSound::Ok);
        for (int step = 0; step < 10; ++step) {
            if (!nextFrame(app)) return MenuChoice::Interrupted;
            background();
            drawMenuBox(screen, step);
        }
        MenuChoice choice = MenuChoice::Interrupted;
        state.menuSelection = 0;
        notePointer(app);
        if (app.sceneEntered) app.sceneEntered("title menu");
        for (int frame = 0; frame < menuFrames; ++frame) {
            if (!nextFrame(app)) return MenuChoice::Interrupted;
            background();
            drawDarkBox(screen, 175, 120, 465, 388);
            drawPicture(screen, pictures.panel, 245, 122);
            const int input = titleMenuInput(app);
            drawPicture(screen, pictures.cursor, 215,
                        static_cast<float>(firstCursorY + 43 * state.menuSelection));
            if (input == 1) choice = itemChoices[state.menuSelection];
            if (input != 0) break;
        }
        for (int step = 9; step >= 0; --step) {
            if (!nextFrame(app)) return MenuChoice::Interrupted;
            background();
            drawMenuBox(screen, step);
        }
        // Cancel or a menu left alone goes back to the prompt, without a fade-in.
        if (choice == MenuChoice::Interrupted) continue;

        fadeOutMusic(app);
        for (int i = 14; i >= 0; --i) {
            if (!nextFrame(app)) return MenuChoice::Interrupted;
            background(17 * i);
        }
        return choice;
    }
}

void showInstructions(App& app) {
    GameState& state = app.state;
    Screen& screen = app.platform.screen;
    const ImageHandle howTo = screen.loadImage("data/res/title/howto.jpg");
    const ImageHandle purpose = screen.loadImage("data/res/title/purpose.jpg");
    const ImageHandle parts = screen.loadImage("data/res/rules/parts.png");
    const ImageHandle rulesLink = screen.cutImage(parts, 0, 40, 170, 28);
    auto page = [&](ImageHandle picture, Colour light = white, int alpha = 255) {
        drawPicture(screen, picture, 0, 0, light, alpha);
        drawPicture(screen, rulesLink, rulesLinkX, rulesLinkY, light, alpha);
    };
    // A page waits for a fresh press or click: a button still held from the
    // title does not skip the first one. The link opens the rules explained
    // and comes back to the page.
    auto wait = [&](ImageHandle picture, std::string_view moment) {
        if (app.sceneEntered) app.sceneEntered(moment);
        for (;;) {
            if (!nextFrame(app)) return false;
            if (rulesAsked(app)) {
                playSystemSound(app, SystemSound::Ok);
                showRulesScreen(app, 0);
                if (app.sceneEntered) {
                    app.sceneEntered("instructions");
                    app.sceneEntered(moment);
                }
                continue;
            }
            page(picture);
            if (freshPress(state)) return true;
        }
    };
    auto pages = [&] {
        for (int i = 0; i < 10; ++i) {
            if (!nextFrame(app)) return;
            page(howTo, grey(i * 255 / 10));
        }
        if (!wait(howTo, "instructions page 1")) return;
        playSystemSound(app, SystemSound::Ok);
        for (int j = 0; j < 10; ++j) {
            if (!nextFrame(app)) return;
            const int a = j * 255 / 10;
            drawPicture(screen, howTo, 0, 0, white, 255 - a);
            drawPicture(screen, purpose, 0, 0, white, a);
            drawPicture(screen, rulesLink, rulesLinkX, rulesLinkY);
        }
        if (!wait(purpose, "instructions page 2")) return;
        playSystemSound(app, SystemSound::Ok);
        for (int i = 9; i >= 0; --i) {
            if (!nextFrame(app)) return;
            page(purpose, grey(i * 255 / 10));
        }
    };
    pages();
    deletePictures(screen, {rulesLink, parts, purpose, howTo});
}

}  // namespace kirari
