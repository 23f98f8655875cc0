// --autoplay in the real window: the autoplayer plays seat 0 through the
// window's own mouse events, and with a folder for screenshots it keeps the
// moments that show the table at work, then ends the program.
#pragma once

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
                   std::function<bool(const std::string& path)> saveShot);

    // Every frame: the next mouse move or click, and the screenshots. True
    // once every screenshot is taken after a whole game: time to stop.
    bool frame(App& app);

private:
    void shoot(bool& taken, const char* name);

    Autoplayer autoplayer_;
    MouseInput mouse_;
    std::string shotFolder_;
    std::function<bool(const std::string&)> saveShot_;
    int framesOffTable_ = 0;
    int gamesSeen_ = 0;
    bool wasAtTable_ = false;
    bool ruleSeen_ = false;
    bool dealShot_ = false, ruleShot_ = false, recordsShot_ = false;
};

}  // namespace kirari
