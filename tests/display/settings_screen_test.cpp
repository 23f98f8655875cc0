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
    void settingsFromTheTitle(const std::string& menuPicture = "") {
        ASSERT_TRUE(at("title prompt")) << story();
        ASSERT_TRUE(pressFor(XK_z, "title menu")) << story();
        keys({XK_Up, XK_Up});
        if (!menuPicture.empty()) look(menuPicture);
        ASSERT_TRUE(pressFor(XK_z, "settings rows")) << story();
    }

    // The game's end by its own Quit, the title menu's last item.
    void quitFromTheTitle() {
        ASSERT_TRUE(at("title prompt")) << story();
        ASSERT_TRUE(pressFor(XK_z, "title menu")) << story();
        keys({XK_Up, XK_z});
        ASSERT_EQ(ended(), 0) << story();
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
    settingsFromTheTitle("0-title-menu");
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
    look("2-every-row-changed-by-keys");
    ASSERT_TRUE(pressFor(XK_x, "title prompt")) << story();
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

    // To the table: Z through the title, its menu and the records pages.
    ASSERT_TRUE(zUntil("table")) << story();
    // A second and a half of the game's frames: the table fades in.
    ASSERT_TRUE(x.framesPass(90)) << story();
    look("3-table-four-colours");

    // From the pause menu, with the mouse: 設定 is its third choice.
    ASSERT_TRUE(pressFor(XK_Escape, "pause menu")) << story();
    look("4-pause-menu");
    ASSERT_TRUE(clickFor(400, 315, "settings rows")) << story();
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
    look("6-every-row-changed-by-mouse");
    // 戻る goes back to the pause menu; a right click there to the game.
    ASSERT_TRUE(clickFor(580, 451, "pause menu")) << story();
    look("7-back-in-the-pause-menu");
    EXPECT_TRUE(x.click(320, 240, 3));
    ASSERT_TRUE(x.framesPass(90)) << story();
    look("8-the-game-goes-on-in-two-colours");
    EXPECT_EQ(waitForGame(game, 1ms), stillRunning) << failure();
    EXPECT_EQ(said("title"), 2u);

    kill(game, SIGTERM);
    ASSERT_EQ(ended(), 0) << story();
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
    settingsFromTheTitle();
    look("9-after-a-restart");
    ASSERT_TRUE(pressFor(XK_x, "title prompt")) << story();
    quitFromTheTitle();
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
    ASSERT_TRUE(zUntil("table")) << story();
    // The game's frames, not the clock: the announcement is up, the deal
    // under way, the deal finished.
    ASSERT_TRUE(x.framesPass(36)) << story();
    look("10-the-game-announced");
    keys({XK_z});
    ASSERT_TRUE(x.framesPass(60)) << story();
    look("11-the-deck-dealing");
    keys({XK_z});
    ASSERT_TRUE(x.framesPass(30)) << story();
    look("12-the-deal-finished-by-z");

    ASSERT_TRUE(pressFor(XK_Escape, "pause menu")) << story();
    keys({XK_Down, XK_z});
    look("13-the-question-before-the-title");
    keys({XK_z});
    look("14-still-in-the-pause-menu");
    EXPECT_EQ(said("title"), 1u);
    keys({XK_z, XK_Left});
    look("15-yes-chosen");
    ASSERT_TRUE(pressFor(XK_z, "title prompt")) << story();
    EXPECT_EQ(said("title"), 2u);
    quitFromTheTitle();
}

}  // namespace
