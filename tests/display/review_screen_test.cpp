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
    ReviewScreenWindowTest() : WindowSessionTest("kirari_review_test_", "review_screen") {}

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
    ASSERT_TRUE(at("title prompt")) << story();
    // The title's second item, 戦績を見る; Z through the two records pages.
    ASSERT_TRUE(pressFor(XK_z, "title menu")) << story();
    keys({XK_Down});
    ASSERT_TRUE(pressFor(XK_z, "records page 1")) << story();
    ASSERT_TRUE(pressFor(XK_z, "records page 2")) << story();
    ASSERT_TRUE(pressFor(XK_z, "statistics page 1, all games")) << story();
    look("0-the-statistics");
    // Down to 過去のゲームを見る, and Z.
    ASSERT_TRUE(pressFor(XK_Down, "statistics page 1, all games, past games marked")) << story();
    ASSERT_TRUE(pressFor(XK_z, "past games list")) << story();
    look("1-the-list");

    // The newest game, at its deal: every hand face up.
    ASSERT_TRUE(pressFor(XK_z, "past game step 0")) << story();
    look("2-the-deal");
    // The exchange, then the first plays.
    ASSERT_TRUE(pressFor(XK_Right, "past game step 1")) << story();
    look("3-the-exchange");
    keys({XK_Right, XK_Right, XK_Right});
    ASSERT_TRUE(momentCame("past game step 4")) << story();
    look("4-three-plays-in");
    keys({XK_Down, XK_Down});
    look("5-two-tricks-on");
    keys({XK_End});
    look("6-the-end");
    // Z takes the rule windows of the last play away, as at the table.
    keys({XK_z, XK_z, XK_z});
    look("6-the-end-windows-taken");
    ASSERT_TRUE(pressFor(XK_Home, "past game step 0")) << story();
    look("7-back-at-the-start");
    // X: the list again; X: the statistics pages.
    ASSERT_TRUE(pressFor(XK_x, "past games list")) << story();
    look("8-the-list-again");
    ASSERT_TRUE(pressFor(XK_x, "statistics page 1, all games, past games marked")) << story();
    look("9-back-on-the-statistics");
    EXPECT_EQ(failure(), "");
}

}  // namespace
