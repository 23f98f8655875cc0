// The table's pace and looks in the real window, with real key presses: the
// fast-forward button held hurries the characters and shows its mark, gone
// once it is let go, and the four-colour suits reach the hand. The pictures
// go to the build folder's table_pace/ folder for a person to look at.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "build_settings.h"
#include "game_process.h"
#include "state/options_state.h"
#include "state/saved_file_format.h"

// Last: the X headers define macros (None, Status) that clash with names in
// the others.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "screen_picture.h"
#include "window_session.h"

namespace {

namespace fs = std::filesystem;
using namespace kirari::game_process;
using namespace std::chrono_literals;

struct Rgb {
    int r, g, b;
};

// Pixels of exactly one colour on the X screen, counted, and the screen
// saved as a PNG.
// Pixels of the colour on the whole screen, or only in the band at the top
// centre where the fast-forward mark stands (the trick log's button, in the
// top left corner, has the same gold).
int countColour(Display* display, Rgb colour, const fs::path& picture, bool markBandOnly = false) {
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, root, &attributes);
    XImage* image =
        XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image) return -1;
    const unsigned long wanted = (static_cast<unsigned long>(colour.r) << 16) |
                                 (static_cast<unsigned long>(colour.g) << 8) |
                                 static_cast<unsigned long>(colour.b);
    int count = 0;
    const int top = 0, bottom = markBandOnly ? image->height / 6 : image->height;
    const int left = markBandOnly ? image->width * 2 / 7 : 0;
    const int right = markBandOnly ? image->width * 5 / 7 : image->width;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) count += (XGetPixel(image, x, y) & 0xffffff) == wanted;
    }
    kirari::game_process::savePicture(image, picture);
    XDestroyImage(image);
    return count;
}

constexpr Rgb markGold{255, 214, 40};
constexpr Rgb diamondBlue{0x1f, 0x5b, 0xd8};
constexpr Rgb clubGreen{0x17, 0x84, 0x3a};

class TablePaceWindowTest : public GameFolderTest {
protected:
    TablePaceWindowTest() : GameFolderTest("kirari_table_pace_") {}

    void SetUp() override {
        GameFolderTest::SetUp();
        fs::create_directories(folder / "data" / "sd");
        fs::create_directories(pictures);
        fs::copy_file(KIRARI_GAME, folder / "kirari");
        fs::copy_file(fs::path(KIRARI_BINARY_DIR) / "data" / "res.am", folder / "data" / "res.am");
        display = XOpenDisplay(nullptr);
    }
    void TearDown() override {
        if (game > 0 && waitpid(game, nullptr, WNOHANG) == 0) {
            kill(game, SIGKILL);
            waitpid(game, nullptr, 0);
        }
        if (display) XCloseDisplay(display);
        GameFolderTest::TearDown();
    }

    void writeOptions(const kirari::GameOptions& options) {
        kirari::SharedRandom random;
        const auto bytes = kirari::encodeSavedFile(kirari::encodeOptions(options), 1'800'000'000,
                                                   random, kirari::settings::buildId);
        std::ofstream(folder / "data" / "sd" / "opt.am", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    void space(bool down) {
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, XK_space), down, CurrentTime);
        XFlush(display);
    }

    const fs::path pictures = fs::path(KIRARI_BINARY_DIR) / "table_pace";
    Display* display = nullptr;
    // The game's frames, counted.
    XServer frames;
    pid_t game = 0;
};

TEST_F(TablePaceWindowTest, FastForwardShowsItsMarkWhileHeldAndFourColoursReachTheHand) {
    ASSERT_NE(display, nullptr);
    kirari::GameOptions options;
    options.fourColourSuits = true;
    writeOptions(options);
    game = startGame((folder / "kirari").string(), folder / "errors.txt", {},
                     {"--window", "--autoplay", "1", "--seed", "5", "--scene-log",
                      (folder / "scenes.txt").string()});
    ASSERT_TRUE(eventually(
        [&] { return linesSaying(fileText(folder / "scenes.txt"), "table") > 0; }, answerLimit))
        << fileText(folder / "errors.txt");
    ASSERT_TRUE(frames.watchFrames());
    // The pointer over the window, so the keys go to it.
    XTestFakeMotionEvent(display, DefaultScreen(display), 640, 480, CurrentTime);
    XFlush(display);

    // Held through the deal and the first turns: the mark shows while the
    // characters play (not while seat 0 chooses, which runs as ever). A
    // look every nine of the game's frames, for six seconds of its time.
    space(true);
    int markShots = 0;
    for (int shot = 0; shot < 40 && markShots < 3; ++shot) {
        ASSERT_TRUE(frames.framesPass(9));
        if (countColour(display, markGold, pictures / "fast_forward.png", true) > 20) ++markShots;
    }
    EXPECT_GE(markShots, 3) << "the fast-forward mark never showed";
    space(false);
    ASSERT_TRUE(frames.framesPass(18));
    EXPECT_EQ(countColour(display, markGold, pictures / "let_go.png", true), 0);

    // Dealt by now: the hand holds diamonds in blue or clubs in green.
    int blue = 0, green = 0;
    ASSERT_TRUE(eventually(
        [&] {
            blue = countColour(display, diamondBlue, pictures / "four_colour_hand.png");
            green = countColour(display, clubGreen, pictures / "four_colour_hand.png");
            return blue > 100 || green > 100;
        },
        answerLimit))
        << "blue " << blue << ", green " << green;
}

}  // namespace
