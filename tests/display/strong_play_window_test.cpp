// The opponents at 本気 in a real window, and hints: a whole game in which
// the player asks for a hint with H at each of its choices and plays what
// it marks (passing where the hint says パス), then the recap with the
// measure of the player's choices. The screens are saved in the build
// folder's strong_play/ folder for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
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

class StrongPlayWindowTest : public WindowSessionTest {
protected:
    StrongPlayWindowTest() : WindowSessionTest("kirari_strong_play_test_", "strong_play") {}

    fs::path savedFolder() const { return folder / "game" / "data" / "sd"; }

    void writeOptions(const kirari::GameOptions& options) {
        fs::create_directories(savedFolder());
        kirari::SharedRandom random;
        const auto bytes = kirari::encodeSavedFile(kirari::encodeOptions(options), 1'800'000'000,
                                                   random, kirari::settings::buildId);
        std::ofstream(savedFolder() / "opt.am", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    // The game's end appends its history line.
    bool historyWritten() const { return fs::exists(savedFolder() / "history.jsonl"); }
    // The game is over and its recap waits for a click.
    bool gameOver() const { return said("game over") > 0; }

    // A canvas pixel as the screen shows it; the window fills the screen,
    // letterboxed. 0xRRGGBB.
    static unsigned long canvasPixel(int canvasX, int canvasY) {
        Display* display = XOpenDisplay(nullptr);
        if (!display) return 0;
        const Window root = DefaultRootWindow(display);
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, root, &attributes);
        const double scale = std::min(attributes.width / 640.0, attributes.height / 480.0);
        const int px =
            static_cast<int>((attributes.width - 640 * scale) / 2 + (canvasX + 0.5) * scale);
        const int py =
            static_cast<int>((attributes.height - 480 * scale) / 2 + (canvasY + 0.5) * scale);
        unsigned long pixel = 0;
        if (XImage* image = XGetImage(display, root, px, py, 1, 1, AllPlanes, ZPixmap)) {
            pixel = XGetPixel(image, 0, 0);
            XDestroyImage(image);
        }
        XCloseDisplay(display);
        return pixel;
    }
    static bool gold(unsigned long pixel) {
        return ((pixel >> 16) & 0xFF) > 200 && ((pixel >> 8) & 0xFF) > 150 && (pixel & 0xFF) < 120;
    }
    // The ヒント button stands above 出す, gold-framed: seat 0 is choosing.
    bool hintOffered() { return gold(canvasPixel(217, 394)) && gold(canvasPixel(257, 382)); }
};

TEST_F(StrongPlayWindowTest, AHintAtEachChoiceMarksCardsThatArePlayedAndTheRecapMeasures) {
    ASSERT_TRUE(x.open());
    kirari::GameOptions options;
    options.showInstructions = false;
    options.automaticMessages = true;
    options.strongOpponents = true;
    writeOptions(options);
    start({"--window", "--seed", "21"});
    ASSERT_TRUE(zUntil("table")) << story();

    ASSERT_TRUE(eventually([&] { return hintOffered(); }, answerLimit)) << failure();
    look("0-seat-0-to-choose");
    const auto started = std::chrono::steady_clock::now();
    const auto since = [&] { return std::chrono::steady_clock::now() - started; };
    int hints = 0;
    bool passLooked = false;
    while (!gameOver() && since() < 900s) {
        if (!hintOffered()) {
            ASSERT_TRUE(x.framesPass(6)) << story();
            continue;
        }
        keys({XK_h});
        ++hints;
        // A hint to pass marks nothing and says パス above the button.
        const unsigned long flash = canvasPixel(215, 368);
        const bool toPass = ((flash >> 16) & 0xFF) > 150 && ((flash >> 8) & 0xFF) < 90;
        if (toPass && !passLooked) {
            look("4-hint-to-pass");
            passLooked = true;
        }
        if (hints <= 3) look(std::to_string(hints) + "-hint-marked");
        clicks({toPass ? std::pair{257, 452} : std::pair{257, 423}});
        ASSERT_TRUE(x.framesPass(36)) << story();
        if (hints <= 3) look(std::to_string(hints) + "-after-play");
        // Whatever the rules refused goes away with a click, and seat 0 passes.
        if (hintOffered()) clicks({{320, 200}, {257, 452}});
        ASSERT_TRUE(x.framesPass(24)) << story();
    }
    ASSERT_TRUE(gameOver()) << story();
    EXPECT_GE(hints, 3);
    ASSERT_TRUE(x.framesPass(30)) << story();
    look("9-recap");
    // A click goes on, and the game is kept in the history.
    ASSERT_TRUE(clickFor(320, 240, "records page 1")) << story();
    ASSERT_TRUE(eventually([&] { return historyWritten(); }, answerLimit)) << story();

    // The history line keeps the strength and the hints asked.
    std::ifstream history(savedFolder() / "history.jsonl");
    std::string line;
    ASSERT_TRUE(std::getline(history, line));
    const nlohmann::json record = nlohmann::json::parse(line);
    EXPECT_EQ(record["options"]["strongOpponents"], true);
    EXPECT_GE(record["hints"].get<int>(), 1);
    EXPECT_LE(record["hints"].get<int>(), hints);
    EXPECT_EQ(waitForGame(game, 1ms), stillRunning) << failure();
}

}  // namespace
