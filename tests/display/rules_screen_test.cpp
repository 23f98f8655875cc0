// The rules explained in a real window, reached as a player would: by ?
// from the first instruction page (the contents, a rule's page, the
// scoring page, the exchange), by ? at the table, and by the link under the
// pause menu; each time the player comes back where they were. The screens
// are saved in the build folder's rules_screen/ folder for a person to look
// at.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "build_settings.h"
#include "game_process.h"

// Last: the X headers define macros (None, Status) that clash with names in
// the others.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "screen_picture.h"

namespace {

namespace fs = std::filesystem;
using namespace kirari::game_process;
using namespace std::chrono_literals;

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// The X server the game draws on (the suite's own, from with_display.sh),
// as the player's keyboard, mouse and eyes.
class XServer {
public:
    XServer() : display_(XOpenDisplay(nullptr)) {
        // A window may go between listing it and asking about it.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~XServer() {
        if (display_) XCloseDisplay(display_);
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool open() const { return display_ != nullptr; }

    // A key held long enough for a few of the game's frames to see it.
    void tap(KeySym key) {
        const KeyCode code = XKeysymToKeycode(display_, key);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XFlush(display_);
        std::this_thread::sleep_for(120ms);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        XFlush(display_);
    }

    // The pointer to a canvas pixel, in whatever window or mode the game is.
    void pointAt(int canvasX, int canvasY) {
        int x = 0, y = 0;
        onScreen(canvasX, canvasY, x, y);
        XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
        XFlush(display_);
    }

    void click(int canvasX, int canvasY, unsigned button = 1) {
        pointAt(canvasX, canvasY);
        std::this_thread::sleep_for(100ms);
        XTestFakeButtonEvent(display_, button, True, CurrentTime);
        XFlush(display_);
        std::this_thread::sleep_for(120ms);
        XTestFakeButtonEvent(display_, button, False, CurrentTime);
        XFlush(display_);
    }

    bool gameWindowShown() { return gameWindow() != 0; }

    void saveScreen(const fs::path& path) {
        const Window root = DefaultRootWindow(display_);
        XWindowAttributes attributes{};
        XGetWindowAttributes(display_, root, &attributes);
        if (XImage* image = XGetImage(display_, root, 0, 0, attributes.width, attributes.height,
                                      AllPlanes, ZPixmap)) {
            savePicture(image, path);
            XDestroyImage(image);
        }
    }

private:
    // The game's window (its class is the program's name), 0 until it shows.
    Window gameWindow() {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count))
            return 0;
        for (unsigned i = 0; i < count && !found; ++i) {
            XClassHint hint{};
            if (XGetClassHint(display_, children[i], &hint)) {
                if (std::string(hint.res_name) == "kirari") found = children[i];
                XFree(hint.res_name);
                XFree(hint.res_class);
            }
        }
        if (children) XFree(children);
        return found;
    }

    // The middle of a canvas pixel on the screen: the window's place,
    // letterboxed.
    void onScreen(int canvasX, int canvasY, int& x, int& y) {
        const Window window = gameWindow();
        XWindowAttributes attributes{};
        int left = 0, top = 0;
        if (window && XGetWindowAttributes(display_, window, &attributes)) {
            Window child = 0;
            XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &left, &top,
                                  &child);
        }
        const double scale = std::min(attributes.width / 640.0, attributes.height / 480.0);
        x = left + static_cast<int>((attributes.width - 640 * scale) / 2 + (canvasX + 0.5) * scale);
        y = top + static_cast<int>((attributes.height - 480 * scale) / 2 + (canvasY + 0.5) * scale);
    }

    Display* display_;
};

class RulesScreenWindowTest : public GameFolderTest {
protected:
    RulesScreenWindowTest() : GameFolderTest("kirari_rules_test_") {}

    void SetUp() override {
        GameFolderTest::SetUp();
        fs::create_directories(folder / "game" / "data");
        fs::copy_file(KIRARI_GAME, folder / "game" / "kirari");
        fs::copy_file(fs::path(KIRARI_BINARY_DIR) / "data" / "res.am",
                      folder / "game" / "data" / "res.am");
        fs::create_directories(pictures);
    }
    void TearDown() override {
        if (game > 0 && waitpid(game, nullptr, WNOHANG) == 0) {
            kill(game, SIGKILL);
            waitpid(game, nullptr, 0);
        }
        GameFolderTest::TearDown();
    }

    void start(std::vector<std::string> arguments) {
        arguments.insert(arguments.end(), {"--scene-log", sceneLog().string()});
        game = startGame((folder / "game" / "kirari").string(), folder / "errors.txt",
                         {{"SDL_AUDIODRIVER", "dummy"}}, arguments, folder / "output.txt");
        ASSERT_TRUE(eventually([&] { return x.gameWindowShown(); }, 30s)) << failure();
        x.pointAt(320, 240);
    }

    fs::path sceneLog() const { return folder / "scenes.txt"; }
    std::string failure() const { return fileText(folder / "errors.txt"); }

    // Waits until the scene has begun `times` times in all, then for its
    // fade-in.
    bool sceneBegins(const std::string& scene, std::size_t times = 1) {
        const bool begun = eventually(
            [&] { return occurrences(fileText(sceneLog()), scene + "\n") >= times; }, 30s);
        std::this_thread::sleep_for(800ms);
        return begun;
    }

    void keys(std::initializer_list<KeySym> sequence, std::chrono::milliseconds gap = 250ms) {
        for (KeySym key : sequence) {
            x.tap(key);
            std::this_thread::sleep_for(gap);
        }
    }

    void look(const std::string& name) { x.saveScreen(pictures / (name + ".png")); }

    XServer x;
    const fs::path pictures = fs::path(KIRARI_BINARY_DIR) / "rules_screen";
    pid_t game = -1;
};

TEST_F(RulesScreenWindowTest, FromTheInstructionPagesTheTableAndThePauseMenu) {
    ASSERT_TRUE(x.open());
    start({"--window", "--seed", "5"});

    // The title, its menu's first item, the first instruction page.
    ASSERT_TRUE(sceneBegins("title")) << fileText(sceneLog()) << failure();
    keys({XK_z}, 800ms);
    keys({XK_z});
    ASSERT_TRUE(sceneBegins("instructions")) << fileText(sceneLog()) << failure();
    look("0-instructions-with-the-link");

    // ? opens the contents; the fourth entry is ８切り.
    keys({XK_slash});
    ASSERT_TRUE(sceneBegins("rules")) << fileText(sceneLog()) << failure();
    look("1-contents");
    keys({XK_Down, XK_Down, XK_Down, XK_z}, 300ms);
    look("2-eight-cut");
    // Up to the contents, two up to 身分と得点, then on to the exchange.
    keys({XK_Up, XK_Up, XK_Up, XK_z}, 300ms);
    look("3-titles-and-points");
    keys({XK_Right}, 300ms);
    look("4-exchange");
    // 戻る: the same instruction page again.
    x.click(584, 458);
    ASSERT_TRUE(sceneBegins("instructions", 2)) << fileText(sceneLog()) << failure();
    look("5-back-on-the-instructions");

    // To the table: Z through the instruction pages and the records pages.
    ASSERT_TRUE(eventually(
        [&] {
            if (fileText(sceneLog()).find("table") != std::string::npos) return true;
            keys({XK_z}, 400ms);
            return false;
        },
        60s))
        << fileText(sceneLog()) << failure();
    std::this_thread::sleep_for(1500ms);
    look("6-table");
    keys({XK_slash});
    ASSERT_TRUE(sceneBegins("rules", 2)) << fileText(sceneLog()) << failure();
    look("7-rules-from-the-table");
    keys({XK_x}, 1000ms);
    look("8-table-again");

    // The link under the pause menu, and back to the menu.
    keys({XK_Escape}, 800ms);
    ASSERT_TRUE(sceneBegins("pause menu")) << fileText(sceneLog()) << failure();
    look("9-pause-menu-with-the-link");
    x.click(320, 414);
    ASSERT_TRUE(sceneBegins("rules", 3)) << fileText(sceneLog()) << failure();
    // Across to the other column and down one: ９リバース's entry.
    keys({XK_Right, XK_Down, XK_Down, XK_z}, 300ms);
    look("10-a-rule-from-the-pause-menu");
    keys({XK_x});
    ASSERT_TRUE(sceneBegins("pause menu", 2)) << fileText(sceneLog()) << failure();
    look("11-back-in-the-pause-menu");
    x.click(320, 240, 3);
    std::this_thread::sleep_for(800ms);
    // The game's first message goes; the deal and the sort follow.
    x.click(320, 240);
    std::this_thread::sleep_for(15000ms);
    look("12-the-hand");
    // The seed deals the 8 of hearts into the middle row: played alone it
    // cuts the field, and its rule window shows.
    x.click(60, 348);
    std::this_thread::sleep_for(400ms);
    x.click(257, 423);
    std::this_thread::sleep_for(2500ms);
    look("13-a-rule-window");
    keys({XK_slash});
    ASSERT_TRUE(sceneBegins("rules", 4)) << fileText(sceneLog()) << failure();
    look("14-its-page");
    keys({XK_x}, 1000ms);
    look("15-the-window-still-waits");
    EXPECT_EQ(waitForGame(game, 1ms), stillRunning) << failure();
    EXPECT_EQ(occurrences(fileText(sceneLog()), "rules\n"), 4u);
    kill(game, SIGTERM);
    ASSERT_EQ(waitForGame(game, 10s), 0) << failure();
    game = -1;
}

}  // namespace
