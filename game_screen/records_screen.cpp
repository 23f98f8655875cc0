/*
 * Shows two pages in turn over the same scrolling background, the achievements and then the
 * standings. showRecordsScreen owns the background image and the fades; both pages run through
 * runPage, which keeps a frame loop of its own and is handed the page's drawing as a callable.
 * formatStandings turns the game state into finished strings before its page starts, so the loop
 * only draws them. state.returnToTitle ends the page loops and the closing fade alike, and whoever
 * sets it still gets the image released. The background drawing also serves the list of past
 * games.
 */
#include "game_screen/records_screen.h"

#include <algorithm>

#include "game_screen/messages.h"
#include "game_screen/seat_titles.h"
#include "game_screen/table_drawing.h"
#include "rules/series.h"
#include "services/frame_services.h"

namespace kirari {

namespace {

constexpr Colour white{255, 255, 255};
constexpr Colour unearned{230, 150, 150};
constexpr std::string_view achievementsTitle = "- スペシャル -";

// The place counts from 0, so 0 gives [大富豪] and 3 gives [大貧民], while -1 has a title of its own.
// The range test has to come before the lookup, because the array has just four entries; any other
// number gives an empty string.
std::string_view rankTitle(int finishPlace) {
    constexpr std::array<std::string_view, 4> titles{"[大富豪]", "[富豪]", "[貧民]", "[大貧民]"};
    if (finishPlace == -1) return "[平民]";
    if (finishPlace < 0 || finishPlace > 3) return "";
    return titles[finishPlace];
}

void drawText(App& app, int x, int y, std::string_view text, Colour colour, FontHandle font) {
    app.platform.screen.setBrightness(colour);
    app.platform.screen.setBlendAlpha(255);
    app.platform.screen.drawText(x, y, text, colour, font);
}

void drawCentred(App& app, int y, std::string_view text, FontHandle font) {
    // x 320 is the centre line: a text 100 wide starts at 270.
    const int width = app.platform.screen.textWidth(text, font);
    drawText(app, 320 - width / 2, y, text, white, font);
}

// One page: draws every frame until the player moves on (a fresh left
// click, Decide or Cancel, once the fade-in is over) or the scene ends.
// The watcher is told the page's moment when it begins to take them.
template <class Draw>
void runPage(App& app, ImageHandle scoreBack, std::string_view moment, Draw draw) {
    GameState& state = app.state;
    // Turns true on the first frame without a fade, so the watcher is told once for the page and
    // not on each later frame.
    bool ready = false;
    while (!state.returnToTitle) {
        frameServices(app);
        drawRecordsBackground(app, scoreBack);
        draw();
        updateMouseCounters(app);
        // While the fade runs the page is drawn but clicks and keys are ignored.
        if (!fadeRunning(state)) {
            if (!ready && app.sceneEntered) app.sceneEntered(moment);
            ready = true;
            bool leave = false;
            // A click sounds Select here and then Ok below; a key sounds Ok alone.
            if (state.mouseLeftCounter == 1) {
                playSystemSound(app, SystemSound::Select);
                leave = true;
            } else {
                leave = pressed(state, PadInput::Decide) || pressed(state, PadInput::Cancel);
            }
            if (leave) {
                playSystemSound(app, SystemSound::Ok);
                return;
            }
        }
        stepGameCursor(app);
        drawGameCursor(app);
    }
}

void showAchievements(App& app, ImageHandle scoreBack) {
    const GameState& state = app.state;
    const GameResources& res = state.resources;
    const int width = app.platform.screen.textWidth(achievementsTitle, res.titleFont);
    runPage(app, scoreBack, "records page 1", [&] {
        drawText(app, 320 - width / 2, 20, achievementsTitle, white, res.titleFont);
        // Three columns of ten, each in two blocks of five.
        for (int i = 0; i < achievementCount; ++i) {
            const int x = 30 + 200 * (i / 10);
            // The 80 is added to the 25 per row: i = 14 stands at x 230, y 180, and i = 15, the
            // first of the lower block, at y 285.
            const int y = 80 + 80 * ((i % 10) / 5) + 25 * (i % 10);
            // Flag i and text i belong together, so the order of achievementTexts must follow the
            // order of the flags. An unearned one shows the same mask whatever its name.
            if (state.achievementFlag(i)) {
                drawText(app, x, y, achievementTexts[i], white, res.lineFont);
            } else {
                drawText(app, x, y, "？？？？？？？", unearned, res.lineFont);
            }
        }
    });
}

void showStandings(App& app, ImageHandle scoreBack) {
    const GameResources& res = app.state.resources;
    const Standings standings = formatStandings(app.state);
    // Each seat's block sits in its quarter of the table.
    constexpr std::array<std::array<int, 2>, seatCount> blocks{
        {{50, 350}, {50, 110}, {370, 110}, {370, 350}}};
    runPage(app, scoreBack, "records page 2", [&] {
        drawCentred(app, 20, standings.gameHeader, res.titleFont);
        drawCentred(app, 70, standings.streakHeader, res.lineFont);
        for (int seat = 0; seat < seatCount; ++seat) {
            for (int line = 0; line < 3; ++line) {
                // Seat 0 is at the bottom left, then 1 top left, 2 top right and 3 bottom right;
                // the three lines are 25 apart.
                drawText(app, blocks[seat][0], blocks[seat][1] + 25 * line,
                         standings.seatLines[seat][line], white, res.lineFont);
            }
        }
    });
}

}  // namespace

Standings formatStandings(const GameState& state) {
    Standings standings;
    // No star while every total is 0 or less; ties star every tied seat.
    int highest = 1;
    for (int seat = 0; seat < seatCount; ++seat)
        highest = std::max(highest, state.totalPoints(seat));
    for (int seat = 0; seat < seatCount; ++seat) {
        auto& lines = standings.seatLines[seat];
        lines[0] = seatNames[seat];
        if (state.totalPoints(seat) == highest) lines[0] += "(★)";
        lines[1] = "：" + std::to_string(state.totalPoints(seat));
        // A total of 1200 with 300 from the game reads "：1200 (+300)"; with 0 from the game the
        // bracket is left out.
        if (state.gamePoints(seat) != 0)
            lines[1] += " (+" + std::to_string(state.gamePoints(seat)) + ")";
        lines[2] = rankTitle(state.finishPlace[seat]);
    }
    // The number of the game about to start.
    standings.gameHeader = "- " + std::to_string(state.gamesPlayed() + 1) + "回戦目 -";
    standings.streakHeader = "(現在、" + std::to_string(state.winStreak()) + "連勝)";
    return standings;
}

void drawRecordsBackground(App& app, ImageHandle scoreBack) {
    Screen& screen = app.platform.screen;
    // Text drawing leaves its own colour behind as the brightness, so both settings are put back
    // before the image is drawn.
    screen.setBrightness(white);
    screen.setBlendAlpha(255);
    screen.drawImage(scoreBack, 0, 0);
    drawScrollingPattern(tableCanvas(app));
}

void showRecordsScreen(App& app) {
    GameState& state = app.state;
    Screen& screen = app.platform.screen;
    const ImageHandle scoreBack = screen.loadImage("data/res/game/scoreback.jpg");
    startFadeIn(state);
    // If returnToTitle is set during this page, the next page's loop does not run at all, and the
    // fade-out is skipped too.
    showAchievements(app, scoreBack);
    showStandings(app, scoreBack);
    if (!state.returnToTitle) {
        startFadeOut(state);
        // The fade-out runs over the bare background, and the loop ends on the first frame that
        // finds no fade running.
        while (!state.returnToTitle) {
            frameServices(app);
            drawRecordsBackground(app, scoreBack);
            if (!fadeRunning(state)) break;
        }
    }
    screen.deleteImage(scoreBack);
}

}  // namespace kirari
