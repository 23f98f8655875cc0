// A real window played as a player would: the X server as keyboard, mouse
// and eyes, and a fixture that starts a copy of the game of its own with a
// scene log. Include it after the other headers: it brings in Xlib's macros.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "game_process.h"
#include "screen_picture.h"

namespace kirari::game_process {

inline std::size_t occurrences(const std::string& text, const std::string& part) {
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
        const ::KeyCode code = XKeysymToKeycode(display_, key);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XFlush(display_);
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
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
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        XTestFakeButtonEvent(display_, button, True, CurrentTime);
        XFlush(display_);
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        XTestFakeButtonEvent(display_, button, False, CurrentTime);
        XFlush(display_);
    }

    bool gameWindowShown() { return gameWindow() != 0; }

    void saveScreen(const std::filesystem::path& path) {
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

// A copy of the game in a folder of its own, started with a scene log, its
// window found and the pointer put over it; its screens saved as pictures in
// the build folder's `picturesName` folder.
class WindowSessionTest : public GameFolderTest {
protected:
    WindowSessionTest(const std::string& prefix, const std::string& picturesName)
        : GameFolderTest(prefix),
          pictures(std::filesystem::path(KIRARI_BINARY_DIR) / picturesName) {}

    void SetUp() override {
        GameFolderTest::SetUp();
        namespace fs = std::filesystem;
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

    // A fresh scene log each start.
    void start(std::vector<std::string> arguments) {
        std::filesystem::remove(sceneLog());
        arguments.insert(arguments.end(), {"--scene-log", sceneLog().string()});
        game = startGame((folder / "game" / "kirari").string(), folder / "errors.txt",
                         {{"SDL_AUDIODRIVER", "dummy"}}, arguments, folder / "output.txt");
        ASSERT_TRUE(eventually([&] { return x.gameWindowShown(); }, std::chrono::seconds(30)))
            << failure();
        x.pointAt(320, 240);
    }

    std::filesystem::path sceneLog() const { return folder / "scenes.txt"; }
    std::string failure() const { return fileText(folder / "errors.txt"); }

    // Waits until the scene has begun `times` times in all, then
    // settleAfterScene (for a fade-in, say).
    bool sceneBegins(const std::string& scene, std::size_t times = 1) {
        const bool begun =
            eventually([&] { return occurrences(fileText(sceneLog()), scene + "\n") >= times; },
                       std::chrono::seconds(30));
        std::this_thread::sleep_for(settleAfterScene);
        return begun;
    }

    // Z pressed, `gap` after each, until the scene log names `scene` (the
    // pages before it turned one by one); false past `limit`.
    bool zUntilScene(const std::string& scene, std::chrono::milliseconds gap,
                     std::chrono::seconds limit = std::chrono::seconds(60)) {
        return eventually(
            [&] {
                if (fileText(sceneLog()).find(scene) != std::string::npos) return true;
                keys({XK_z}, gap);
                return false;
            },
            limit);
    }

    void keys(std::initializer_list<KeySym> sequence,
              std::chrono::milliseconds gap = std::chrono::milliseconds(250)) {
        for (KeySym key : sequence) {
            x.tap(key);
            std::this_thread::sleep_for(gap);
        }
    }

    void clicks(std::initializer_list<std::pair<int, int>> points) {
        for (const auto& [canvasX, canvasY] : points) {
            x.click(canvasX, canvasY);
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
    }

    void look(const std::string& name) { x.saveScreen(pictures / (name + ".png")); }

    XServer x;
    const std::filesystem::path pictures;
    std::chrono::milliseconds settleAfterScene{0};
    pid_t game = -1;
};

}  // namespace kirari::game_process
