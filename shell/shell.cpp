#include "shell/shell.h"

#include "build_settings.h"
#include "game_screen/game_screen.h"
#include "game_screen/round_flow.h"
#include "game_screen/statistics_screen.h"
#include "platform/little_endian.h"
#include "screens/screens.h"
#include "services/box_drawing.h"
#include "services/frame_services.h"
#include "services/saved_files.h"
#include "services/sound_mix.h"

namespace kirari {

namespace {

constexpr Colour black{0, 0, 0};

void fillBlack(Screen& screen) {
    fillBox(screen, 0, 0, 640, 480, black);
}

}  // namespace

bool resourceCheckPasses(App& app) {
    auto stream = app.platform.files.open("data/res/nerio.als");
    if (!stream) return false;
    std::uint8_t bytes[4];
    if (stream->read(bytes, 4) != 4) return false;
    return readU32(bytes, 0) == settings::resourceCheckValue;
}

// The millisecond timer resolution the pacing needs is what Linux sleeps
// give anyway, so there is nothing to ask for at start-up or to give back.
void startUp(App& app, float displayScale) {
    app.pauseMenu = [](App& paused) {
        if (paused.sceneEntered && !paused.state.paused) paused.sceneEntered("pause menu");
        return showPauseMenu(paused);
    };
    app.rulesScreen = openRulesAtLocalRule;
    WindowSettings window;
    window.title = windowTitle;
    window.iconPath = windowIconPath;
    app.state.fullScreen = app.fullScreenAsked ? *app.fullScreenAsked : readDisplayMode(app);
    window.fullScreen = app.state.fullScreen;
    window.modeSwitched = [&app](bool fullScreen) {
        app.state.fullScreen = fullScreen;
        writeDisplayMode(app, fullScreen);
    };
    app.state.displayScale = displayScale;
    std::string failure;
    if (!app.platform.system.init(window, failure)) shutDown(app, failure);
    // A mode asked for at launch is the player's choice as much as a switch;
    // kept once the window is open in it, not by a start that failed.
    if (app.fullScreenAsked) writeDisplayMode(app, app.state.fullScreen);

    if (!resourceCheckPasses(app)) {
        shutDown(app, "data/res/nerio.als is missing or does not match this build");
    }
    if (!app.platform.screen.checkFont(gameFontFace, failure)) shutDown(app, failure);
    readPadButtonConfigAtStartUp(app);
    readOptionsAtStartUp(app);
    applySoundVolumes(app);
    loadFpsImages(app);
    fillSineTable(app.state);
    checkScoreFileAtStartUp(app);
    loadSystemResources(app);

    Screen& screen = app.platform.screen;
    fillBlack(screen);
    screen.flip();
    fillBlack(screen);
    if (!app.platform.system.pumpMessages()) shutDown(app);
}

void runSceneLoop(App& app) {
    startUp(app, 1.0f);
    runScenes(app);
}

void runScenes(App& app) {
    // The autoplayer plays the table only: it goes straight to a game.
    const bool autoplaying = static_cast<bool>(app.frameHook);
    auto entering = [&app](std::string_view scene) {
        if (app.sceneEntered) app.sceneEntered(scene);
    };
    if (!autoplaying) {
        entering("logo");
        showOpeningLogo(app);
    }
    for (;;) {
        app.state.returnToTitle = false;
        if (!autoplaying) entering("title");
        switch (autoplaying ? MenuChoice::PlayGame : showTitleMenu(app)) {
            case MenuChoice::PlayGame:
                if (!autoplaying && app.state.options.showInstructions) {
                    entering("instructions");
                    showInstructions(app);
                }
                runGameScene(app);
                break;
            case MenuChoice::Records:
                entering("records");
                loadGameResources(app);
                showRecordsScreen(app);
                showStatistics(app);
                unloadGameResources(app);
                break;
            case MenuChoice::Configuration:
                entering("configuration");
                showConfiguration(app);
                break;
            case MenuChoice::MusicRoom:
                entering("music room");
                showMusicRoom(app);
                break;
            case MenuChoice::Settings:
                // The screen says its own name: the pause menu opens it too.
                showSettings(app);
                break;
            case MenuChoice::Quit:
                shutDown(app);
            case MenuChoice::Interrupted:
            case MenuChoice::IdleTimeout:
                break;
        }
    }
}

void runGameScene(App& app, RoundObserver* observer) {
    GameState& state = app.state;
    GameTable table(app);
    table.watchWith(observer);
    loadGameResources(app);
    // A seed given at launch plays the same game again.
    state.random.seed(app.fixedSeed
                          ? *app.fixedSeed
                          : static_cast<std::uint32_t>(app.platform.clock.calendarSeconds()));
    // The series has no end of its own: it goes on until the player leaves
    // through the pause menu.
    while (!state.returnToTitle) {
        frameServices(app);
        fillBlack(app.platform.screen);
        playMusic(app, "data/res/game/result.ogg");
        showRecordsScreen(app);
        startGame(table);
        if (app.sceneEntered) app.sceneEntered("table");
        playMusic(app, "data/res/game/bgm.ogg");
        state.tableShowing = true;
        bool overSaid = false;
        while (!state.returnToTitle) {
            frameServices(app);
            runTableFrame(table);
            // The game is over: its last window waits for the click that
            // goes on.
            if (!overSaid && state.gamePhase == GameOver && state.messageQueue.empty()) {
                overSaid = true;
                if (app.sceneEntered) app.sceneEntered("game over");
            }
            if (state.gameOver) break;
        }
        state.tableShowing = false;
        fadeOutMusic(app);
    }
    unloadGameResources(app);
}

}  // namespace kirari
