// The process and the window's life on SDL: SDL's start and end, and the
// message pump that feeds the input.
#pragma once

#include <functional>
#include <string>

#include "platform/platform.h"
#include "platform/sdl_input.h"
#include "platform/sdl_screen.h"
#include "platform/sdl_sound.h"

namespace kirari {

class SdlSystem : public System {
public:
    SdlSystem(SdlScreen& screen, SdlSound& sound, SdlInput& input)
        : screen_(screen), sound_(sound), input_(input) {}
    ~SdlSystem() override { end(); }

    bool init(const WindowSettings& settings, std::string& failure) override;
    // Closes the sound, the pad and the window and stops SDL.
    void end() override;
    bool pumpMessages() override;
    void switchDisplayMode(bool fullScreen) override;

private:
    SdlScreen& screen_;
    SdlSound& sound_;
    SdlInput& input_;
    bool started_ = false;
    bool closing_ = false;
    std::function<void(bool)> modeSwitched_;
};

}  // namespace kirari
