// Past games watched again in a real window, reached as a player would:
// the title's 戦績を見る, the records pages, the statistics pages, then
// 過去のゲームを見る. A few games played headless beforehand fill the
// history and the games kept. The screens are saved in the build folder's
// review_screen/ folder for a person to look at.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "build_settings.h"
#include "game_process.h"

// Last: it brings in the X headers, whose macros clash with names in the others.
#include "window_session.h"

namespace {

namespace fs = std::filesystem;
using namespace kirari::game_process;
using namespace std::chrono_literals;

class ReviewScreenWindowTest : public WindowSessionTest {
protected:
    ReviewScreenWindowTest() : WindowSessionTest("kirari_review_test_", "review_screen") {
        settleAfterScene = 800ms;
    }

    // Games played headless into the game's own saved files.
    void playGamesBefore(int games) {
        const fs::path saved = folder / "game" / "data" / "sd";
        fs::create_directories(saved);
        const std::string command = std::string(KIRARI_SIM) + " series --seed 11 --games " +
                                    std::to_string(games) + " --progress " + saved.string() +
                                    " > " + (folder / "sim.txt").string() + " 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << fileText(folder / "sim.txt");
    }
};

TEST_F(ReviewScreenWindowTest, APastGameFromTheStatisticsPagesPlayByPlay) {
    ASSERT_TRUE(x.open());
    // More games than the list shows at once, one of them damaged.
    playGamesBefore(14);
    std::ofstream(folder / "game" / "data" / "sd" / "review" / "rv05.am") << "not a game";
    start({"--window"});
    ASSERT_TRUE(sceneBegins("title")) << fileText(sceneLog()) << failure();
    // The title's second item, 戦績を見る; Z through the two records pages.
    keys({XK_z}, 800ms);
    keys({XK_Down, XK_z}, 300ms);
    ASSERT_TRUE(sceneBegins("records")) << fileText(sceneLog()) << failure();
    ASSERT_TRUE(zUntilScene("statistics", 1500ms, 30s)) << fileText(sceneLog()) << failure();
    std::this_thread::sleep_for(1000ms);
    look("0-the-statistics");
    // Down to 過去のゲームを見る, and Z.
    keys({XK_Down, XK_z}, 400ms);
    ASSERT_TRUE(sceneBegins("past games")) << fileText(sceneLog()) << failure();
    look("1-the-list");

    // The newest game, at its deal: every hand face up.
    keys({XK_z}, 600ms);
    look("2-the-deal");
    // The exchange, then the first plays.
    keys({XK_Right}, 400ms);
    look("3-the-exchange");
    keys({XK_Right, XK_Right, XK_Right}, 400ms);
    look("4-three-plays-in");
    keys({XK_Down, XK_Down}, 400ms);
    look("5-two-tricks-on");
    keys({XK_End}, 600ms);
    look("6-the-end");
    // Z takes the rule windows of the last play away, as at the table.
    keys({XK_z, XK_z, XK_z}, 300ms);
    look("6-the-end-windows-taken");
    keys({XK_Home}, 600ms);
    look("7-back-at-the-start");
    // X: the list again; X: the statistics pages.
    keys({XK_x}, 600ms);
    look("8-the-list-again");
    keys({XK_x}, 1000ms);
    look("9-back-on-the-statistics");
    EXPECT_EQ(failure(), "");
}

}  // namespace
