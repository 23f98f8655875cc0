// The settings screen in a real window, played with real key presses and
// clicks: opened from the title with the keys and from the pause menu at
// the table with the mouse, every row changed each time; the choices are in
// opt.am (and the display mode in disp.am) when the game ends, and still in
// effect after a restart. The screens are saved in the build folder's
// settings_screen/ folder for a person to look at.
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
#include "state/options_state.h"
#include "state/replay_format.h"
#include "state/saved_file_format.h"

// Last: it brings in the X headers, whose macros (None, Status) clash with
// names in the others.
#include "window_session.h"

namespace {

namespace fs = std::filesystem;
using namespace kirari::game_process;
using namespace std::chrono_literals;

// Where the settings' rows lie on the canvas: 28 high from y 62, ◀ at x
// 290, the value from 322 (a volume's pips 16 apart from 330), ▶ at 550;
// 戻る from (536, 436).
int rowMiddle(int row) {
    return 62 + 28 * row + 14;
}
constexpr int leftArrowX = 300, valueX = 430, rightArrowX = 562;
int pipX(int pip) {
    return 330 + 16 * pip + 6;
}

class SettingsScreenTest : public WindowSessionTest {
protected:
    SettingsScreenTest() : WindowSessionTest("kirari_settings_test_", "settings_screen") {}

    // The title's menu from its prompt; the settings are its fifth item,
    // two up from the first.
    void settingsFromTheTitle(std::size_t times, const std::string& menuPicture = "") {
        ASSERT_TRUE(sceneBegins("title", times)) << fileText(sceneLog()) << failure();
        std::this_thread::sleep_for(800ms);
        keys({XK_z}, 800ms);
        keys({XK_Up, XK_Up});
        if (!menuPicture.empty()) look(menuPicture);
        keys({XK_z});
        ASSERT_TRUE(sceneBegins("settings", times)) << fileText(sceneLog()) << failure();
        // The fade-in.
        std::this_thread::sleep_for(800ms);
    }

    // The game's end by its own Quit, the title menu's last item.
    void quitFromTheTitle(std::size_t times) {
        ASSERT_TRUE(sceneBegins("title", times)) << fileText(sceneLog()) << failure();
        std::this_thread::sleep_for(800ms);
        keys({XK_z}, 800ms);
        keys({XK_Up, XK_z});
        ASSERT_EQ(waitForGame(game, 15s), 0) << failure();
        game = -1;
    }

    template <std::size_t size>
    std::optional<std::vector<std::uint8_t>> savedPayload(const std::string& file) {
        const std::string bytes = fileText(folder / "game" / "data" / "sd" / file);
        kirari::SharedRandom random;
        return kirari::decodeSavedFile(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), size,
                                       random, kirari::settings::buildId);
    }

    std::optional<kirari::GameOptions> savedOptions() {
        const auto payload = savedPayload<kirari::optionsSize>("opt.am");
        if (!payload) return std::nullopt;
        std::string badField;
        return kirari::decodeOptions(
            std::span<const std::uint8_t, kirari::optionsSize>(payload->data(), payload->size()),
            badField);
    }

    std::optional<bool> savedFullScreen() {
        const auto payload = savedPayload<kirari::displayModeSize>("disp.am");
        if (!payload) return std::nullopt;
        std::string badField;
        return kirari::decodeDisplayMode(std::span<const std::uint8_t, kirari::displayModeSize>(
                                             payload->data(), payload->size()),
                                         badField);
    }
};

TEST_F(SettingsScreenTest, EveryRowChangedByKeysAndByMouseIsSavedAndKeptAfterARestart) {
    ASSERT_TRUE(x.open());

    // From the title, with the keys, every row once.
    start({"--full-screen"});
    settingsFromTheTitle(1, "0-title-menu");
    look("1-from-the-title");
    keys({XK_Right,                              // ×2
          XK_Down,  XK_Right,                    // automatic messages
          XK_Down,  XK_Left,                     // auto-pass
          XK_Down,  XK_Left,  XK_Left, XK_Left,  // music 7
          XK_Down,  XK_Left,  XK_Left,           // effects 8
          XK_Down,  XK_Right,                    // four colours
          XK_Down,  XK_Right,                    // a window
          XK_Down,  XK_Right,                    // no instruction pages
          XK_Down,  XK_Left,                     // no frame rate
          XK_Down,  XK_Right,                    // the recap at ×1 only
          XK_Down,  XK_Right});                  // the opponents at 本気
    std::this_thread::sleep_for(500ms);
    look("2-every-row-changed-by-keys");
    keys({XK_x}, 800ms);
    ASSERT_TRUE(sceneBegins("title", 2)) << fileText(sceneLog()) << failure();
    kirari::GameOptions byKeys;
    byKeys.speed = kirari::fastSpeed;
    byKeys.automaticMessages = true;
    byKeys.autoPass = true;
    byKeys.musicVolume = 7;
    byKeys.effectVolume = 8;
    byKeys.fourColourSuits = true;
    byKeys.showInstructions = false;
    byKeys.showFrameRate = false;
    byKeys.recapAtNormalSpeedOnly = true;
    byKeys.strongOpponents = true;
    EXPECT_EQ(savedOptions(), byKeys);
    EXPECT_EQ(savedFullScreen(), false);

    // To the table: Z through the title, its menu, the instruction pages and
    // the records pages.
    ASSERT_TRUE(zUntilScene("table", 400ms)) << fileText(sceneLog()) << failure();
    std::this_thread::sleep_for(1500ms);
    look("3-table-four-colours");

    // From the pause menu, with the mouse: 設定 is its third choice.
    keys({XK_Escape}, 800ms);
    ASSERT_TRUE(sceneBegins("pause menu")) << fileText(sceneLog()) << failure();
    look("4-pause-menu");
    clicks({{400, 315}});
    ASSERT_TRUE(sceneBegins("settings", 2)) << fileText(sceneLog()) << failure();
    std::this_thread::sleep_for(800ms);
    look("5-from-the-pause-menu");
    clicks({{rightArrowX, rowMiddle(0)},    // ×4
            {valueX, rowMiddle(1)},         // click to go on
            {valueX, rowMiddle(1)},         // automatic again
            {leftArrowX, rowMiddle(2)},     // no auto-pass
            {pipX(4), rowMiddle(3)},        // music 5
            {325, rowMiddle(4)},            // effects silent,
            {rightArrowX, rowMiddle(4)},    // then 1
            {valueX, rowMiddle(5)},         // two colours
            {leftArrowX, rowMiddle(6)},     // full screen
            {valueX, rowMiddle(7)},         // the instruction pages again
            {rightArrowX, rowMiddle(8)},    // the frame rate again
            {valueX, rowMiddle(9)},         // the recap always again
            {leftArrowX, rowMiddle(10)}});  // the opponents as they always were
    std::this_thread::sleep_for(500ms);
    look("6-every-row-changed-by-mouse");
    // 戻る goes back to the pause menu; a right click there to the game.
    clicks({{580, 451}});
    ASSERT_TRUE(sceneBegins("pause menu", 2)) << fileText(sceneLog()) << failure();
    std::this_thread::sleep_for(800ms);
    look("7-back-in-the-pause-menu");
    x.click(320, 240, 3);
    std::this_thread::sleep_for(1500ms);
    look("8-the-game-goes-on-in-two-colours");
    EXPECT_EQ(waitForGame(game, 1ms), stillRunning) << failure();
    EXPECT_EQ(occurrences(fileText(sceneLog()), "title\n"), 2u);

    kill(game, SIGTERM);
    ASSERT_EQ(waitForGame(game, 10s), 0) << failure();
    game = -1;
    kirari::GameOptions byMouse;
    byMouse.speed = kirari::fastestSpeed;
    byMouse.automaticMessages = true;
    byMouse.autoPass = false;
    byMouse.musicVolume = 5;
    byMouse.effectVolume = 1;
    byMouse.fourColourSuits = false;
    EXPECT_EQ(savedOptions(), byMouse);
    EXPECT_EQ(savedFullScreen(), true);

    // After a restart the choices are in effect: the recording carries the
    // automatic messages, and the settings opened and left at once write
    // back what the game holds, which is what it read.
    const fs::path replay = folder / "restart.rpl";
    start({"--record", replay.string()});
    settingsFromTheTitle(1);
    look("9-after-a-restart");
    keys({XK_x}, 800ms);
    quitFromTheTitle(2);
    EXPECT_EQ(savedOptions(), byMouse);
    EXPECT_EQ(savedFullScreen(), true);
    const std::string recorded = fileText(replay);
    std::string why;
    const auto session =
        kirari::decodeReplay(std::vector<std::uint8_t>(recorded.begin(), recorded.end()),
                             kirari::settings::buildId, why);
    ASSERT_TRUE(session) << why;
    EXPECT_TRUE(session->header.options.automaticMessages);
    EXPECT_FALSE(session->header.options.autoPass);
}

// A game under way: a Z during the deal finishes it, and back to the title
// from the pause menu asks first, いいえ chosen.
TEST_F(SettingsScreenTest, TheDealFinishesOnZAndLeavingAGameAsksFirst) {
    ASSERT_TRUE(x.open());
    start({"--window"});
    ASSERT_TRUE(sceneBegins("title")) << fileText(sceneLog()) << failure();
    ASSERT_TRUE(zUntilScene("table", 400ms)) << fileText(sceneLog()) << failure();
    std::this_thread::sleep_for(600ms);
    look("10-the-game-announced");
    keys({XK_z}, 1200ms);
    look("11-the-deck-dealing");
    keys({XK_z}, 700ms);
    look("12-the-deal-finished-by-z");

    keys({XK_Escape}, 800ms);
    ASSERT_TRUE(sceneBegins("pause menu")) << fileText(sceneLog()) << failure();
    keys({XK_Down, XK_z}, 500ms);
    look("13-the-question-before-the-title");
    keys({XK_z}, 500ms);
    look("14-still-in-the-pause-menu");
    EXPECT_EQ(occurrences(fileText(sceneLog()), "title\n"), 1u);
    keys({XK_z, XK_Left}, 500ms);
    look("15-yes-chosen");
    keys({XK_z}, 800ms);
    ASSERT_TRUE(sceneBegins("title", 2)) << fileText(sceneLog()) << failure();
    quitFromTheTitle(2);
}

}  // namespace
