// A player's whole visit with real key presses sent into the window: the
// logo, the title and its menu, the records and back, the configuration, the
// music room and back, a game left through the pause menu (answering its
// question), and Quit. Each screen is saved as a picture in the build
// folder's journey/ folder for a person to look at. The visit is recorded,
// and its replay must come to the same state headless and in the window.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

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

// The X server the game draws on, as the test's keyboard and camera.
class XServer {
public:
    XServer() : display_(XOpenDisplay(nullptr)) {}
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

    // The pointer over the middle of the screen, so that the keyboard's
    // focus follows it into the game's window.
    void pointAtTheMiddle() {
        const Screen* screen = DefaultScreenOfDisplay(display_);
        XTestFakeMotionEvent(display_, DefaultScreen(display_), screen->width / 2,
                             screen->height / 2, CurrentTime);
        XFlush(display_);
    }

    // The whole screen as a PNG; false when it is all black.
    bool saveScreen(const fs::path& path) {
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

private:
    Display* display_;
};

class JourneyTest : public testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("kirari_journey_" + std::to_string(::getpid()));
        fs::create_directories(folder / "data");
        fs::create_directories(pictures);
        fs::copy_file(KIRARI_GAME, folder / "kirari");
        fs::copy_file(fs::path(KIRARI_BINARY_DIR) / "data" / "res.am", folder / "data" / "res.am");
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    }
    void TearDown() override {
        if (game > 0 && waitpid(game, nullptr, WNOHANG) == 0) {
            kill(game, SIGKILL);
            waitpid(game, nullptr, 0);
        }
        fs::remove_all(folder);
    }

    // The game, recording the session.
    void start() {
        game = startGame((folder / "kirari").string(), folder / "errors.txt", {},
                         {"--record", replayFile(), "--scene-log", (folder / "scenes.txt").string()},
                         folder / "output.txt");
    }

    // Waits (a busy machine starts the game slowly) until the game says the
    // scene has begun; false if it does not within half a minute.
    bool sceneBegins(const std::string& scene) {
        return eventually(
            [&] { return fileText(folder / "scenes.txt").find(scene + "\n") != std::string::npos; },
            30s);
    }

    // -1 while the game still runs after `limit`.
    int exitStatus(std::chrono::milliseconds limit) {
        const int status = waitForGame(game, limit);
        if (status != stillRunning) game = -1;
        return status;
    }

    std::string replayFile() const { return (folder / "journey.rpl").string(); }

    // The state hash a run printed last.
    static std::string printedHash(const fs::path& output) {
        const std::string text = fileText(output);
        const auto at = text.rfind("state hash ");
        return at == std::string::npos ? "" : text.substr(at + 11, 16);
    }

    // Waits, then saves the screen under the given name; the game must
    // still run and the screen must show something.
    void look(std::chrono::milliseconds wait, const std::string& name) {
        std::this_thread::sleep_for(wait);
        ASSERT_EQ(exitStatus(1ms), -1)
            << "the game ended before " << name << ": " << fileText(folder / "errors.txt");
        EXPECT_TRUE(x.saveScreen(pictures / (name + ".png"))) << name << " is all black";
    }

    // Keys one after another, each given time for the scene to answer.
    void keys(std::initializer_list<KeySym> sequence, std::chrono::milliseconds gap = 500ms) {
        for (KeySym key : sequence) {
            x.tap(key);
            std::this_thread::sleep_for(gap);
        }
    }

    fs::path folder;
    const fs::path pictures = fs::path(KIRARI_BINARY_DIR) / "journey";
    pid_t game = -1;
    XServer x;
};

TEST_F(JourneyTest, FromTheLogoThroughEveryMenuToQuit) {
    ASSERT_TRUE(x.open());
    start();
    ASSERT_TRUE(sceneBegins("logo")) << fileText(folder / "errors.txt");
    x.pointAtTheMiddle();
    // About 40 frames in, the logo's parts are on the screen.
    look(1200ms, "01-logo");
    // The logo runs 115 frames; then the title fades in to its prompt.
    look(4500ms, "02-title");
    // The prompt blinks every ten frames: one of the two shows it.
    look(160ms, "02-title-blink");
    keys({XK_z}, 800ms);
    look(0ms, "03-title-menu");

    // The records: two pages and the statistics, then back to the title.
    keys({XK_Down, XK_z}, 800ms);
    look(1000ms, "04-records");
    keys({XK_z}, 800ms);
    look(0ms, "05-records-standings");
    keys({XK_z}, 1500ms);
    look(1000ms, "05c-statistics-without-history");
    keys({XK_z}, 1500ms);

    // The configuration: no pad here, so X leaves it unchanged.
    keys({XK_z}, 800ms);
    keys({XK_Down, XK_Down, XK_z}, 500ms);
    look(1000ms, "05b-configuration");
    keys({XK_x}, 1500ms);

    // The music room is the fourth item.
    keys({XK_z}, 800ms);
    keys({XK_Down, XK_Down, XK_Down, XK_z}, 500ms);
    look(1000ms, "06-music-room");
    keys({XK_Down}, 1000ms);
    look(0ms, "07-music-room-next");
    keys({XK_x}, 1500ms);

    // A game: the two instruction pages, the records pages, the table.
    keys({XK_z}, 800ms);
    keys({XK_z}, 1200ms);
    look(0ms, "08-instructions");
    keys({XK_z}, 1000ms);
    look(0ms, "09-instructions-purpose");
    keys({XK_z}, 1500ms);
    keys({XK_z}, 800ms);
    keys({XK_z}, 1500ms);
    look(1500ms, "10-table");
    keys({XK_Escape}, 800ms);
    look(0ms, "11-pause-menu");
    // Leaving a game under way asks first, いいえ chosen: Left goes to はい.
    keys({XK_Down, XK_z}, 800ms);
    look(0ms, "12-leave-the-game");
    keys({XK_Left, XK_z}, 1500ms);
    look(0ms, "12-title-again");

    // Quit is the last item: Up wraps round to it.
    keys({XK_z}, 800ms);
    keys({XK_Up}, 500ms);
    look(0ms, "13-quit-selected");
    keys({XK_z}, 0ms);
    ASSERT_EQ(exitStatus(10s), 0) << fileText(folder / "errors.txt");

    // The recording plays back to the same state headless and in the window.
    const std::string recorded = printedHash(folder / "output.txt");
    ASSERT_EQ(recorded.size(), 16u) << fileText(folder / "output.txt");
    const pid_t headless = startGame(KIRARI_SIM, folder / "sim-errors.txt", {},
                                     {"replay", replayFile()}, folder / "sim-output.txt");
    EXPECT_EQ(waitForGame(headless, 60s), 0) << fileText(folder / "sim-errors.txt");
    EXPECT_EQ(printedHash(folder / "sim-output.txt"), recorded);
    game = startGame((folder / "kirari").string(), folder / "replay-errors.txt", {},
                     {"--replay", replayFile()}, folder / "replay-output.txt");
    EXPECT_EQ(exitStatus(120s), 0) << fileText(folder / "replay-errors.txt");
    EXPECT_EQ(printedHash(folder / "replay-output.txt"), recorded);
}

}  // namespace
