// The rules explained in a real window, reached as a player would: by ?
// from the first instruction page (the contents, a rule's page, the
// scoring page, the exchange), by ? at the table, and by the link under the
// pause menu; each time the player comes back where they were. The screens
// are saved in the build folder's rules_screen/ folder for a person to look
// at.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "build_settings.h"
#include "game_process.h"

// Last: it brings in the X headers, whose macros (None, Status) clash with
// names in the others.
#include "window_session.h"

namespace {

namespace fs = std::filesystem;
using namespace kirari::game_process;
using namespace std::chrono_literals;

class RulesScreenWindowTest : public WindowSessionTest {
protected:
    RulesScreenWindowTest() : WindowSessionTest("kirari_rules_test_", "rules_screen") {}

    // On the player's turn the hand's open cards are tinted (150, 150, 255)
    // over their white faces: the median of a few points across the face
    // of the card at a canvas point, whatever its pips.
    bool cardOpen(int canvasX, int canvasY) {
        std::vector<int> red, blue;
        for (int dy = -30; dy <= 30; dy += 10) {
            for (int dx = -20; dx <= 20; dx += 10) {
                const unsigned long pixel = x.canvasPixel(canvasX + dx, canvasY + dy);
                red.push_back(static_cast<int>((pixel >> 16) & 0xff));
                blue.push_back(static_cast<int>(pixel & 0xff));
            }
        }
        std::nth_element(red.begin(), red.begin() + red.size() / 2, red.end());
        std::nth_element(blue.begin(), blue.begin() + blue.size() / 2, blue.end());
        return red[red.size() / 2] < 200 && blue[blue.size() / 2] > 200;
    }
};

TEST_F(RulesScreenWindowTest, FromTheInstructionPagesTheTableAndThePauseMenu) {
    ASSERT_TRUE(x.open());
    start({"--window", "--seed", "5"});

    // The title, its menu's first item, the first instruction page.
    ASSERT_TRUE(at("title prompt")) << story();
    ASSERT_TRUE(pressFor(XK_z, "title menu")) << story();
    ASSERT_TRUE(pressFor(XK_z, "instructions page 1")) << story();
    look("0-instructions-with-the-link");

    // ? opens the contents; the fourth entry is ８切り.
    ASSERT_TRUE(pressFor(XK_slash, "rules pages")) << story();
    look("1-contents");
    keys({XK_Down, XK_Down, XK_Down, XK_z});
    look("2-eight-cut");
    // Up to the contents, two up to 身分と得点, then on to the exchange.
    keys({XK_Up, XK_Up, XK_Up, XK_z});
    look("3-titles-and-points");
    keys({XK_Right});
    look("4-exchange");
    // 戻る: the same instruction page again.
    ASSERT_TRUE(clickFor(584, 458, "instructions page 1")) << story();
    EXPECT_EQ(said("instructions"), 2u);
    look("5-back-on-the-instructions");

    // To the table: Z through the instruction pages and the records pages.
    ASSERT_TRUE(zUntil("table")) << story();
    // A second and a half of the game's frames: the table fades in.
    ASSERT_TRUE(x.framesPass(90)) << story();
    look("6-table");
    ASSERT_TRUE(pressFor(XK_slash, "rules pages")) << story();
    look("7-rules-from-the-table");
    keys({XK_x});
    ASSERT_TRUE(x.framesPass(20)) << story();
    look("8-table-again");

    // The link under the pause menu, and back to the menu.
    ASSERT_TRUE(pressFor(XK_Escape, "pause menu")) << story();
    look("9-pause-menu-with-the-link");
    ASSERT_TRUE(clickFor(320, 414, "rules pages")) << story();
    // Across to the other column and down one: ９リバース's entry.
    keys({XK_Right, XK_Down, XK_Down, XK_z});
    look("10-a-rule-from-the-pause-menu");
    ASSERT_TRUE(pressFor(XK_x, "pause menu")) << story();
    look("11-back-in-the-pause-menu");
    EXPECT_TRUE(x.click(320, 240, 3));
    // The game's first message goes; the deal and the sort follow, and
    // the hand waits for the player.
    ASSERT_TRUE(x.framesPass(48)) << story();
    EXPECT_TRUE(x.click(320, 240));
    ASSERT_TRUE(eventually([&] { return cardOpen(60, 348); }, answerLimit)) << story();
    look("12-the-hand");
    // The seed deals the 8 of hearts into the middle row: played alone it
    // cuts the field, and its rule window shows.
    clicks({{60, 348}, {257, 423}});
    ASSERT_TRUE(x.framesPass(150)) << story();
    look("13-a-rule-window");
    ASSERT_TRUE(pressFor(XK_slash, "rules pages")) << story();
    look("14-its-page");
    keys({XK_x});
    ASSERT_TRUE(x.framesPass(60)) << story();
    look("15-the-window-still-waits");
    EXPECT_EQ(waitForGame(game, 1ms), stillRunning) << failure();
    EXPECT_EQ(said("rules"), 4u);
    kill(game, SIGTERM);
    ASSERT_EQ(ended(), 0) << story();
}

}  // namespace
