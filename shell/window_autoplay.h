// --autoplay in the real window: the autoplayer plays seat 0 through the
// window's own mouse events, and with a folder for screenshots it keeps the
// moments that show the table at work, then ends the program.
#pragma once

#include <functional>
#include <string>

#include "game_screen/autoplayer.h"

namespace kirari {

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
