#include "platform/sdl_system.h"

#include <SDL_image.h>
#include <sys/prctl.h>

namespace kirari {

bool SdlSystem::init(const WindowSettings& settings, std::string& failure) {
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, settings.waitForVerticalBlank ? "1" : "0");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, settings.runWhileInactive ? "1" : "0");
    // Where the display has no direct rendering, the window's pixels go
    // straight to the server; elsewhere SDL's own renderer ignores it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK | SDL_INIT_TIMER) != 0) {
        failure = std::string("cannot open the display: ") + SDL_GetError();
        return false;
    }
    started_ = true;
    // Hints are all set and the pad open before the sound device's thread
    // starts: SDL keeps its hints in a list with no lock.
    input_.openPad();
    sound_.startOpening();
    // The frame's pacing sleeps to the millisecond; the kernel's default
    // slack of 50 microseconds would only add to when it wakes.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    modeSwitched_ = settings.modeSwitched;
    if (!screen_.open(settings, failure)) return false;
    if (TTF_Init() != 0) {
        failure = std::string("cannot start font rendering: ") + TTF_GetError();
        return false;
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    input_.start();
    return true;
}

void SdlSystem::end() {
    sound_.close();
    input_.close();
    screen_.close();
    if (started_) {
        if (TTF_WasInit()) TTF_Quit();
        IMG_Quit();
        SDL_Quit();
        started_ = false;
    }
}

void SdlSystem::switchDisplayMode(bool fullScreen) {
    if (screen_.fullScreen() == fullScreen) return;
    const bool now = screen_.switchMode();
    if (modeSwitched_) modeSwitched_(now);
}

bool SdlSystem::pumpMessages() {
    input_.beginEvents();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) closing_ = true;
        if (input_.handle(event)) {
            const bool fullScreen = screen_.switchMode();
            if (modeSwitched_) modeSwitched_(fullScreen);
        }
        // The window moved or changed size under the pointer (a switch, a
        // resize): no motion event says where the pointer now is in it, nor
        // does the next flip come before this frame's input is read.
        if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                              event.window.event == SDL_WINDOWEVENT_MOVED)) {
            screen_.placeCanvas();
            input_.findPointer();
        }
    }
    return !closing_;
}

}  // namespace kirari
