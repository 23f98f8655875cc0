/*
 * Turns SDL events and live device state into the key, pad and mouse answers that the game polls.
 * A frame starts with beginEvents, then handle takes the queued events one by one and updates the
 * pointer, the held buttons and the latches; the queries read the result. Keys combine SDL's live
 * keyboard state with the latches, the pad is read live, and mouse buttons come from events alone.
 * Before start and after close, keys and buttons read as up.
 */
#include "platform/sdl_input.h"

#include <algorithm>
#include <unordered_map>

namespace kirari {

namespace {

// The platform's key codes, mapped to SDL scancodes.
SDL_Scancode scancodeOf(int keyCode) {
    // A code missing here becomes SDL_SCANCODE_UNKNOWN, which keyHeld reports as not held; 200,
    // for instance, gives the up arrow.
    static const std::unordered_map<int, SDL_Scancode> table = {
        {1, SDL_SCANCODE_ESCAPE}, {2, SDL_SCANCODE_1},       {3, SDL_SCANCODE_2},
        {4, SDL_SCANCODE_3},      {5, SDL_SCANCODE_4},       {6, SDL_SCANCODE_5},
        {7, SDL_SCANCODE_6},      {8, SDL_SCANCODE_7},       {9, SDL_SCANCODE_8},
        {10, SDL_SCANCODE_9},     {11, SDL_SCANCODE_0},      {14, SDL_SCANCODE_BACKSPACE},
        {15, SDL_SCANCODE_TAB},   {16, SDL_SCANCODE_Q},      {17, SDL_SCANCODE_W},
        {18, SDL_SCANCODE_E},     {19, SDL_SCANCODE_R},      {20, SDL_SCANCODE_T},
        {21, SDL_SCANCODE_Y},     {22, SDL_SCANCODE_U},      {23, SDL_SCANCODE_I},
        {24, SDL_SCANCODE_O},     {25, SDL_SCANCODE_P},      {28, SDL_SCANCODE_RETURN},
        {29, SDL_SCANCODE_LCTRL}, {30, SDL_SCANCODE_A},      {31, SDL_SCANCODE_S},
        {32, SDL_SCANCODE_D},     {33, SDL_SCANCODE_F},      {34, SDL_SCANCODE_G},
        {35, SDL_SCANCODE_H},     {36, SDL_SCANCODE_J},      {37, SDL_SCANCODE_K},
        {38, SDL_SCANCODE_L},     {42, SDL_SCANCODE_LSHIFT}, {44, SDL_SCANCODE_Z},
        {45, SDL_SCANCODE_X},     {46, SDL_SCANCODE_C},      {47, SDL_SCANCODE_V},
        {48, SDL_SCANCODE_B},     {49, SDL_SCANCODE_N},      {50, SDL_SCANCODE_M},
        {53, SDL_SCANCODE_SLASH}, {54, SDL_SCANCODE_RSHIFT}, {57, SDL_SCANCODE_SPACE},
        {200, SDL_SCANCODE_UP},   {203, SDL_SCANCODE_LEFT},  {205, SDL_SCANCODE_RIGHT},
        {208, SDL_SCANCODE_DOWN}, {199, SDL_SCANCODE_HOME},  {207, SDL_SCANCODE_END},
    };
    auto it = table.find(keyCode);
    return it == table.end() ? SDL_SCANCODE_UNKNOWN : it->second;
}

int maskOfButton(Uint8 button) {
    // An unlisted button gives 0, so handle neither sets nor clears anything for it.
    switch (button) {
        case SDL_BUTTON_LEFT:
            return mouseLeftMask;
        case SDL_BUTTON_RIGHT:
            return mouseRightMask;
        case SDL_BUTTON_MIDDLE:
            return 4;
        default:
            return 0;
    }
}

bool isModeSwitch(const SDL_Keysym& key) {
    // KMOD_ALT covers both Alt keys, and either one is enough.
    return (key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER) &&
           (key.mod & KMOD_ALT) != 0;
}

}  // namespace

void SdlInput::openPad() {
    // If the open fails the pointer stays null, the pad reads as unconnected, and a later device
    // event can still fill it.
    if (SDL_NumJoysticks() > 0) joystick_.reset(SDL_JoystickOpen(0));
}

void SdlInput::start() {
    // Without this seed the pointer would stay at its old place until the first mouse event.
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    pointerX_ = static_cast<float>(x);
    pointerY_ = static_cast<float>(y);
    started_ = true;
}

void SdlInput::close() {
    joystick_.reset();
    started_ = false;
}

void SdlInput::beginEvents() {
    // Only the latches go; held buttons last until their release event. Call this before the
    // frame's events, since calling it between them would lose short presses.
    latchedButtons_ = 0;
    latchedKeys_.reset();
}

bool SdlInput::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEMOTION:
            pointerX_ = static_cast<float>(event.motion.x);
            pointerY_ = static_cast<float>(event.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            pointerX_ = static_cast<float>(event.button.x);
            pointerY_ = static_cast<float>(event.button.y);
            const int mask = maskOfButton(event.button.button);
            // A release clears only the held bit. When press and release arrive in one batch, held
            // ends at 0 but latched keeps the mask, so mouseButtons still reports the click.
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                heldButtons_ |= mask;
                latchedButtons_ |= mask;
            } else {
                heldButtons_ &= ~mask;
            }
            break;
        }
        case SDL_KEYDOWN:
            // Key repeat sends more key-down events while Enter stays down; without this test each
            // would switch the mode again.
            if (swallowedKeys_.test(event.key.keysym.scancode)) break;
            if (isModeSwitch(event.key.keysym)) {
                swallowedKeys_.set(event.key.keysym.scancode);
                return true;
            }
            latchedKeys_.set(event.key.keysym.scancode);
            break;
        case SDL_KEYUP:
            // The key works again from its next press. Its latch is kept, so a quick tap still
            // counts in this frame.
            swallowedKeys_.reset(event.key.keysym.scancode);
            break;
        case SDL_JOYDEVICEADDED:
            // For an added device, which is a device index; for a removed one it is an instance
            // id, hence the different comparison below.
            if (!joystick_) joystick_.reset(SDL_JoystickOpen(event.jdevice.which));
            break;
        case SDL_JOYDEVICEREMOVED:
            if (joystick_ && SDL_JoystickInstanceID(joystick_.get()) == event.jdevice.which)
                joystick_.reset();
            break;
        default:
            break;
    }
    return false;
}

void SdlInput::findPointer() {
    int x = 0, y = 0, left = 0, top = 0;
    // Desktop position less the window's corner: pointer at 500 and window at 120 give 380. Left
    // of or above the window the result is negative.
    SDL_GetGlobalMouseState(&x, &y);
    SDL_GetWindowPosition(screen_.window(), &left, &top);
    pointerX_ = static_cast<float>(x - left);
    pointerY_ = static_cast<float>(y - top);
}

bool SdlInput::keyHeld(int keyCode) {
    const SDL_Scancode scancode = scancodeOf(keyCode);
    if (scancode == SDL_SCANCODE_UNKNOWN || !started_) return false;
    // SDL still reports a swallowed key as down, so it is masked out here.
    const bool down =
        SDL_GetKeyboardState(nullptr)[scancode] != 0 && !swallowedKeys_.test(scancode);
    return down || latchedKeys_.test(scancode);
}

std::uint32_t SdlInput::padState() {
    SDL_Joystick* pad = joystick_.get();
    if (!pad) return 0;
    std::uint32_t state = 0;
    constexpr int threshold = 16000;
    const Uint8 hat = SDL_JoystickNumHats(pad) > 0 ? SDL_JoystickGetHat(pad, 0) : SDL_HAT_CENTERED;
    const int axisX = SDL_JoystickNumAxes(pad) > 0 ? SDL_JoystickGetAxis(pad, 0) : 0;
    const int axisY = SDL_JoystickNumAxes(pad) > 1 ? SDL_JoystickGetAxis(pad, 1) : 0;
    // Hat and stick share the bits: down 0, left 1, right 2, up 3. Axis values reach about 32767
    // either way, so the stick counts from roughly half its travel; axisX -20000 with axisY 20000
    // gives 3.
    if ((hat & SDL_HAT_DOWN) || axisY > threshold) state |= 1u << 0;
    if ((hat & SDL_HAT_LEFT) || axisX < -threshold) state |= 1u << 1;
    if ((hat & SDL_HAT_RIGHT) || axisX > threshold) state |= 1u << 2;
    if ((hat & SDL_HAT_UP) || axisY < -threshold) state |= 1u << 3;
    // Twelve buttons at most fill bits 4 to 15; button 2 sets bit 6.
    const int buttons = std::min(SDL_JoystickNumButtons(pad), 12);
    for (int b = 0; b < buttons; ++b) {
        if (SDL_JoystickGetButton(pad, b)) state |= 1u << (4 + b);
    }
    return state;
}

void SdlInput::mousePosition(int& x, int& y) {
    canvasPointAt(screen_.shown(), pointerX_, pointerY_, x, y);
}

int SdlInput::mouseButtons() {
    return started_ ? heldButtons_ | latchedButtons_ : 0;
}

// The pointer moves and the buttons change through the window's event
// queue, exactly as a player's hand would make them.
void SdlInput::pushMouse(int x, int y, int buttons) {
    SDL_Window* window = screen_.window();
    if (!window) return;
    float windowX = 0, windowY = 0;
    windowPointOf(screen_.shown(), x, y, windowX, windowY);
    const Uint32 windowId = SDL_GetWindowID(window);
    SDL_WarpMouseInWindow(window, static_cast<int>(windowX), static_cast<int>(windowY));
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = windowId;
    motion.motion.x = static_cast<Sint32>(windowX);
    motion.motion.y = static_cast<Sint32>(windowY);
    SDL_PushEvent(&motion);
    for (const Uint8 button :
         {Uint8{SDL_BUTTON_LEFT}, Uint8{SDL_BUTTON_RIGHT}, Uint8{SDL_BUTTON_MIDDLE}}) {
        const int mask = maskOfButton(button);
        // Only changes are queued. heldButtons_ moves on when handle sees the events, so the
        // comparison is with the last state handled.
        if ((heldButtons_ & mask) == (buttons & mask)) continue;
        SDL_Event press{};
        press.type = (buttons & mask) ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        press.button.windowID = windowId;
        press.button.button = button;
        press.button.state = (buttons & mask) ? SDL_PRESSED : SDL_RELEASED;
        press.button.clicks = 1;
        // handle takes the pointer from button events too, so a press without a position would
        // throw it to the corner.
        press.button.x = motion.motion.x;
        press.button.y = motion.motion.y;
        SDL_PushEvent(&press);
    }
}

}  // namespace kirari
