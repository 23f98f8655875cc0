// The SDL backend in a real window (under a private X server): pictures,
// transparency, brightness, boxes and text reach the canvas as the game
// expects them.
#include "platform/sdl_platform.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "temp_folder.h"

namespace kirari {
namespace {

namespace fs = std::filesystem;

constexpr Colour white{255, 255, 255};

class SdlPlatformTest : public testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("kirari_sdl_test_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        writePicture();
        WindowSettings settings;
        settings.title = "test";
        std::string failure;
        ASSERT_TRUE(system().init(settings, failure)) << failure;
        clear();
    }
    void TearDown() override {
        system().end();
        fs::remove_all(folder);
    }

    // A 4 x 2 picture: red on the left half, magenta (transparent) on the right.
    void writePicture() {
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface, nullptr);
        auto* pixels = static_cast<Uint32*>(surface->pixels);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 4; ++x) {
                pixels[y * surface->pitch / 4 + x] = x < 2
                                                         ? SDL_MapRGB(surface->format, 255, 0, 0)
                                                         : SDL_MapRGB(surface->format, 255, 0, 255);
            }
        }
        picturePath = (folder / "picture.bmp").string();
        ASSERT_EQ(SDL_SaveBMP(surface, picturePath.c_str()), 0);
        SDL_FreeSurface(surface);
    }

    Screen& screen() { return platform.screen; }
    System& system() { return platform.system; }

    void clear() {
        screen().setBlendAlpha(255);
        screen().drawBox(0, 0, 640, 480, {0, 0, 0}, true);
    }

    // The canvas as it stands, read back after a flip.
    struct Shot {
        SDL_Surface* surface = nullptr;
        ~Shot() { SDL_FreeSurface(surface); }
        Colour at(int x, int y) const {
            Uint32 pixel = static_cast<const Uint32*>(surface->pixels)[y * surface->pitch / 4 + x];
            Colour c;
            SDL_GetRGB(pixel, surface->format, &c.r, &c.g, &c.b);
            return c;
        }
    };
    std::unique_ptr<Shot> shoot() {
        std::string path = (folder / "shot.bmp").string();
        EXPECT_TRUE(sdl.saveCanvas(path.c_str()));
        auto shot = std::make_unique<Shot>();
        shot->surface = SDL_LoadBMP(path.c_str());
        EXPECT_NE(shot->surface, nullptr);
        return shot;
    }

    fs::path folder;
    std::string picturePath;
    PlainFileAccess files;
    SdlPlatform sdl{files};
    Platform platform = sdl.platform();
};

TEST_F(SdlPlatformTest, PicturesDrawWithTransparencyMirroringAndStretching) {
    ImageHandle picture = screen().loadImage(picturePath);
    ASSERT_NE(picture, invalidHandle);
    screen().setBrightness(white);
    screen().setBlendAlpha(255);
    screen().drawImage(picture, 10, 20);
    screen().drawImageMirrored(picture, 10, 30);
    screen().drawImageStretched(picture, 100, 100, 108, 104);
    auto shot = shoot();
    EXPECT_EQ(shot->at(10, 20), (Colour{255, 0, 0}));
    EXPECT_EQ(shot->at(12, 20), (Colour{0, 0, 0}));  // magenta stays see-through
    EXPECT_EQ(shot->at(10, 30), (Colour{0, 0, 0}));  // mirrored: columns reversed
    EXPECT_EQ(shot->at(13, 31), (Colour{255, 0, 0}));
    EXPECT_EQ(shot->at(103, 103), (Colour{255, 0, 0}));  // 4 x 2 stretched to 8 x 4
    EXPECT_EQ(shot->at(104, 100), (Colour{0, 0, 0}));
}

TEST_F(SdlPlatformTest, BrightnessAndAlphaApplyToTheNextDraw) {
    ImageHandle picture = screen().loadImage(picturePath);
    screen().setBrightness({128, 255, 255});
    screen().setBlendAlpha(255);
    screen().drawImage(picture, 10, 20);
    screen().setBrightness(white);
    screen().setBlendAlpha(128);
    screen().drawImage(picture, 10, 40);
    auto shot = shoot();
    EXPECT_NEAR(shot->at(10, 20).r, 128, 2);
    EXPECT_NEAR(shot->at(10, 40).r, 128, 2);  // half over black
}

TEST_F(SdlPlatformTest, CellsAndMissingPictures) {
    ImageHandle picture = screen().loadImage(picturePath);
    ImageHandle redCell = screen().cutImage(picture, 1, 0, 1, 2);
    ImageHandle clearCell = screen().cutImage(picture, 2, 0, 2, 2);
    screen().setBrightness(white);
    screen().setBlendAlpha(255);
    screen().drawImage(redCell, 50, 50);
    screen().drawImage(clearCell, 60, 60);
    EXPECT_EQ(screen().loadImage((folder / "missing.png").string()), invalidHandle);
    screen().drawImage(invalidHandle, 70, 70);
    screen().deleteImage(picture);
    screen().drawImage(redCell, 80, 80);  // a cell outlives its picture's handle
    auto shot = shoot();
    EXPECT_EQ(shot->at(50, 51), (Colour{255, 0, 0}));
    EXPECT_EQ(shot->at(51, 50), (Colour{0, 0, 0}));
    EXPECT_EQ(shot->at(60, 60), (Colour{0, 0, 0}));
    EXPECT_EQ(shot->at(80, 80), (Colour{255, 0, 0}));
}

TEST_F(SdlPlatformTest, BoxesCoverTheirRectangleWithoutTheFarEdge) {
    screen().setBlendAlpha(255);
    screen().drawBox(200, 200, 210, 210, white, true);
    screen().drawBox(300, 300, 310, 310, white, false);
    auto shot = shoot();
    EXPECT_EQ(shot->at(205, 205), white);
    EXPECT_EQ(shot->at(209, 209), white);
    EXPECT_EQ(shot->at(210, 210), (Colour{0, 0, 0}));
    EXPECT_EQ(shot->at(300, 305), white);
    EXPECT_EQ(shot->at(305, 305), (Colour{0, 0, 0}));
}

TEST_F(SdlPlatformTest, JapaneseTextIsMeasuredAndDrawn) {
    FontHandle font = screen().createFont("ＭＳ ゴシック", 24);
    ASSERT_NE(font, invalidHandle) << "the Japanese gothic face is not installed";
    int width = screen().textWidth("大富豪", font);
    EXPECT_GE(width, 66);  // three full-width characters of about 24 pixels
    EXPECT_LE(width, 78);
    EXPECT_LT(screen().textWidth("ab", font), width);
    screen().setBlendAlpha(255);
    screen().drawText(100, 100, "大富豪", white, font);
    auto shot = shoot();
    int lit = 0;
    for (int y = 100; y < 130; ++y) {
        for (int x = 100; x < 100 + width; ++x) lit += shot->at(x, y).r > 128;
    }
    EXPECT_GT(lit, 50);
    screen().deleteFont(font);
    EXPECT_EQ(screen().textWidth("大富豪", font), 0);
}

// The window covers the whole screen (1280 x 960 under the test display),
// showing the canvas at twice its size, and the mouse reaches the game in
// canvas coordinates.
TEST_F(SdlPlatformTest, FullScreenWindowMapsTheMouseOntoTheCanvas) {
    screen().flip();
    struct Case {
        int screenX, screenY, canvasX, canvasY;
    };
    const Case cases[] = {
        {0, 0, 0, 0}, {640, 480, 320, 240}, {1279, 959, 639, 479}, {101, 51, 50, 25}};
    for (const Case& c : cases) {
        SDL_WarpMouseGlobal(c.screenX, c.screenY);
        int x = -1, y = -1;
        for (int tries = 0; tries < 50; ++tries) {
            SDL_Delay(10);
            system().pumpMessages();
            platform.input.mousePosition(x, y);
            if (x == c.canvasX && y == c.canvasY) break;
        }
        EXPECT_EQ(x, c.canvasX) << c.screenX << ", " << c.screenY;
        EXPECT_EQ(y, c.canvasY) << c.screenX << ", " << c.screenY;
    }
}

// A tap that goes down and up between two frames is still seen by the frame
// that follows, as held, and is gone the frame after.
TEST_F(SdlPlatformTest, AClickShorterThanAFrameIsSeenOnce) {
    screen().flip();
    Input& input = platform.input;
    input.pushMouse(200, 100, mouseLeftMask);
    system().pumpMessages();  // the press arrives before the release is made
    input.pushMouse(200, 100, 0);
    system().pumpMessages();
    EXPECT_EQ(input.mouseButtons(), 0);  // a press and release in separate frames

    input.pushMouse(300, 150, mouseLeftMask);
    SDL_Event release{};
    release.type = SDL_MOUSEBUTTONUP;
    release.button.button = SDL_BUTTON_LEFT;
    // The release lands where the press did, in window points: a window still
    // settling into full screen may not show the canvas at twice its size yet.
    SDL_Event press{};
    ASSERT_EQ(SDL_PeepEvents(&press, 1, SDL_PEEKEVENT, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONDOWN),
              1);
    release.button.windowID = press.button.windowID;
    release.button.x = press.button.x;
    release.button.y = press.button.y;
    SDL_PushEvent(&release);
    system().pumpMessages();
    EXPECT_EQ(input.mouseButtons(), mouseLeftMask);
    int x = -1, y = -1;
    input.mousePosition(x, y);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 150);
    system().pumpMessages();
    EXPECT_EQ(input.mouseButtons(), 0);
}

TEST_F(SdlPlatformTest, MissingSoundsPlayNothing) {
    SoundHandle sound = platform.sound.loadSound((folder / "missing.ogg").string(), 3, false);
    EXPECT_EQ(sound, invalidHandle);
    platform.sound.play(sound, false);
    platform.sound.setVolume(sound, 5000);
    platform.sound.deleteSound(sound);
}

// Whatever does not decode loads as an invalid handle, with nothing put in
// its place, so that every draw or play of it does nothing.
TEST_F(SdlPlatformTest, PicturesAndSoundsThatDoNotDecodeAreInvalid) {
    std::string noise;
    for (unsigned state = 7; noise.size() < 4000;) {
        state = state * 1103515245u + 12345u;
        noise.push_back(static_cast<char>(state >> 16));
    }
    const std::string png = (folder / "whole.png").string();
    SDL_Surface* surface = SDL_LoadBMP(picturePath.c_str());
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(IMG_SavePNG(surface, png.c_str()), 0);
    SDL_FreeSurface(surface);
    std::ifstream whole(png, std::ios::binary);
    const std::string wholePng{std::istreambuf_iterator<char>(whole), {}};

    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case pictures[] = {
        {"noise.png", noise},
        {"noise.jpg", noise},
        {"empty.png", ""},
        {"signed.png", "\x89PNG\r\n\x1a\n" + noise},
        {"signed.jpg", "\xFF\xD8\xFF\xE0" + noise},
        {"half.png", wholePng.substr(0, wholePng.size() / 2)},
    };
    const Case sounds[] = {
        {"noise.ogg", noise},
        {"empty.ogg", ""},
        {"signed.ogg", "OggS" + noise},
        {"signed.wav", std::string("RIFF\x10\0\0\0WAVEfmt ", 16) + noise},
    };
    const auto write = [&](const Case& c) {
        const std::string path = (folder / c.name).string();
        std::ofstream(path, std::ios::binary) << c.bytes;
        return path;
    };
    screen().setBrightness(white);
    screen().setBlendAlpha(255);
    for (const Case& c : pictures) {
        const ImageHandle picture = screen().loadImage(write(c));
        EXPECT_EQ(picture, invalidHandle) << c.name;
        EXPECT_EQ(screen().cutImage(picture, 0, 0, 2, 2), invalidHandle) << c.name;
        screen().drawImage(picture, 10, 20);
        screen().drawImageStretched(picture, 0, 0, 640, 480);
    }
    EXPECT_EQ(shoot()->at(10, 20), (Colour{0, 0, 0}));
    for (const Case& c : sounds) {
        for (const bool streamed : {false, true}) {
            const SoundHandle sound = platform.sound.loadSound(write(c), 3, streamed);
            EXPECT_EQ(sound, invalidHandle) << c.name << (streamed ? " streamed" : "");
            platform.sound.play(sound, true);
            platform.sound.setVolume(sound, 5000);
            platform.sound.stop(sound);
            platform.sound.deleteSound(sound);
        }
    }
    // The whole picture still decodes: the halves above failed for their damage.
    EXPECT_NE(screen().loadImage(png), invalidHandle);
}

// Platforms the test starts itself, as the game does.
class SdlStartTest : public testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("kirari_sdl_start_" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Set (or with nullopt, unset) until the test ends.
    void setVariable(const std::string& name, std::optional<std::string> value) {
        environment.set(name, std::move(value));
    }

    // Empty when it started, else why not.
    static std::string start(SdlPlatform& sdl) {
        WindowSettings settings;
        settings.title = "start test";
        settings.fullScreen = false;
        std::string failure;
        return sdl.platform().system.init(settings, failure) ? "" : failure + " ";
    }

    fs::path folder;
    EnvironmentSetting environment;
    PlainFileAccess files;
};

// Without a sound card, alsa-lib's own complaints stay off the terminal;
// the game still says in its one line that it plays silently.
TEST_F(SdlStartTest, NoSoundCardIsOneLineOfTheGamesOwn) {
    setVariable("SDL_AUDIODRIVER", "alsa");
    setVariable("AUDIODEV", "hw:97");  // a card no machine has
    const fs::path errors = folder / "errors.txt";
    std::fflush(stderr);
    const int saved = dup(2);
    const int file = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, 2);
    ::close(file);
    SdlPlatform sdl(files);
    const std::string refusal = start(sdl);
    // Whatever needs the device waits for it to open.
    sdl.platform().sound.loadSound((folder / "missing.ogg").string(), 1, false);
    sdl.platform().system.end();
    std::fflush(stderr);
    dup2(saved, 2);
    ::close(saved);
    ASSERT_EQ(refusal, "");
    std::ifstream in(errors);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str().find("ALSA lib"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("kirari: no sound device"), std::string::npos) << text.str();
}

}  // namespace
}  // namespace kirari
