// A real window played as a player would: the X server as keyboard, mouse
// and eyes, and a fixture that starts a copy of the game of its own with a
// scene log. Nothing here waits a fixed time: a key goes in once the scene
// log says the screen takes keys, and the next once the game has shown
// frames enough to have read the first. Include it after the other
// headers: it brings in Xlib's macros.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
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
// as the player's keyboard, mouse and eyes. It counts the frames the game
// shows: each one repaints the whole window, which the server reports.
class XServer {
public:
    XServer() : display_(XOpenDisplay(nullptr)) {
        // A window may go between listing it and asking about it.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        int error = 0;
        if (display_ && !XDamageQueryExtension(display_, &damageEvent_, &error)) {
            XCloseDisplay(display_);
            display_ = nullptr;
        }
    }
    ~XServer() {
        if (display_) {
            if (damage_) XDamageDestroy(display_, damage_);
            XCloseDisplay(display_);
        }
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool open() const { return display_ != nullptr; }

    // Starts counting the frames of the game's window (false until it shows).
    bool watchFrames() {
        const Window window = gameWindow();
        if (!window) return false;
        if (damage_) XDamageDestroy(display_, damage_);
        damage_ = XDamageCreate(display_, window, XDamageReportRawRectangles);
        XSync(display_, False);
        return true;
    }

    // The frames shown since watchFrames: repaints of most of the window
    // (the pointer's own repaints are small).
    long framesShown() {
        XSync(display_, False);
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type != damageEvent_ + XDamageNotify) continue;
            const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
            if (damage.area.width >= 300 && damage.area.height >= 200) ++frames_;
        }
        return frames_;
    }

    // Waits until the game has shown `count` more frames: what was sent
    // before has been read. False if it shows none for answerLimit.
    bool framesPass(long count = 3) {
        const long target = framesShown() + count;
        auto deadline = std::chrono::steady_clock::now() + answerLimit;
        for (long last = frames_; framesShown() < target;) {
            if (frames_ != last) {
                last = frames_;
                deadline = std::chrono::steady_clock::now() + answerLimit;
            }
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // A key pressed and let go, the game's frames reading each before the
    // next: two taps never meet in one frame, however slow the frames.
    bool tap(KeySym key) {
        const ::KeyCode code = XKeysymToKeycode(display_, key);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        const bool down = framesPass();
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        return framesPass() && down;
    }

    // The pointer to a canvas pixel, in whatever window or mode the game is.
    void pointAt(int canvasX, int canvasY) {
        int x = 0, y = 0;
        onScreen(canvasX, canvasY, x, y);
        XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
        XFlush(display_);
    }

    bool click(int canvasX, int canvasY, unsigned button = 1) {
        pointAt(canvasX, canvasY);
        return framesPass() && press(button);
    }

    // A mouse button pressed and let go where the pointer is.
    bool press(unsigned button) {
        XTestFakeButtonEvent(display_, button, True, CurrentTime);
        const bool down = framesPass();
        XTestFakeButtonEvent(display_, button, False, CurrentTime);
        return framesPass() && down;
    }

    bool gameWindowShown() { return gameWindow() != 0; }

    // The whole screen as a PNG; false when it is all black.
    bool saveScreen(const std::filesystem::path& path) {
        const Window root = DefaultRootWindow(display_);
        XWindowAttributes attributes{};
        XGetWindowAttributes(display_, root, &attributes);
        XImage* image = XGetImage(display_, root, 0, 0, attributes.width, attributes.height,
                                  AllPlanes, ZPixmap);
        if (!image) return false;
        bool lit = false;
        for (int y = 0; y < image->height && !lit; y += 4) {
            for (int x = 0; x < image->width && !lit; x += 4)
                lit = (XGetPixel(image, x, y) & 0xffffff) != 0;
        }
        savePicture(image, path);
        XDestroyImage(image);
        return lit;
    }

    // A canvas pixel as the screen shows it, 0xRRGGBB.
    unsigned long canvasPixel(int canvasX, int canvasY) {
        int x = 0, y = 0;
        onScreen(canvasX, canvasY, x, y);
        unsigned long pixel = 0;
        if (XImage* image =
                XGetImage(display_, DefaultRootWindow(display_), x, y, 1, 1, AllPlanes, ZPixmap)) {
            pixel = XGetPixel(image, 0, 0) & 0xffffff;
            XDestroyImage(image);
        }
        return pixel;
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
    int damageEvent_ = 0;
    Damage damage_ = 0;
    long frames_ = 0;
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
        ASSERT_TRUE(eventually([&] { return x.gameWindowShown(); }, answerLimit)) << failure();
        ASSERT_TRUE(x.watchFrames());
        x.pointAt(320, 240);
    }

    std::filesystem::path sceneLog() const { return folder / "scenes.txt"; }
    std::string failure() const { return fileText(folder / "errors.txt"); }
    // What the game said and wrote, for a failure's message.
    std::string story() const { return "scenes:\n" + fileText(sceneLog()) + failure(); }

    // How many times the scene log has said `moment`.
    std::size_t said(const std::string& moment) const {
        return linesSaying(fileText(sceneLog()), moment);
    }

    // Waits until the scene log has said `moment` `times` times in all: a
    // scene begun, or a screen that now takes keys.
    bool momentCame(const std::string& moment, std::size_t times = 1) {
        return eventually([&] { return said(moment) >= times; }, answerLimit);
    }

    // Waits until the last thing the scene log said is `moment`.
    bool at(const std::string& moment) {
        return eventually([&] { return lastLine(fileText(sceneLog())) == moment; }, answerLimit);
    }

    // A key, and then a wait until the scene log says `moment` once more.
    bool pressFor(KeySym key, const std::string& moment) {
        const std::size_t before = said(moment);
        return x.tap(key) && momentCame(moment, before + 1);
    }

    // The same for a click on a canvas point.
    bool clickFor(int canvasX, int canvasY, const std::string& moment, unsigned button = 1) {
        const std::size_t before = said(moment);
        return x.click(canvasX, canvasY, button) && momentCame(moment, before + 1);
    }

    // Z at each screen on the way that takes it (the title's prompt and
    // its menu, whose first item is a game; the instruction and records
    // pages) until the scene log says `moment` once more.
    bool zUntil(const std::string& moment) {
        static const std::vector<std::string> zTakers{
            "title prompt",        "title menu",     "instructions page 1",
            "instructions page 2", "records page 1", "records page 2"};
        const std::size_t before = said(moment);
        std::size_t pressedAt = 0;
        return eventually(
            [&] {
                const std::string text = fileText(sceneLog());
                if (linesSaying(text, moment) > before) return true;
                const std::size_t lines = occurrences(text, "\n");
                const std::string last = lastLine(text);
                if (lines != pressedAt &&
                    std::find(zTakers.begin(), zTakers.end(), last) != zTakers.end()) {
                    pressedAt = lines;
                    x.tap(XK_z);
                }
                return false;
            },
            answerLimit * 3);
    }

    // Keys one after another, each read by the game before the next.
    void keys(std::initializer_list<KeySym> sequence) {
        for (KeySym key : sequence) EXPECT_TRUE(x.tap(key)) << "the game showed no frames";
    }

    void clicks(std::initializer_list<std::pair<int, int>> points) {
        for (const auto& [canvasX, canvasY] : points)
            EXPECT_TRUE(x.click(canvasX, canvasY)) << "the game showed no frames";
    }

    void look(const std::string& name) { x.saveScreen(pictures / (name + ".png")); }

    // Waits up to answerLimit for the game to end: its status, or stillRunning.
    int ended() {
        const int status = waitForGame(game, answerLimit);
        if (status != stillRunning) game = -1;
        return status;
    }

    XServer x;
    const std::filesystem::path pictures;
    pid_t game = -1;
};

}  // namespace kirari::game_process
