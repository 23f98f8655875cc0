// A player's whole visit with real key presses sent into the window: the
// logo, the title and its menu, the records and back, the configuration, the
// music room and back, a game left through the pause menu (answering its
// question), and Quit. Each key goes in once the game says the screen takes
// keys. Each screen is saved as a picture in the build folder's journey/
// folder for a person to look at. The visit is recorded, and its replay must
// come to the same state headless and in the window.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "game_process.h"

// Last: it brings in the X headers, whose macros (None, Status) clash with
// names in the others.
#include "window_session.h"

namespace {

namespace fs = std::filesystem;
using namespace kirari::game_process;
using namespace std::chrono_literals;

class JourneyTest : public WindowSessionTest {
protected:
    JourneyTest() : WindowSessionTest("kirari_journey_", "journey") {}

    std::string replayFile() const { return (folder / "journey.rpl").string(); }

    // The state hash a run printed last.
    static std::string printedHash(const fs::path& output) {
        const std::string text = fileText(output);
        const auto at = text.rfind("state hash ");
        return at == std::string::npos ? "" : text.substr(at + 11, 16);
    }

    // Saves the screen under the given name; the game must still run and
    // the screen must show something.
    void see(const std::string& name) {
        ASSERT_EQ(waitForGame(game, 1ms), stillRunning) << "the game ended before " << name << ": "
                                                        << story();
        EXPECT_TRUE(x.saveScreen(pictures / (name + ".png"))) << name << " is all black";
    }
};

TEST_F(JourneyTest, FromTheLogoThroughEveryMenuToQuit) {
    ASSERT_TRUE(x.open());
    start({"--record", replayFile()});
    ASSERT_TRUE(momentCame("logo")) << story();
    // About 40 frames in, the logo's parts are on the screen.
    ASSERT_TRUE(x.framesPass(40)) << story();
    see("01-logo");
    // The logo runs 115 frames; then the title fades in to its prompt.
    ASSERT_TRUE(momentCame("title prompt")) << story();
    see("02-title");
    // The prompt blinks every ten frames: one of the two shows it.
    ASSERT_TRUE(x.framesPass(10)) << story();
    see("02-title-blink");
    ASSERT_TRUE(pressFor(XK_z, "title menu")) << story();
    see("03-title-menu");

    // The records: two pages and the statistics, then back to the title.
    keys({XK_Down});
    ASSERT_TRUE(pressFor(XK_z, "records page 1")) << story();
    see("04-records");
    ASSERT_TRUE(pressFor(XK_z, "records page 2")) << story();
    see("05-records-standings");
    ASSERT_TRUE(pressFor(XK_z, "statistics page, no history")) << story();
    see("05c-statistics-without-history");
    ASSERT_TRUE(pressFor(XK_z, "title prompt")) << story();

    // The configuration: no pad here, so X leaves it unchanged.
    ASSERT_TRUE(pressFor(XK_z, "title menu")) << story();
    keys({XK_Down, XK_Down});
    ASSERT_TRUE(pressFor(XK_z, "pad question 1")) << story();
    see("05b-configuration");
    ASSERT_TRUE(pressFor(XK_x, "title prompt")) << story();

    // The music room is the fourth item.
    ASSERT_TRUE(pressFor(XK_z, "title menu")) << story();
    keys({XK_Down, XK_Down, XK_Down});
    ASSERT_TRUE(pressFor(XK_z, "music room list")) << story();
    see("06-music-room");
    keys({XK_Down});
    see("07-music-room-next");
    ASSERT_TRUE(pressFor(XK_x, "title prompt")) << story();

    // A game: the two instruction pages, the records pages, the table.
    ASSERT_TRUE(pressFor(XK_z, "title menu")) << story();
    ASSERT_TRUE(pressFor(XK_z, "instructions page 1")) << story();
    see("08-instructions");
    ASSERT_TRUE(pressFor(XK_z, "instructions page 2")) << story();
    see("09-instructions-purpose");
    ASSERT_TRUE(pressFor(XK_z, "records page 1")) << story();
    ASSERT_TRUE(pressFor(XK_z, "records page 2")) << story();
    ASSERT_TRUE(pressFor(XK_z, "table")) << story();
    // A second and a half of the game's frames: the table fades in.
    ASSERT_TRUE(x.framesPass(90)) << story();
    see("10-table");
    ASSERT_TRUE(pressFor(XK_Escape, "pause menu")) << story();
    see("11-pause-menu");
    // Leaving a game under way asks first, いいえ chosen: Left goes to はい.
    keys({XK_Down, XK_z});
    see("12-leave-the-game");
    keys({XK_Left});
    ASSERT_TRUE(pressFor(XK_z, "title prompt")) << story();
    see("12-title-again");

    // Quit is the last item: Up wraps round to it.
    ASSERT_TRUE(pressFor(XK_z, "title menu")) << story();
    keys({XK_Up});
    see("13-quit-selected");
    keys({XK_z});
    ASSERT_EQ(ended(), 0) << story();

    // The recording plays back to the same state headless and in the window.
    const std::string recorded = printedHash(folder / "output.txt");
    ASSERT_EQ(recorded.size(), 16u) << fileText(folder / "output.txt");
    const pid_t headless = startGame(KIRARI_SIM, folder / "sim-errors.txt", {},
                                     {"replay", replayFile()}, folder / "sim-output.txt");
    EXPECT_EQ(waitForGame(headless, answerLimit), 0) << fileText(folder / "sim-errors.txt");
    EXPECT_EQ(printedHash(folder / "sim-output.txt"), recorded);
    // The window's replay runs at the game's pace, as long as the visit.
    game = startGame((folder / "game" / "kirari").string(), folder / "replay-errors.txt",
                     {{"SDL_AUDIODRIVER", "dummy"}}, {"--replay", replayFile()},
                     folder / "replay-output.txt");
    const int replayed = waitForGame(game, 5 * answerLimit);
    if (replayed != stillRunning) game = -1;
    EXPECT_EQ(replayed, 0) << fileText(folder / "replay-errors.txt");
    EXPECT_EQ(printedHash(folder / "replay-output.txt"), recorded);
}

}  // namespace
