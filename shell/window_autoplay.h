// --autoplay in the real window: the autoplayer plays seat 0 through the
// window's own mouse events, and with a folder for screenshots it keeps the
// moments that show the table at work, then ends the program (with status 1
// at the first picture that cannot be saved: the run is for them). Asked for a
// newcomer's moments, it also keeps what the table tells seat 0's player
// (each prompt, the exchange's result, the field clearing, the game's end)
// and plays on, game after game, until it has seen them all.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "game_screen/autoplayer.h"

namespace kirari {

// The calendar of an autoplayed run from a seed: it begins on a fixed day
// and moves on a frame period each game frame, shown or not (as a replay's
// does), so the whole series, reseeded from the calendar after every game,
// plays the same at every speed and on every run. Time itself is the real
// clock's.
class FrameCalendar final : public Clock {
public:
    static constexpr std::int64_t firstDay = 1'800'000'000;

    explicit FrameCalendar(Clock& real) : real_(real) {}
    void follow(const GameState& state) { state_ = &state; }

    std::uint32_t nowMs() override { return real_.nowMs(); }
    void sleepMs(std::uint32_t ms) override { real_.sleepMs(ms); }
    std::int64_t calendarSeconds() override;

private:
    Clock& real_;
    const GameState* state_ = nullptr;
};

class WindowAutoplay {
public:
    // saveShot writes the canvas as last shown to a file; an empty folder
    // takes no screenshots and plays on until the player stops it.
    WindowAutoplay(const GameState& state, int character, std::string shotFolder,
                   bool newcomerShots, std::function<bool(const std::string& path)> saveShot);

    // Every frame: the next mouse move or click, and the screenshots. Ends
    // the program (shutDown) once every screenshot is taken after a whole
    // game, or as soon as one cannot be saved, saying which.
    void frame(App& app);

    // The newcomer's moments, in the order of the Moment enumeration.
    static constexpr const char* newcomerShotNames[] = {"turn.bmp",
                                                        "nothing-playable.bmp",
                                                        "exchange-prompt.bmp",
                                                        "exchange-result.bmp",
                                                        "ten-discard-prompt.bmp",
                                                        "field-cleared.bmp",
                                                        "game-over.bmp",
                                                        "ten-discard-window.bmp",
                                                        "under-play-window.bmp",
                                                        "eight-cut-window.bmp",
                                                        "lead-after-eight-cut.bmp"};

private:
    enum Moment {
        Turn,
        NothingPlayable,
        ExchangePrompt,
        ExchangeResult,
        TenDiscardPrompt,
        FieldCleared,
        GameOverShown,
        // A play's window over the cards that fired it, which lie on the
        // field by then.
        TenDiscardWindow,
        UnderPlayWindow,
        EightCutWindow,
        // The next play after an 8切り has swept the field, landed.
        LeadAfterEightCut,
        momentCount
    };
    void shoot(bool& taken, const char* name);
    void shootNewcomerMoments(const GameState& state);

    Autoplayer autoplayer_;
    MouseInput mouse_;
    std::string shotFolder_;
    std::function<bool(const std::string&)> saveShot_;
    std::string failure_;  // the first picture that could not be saved
    int framesOffTable_ = 0;
    int gamesSeen_ = 0;
    bool wasAtTable_ = false;
    bool ruleSeen_ = false;
    bool dealShot_ = false, ruleShot_ = false, recordsShot_ = false;
    bool newcomerShots_ = false;
    // Per moment: how many frames in a row it has been on show, and whether
    // its picture is taken.
    std::array<int, momentCount> momentFrames_{};
    std::array<bool, momentCount> momentShot_{};
    // An 8切り's window was on show; then its field was swept.
    bool eightCutShown_ = false, sweptAfterEightCut_ = false;
};

}  // namespace kirari
