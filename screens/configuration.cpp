// The configuration screen: which pad buttons act as Decide and Cancel.
// It asks for Decide, then Cancel, each time waiting first until no button
// is held, so the press that opened a step is not taken as its answer. X or
// a right click leaves it.
#include "platform/key_press.h"
#include "screens/scene_helpers.h"
#include "screens/screens.h"
#include "services/frame_services.h"
#include "services/saved_files.h"

namespace kirari {

namespace {

// Bits 0-3 are the pad's directions; only the twelve buttons can be chosen.
constexpr int firstButtonBit = 4;
constexpr int lastButtonBit = 15;
constexpr Colour padLineColour{255, 230, 160};

bool anyButtonHeld(std::uint32_t pad) {
    for (int bit = firstButtonBit; bit <= lastButtonBit; ++bit) {
        if ((pad >> bit) & 1u) return true;
    }
    return false;
}

struct ConfigurationPictures {
    explicit ConfigurationPictures(Screen& s) : screen(s) {}
    ~ConfigurationPictures() {
        deletePictures(screen,
                       {lines[0], lines[1], lines[2], lines[3], heading, picture, background});
    }
    ConfigurationPictures(const ConfigurationPictures&) = delete;
    ConfigurationPictures& operator=(const ConfigurationPictures&) = delete;

    Screen& screen;
    ImageHandle background = screen.loadImage("data/res/config/back.jpg");
    ImageHandle picture = screen.loadImage("data/res/config/config.png");
    ImageHandle heading = screen.cutImage(picture, 0, 0, 232, 45);
    std::array<ImageHandle, 4> lines{
        screen.cutImage(picture, 0, 50, 491, 23),
        screen.cutImage(picture, 0, 75, 491, 23),
        screen.cutImage(picture, 0, 100, 491, 23),
        screen.cutImage(picture, 0, 125, 491, 23),
    };
};

enum class Step { Done, Left, BackToTitle };

}  // namespace

void showConfiguration(App& app) {
    Screen& screen = app.platform.screen;
    Input& input = app.platform.input;
    const ConfigurationPictures pictures(screen);
    // The screen starts from the defaults, not from the buttons in use.
    PadButtonConfig chosen;

    // Whether there is a pad to press at all, under the questions.
    const FontHandle font = screen.createFont(gameFontFace, 20);
    // The font goes whichever way the screen is left.
    struct FontRelease {
        Screen& screen;
        FontHandle font;
        ~FontRelease() { screen.deleteFont(font); }
    } release{screen, font};
    const char* padLine = input.padConnected()
                              ? "パッドが接続されています"
                              : "パッドが接続されていません（X・右クリックで戻る）";
    auto drawHeading = [&] {
        drawPicture(screen, pictures.background, 0, 0);
        drawPicture(screen, pictures.heading, 204, 40);
        screen.setBrightness(white);
        screen.setBlendAlpha(255);
        // Between the message box and the pad in the picture.
        screen.drawText(320 - screen.textWidth(padLine, font) / 2, 268, padLine, padLineColour,
                        font);
    };
    auto waitForRelease = [&] {
        for (;;) {
            if (!nextFrame(app)) return Step::BackToTitle;
            drawHeading();
            if (!anyButtonHeld(input.padState()) && !input.keyHeld(keyX) &&
                !(input.mouseButtons() & mouseRightMask)) {
                return Step::Done;
            }
        }
    };
    // Several buttons held at once each play the sound; the highest wins.
    // The `refused` button (Decide's, when asking for Cancel) is no answer:
    // its press plays the Cancel sound once and the question stays.
    auto ask = [&](int question, std::int32_t& answer, int refused) {
        if (app.sceneEntered) app.sceneEntered(question == 0 ? "pad question 1" : "pad question 2");
        KeyPress refusal;
        for (;;) {
            if (!nextFrame(app)) return Step::BackToTitle;
            drawHeading();
            drawPicture(screen, pictures.lines[question], 74.5f, 128);
            drawPicture(screen, pictures.lines[2], 74.5f, 156);
            drawPicture(screen, pictures.lines[3], 74.5f, 214);
            // X or a right click leaves, as on the other screens.
            if (input.keyHeld(keyX) || (input.mouseButtons() & mouseRightMask)) {
                playSystemSound(app, SystemSound::Cancel);
                return Step::Left;
            }
            const std::uint32_t pad = input.padState();
            bool answered = false;
            for (int bit = firstButtonBit; bit <= lastButtonBit; ++bit) {
                if (!((pad >> bit) & 1u) || bit == refused) continue;
                answer = bit;
                answered = true;
                playSystemSound(app, SystemSound::Ok);
            }
            if (answered) return Step::Done;
            const bool refusing = refused >= 0 && ((pad >> refused) & 1u);
            if (refusal.step(refusing)) playSystemSound(app, SystemSound::Cancel);
        }
    };

    Step step = waitForRelease();
    if (step == Step::Done) step = ask(0, chosen.decideBit, -1);
    if (step == Step::Done) step = waitForRelease();
    if (step == Step::Done) step = ask(1, chosen.cancelBit, chosen.decideBit);
    // X leaves without saving anything, the Decide answer included. Going
    // back to the title through the pause menu keeps what was chosen so far,
    // unless that is Decide on the default Cancel's button.
    if (step == Step::Left || chosen.decideBit == chosen.cancelBit) return;
    app.state.padButtons = chosen;
    // A file that cannot be written is said on standard error; the buttons
    // still apply for this run.
    writePadButtonConfig(app);
}

}  // namespace kirari
