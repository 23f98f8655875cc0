// The platform the game stands on: screen, sound, input, clock, files and the
// process itself. Game code sees only these interfaces; the SDL backend and
// the recording backend used by tests both implement them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kirari {

// Handles are small integers; -1 (or any handle the backend does not know)
// is invalid and every operation on it does nothing.
using ImageHandle = int;
using FontHandle = int;
using SoundHandle = int;
inline constexpr int invalidHandle = -1;

struct Colour {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Colour&, const Colour&) = default;
};

// A readable byte stream (a plain file or a file inside a resource archive).
class FileStream {
public:
    virtual ~FileStream() = default;
    // Reads up to size bytes; returns the number read (0 at the end).
    virtual std::size_t read(void* buffer, std::size_t size) = 0;
    // The same from an absolute offset, leaving the position alone. Safe on
    // several threads at once: the streams of one archive all read its file
    // this way, one of them on the audio thread.
    virtual std::size_t readAt(std::int64_t offset, void* buffer, std::size_t size) const = 0;
    // Moves to an absolute offset; false when the offset is outside the file.
    virtual bool seek(std::int64_t offset) = 0;
    virtual std::int64_t tell() const = 0;
    virtual std::int64_t size() const = 0;
    bool atEnd() const { return tell() >= size(); }
};

// Every path the game reads (pictures, sounds, music, lists, nerio.als) is
// opened through this, so that resource archives can serve them.
class FileAccess {
public:
    virtual ~FileAccess() = default;
    virtual std::unique_ptr<FileStream> open(std::string_view path) = 0;
    std::optional<std::vector<std::uint8_t>> readWhole(std::string_view path);
};

class Screen {
public:
    virtual ~Screen() = default;
    // Loads a whole picture; magenta (255, 0, 255) is transparent.
    virtual ImageHandle loadImage(std::string_view path) = 0;
    // A cell of a loaded picture, usable like a picture of its own.
    virtual ImageHandle cutImage(ImageHandle source, int x, int y, int width, int height) = 0;
    virtual void deleteImage(ImageHandle image) = 0;
    // Set immediately before each draw; they stay until set again.
    virtual void setBrightness(Colour brightness) = 0;
    virtual void setBlendAlpha(int alpha) = 0;
    virtual void drawImage(ImageHandle image, float x, float y) = 0;
    virtual void drawImageMirrored(ImageHandle image, float x, float y) = 0;
    virtual void drawImageStretched(ImageHandle image, float x1, float y1, float x2, float y2) = 0;
    // Box from (x1, y1) to (x2, y2), filled or outlined.
    virtual void drawBox(int x1, int y1, int x2, int y2, Colour colour, bool filled) = 0;
    // Whether text in `face` can be written at all; when not, failure says
    // which font was looked for and why none will do. Asked at start-up:
    // without a font every text would be left out.
    virtual bool checkFont(std::string_view face, std::string& failure) = 0;
    virtual FontHandle createFont(std::string_view face, int size) = 0;
    virtual void deleteFont(FontHandle font) = 0;
    // UTF-8 text with its top-left corner at (x, y).
    virtual void drawText(int x, int y, std::string_view text, Colour colour, FontHandle font) = 0;
    virtual int textWidth(std::string_view text, FontHandle font) = 0;
    // Draws the finished canvas into the window's back buffer, so that the
    // flip after the frame's pacing sleep only has to present it and shows
    // it on time. Nothing may be drawn between this and the flip.
    virtual void finishFrame() = 0;
    // Presents the back buffer (finishing the frame first if that was not
    // done); never waits for the vertical blank.
    virtual void flip() = 0;
};

class Sound {
public:
    virtual ~Sound() = default;
    // Decoded into memory with `buffers` overlapping plays, or streamed from the file.
    virtual SoundHandle loadSound(std::string_view path, int buffers, bool streamed) = 0;
    virtual void play(SoundHandle sound, bool loop) = 0;
    virtual void stop(SoundHandle sound) = 0;
    virtual void deleteSound(SoundHandle sound) = 0;
    // 0..10000; v attenuates by (10000 - v) / 100 dB, on top of its group's volume.
    virtual void setVolume(SoundHandle sound, int volume) = 0;
    // The player's volumes, 0 (silent) to 10 (as loud as the game was made):
    // streamed sounds are music, decoded ones effects. Takes effect at once,
    // on the sounds already playing too.
    virtual void setGroupVolumes(int musicVolume, int effectVolume) = 0;
};

// Key codes the game asks about.
enum KeyCode : int {
    keyEscape = 1,
    keyTab = 15,
    keySpace = 57,
    keyZ = 44,
    keyX = 45,
    keySlash = 53,  // ? with Shift
    keyP = 25,
    keyH = 35,  // the hint
    keyEnter = 28,
    keyUp = 200,
    keyHome = 199,
    keyEnd = 207,
    keyLeft = 203,
    keyRight = 205,
    keyDown = 208,
};

inline constexpr int mouseLeftMask = 1;
inline constexpr int mouseRightMask = 2;

class Input {
public:
    virtual ~Input() = default;
    virtual bool keyHeld(int keyCode) = 0;
    // Pad 1: bits 0-3 down, left, right, up; bits 4-15 buttons 0-11.
    virtual std::uint32_t padState() = 0;
    // Whether a pad is plugged in (read at start-up).
    virtual bool padConnected() { return false; }
    // In 640 x 480 canvas coordinates.
    virtual void mousePosition(int& x, int& y) = 0;
    virtual int mouseButtons() = 0;
    // Moves the pointer to canvas (x, y) with these buttons held, as a hand
    // on the mouse would, for whatever reads the input next (the autoplayer
    // drives the game through this).
    virtual void pushMouse(int x, int y, int buttons) = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::uint32_t nowMs() = 0;
    virtual void sleepMs(std::uint32_t ms) = 0;
    // Calendar time in seconds (seeds the shared random generator).
    virtual std::int64_t calendarSeconds() = 0;
};

struct WindowSettings {
    int width = 640;
    int height = 480;
    std::string title;
    // A picture among the resources for the window's icon; a small card
    // drawn by the platform when it is missing.
    std::string iconPath;
    // Full screen, or a window of a whole multiple of the canvas size. The
    // player switches between them with Alt+Enter at any time; the keys go
    // no further than the platform, and modeSwitched hears of each switch
    // with the mode now in use.
    bool fullScreen = true;
    std::function<void(bool fullScreen)> modeSwitched;
    bool waitForVerticalBlank = false;
    bool runWhileInactive = true;
};

// The window and the process.
class System {
public:
    virtual ~System() = default;
    // Opens the window; false with a reason when it cannot (no display).
    virtual bool init(const WindowSettings& settings, std::string& failure) = 0;
    virtual void end() = 0;
    // Handles pending window events; false when the window is closing.
    virtual bool pumpMessages() = 0;
    // A game frame that is not shown (the table running faster than ×1):
    // no window event is read and the input stays as the last pump left it.
    // False when the session has no frames left (a replay used up).
    virtual bool repeatFrame() { return true; }
    // Full screen or a window, chosen from the game's own settings; heard by
    // modeSwitched as a switch by Alt+Enter would be.
    virtual void switchDisplayMode(bool fullScreen) = 0;
};

// What every operation of the game reaches the platform through.
struct Platform {
    Screen& screen;
    Sound& sound;
    Input& input;
    Clock& clock;
    System& system;
    FileAccess& files;
};

// Plain files by path (relative paths from the current directory, which the
// game sets to the folder of its executable).
class PlainFileAccess : public FileAccess {
public:
    std::unique_ptr<FileStream> open(std::string_view path) override;
};

// A stream over bytes held in memory.
class MemoryStream : public FileStream {
public:
    explicit MemoryStream(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    std::size_t read(void* buffer, std::size_t size) override;
    std::size_t readAt(std::int64_t offset, void* buffer, std::size_t size) const override;
    bool seek(std::int64_t offset) override;
    std::int64_t tell() const override { return position_; }
    std::int64_t size() const override { return static_cast<std::int64_t>(bytes_.size()); }

private:
    std::vector<std::uint8_t> bytes_;
    std::int64_t position_ = 0;
};

}  // namespace kirari
