// A platform for tests: it records every draw and sound, replays scripted
// input frame by frame (a frame ends at each flip) and runs a fake clock
// whose sleeps advance it. Real game code runs on it unchanged. With its
// records switched off it is a null screen for long headless runs.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace kirari {

// Files held in memory, by path.
class MemoryFileAccess : public FileAccess {
public:
    std::map<std::string, std::vector<std::uint8_t>, std::less<>> files;
    std::unique_ptr<FileStream> open(std::string_view path) override {
        auto it = files.find(path);
        if (it == files.end()) return nullptr;
        return std::make_unique<MemoryStream>(it->second);
    }
};

enum class DrawKind { Image, Mirrored, Stretched, Box, Text };

struct DrawCall {
    DrawKind kind = DrawKind::Image;
    int frame = 0;  // flips before this draw
    ImageHandle image = invalidHandle;
    std::string path;          // picture the image was loaded from
    int cellX = 0, cellY = 0;  // cell inside that picture
    int cellWidth = 0, cellHeight = 0;
    float x = 0, y = 0, x2 = 0, y2 = 0;  // x2, y2: stretched and box draws
    Colour brightness{255, 255, 255};
    int alpha = 255;
    Colour colour{};  // boxes and text
    bool filled = false;
    std::string text;
    int fontSize = 0;
};

struct SoundCall {
    int frame = 0;
    std::string path;
    bool loop = false;
    int volume = 10000;  // the sound's volume when it started
};

struct ScriptedInput {
    std::set<int> keys;
    std::uint32_t pad = 0;
    int mouseX = 0, mouseY = 0;
    int mouseButtons = 0;
};

class RecordingPlatform : public Screen, public Sound, public Input, public Clock, public System {
public:
    explicit RecordingPlatform(FileAccess* files = nullptr);
    Platform platform();

    // Input from the given frame on (until a later entry takes over).
    void inputFrom(int frame, ScriptedInput input) { script_[frame] = std::move(input); }
    // Input from the current frame on, in place of everything scripted: a
    // driver scripting each frame as it comes keeps the script at one entry.
    void replaceInput(ScriptedInput input);
    // Called at the end of every flip, once the next frame has begun; a
    // driver looks at the game there and scripts that frame's input.
    std::function<void()> onFlip;
    // Off: draws, sounds and sleeps are no longer recorded, so memory stays
    // flat over thousands of games (handles and volumes are still kept).
    bool keepRecords = true;
    // The window closes (the message pump fails) at this frame.
    int closeAtFrame = -1;
    // Extra milliseconds each frame's work takes (the clock advances at each flip).
    std::uint32_t workPerFrameMs = 0;
    bool initSucceeds = true;
    bool padPresent = false;             // what padConnected says
    std::set<std::string> missingFiles;  // loads of these fail
    bool fontsMissing = false;           // no font can be created

    int frame() const { return frame_; }
    const std::vector<DrawCall>& draws() const { return draws_; }
    std::vector<DrawCall> drawsInFrame(int frame) const;
    const std::vector<SoundCall>& soundsPlayed() const { return soundsPlayed_; }
    const std::vector<std::string>& soundsStopped() const { return soundsStopped_; }
    int volumeOf(SoundHandle sound) const;
    bool isPlaying(SoundHandle sound) const;
    std::string soundPath(SoundHandle sound) const;
    std::size_t liveImages() const;
    bool ended() const { return ended_; }
    std::vector<std::uint32_t> sleeps;
    void advanceClock(std::uint32_t ms) { now_ += ms; }
    void setCalendarSeconds(std::int64_t seconds) { calendar_ = seconds; }
    void clearRecords();

    // Screen
    ImageHandle loadImage(std::string_view path) override;
    ImageHandle cutImage(ImageHandle source, int x, int y, int width, int height) override;
    void deleteImage(ImageHandle image) override;
    void setBrightness(Colour brightness) override { brightness_ = brightness; }
    void setBlendAlpha(int alpha) override { alpha_ = alpha; }
    void drawImage(ImageHandle image, float x, float y) override;
    void drawImageMirrored(ImageHandle image, float x, float y) override;
    void drawImageStretched(ImageHandle image, float x1, float y1, float x2, float y2) override;
    void drawBox(int x1, int y1, int x2, int y2, Colour colour, bool filled) override;
    bool checkFont(std::string_view face, std::string& failure) override;
    FontHandle createFont(std::string_view face, int size) override;
    void deleteFont(FontHandle font) override;
    void drawText(int x, int y, std::string_view text, Colour colour, FontHandle font) override;
    // Half the size for each ASCII character, the whole size for others.
    int textWidth(std::string_view text, FontHandle font) override;
    void finishFrame() override;
    void flip() override;
    // "finish", "sleep" and "flip" in the order they came, while records are kept.
    std::vector<std::string> presentSteps;
    // Draws made after a frame was finished and before its flip: drawn too late to be seen.
    int lateDraws = 0;

    // Sound
    SoundHandle loadSound(std::string_view path, int buffers, bool streamed) override;
    void play(SoundHandle sound, bool loop) override;
    void stop(SoundHandle sound) override;
    void deleteSound(SoundHandle sound) override;
    void setVolume(SoundHandle sound, int volume) override;
    void setGroupVolumes(int musicVolume, int effectVolume) override {
        musicVolume_ = musicVolume;
        effectVolume_ = effectVolume;
    }
    // The group volumes as last set.
    int musicVolume() const { return musicVolume_; }
    int effectVolume() const { return effectVolume_; }

    // Input
    bool keyHeld(int keyCode) override { return currentInput().keys.count(keyCode) != 0; }
    std::uint32_t padState() override { return currentInput().pad; }
    bool padConnected() override { return padPresent; }
    void mousePosition(int& x, int& y) override;
    int mouseButtons() override { return currentInput().mouseButtons; }
    // From the next frame on, keys and pad as they are.
    void pushMouse(int x, int y, int buttons) override;

    // Clock
    std::uint32_t nowMs() override { return now_; }
    void sleepMs(std::uint32_t ms) override;
    std::int64_t calendarSeconds() override { return calendar_; }

    // System
    bool init(const WindowSettings& settings, std::string& failure) override;
    void end() override { ended_ = true; }
    bool pumpMessages() override { return closeAtFrame < 0 || frame_ < closeAtFrame; }
    // As opened, with fullScreen following the player's switches since.
    WindowSettings windowSettings;
    // The player's Alt+Enter: the other mode, told to modeSwitched as the
    // window would tell it. The game's input does not change.
    void switchMode();
    void switchDisplayMode(bool fullScreen) override {
        if (windowSettings.fullScreen != fullScreen) switchMode();
    }

private:
    struct Image {
        std::string path;
        int x = 0, y = 0, width = 0, height = 0;
    };
    struct LoadedSound {
        std::string path;
        int volume = 10000;
        bool playing = false;
    };
    const ScriptedInput& currentInput() const;
    void recordImage(DrawKind kind, ImageHandle image, float x, float y, float x2, float y2);

    PlainFileAccess plainFiles_;
    FileAccess* files_;
    std::map<int, Image> images_;
    std::map<int, int> fonts_;  // handle -> size
    std::map<int, LoadedSound> sounds_;
    int nextHandle_ = 1;
    Colour brightness_{255, 255, 255};
    int alpha_ = 255;
    std::vector<DrawCall> draws_;
    std::vector<SoundCall> soundsPlayed_;
    std::vector<std::string> soundsStopped_;
    int musicVolume_ = 10;
    int effectVolume_ = 10;
    std::map<int, ScriptedInput> script_;
    int frame_ = 0;
    bool finished_ = false;  // the frame was finished and not yet flipped
    std::uint32_t now_ = 100000;
    std::int64_t calendar_ = 1'800'000'000;
    bool ended_ = false;
};

}  // namespace kirari
