/*
 * Runs the work that falls between two frames and keeps the state it needs in the App's GameState.
 * One pass lays the fade and the frame-rate meter over what has been drawn so far, waits out the
 * frame's time, flips, then reads messages and input, so code running after the pass sees fresh
 * counters and draws for the next flip. The fade and music functions only set up state; stepFade
 * and stepMusic carry it forward by one step per frame. The load functions must run before the
 * meter or the system sounds are used.
 */
#include "services/frame_services.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "services/box_drawing.h"
#include "services/shut_down.h"

namespace kirari {

namespace {

constexpr Colour white{255, 255, 255};

struct InputBinding {
    int keyCode;
    int fixedPadBit;  // -1: the bit comes from PadButtonConfig
};

// Indexed by PadInput value, so the rows must stay in that enum's order. The key in a row works
// alongside the pad bit; either one counts as held.
constexpr std::array<InputBinding, padInputCount> bindings{{
    {keyDown, 0},
    {keyLeft, 1},
    {keyRight, 2},
    {keyUp, 3},
    {keyZ, -1},
    {keyX, -1},
}};

int padBitOf(const GameState& state, int input) {
    if (input == static_cast<int>(PadInput::Decide)) return state.padButtons.decideBit;
    if (input == static_cast<int>(PadInput::Cancel)) return state.padButtons.cancelBit;
    return bindings[input].fixedPadBit;
}

// The range test comes first because shifting a 32-bit value by a negative count or by 32 and more
// is undefined. A bit outside 0-31 simply reads as not held.
bool padBitSet(std::uint32_t pad, int bit) {
    return bit >= 0 && bit < 32 && ((pad >> bit) & 1u);
}

// In the order of SystemSound: loadSystemResources stores entry i in slot i, and playSystemSound
// picks the slot by the enum's value.
constexpr const char* systemSoundPaths[] = {
    "data/res/system/seselect.ogg",
    "data/res/system/seok.ogg",
    "data/res/system/secancel.ogg",
};

}  // namespace

void frameServices(App& app) {
    GameState& state = app.state;
    // Tested on the held state: still holding Escape after the menu closed
    // opens it again on the next frame.
    if (app.platform.input.keyHeld(keyEscape) && !state.paused) {
        // The menu runs inside this call, and a true result from it ends the program. The paused
        // test above keeps a frame run while that flag is set from opening a second menu.
        if (app.pauseMenu && app.pauseMenu(app)) shutDown(app);
    }
    drawFade(app);
    stepFade(state);
    drawFpsMeter(app);
    // The frame is drawn before the wait, so the flip after it presents on time.
    app.platform.screen.finishFrame();
    paceFrame(app);
    app.platform.screen.flip();
    if (!app.platform.system.pumpMessages()) shutDown(app);
    stepMusic(app);
    // Read after the messages are pumped and before the frame hook, so the hook sees this frame's
    // counters and number.
    updateInput(app);
    ++state.frameCounter;
    if (app.frameHook) app.frameHook(app);
}

// What frameServices moves on, without the drawing, the pacing, the window's
// events or the frame hook: the input stays as the last frame shown read it,
// so a press counts once however many frames run behind one shown.
void runUnshownFrame(App& app) {
    GameState& state = app.state;
    stepFade(state);
    if (!app.platform.system.repeatFrame()) shutDown(app);
    stepMusic(app);
    updateInput(app);
    ++state.frameCounter;
}

void updateInput(App& app) {
    GameState& state = app.state;
    std::uint32_t pad = app.platform.input.padState();
    std::array<bool, padInputCount> held{};
    for (int i = 0; i < padInputCount; ++i) {
        held[i] =
            padBitSet(pad, padBitOf(state, i)) || app.platform.input.keyHeld(bindings[i].keyCode);
        auto& counter = state.inputCounters[i];
        counter = static_cast<std::uint8_t>(pressCountAfter(counter, held[i]));
    }
    // Opposite directions held together cancel each other; the one still
    // held after the other is let go then gives a fresh press.
    auto cancelPair = [&](PadInput a, PadInput b) {
        if (held[static_cast<int>(a)] && held[static_cast<int>(b)]) {
            state.inputCounters[static_cast<int>(a)] = 0;
            state.inputCounters[static_cast<int>(b)] = 0;
        }
    };
    // Runs after the loop because both held flags of a pair must be known first. Zeroing the
    // counters leaves the held keys looking unpressed to everything that reads them.
    cancelPair(PadInput::Down, PadInput::Up);
    cancelPair(PadInput::Left, PadInput::Right);
    state.helpKey.step(app.platform.input);
}

void paceFrame(App& app) {
    Clock& clock = app.platform.clock;
    FramePacer& pacer = app.state.pacer;
    FpsMeter& meter = app.state.fpsMeter;
    if (!pacer.started) {
        pacer.started = true;
        pacer.nextMark = clock.nowMs();
    }
    // Signed difference, so the millisecond clock may wrap.
    auto remaining = static_cast<std::int32_t>(pacer.nextMark + framePeriodMs - clock.nowMs());
    std::int32_t lateness = 0;
    if (remaining >= 1) {
        clock.sleepMs(static_cast<std::uint32_t>(remaining));
    } else {
        // Lateness is carried over so that the next wait is shorter. With the mark at 1000 and the
        // clock at 1040, remaining is -9, the new mark is 1031 and the next frame is due at 1062.
        // A frame 69 ms late is cut to -32, so a long stall is not followed by a run of unpaced
        // frames.
        lateness = std::max(remaining, -maxCatchUpMs);
    }
    std::uint32_t now = clock.nowMs();
    pacer.nextMark = now + static_cast<std::uint32_t>(lateness);

    if (!meter.started) {
        meter.started = true;
        meter.fpsMark = now;
    }
    ++meter.framesCounted;
    // At 31 ms a frame, 33 frames take 1023 ms and are the first to pass 1000, which is why
    // fpsPercent treats 33 as full speed.
    if (static_cast<std::int32_t>(now - meter.fpsMark) > 1000) {
        meter.framesShown = meter.framesCounted;
        meter.framesCounted = 0;
        meter.fpsMark = now;
    }
}

int fpsPercent(const FpsMeter& meter) {
    float ratio = static_cast<float>(meter.framesShown) * 100.0f / 33.0f;
    // Rounds to the nearest whole number: 32 frames give 96.97 and so 97. The cap at 999 keeps the
    // hundreds digit a valid index into the ten digit images.
    int percent = static_cast<int>(std::floor(ratio + 0.5f));
    return std::min(percent, 999);
}

void drawFpsMeter(App& app) {
    if (!app.state.options.showFrameRate) return;
    Screen& screen = app.platform.screen;
    const FpsMeter& meter = app.state.fpsMeter;
    int percent = fpsPercent(meter);
    // A fade drawn just before leaves the brightness at its own colour, which would tint the
    // digits black, so it is set again here.
    screen.setBrightness(white);
    screen.setBlendAlpha(200);
    screen.drawImage(meter.label, 520, 6);
    // Leading zeros are kept: 97 is drawn as 0, 9, 7.
    const int shownDigits[] = {percent / 100, percent / 10 % 10, percent % 10};
    for (int i = 0; i < 3; ++i) {
        screen.drawImage(meter.digits[shownDigits[i]], 563.0f + 15.0f * i, 6);
    }
    screen.drawImage(meter.suffix, 608, 7);
}

void startFadeOut(GameState& state) {
    state.fade = ScreenFade{FadeKind::FadeOut, 0, 32, {0, 0, 0}};
}
void startFadeIn(GameState& state) {
    state.fade = ScreenFade{FadeKind::FadeIn, 0, 32, {0, 0, 0}};
}

// Turns false once the step reaches the length, while the last overlay is still to be drawn by the
// next drawFade.
bool fadeRunning(const GameState& state) {
    return state.fade.fadeKind != FadeKind::None && state.fade.fadeStep < state.fade.fadeLength;
}

void drawFade(App& app) {
    const ScreenFade& fade = app.state.fade;
    if (fade.fadeKind == FadeKind::None || app.state.paused) return;
    // With a length of 32, step 0 gives 0, step 16 gives 127 and step 32 gives 255, so a fade out
    // ends fully opaque and a fade in ends fully clear.
    int amount = static_cast<int>(std::floor(255.0 / fade.fadeLength * fade.fadeStep));
    int alpha = fade.fadeKind == FadeKind::FadeOut ? amount : 255 - amount;
    fillBox(app.platform.screen, 0, 0, 640, 480, fade.fadeColour, alpha);
}

void stepFade(GameState& state) {
    ScreenFade& fade = state.fade;
    // A fade stands still while the pause menu is open.
    if (fade.fadeKind == FadeKind::None || state.paused) return;
    // Compares before it increments, so steps 0 to 32 are all drawn, 33 overlays in all, before
    // the kind returns to None.
    if (fade.fadeStep++ == fade.fadeLength) fade.fadeKind = FadeKind::None;
}

void playMusic(App& app, std::string_view path) {
    MusicPlayer& music = app.state.music;
    if (path == music.musicName) return;
    stopMusic(app);
    Sound& sound = app.platform.sound;
    music.musicHandle = sound.loadSound(path, 3, /*streamed=*/true);
    sound.setVolume(music.musicHandle, 10000);
    sound.play(music.musicHandle, /*loop=*/true);
    music.musicState = MusicState::Playing;
    music.musicFadeFrame = 0;
    // Set last, since stopMusic above clears the name. It is what makes a repeated call with the
    // same path leave the music running.
    music.musicName = std::string(path);
}

void stopMusic(App& app) {
    MusicPlayer& music = app.state.music;
    music.musicName.clear();
    if (music.musicHandle != invalidHandle) {
        app.platform.sound.stop(music.musicHandle);
        app.platform.sound.deleteSound(music.musicHandle);
        music.musicHandle = invalidHandle;
    }
    music.musicFadeFrame = 0;
    music.musicState = MusicState::Idle;
}

void fadeOutMusic(App& app) {
    MusicPlayer& music = app.state.music;
    // A second call during a fade must not reset the frame count, or the music would jump back to
    // full volume.
    if (music.musicState == MusicState::FadingOut) return;
    music.musicFadeFrame = 0;
    // The name is forgotten so that playing the same path again restarts it.
    music.musicName.clear();
    if (music.musicHandle == invalidHandle) {
        music.musicState = MusicState::Idle;
        return;
    }
    app.platform.sound.setVolume(music.musicHandle, 10000);
    music.musicState = MusicState::FadingOut;
}

void stepMusic(App& app) {
    MusicPlayer& music = app.state.music;
    if (music.musicState != MusicState::FadingOut) return;
    ++music.musicFadeFrame;
    float elapsed = static_cast<float>(music.musicFadeFrame) / static_cast<float>(musicFadeFrames);
    // The fourth power holds the volume up for long and drops it near the end: at frame 33 of 66
    // it is still 9375 of 10000, and at 66 it is 0.
    float remaining = 1.0f - elapsed * elapsed * elapsed * elapsed;
    app.platform.sound.setVolume(music.musicHandle,
                                 static_cast<int>(std::floor(10000.0f * remaining)));
    if (music.musicFadeFrame >= musicFadeFrames) stopMusic(app);
}

// Neither frameServices nor runUnshownFrame calls this, so a scene that uses the mouse counters
// has to have it called once per frame.
void updateMouseCounters(App& app) {
    GameState& state = app.state;
    const int buttons = app.platform.input.mouseButtons();
    for (auto [counter, mask] : {std::pair{&state.mouseLeftCounter, mouseLeftMask},
                                 std::pair{&state.mouseRightCounter, mouseRightMask}}) {
        *counter = pressCountAfter(*counter, (buttons & mask) != 0);
    }
}

MousePoint mouseOnCanvas(App& app) {
    int x = 0, y = 0;
    app.platform.input.mousePosition(x, y);
    return {static_cast<float>(x) / app.state.displayScale,
            static_cast<float>(y) / app.state.displayScale};
}

void playSystemSound(App& app, SystemSound sound) {
    app.platform.sound.play(app.state.systemSounds[static_cast<int>(sound)], /*loop=*/false);
}

void loadFpsImages(App& app) {
    Screen& screen = app.platform.screen;
    FpsMeter& meter = app.state.fpsMeter;
    meter.picture = screen.loadImage("data/res/fps/fps.png");
    for (int d = 0; d < 10; ++d)
        meter.digits[d] = screen.cutImage(meter.picture, 20 * d, 0, 20, 28);
    meter.label = screen.cutImage(meter.picture, 0, 32, 45, 28);
    meter.suffix = screen.cutImage(meter.picture, 60, 32, 23, 28);
}

void deleteFpsImages(App& app) {
    Screen& screen = app.platform.screen;
    FpsMeter& meter = app.state.fpsMeter;
    for (auto& digit : meter.digits) {
        screen.deleteImage(digit);
        digit = invalidHandle;
    }
    // The picture comes last, after the pieces cut from it.
    for (ImageHandle* image : {&meter.label, &meter.suffix, &meter.picture}) {
        screen.deleteImage(*image);
        *image = invalidHandle;
    }
}

// The index is in whole degrees, 0 to 359, so entry 90 holds 1. An angle must be brought into that
// range before it is looked up.
void fillSineTable(GameState& state) {
    for (int i = 0; i < 360; ++i) {
        state.sineTable[i] = static_cast<float>(std::sin(i * std::numbers::pi / 180.0));
    }
}

void loadSystemResources(App& app) {
    app.state.pauseBackground = app.platform.screen.loadImage("data/res/system/back.jpg");
    for (int i = 0; i < 3; ++i) {
        SoundHandle sound =
            app.platform.sound.loadSound(systemSoundPaths[i], 3, /*streamed=*/false);
        app.platform.sound.setVolume(sound, 9375);
        app.state.systemSounds[i] = sound;
    }
}

void deleteSystemResources(App& app) {
    app.platform.screen.deleteImage(app.state.pauseBackground);
    app.state.pauseBackground = invalidHandle;
    for (auto& sound : app.state.systemSounds) {
        app.platform.sound.deleteSound(sound);
        sound = invalidHandle;
    }
}

}  // namespace kirari
