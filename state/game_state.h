// GameState: the one record of all state of a run. Each subsystem keeps its
// fields in a record of its own; GameState gathers them so that every field
// reads as state.field. Operations take the App (platform + state) by
// reference, so a test starts from a fresh one.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "rules/shared_random.h"
#include "state/chronicle_state.h"
#include "state/frame_services_state.h"
#include "state/game_screen_state.h"
#include "state/opponents_state.h"
#include "state/options_state.h"
#include "state/replay_format.h"
#include "state/rules_state.h"
#include "state/screens_state.h"

namespace kirari {

struct ShellState {
    bool returnToTitle = false;  // set by the pause menu's back-to-title choice
    bool paused = false;         // the pause menu is open
    std::uint32_t frameCounter = 0;
    float displayScale = 1.0f;
    // Counted by the scenes that take the mouse (the game scene and the
    // menus): 0 up, 1 on the frame the button goes down, 2 while held.
    int mouseLeftCounter = 0;
    int mouseRightCounter = 0;
    // The game scene's table is up (not its records pages).
    bool tableShowing = false;
    // Where this run keeps its saved files; chosen once at start.
    std::string savedFolder = "data/sd";
    // Saved files whose write has failed this run and was said; a game's
    // end lets go of those it writes again, to say a later failure anew.
    std::set<std::string> unwritableSavedFiles;
    // Full screen or a window, as the player last chose (Alt+Enter).
    bool fullScreen = true;
};

struct GameState : ShellState,
                   FrameServicesState,
                   RulesState,
                   OpponentsState,
                   GameScreenState,
                   ScreensState,
                   OptionsState,
                   ChronicleState {
    SharedRandom random;
};

struct App {
    Platform platform;
    GameState state;
    // The pause menu, opened by the frame services on Escape; true when the
    // player chose to end the program. The menus sit above the frame
    // services, so the shell hands it in; none means Escape does nothing.
    bool (*pauseMenu)(App& app) = nullptr;
    // The rules explained, opened from the table by ?: at the page of the
    // local rule given, or at the contents for -1. Handed in by the shell,
    // as the pause menu is; none means ? does nothing.
    void (*rulesScreen)(App& app, int localRule) = nullptr;
    // Seeds the game scene's generator in place of the calendar time, so
    // that a game can be played again exactly.
    std::optional<std::uint32_t> fixedSeed{};
    // The display mode asked for at launch (--window, --full-screen), which
    // becomes the one remembered; none opens in the mode remembered.
    std::optional<bool> fullScreenAsked{};
    // The speed asked for at launch (--speed), for this run only.
    std::optional<int> speedAsked{};
    // A replay's: the recording's settings that change the game, over opt.am's.
    std::optional<RecordedOptions> recordedOptions{};
    // Called at the end of every frame's services, in every scene: the
    // window's autoplayer watches the table and moves the mouse from here.
    std::function<void(App& app)> frameHook{};
    // A recorded or replayed session: the statistics pages show no history,
    // since a replay, in a folder of its own, could not find the player's
    // and would turn other pages than the recording did.
    bool historyHidden = false;
    // Told the name of each scene as it begins ("title", "table", "pause
    // menu"...), and of the moments a screen begins to take keys after its
    // opening ("title menu", "settings rows"), for tools that watch a
    // session from outside and press keys into it.
    std::function<void(std::string_view scene)> sceneEntered{};
};

}  // namespace kirari
