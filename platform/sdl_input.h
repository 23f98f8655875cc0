// Keyboard, mouse and pad on SDL, as the window's event queue tells them.
#pragma once

#include <bitset>

#include "platform/platform.h"
#include "platform/sdl_screen.h"
#include "platform/sdl_wrap.h"

namespace kirari {

class SdlInput : public Input {
public:
    // screen: where the canvas lies in the window, for the mouse.
    explicit SdlInput(const SdlScreen& screen) : screen_(screen) {}

    // With SDL started, before the sound device's thread: the first pad.
    void openPad();
    // With the window made: the pointer where it is now.
    void start();
    void close();

    // The start of a frame's events: what was only latched is let go.
    void beginEvents();
    // One event from the queue; true for the Alt+Enter that switches the
    // mode, whose keys the game never sees.
    bool handle(const SDL_Event& event);
    // The pointer asked of the display itself, when the window moved or
    // changed size under it and no motion event says where it now is.
    void findPointer();

    bool keyHeld(int keyCode) override;
    std::uint32_t padState() override;
    bool padConnected() override { return joystick_ != nullptr; }
    void mousePosition(int& x, int& y) override;
    int mouseButtons() override;
    void pushMouse(int x, int y, int buttons) override;

private:
    const SdlScreen& screen_;
    bool started_ = false;
    JoystickPtr joystick_;
    // The keys of an Alt+Enter, until they are let go.
    std::bitset<SDL_NUM_SCANCODES> swallowedKeys_;
    // The pointer and buttons in window points. A press seen since the last
    // pump stays held for the frame that reads it, so a click or key tap
    // shorter than a frame still counts.
    float pointerX_ = 0, pointerY_ = 0;
    int heldButtons_ = 0;
    int latchedButtons_ = 0;
    std::bitset<SDL_NUM_SCANCODES> latchedKeys_;
};

}  // namespace kirari
