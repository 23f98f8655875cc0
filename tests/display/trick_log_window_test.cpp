// The trick log and the end-of-game recap in a real window: a game played
// through the mouse as a cautious player would (the weakest card when
// leading, a pass otherwise), the log opened with Tab twice along the way
// and with its button once, and the recap at the end. The screens are
// saved in the build folder's trick_log/ folder for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "build_settings.h"
#include "game_process.h"
#include "state/options_state.h"
#include "state/saved_file_format.h"

// Last: it brings in the X headers, whose macros (None, Status) clash with
// names in the others.
#include "window_session.h"

namespace {

namespace fs = std::filesystem;
using namespace kirari::game_process;
using namespace std::chrono_literals;

class TrickLogWindowTest : public WindowSessionTest {
protected:
    TrickLogWindowTest() : WindowSessionTest("kirari_trick_log_test_", "trick_log") {}

    void writeOptions(const kirari::GameOptions& options) {
        const fs::path sd = folder / "game" / "data" / "sd";
        fs::create_directories(sd);
        kirari::SharedRandom random;
        const auto bytes = kirari::encodeSavedFile(kirari::encodeOptions(options), 1'800'000'000,
                                                   random, kirari::settings::buildId);
        std::ofstream(sd / "opt.am", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    // The game's end appends its history line.
    bool historyWritten() const {
        return fs::exists(folder / "game" / "data" / "sd" / "history.jsonl");
    }
    // The game is over and its recap waits for a click.
    bool gameOver() const { return said("game over") > 0; }

    // Seat 0's front card shows: its hand is not empty. A rule window hides it for a moment. The
    // window fills the screen, letterboxed.
    bool handVisible() {
        Display* display = XOpenDisplay(nullptr);
        if (!display) return false;
        const Window root = DefaultRootWindow(display);
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, root, &attributes);
        const double scale = std::min(attributes.width / 640.0, attributes.height / 480.0);
        const int px = static_cast<int>((attributes.width - 640 * scale) / 2 + 24.5 * scale);
        const int py = static_cast<int>((attributes.height - 480 * scale) / 2 + 450.5 * scale);
        bool visible = false;
        if (XImage* image = XGetImage(display, root, px, py, 1, 1, AllPlanes, ZPixmap)) {
            // White, or tinted blue (open) or pink (chosen, or under a
            // refusal); the panel behind is dark but at seat 0's turn.
            const unsigned long pixel = XGetPixel(image, 0, 0);
            visible = std::max((pixel >> 16) & 0xFF, pixel & 0xFF) > 200;
            XDestroyImage(image);
        }
        XCloseDisplay(display);
        return visible;
    }

    // One try of seat 0's turn: a click that takes a refusal away, the
    // front row's first card (the weakest), 出す, another such click, パス.
    // Leading, the weakest card goes; otherwise it is refused and seat 0
    // passes. No click once seat 0 is out, so that the recap stays.
    void tryTurn() {
        for (const auto& [canvasX, canvasY] :
             {std::pair{320, 200}, std::pair{30, 440}, std::pair{257, 423}, std::pair{320, 200},
              std::pair{257, 452}}) {
            if (gameOver() || !handVisible()) return;
            x.click(canvasX, canvasY);
        }
    }
};

TEST_F(TrickLogWindowTest, TheLogOpensOverTheTableAndTheRecapEndsTheGame) {
    ASSERT_TRUE(x.open());
    kirari::GameOptions options;
    options.showInstructions = false;
    options.automaticMessages = true;
    options.autoPass = true;
    writeOptions(options);
    start({"--window", "--seed", "21"});
    ASSERT_TRUE(zUntil("table")) << story();

    ASSERT_TRUE(eventually([&] { return handVisible(); }, answerLimit)) << failure();
    // The game's own time, in its frames (sixty a second); the clock only
    // bounds the whole game, generously, as a limit to fail at.
    const long firstFrame = x.framesShown();
    const auto played = [&] { return std::chrono::seconds((x.framesShown() - firstFrame) / 60); };
    const auto started = std::chrono::steady_clock::now();
    const auto since = [&] { return std::chrono::steady_clock::now() - started; };
    bool tabOpened = false, buttonOpened = false, closedAgain = false;
    int hiddenProbes = 0;
    while (!gameOver() && since() < 900s) {
        if (!handVisible()) {
            ASSERT_TRUE(x.framesPass(18)) << story();
            if (++hiddenProbes % 40 == 0) look("hidden-" + std::to_string(hiddenProbes));
            // Hidden for three seconds of the game's time: a refusal (パス
            // while leading) tints the hand until a click takes it away.
            // Not once the game is over, so that the recap stays.
            if (hiddenProbes % 10 == 0) {
                x.pointAt(320, 200);
                ASSERT_TRUE(x.framesPass()) << story();
                if (!gameOver()) {
                    EXPECT_TRUE(x.press(1));
                }
            }
            continue;
        }
        tryTurn();
        if (!tabOpened && played() > 10s) {
            keys({XK_Tab});
            ASSERT_TRUE(x.framesPass(30)) << story();
            look("1-trick-log-open-by-tab");
            keys({XK_Tab});
            ASSERT_TRUE(x.framesPass(18)) << story();
            look("2-trick-log-closed");
            tabOpened = closedAgain = true;
        } else if (!buttonOpened && played() > 20s) {
            clicks({{40, 18}});
            ASSERT_TRUE(x.framesPass(18)) << story();
            look("3-trick-log-open-by-its-button");
            keys({XK_Tab});
            buttonOpened = true;
        }
    }
    ASSERT_TRUE(gameOver()) << story();
    ASSERT_TRUE(x.framesPass(30)) << story();
    look("4-recap");
    EXPECT_TRUE(tabOpened && closedAgain && buttonOpened);
    // A click goes on: the table fades and the records pages come.
    ASSERT_TRUE(clickFor(320, 240, "records page 1")) << story();
    look("5-records-after-the-recap");
    EXPECT_EQ(said("table"), 1u);
    EXPECT_TRUE(eventually([&] { return historyWritten(); }, answerLimit)) << story();
}

}  // namespace
