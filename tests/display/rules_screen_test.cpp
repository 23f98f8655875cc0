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
    RulesScreenWindowTest() : WindowSessionTest("kirari_rules_test_", "rules_screen") {
        // Each screen is looked at once its fade-in is over.
        settleAfterScene = 800ms;
    }
};

TEST_F(RulesScreenWindowTest, FromTheInstructionPagesTheTableAndThePauseMenu) {
    ASSERT_TRUE(x.open());
    start({"--window", "--seed", "5"});

    // The title, its menu's first item, the first instruction page.
    ASSERT_TRUE(sceneBegins("title")) << fileText(sceneLog()) << failure();
    keys({XK_z}, 800ms);
    keys({XK_z});
    ASSERT_TRUE(sceneBegins("instructions")) << fileText(sceneLog()) << failure();
    look("0-instructions-with-the-link");

    // ? opens the contents; the fourth entry is ８切り.
    keys({XK_slash});
    ASSERT_TRUE(sceneBegins("rules")) << fileText(sceneLog()) << failure();
    look("1-contents");
    keys({XK_Down, XK_Down, XK_Down, XK_z}, 300ms);
    look("2-eight-cut");
    // Up to the contents, two up to 身分と得点, then on to the exchange.
    keys({XK_Up, XK_Up, XK_Up, XK_z}, 300ms);
    look("3-titles-and-points");
    keys({XK_Right}, 300ms);
    look("4-exchange");
    // 戻る: the same instruction page again.
    x.click(584, 458);
    ASSERT_TRUE(sceneBegins("instructions", 2)) << fileText(sceneLog()) << failure();
    look("5-back-on-the-instructions");

    // To the table: Z through the instruction pages and the records pages.
    ASSERT_TRUE(zUntilScene("table", 400ms)) << fileText(sceneLog()) << failure();
    std::this_thread::sleep_for(1500ms);
    look("6-table");
    keys({XK_slash});
    ASSERT_TRUE(sceneBegins("rules", 2)) << fileText(sceneLog()) << failure();
    look("7-rules-from-the-table");
    keys({XK_x}, 1000ms);
    look("8-table-again");

    // The link under the pause menu, and back to the menu.
    keys({XK_Escape}, 800ms);
    ASSERT_TRUE(sceneBegins("pause menu")) << fileText(sceneLog()) << failure();
    look("9-pause-menu-with-the-link");
    x.click(320, 414);
    ASSERT_TRUE(sceneBegins("rules", 3)) << fileText(sceneLog()) << failure();
    // Across to the other column and down one: ９リバース's entry.
    keys({XK_Right, XK_Down, XK_Down, XK_z}, 300ms);
    look("10-a-rule-from-the-pause-menu");
    keys({XK_x});
    ASSERT_TRUE(sceneBegins("pause menu", 2)) << fileText(sceneLog()) << failure();
    look("11-back-in-the-pause-menu");
    x.click(320, 240, 3);
    std::this_thread::sleep_for(800ms);
    // The game's first message goes; the deal and the sort follow.
    x.click(320, 240);
    std::this_thread::sleep_for(15000ms);
    look("12-the-hand");
    // The seed deals the 8 of hearts into the middle row: played alone it
    // cuts the field, and its rule window shows.
    x.click(60, 348);
    std::this_thread::sleep_for(400ms);
    x.click(257, 423);
    std::this_thread::sleep_for(2500ms);
    look("13-a-rule-window");
    keys({XK_slash});
    ASSERT_TRUE(sceneBegins("rules", 4)) << fileText(sceneLog()) << failure();
    look("14-its-page");
    keys({XK_x}, 1000ms);
    look("15-the-window-still-waits");
    EXPECT_EQ(waitForGame(game, 1ms), stillRunning) << failure();
    EXPECT_EQ(occurrences(fileText(sceneLog()), "rules\n"), 4u);
    kill(game, SIGTERM);
    ASSERT_EQ(waitForGame(game, 10s), 0) << failure();
    game = -1;
}

}  // namespace
