// The opening logo: the four parts of the logo flashed against black, white
// and red to the jingle, then the last part fading out. 115 frames; keys do
// nothing here, only the pause menu can cut it short.
#include <array>

#include "screens/scene_helpers.h"
#include "screens/screens.h"
#include "services/frame_services.h"

namespace kirari {

namespace {

constexpr Colour red{255, 100, 100};

struct LogoPhase {
    int frames;
    Colour fill;
    int part;  // 0-3, or -1 for none
    Colour logoBrightness;
    bool fading = false;
};

constexpr std::array<LogoPhase, 14> logoPhases{{
    {2, black, -1, white},
    {5, black, 0, white},
    {6, white, 0, black},  // a black silhouette on white
    {5, white, -1, white},
    {6, white, 1, black},
    {6, red, 1, white},
    {6, red, -1, white},
    {5, red, 2, white},
    {6, white, 2, black},
    {6, white, -1, white},
    {5, white, 3, black},
    {16, black, 3, white},
    {33, black, 3, white, true},
    {8, black, -1, white},
}};

}  // namespace

void showOpeningLogo(App& app) {
    Screen& screen = app.platform.screen;
    Sound& sound = app.platform.sound;
    const ImageHandle picture = screen.loadImage("data/res/circle/circle.png");
    const std::array<ImageHandle, 4> parts{
        screen.cutImage(picture, 0, 0, 512, 64),
        screen.cutImage(picture, 0, 64, 512, 64),
        screen.cutImage(picture, 0, 128, 512, 64),
        screen.cutImage(picture, 0, 192, 512, 128),
    };
    // The jingle is a sound of its own, not the music player's.
    const SoundHandle jingle = sound.loadSound("data/res/circle/circle.ogg", 3, false);
    sound.play(jingle, false);

    auto playPhases = [&] {
        for (const LogoPhase& phase : logoPhases) {
            for (int w = 0; w < phase.frames; ++w) {
                if (!nextFrame(app)) return;
                fillScreen(screen, phase.fill);
                if (phase.part < 0) continue;
                const int alpha = phase.fading ? 255 - w * 255 / 33 : 255;
                const float y = phase.part == 3 ? 176.0f : 208.0f;
                drawPicture(screen, parts[phase.part], 64, y, phase.logoBrightness, alpha);
            }
        }
    };
    playPhases();
    deletePictures(screen, {parts[0], parts[1], parts[2], parts[3], picture});
    sound.deleteSound(jingle);
}

}  // namespace kirari
