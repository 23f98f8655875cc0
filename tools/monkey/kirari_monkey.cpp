// kirari-monkey SECONDS [SEED [SCENE_LOG]]: a restless hand on the X
// server's mouse and keyboard for SECONDS: moves, left and right clicks and
// presses of the game's keys (Escape and the pause menu's arrows included),
// twenty times a second. Given the game's scene log it leans on what each
// scene takes (the mouse at the table, the keys in the menus, mostly X in
// the pause menu), so that a run stays long enough to watch its memory.
// tools/monkey.sh points it at the game.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

namespace {

// The scene the game last said it entered; empty without a log.
std::string lastScene(const char* logPath) {
    if (!logPath) return {};
    std::ifstream log(logPath);
    std::string line;
    std::string last;
    while (std::getline(log, line)) last = line;
    return last;
}

// Out of 100: mouse moves, left clicks, right clicks; the rest key presses.
struct Leaning {
    int moves, leftClicks, rightClicks;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kirari-monkey SECONDS [SEED]\n");
        return 2;
    }
    const double seconds = std::atof(argv[1]);
    std::mt19937 random(argc > 2 ? static_cast<unsigned>(std::atoi(argv[2]))
                                 : std::random_device{}());
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "kirari-monkey: no X display\n");
        return 1;
    }
    const int width = DisplayWidth(display, DefaultScreen(display));
    const int height = DisplayHeight(display, DefaultScreen(display));
    // Z and the arrows most, so that the menus open and the game is played;
    // Escape often enough to see the pause menu.
    const char* sceneLog = argc > 3 ? argv[3] : nullptr;
    const KeySym keys[] = {XK_z, XK_z, XK_z, XK_x, XK_Up, XK_Down, XK_Left, XK_Right, XK_Escape};
    const KeySym pauseKeys[] = {XK_x, XK_x, XK_x, XK_x, XK_z, XK_Up, XK_Down};
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    std::string scene;
    unsigned int heldButton = 0;
    KeyCode heldKey = 0;
    long actions = 0;
    while (std::chrono::steady_clock::now() < end) {
        // Let go of what was held the tick before.
        if (heldButton) {
            XTestFakeButtonEvent(display, heldButton, False, CurrentTime);
            heldButton = 0;
        }
        if (heldKey) {
            XTestFakeKeyEvent(display, heldKey, False, CurrentTime);
            heldKey = 0;
        }
        // Twice a second is often enough to follow the game.
        if (actions % 10 == 0) scene = lastScene(sceneLog);
        const bool atTable = scene == "table";
        const bool paused = scene == "pause menu";
        const Leaning leaning = atTable ? Leaning{35, 50, 8} : Leaning{10, 10, 2};
        const int roll = pick(100);
        if (roll < leaning.moves) {
            XTestFakeMotionEvent(display, DefaultScreen(display), pick(width), pick(height),
                                 CurrentTime);
        } else if (roll < leaning.moves + leaning.leftClicks) {
            // At the table most clicks go to the player's corner, where the
            // hand and the Play and Pass buttons are, so that games end.
            if (atTable && pick(10) < 6)
                XTestFakeMotionEvent(display, DefaultScreen(display), pick(width * 15 / 32),
                                     height * 5 / 8 + pick(height * 3 / 8), CurrentTime);
            heldButton = 1;
        } else if (roll < leaning.moves + leaning.leftClicks + leaning.rightClicks) {
            heldButton = 3;
        } else if (paused) {
            heldKey =
                XKeysymToKeycode(display, pauseKeys[pick(static_cast<int>(std::size(pauseKeys)))]);
        } else if (!atTable || pick(4) == 0) {
            heldKey = XKeysymToKeycode(display, keys[pick(static_cast<int>(std::size(keys)))]);
        }
        if (heldButton) XTestFakeButtonEvent(display, heldButton, True, CurrentTime);
        if (heldKey) XTestFakeKeyEvent(display, heldKey, True, CurrentTime);
        XFlush(display);
        ++actions;
        usleep(50'000);
    }
    if (heldButton) XTestFakeButtonEvent(display, heldButton, False, CurrentTime);
    if (heldKey) XTestFakeKeyEvent(display, heldKey, False, CurrentTime);
    XCloseDisplay(display);
    std::printf("kirari-monkey: %ld actions\n", actions);
    return 0;
}
