// The window mode on an X server of its own, larger than the window: the
// game opens at twice the canvas size, Alt+Enter takes it to full screen and
// back, the window can be resized, and in each of these a click lands on the
// card of the player's hand under the pointer. The session is recorded: the
// clicks reach the game in canvas coordinates, and the replay comes to the
// same state headless. The screens are saved in the build folder's
// window_mode/ folder for a person to look at.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "build_settings.h"
#include "game_process.h"
#include "state/replay_format.h"
#include "state/saved_file_format.h"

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

constexpr int screenWidth = 1920;
constexpr int screenHeight = 1080;

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

// An X server started for this test, and a connection to it that acts as
// the player's keyboard, mouse and eyes.
class OwnXServer {
public:
    OwnXServer() {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) return;
        server_ = fork();
        if (server_ == 0) {
            // Gone with the test, however it ends, taking the game's display
            // with it; silent, and holding none of the test's output open.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            const int quiet = ::open("/dev/null", O_WRONLY);
            dup2(quiet, 1);
            dup2(quiet, 2);
            close(pipeFds[0]);
            const std::string fd = std::to_string(pipeFds[1]);
            const std::string screen =
                std::to_string(screenWidth) + "x" + std::to_string(screenHeight) + "x24";
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeFds[1]);
        // The server writes its display number once it accepts connections.
        std::string number;
        char c = 0;
        while (read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
        close(pipeFds[0]);
        if (number.empty()) return;
        name_ = ":" + number;
        display_ = XOpenDisplay(name_.c_str());
        // A window may go between listing it and asking about it (SDL
        // makes short-lived ones); Xlib's own handler would end the test.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~OwnXServer() {
        if (display_) XCloseDisplay(display_);
        if (server_ > 0) {
            kill(server_, SIGTERM);
            waitpid(server_, nullptr, 0);
        }
    }
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    bool open() const { return display_ != nullptr; }
    const std::string& name() const { return name_; }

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

    // Where the window lies on the screen.
    Rect placeOf(Window window) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display_, window, &attributes)) return {};
        Window child = 0;
        int x = 0, y = 0;
        XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
        return {x, y, attributes.width, attributes.height};
    }

    void resize(Window window, int width, int height) {
        XResizeWindow(display_, window, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
        XFlush(display_);
    }

    void pointAt(int x, int y) {
        XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
        XFlush(display_);
    }

    void click(int x, int y) {
        pointAt(x, y);
        std::this_thread::sleep_for(100ms);
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XFlush(display_);
        std::this_thread::sleep_for(120ms);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XFlush(display_);
    }

    // Keys pressed in order and let go in reverse, as a hand plays a chord.
    void chord(std::initializer_list<KeySym> keys) {
        std::vector<KeyCode> codes;
        for (KeySym key : keys) codes.push_back(XKeysymToKeycode(display_, key));
        for (KeyCode code : codes) {
            XTestFakeKeyEvent(display_, code, True, CurrentTime);
            XFlush(display_);
            std::this_thread::sleep_for(60ms);
        }
        std::this_thread::sleep_for(60ms);
        for (auto code = codes.rbegin(); code != codes.rend(); ++code) {
            XTestFakeKeyEvent(display_, *code, False, CurrentTime);
            XFlush(display_);
            std::this_thread::sleep_for(30ms);
        }
    }

    // The whole screen; call release() when done.
    XImage* grab() {
        return XGetImage(display_, DefaultRootWindow(display_), 0, 0, screenWidth, screenHeight,
                         AllPlanes, ZPixmap);
    }

private:
    pid_t server_ = -1;
    std::string name_;
    Display* display_ = nullptr;
};

// How a card of the player's hand is tinted: on the player's turn open cards
// are (150, 150, 255) over their white face and chosen ones (255, 150, 150);
// the rest of the time the face is plain white. Anything else (a message
// window, a card in flight) is Other.
enum class Tint { Plain, Open, Chosen, Other };

// The median of each channel over the card's face, whatever its pips are.
Tint tintOf(XImage* image, Rect area) {
    std::vector<int> red, blue;
    for (int y = area.y; y < area.y + area.height; ++y) {
        for (int x = area.x; x < area.x + area.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            red.push_back(static_cast<int>((pixel >> 16) & 0xff));
            blue.push_back(static_cast<int>(pixel & 0xff));
        }
    }
    auto median = [](std::vector<int>& values) {
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        return values[values.size() / 2];
    };
    const int r = median(red), b = median(blue);
    if (r > 200) return b > 200 ? Tint::Plain : Tint::Chosen;
    return b > 200 ? Tint::Open : Tint::Other;
}

class WindowModeTest : public GameFolderTest {
protected:
    WindowModeTest() : GameFolderTest("kirari_window_test_") {}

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

    // Where the canvas shows on the screen: the window's place, letterboxed.
    Rect canvasOnScreen() {
        const Rect window = x.placeOf(x.gameWindow());
        const double scale = std::min(window.width / 640.0, window.height / 480.0);
        return {window.x + static_cast<int>((window.width - 640 * scale) / 2),
                window.y + static_cast<int>((window.height - 480 * scale) / 2),
                static_cast<int>(640 * scale), static_cast<int>(480 * scale)};
    }

    // The screen point at the middle of a canvas pixel.
    void onScreen(int canvasX, int canvasY, int& screenX, int& screenY) {
        const Rect canvas = canvasOnScreen();
        screenX = canvas.x + static_cast<int>((canvasX + 0.5) * canvas.width / 640);
        screenY = canvas.y + static_cast<int>((canvasY + 0.5) * canvas.height / 480);
    }

    // The tint of the clicked card, read from the middle of its face.
    Tint cardTint() {
        const Rect canvas = canvasOnScreen();
        const double scale = canvas.width / 640.0;
        Rect face{canvas.x + static_cast<int>((cardX - 28) * scale),
                  canvas.y + static_cast<int>((cardY - 44) * scale), static_cast<int>(56 * scale),
                  static_cast<int>(88 * scale)};
        XImage* image = x.grab();
        if (!image) return Tint::Other;
        const Tint tint = tintOf(image, face);
        XDestroyImage(image);
        return tint;
    }

    void look(const std::string& name) {
        if (XImage* image = x.grab()) {
            savePicture(image, pictures / (name + ".png"));
            XDestroyImage(image);
        }
    }

    bool windowIs(int left, int top, int width, int height) {
        const Rect place = x.placeOf(x.gameWindow());
        return place.x == left && place.y == top && place.width == width && place.height == height;
    }

    std::string describeWindow() {
        const Rect place = x.placeOf(x.gameWindow());
        return std::to_string(place.width) + "x" + std::to_string(place.height) + "+" +
               std::to_string(place.x) + "+" + std::to_string(place.y);
    }

    void clickOnCanvas(int canvasX, int canvasY) {
        int screenX = 0, screenY = 0;
        onScreen(canvasX, canvasY, screenX, screenY);
        x.click(screenX, screenY);
    }

    // A click on the card, which then takes the given tint.
    void clickTheCard(Tint expected, const std::string& name) {
        clickOnCanvas(cardX, cardY);
        EXPECT_TRUE(eventually([&] { return cardTint() == expected; }, answerLimit))
            << name << ": the card under the click did not change as it should";
        ++clicks;
        look(name);
    }

    void switchMode() { x.chord({XK_Alt_L, XK_Return}); }

    OwnXServer x;
    const fs::path pictures = fs::path(KIRARI_BINARY_DIR) / "window_mode";
    pid_t game = -1;
    int clicks = 0;
    // The middle of the rightmost card of the hand's front row: nothing
    // lies over it.
    static constexpr int cardX = 176, cardY = 414;
    // Over the field, where a click only takes a message away.
    static constexpr int fieldX = 320, fieldY = 200;
};

TEST_F(WindowModeTest, OpensAtTwiceTheCanvasSwitchesBothWaysAndClicksLandOnTheCard) {
    ASSERT_TRUE(x.open()) << "cannot start an X server of our own";
    const fs::path sceneLog = folder / "scenes.txt";
    const fs::path replay = folder / "window.rpl";
    game = startGame(
        (folder / "game" / "kirari").string(), folder / "errors.txt",
        {{"DISPLAY", x.name()}, {"SDL_AUDIODRIVER", "dummy"}},
        {"--window", "--seed", "11", "--scene-log", sceneLog.string(), "--record", replay.string()},
        folder / "output.txt");
    auto failure = [&] { return fileText(folder / "errors.txt"); };

    // 1280 x 960 fits 1920 x 1080 twice over but not three times; centred.
    ASSERT_TRUE(eventually([&] { return x.gameWindow() != 0; }, answerLimit)) << failure();
    EXPECT_TRUE(eventually([&] { return windowIs(320, 60, 1280, 960); }, answerLimit)) << describeWindow();

    // To the table: Z through the title, its menu, the instruction pages
    // and the records pages. The pointer over the window gives it the keys.
    x.pointAt(screenWidth / 2, screenHeight / 2);
    const bool atTable = eventually(
        [&] {
            if (fileText(sceneLog).find("table") != std::string::npos) return true;
            x.chord({XK_z});
            std::this_thread::sleep_for(400ms);
            return false;
        },
        2 * answerLimit);
    ASSERT_TRUE(atTable) << fileText(sceneLog) << failure();
    // The player's turn, when the hand is tinted as open cards; the
    // messages on the way wait for a click.
    const bool playersTurn = eventually(
        [&] {
            if (cardTint() == Tint::Open) return true;
            clickOnCanvas(fieldX, fieldY);
            std::this_thread::sleep_for(1000ms);
            return false;
        },
        answerLimit);
    ASSERT_TRUE(playersTurn) << failure();
    look("1-window-2x");

    clickTheCard(Tint::Chosen, "2-window-chosen");

    switchMode();
    EXPECT_TRUE(eventually([&] { return windowIs(0, 0, screenWidth, screenHeight); }, answerLimit))
        << "after Alt+Enter the window is " << describeWindow();
    std::this_thread::sleep_for(300ms);
    look("3-full-screen");
    clickTheCard(Tint::Open, "4-full-screen-unchosen");

    switchMode();
    EXPECT_TRUE(eventually([&] { return windowIs(320, 60, 1280, 960); }, answerLimit))
        << "after Alt+Enter again the window is " << describeWindow();
    std::this_thread::sleep_for(300ms);
    look("5-window-again");
    clickTheCard(Tint::Chosen, "6-window-chosen-again");

    // The player pulls the window to another shape: the canvas is
    // letterboxed in it, and the mouse follows.
    x.resize(x.gameWindow(), 1000, 1000);
    EXPECT_TRUE(eventually([&] { return windowIs(320, 60, 1000, 1000); }, answerLimit)) << describeWindow();
    std::this_thread::sleep_for(300ms);
    clickTheCard(Tint::Open, "7-resized-unchosen");

    // Closing the window ends the session, which prints its state.
    kill(game, SIGTERM);
    ASSERT_EQ(waitForGame(game, answerLimit), 0) << failure();
    game = -1;

    // The last mode the player chose is remembered: a window.
    const auto saved = fileText(folder / "game" / "data" / "sd" / "disp.am");
    kirari::SharedRandom random;
    const std::vector<std::uint8_t> bytes(saved.begin(), saved.end());
    EXPECT_EQ(
        kirari::decodeSavedFile(bytes, kirari::displayModeSize, random, kirari::settings::buildId),
        (std::vector<std::uint8_t>{0, 0, 0, 0}));

    // Every press reached the game on the canvas pixel clicked, whatever
    // the window's size and place.
    const std::string recorded = fileText(replay);
    std::string why;
    const auto session =
        kirari::decodeReplay(std::vector<std::uint8_t>(recorded.begin(), recorded.end()),
                             kirari::settings::buildId, why);
    ASSERT_TRUE(session) << why;
    int presses = 0, onTheCard = 0;
    bool held = false;
    for (const kirari::FrameRun& run : session->runs) {
        const bool down = (run.input.mouseButtons & 1) != 0;
        if (down && !held) {
            ++presses;
            const int pressX = run.input.mouseX, pressY = run.input.mouseY;
            onTheCard += pressX == cardX && pressY == cardY;
            EXPECT_TRUE((pressX == cardX && pressY == cardY) ||
                        (pressX == fieldX && pressY == fieldY))
                << "press " << presses << " at " << pressX << ", " << pressY;
        }
        held = down;
    }
    EXPECT_EQ(onTheCard, clicks);

    // The switches left the game alone: headless, the replay ends in the
    // same state.
    const std::string text = fileText(folder / "output.txt");
    const auto at = text.rfind("state hash ");
    ASSERT_NE(at, std::string::npos) << text;
    const pid_t headless = startGame(KIRARI_SIM, folder / "sim-errors.txt", {},
                                     {"replay", replay.string()}, folder / "sim-output.txt");
    EXPECT_EQ(waitForGame(headless, answerLimit), 0) << fileText(folder / "sim-errors.txt");
    const std::string simText = fileText(folder / "sim-output.txt");
    const auto simAt = simText.rfind("state hash ");
    ASSERT_NE(simAt, std::string::npos) << simText;
    EXPECT_EQ(simText.substr(simAt, 27), text.substr(at, 27));
}

}  // namespace
