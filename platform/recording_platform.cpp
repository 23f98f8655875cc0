/*
 * Stands in for screen, sound, input, clock and window at once, keeping handles in maps and
 * turning calls into records that can be read back. A frame counter ties it together: each draw
 * and started sound is stamped with it, scripted input is looked up by it, and only a flip moves
 * it on. Brightness and alpha are held as state and copied into each draw, so they must be set
 * before the draw they are meant for. Time passes only through sleeps, flips and explicit
 * advances, which makes runs repeatable.
 */
#include "platform/recording_platform.h"

namespace kirari {

// Without files given it reads plain ones from disk. Files passed in are only pointed to, so they
// must outlive this object.
RecordingPlatform::RecordingPlatform(FileAccess* files) : files_(files ? files : &plainFiles_) {}

// One object fills five of the six places. They are references, so the result must not be used
// after this object is gone.
Platform RecordingPlatform::platform() { return Platform{*this, *this, *this, *this, *this, *files_}; }

std::vector<DrawCall> RecordingPlatform::drawsInFrame(int frame) const {
    std::vector<DrawCall> found;
    for (const auto& draw : draws_) {
        if (draw.frame == frame) found.push_back(draw);
    }
    return found;
}

// An unknown or deleted sound gives -1, which cannot be mistaken for silence at 0.
int RecordingPlatform::volumeOf(SoundHandle sound) const {
    auto it = sounds_.find(sound);
    return it == sounds_.end() ? -1 : it->second.volume;
}

bool RecordingPlatform::isPlaying(SoundHandle sound) const {
    auto it = sounds_.find(sound);
    return it != sounds_.end() && it->second.playing;
}

std::string RecordingPlatform::soundPath(SoundHandle sound) const {
    auto it = sounds_.find(sound);
    return it == sounds_.end() ? std::string() : it->second.path;
}

std::size_t RecordingPlatform::liveImages() const { return images_.size(); }

// Only the records go. Handles, script, clock, frame number and the count of late draws carry on,
// so a test can clear in mid-run and look at what follows.
void RecordingPlatform::clearRecords() {
    draws_.clear();
    soundsPlayed_.clear();
    soundsStopped_.clear();
    sleeps.clear();
    presentSteps.clear();
}

ImageHandle RecordingPlatform::loadImage(std::string_view path) {
    // Only missingFiles makes a load fail: the file itself is never opened, so a path with nothing
    // behind it still gets a handle.
    if (missingFiles.count(std::string(path))) return invalidHandle;
    // Images, fonts and sounds draw from one counter that never goes back, so a deleted handle is
    // not given out again and cannot reach a newer object.
    int handle = nextHandle_++;
    images_[handle] = Image{std::string(path), 0, 0, 0, 0};
    return handle;
}

ImageHandle RecordingPlatform::cutImage(ImageHandle source, int x, int y, int width, int height) {
    auto it = images_.find(source);
    if (it == images_.end()) return invalidHandle;
    int handle = nextHandle_++;
    // Offsets add up, so a cell always refers to the loaded picture: cutting at (8, 16) from a
    // cell at (32, 0) gives (40, 16). The entry is a copy and outlives the deletion of its source.
    images_[handle] = Image{it->second.path, it->second.x + x, it->second.y + y, width, height};
    return handle;
}

void RecordingPlatform::deleteImage(ImageHandle image) { images_.erase(image); }

void RecordingPlatform::recordImage(DrawKind kind, ImageHandle image, float x, float y, float x2, float y2) {
    if (!keepRecords) return;
    auto it = images_.find(image);
    if (it == images_.end()) return;  // a missing picture draws nothing
    if (finished_) ++lateDraws;
    DrawCall call;
    call.kind = kind;
    call.frame = frame_;
    call.image = image;
    call.path = it->second.path;
    call.cellX = it->second.x;
    call.cellY = it->second.y;
    call.cellWidth = it->second.width;
    call.cellHeight = it->second.height;
    call.x = x;
    call.y = y;
    call.x2 = x2;
    call.y2 = y2;
    call.brightness = brightness_;
    call.alpha = alpha_;
    draws_.push_back(std::move(call));
}

void RecordingPlatform::drawImage(ImageHandle image, float x, float y) {
    recordImage(DrawKind::Image, image, x, y, 0, 0);
}

void RecordingPlatform::drawImageMirrored(ImageHandle image, float x, float y) {
    recordImage(DrawKind::Mirrored, image, x, y, 0, 0);
}

void RecordingPlatform::drawImageStretched(ImageHandle image, float x1, float y1, float x2, float y2) {
    recordImage(DrawKind::Stretched, image, x1, y1, x2, y2);
}

void RecordingPlatform::drawBox(int x1, int y1, int x2, int y2, Colour colour, bool filled) {
    if (finished_) ++lateDraws;
    if (!keepRecords) return;
    DrawCall call;
    call.kind = DrawKind::Box;
    call.frame = frame_;
    call.x = static_cast<float>(x1);
    call.y = static_cast<float>(y1);
    call.x2 = static_cast<float>(x2);
    call.y2 = static_cast<float>(y2);
    call.brightness = brightness_;
    call.alpha = alpha_;
    call.colour = colour;
    call.filled = filled;
    draws_.push_back(std::move(call));
}

bool RecordingPlatform::checkFont(std::string_view face, std::string& failure) {
    if (fontsMissing) failure = "no font for " + std::string(face);
    return !fontsMissing;
}

FontHandle RecordingPlatform::createFont(std::string_view, int size) {
    if (fontsMissing) return invalidHandle;
    int handle = nextHandle_++;
    fonts_[handle] = size;
    return handle;
}

void RecordingPlatform::deleteFont(FontHandle font) { fonts_.erase(font); }

void RecordingPlatform::drawText(int x, int y, std::string_view text, Colour colour, FontHandle font) {
    if (!keepRecords) return;
    auto it = fonts_.find(font);
    if (it == fonts_.end()) return;
    if (finished_) ++lateDraws;
    DrawCall call;
    call.kind = DrawKind::Text;
    call.frame = frame_;
    call.x = static_cast<float>(x);
    call.y = static_cast<float>(y);
    call.brightness = brightness_;
    call.alpha = alpha_;
    call.colour = colour;
    call.text = std::string(text);
    call.fontSize = it->second;
    draws_.push_back(std::move(call));
}

int RecordingPlatform::textWidth(std::string_view text, FontHandle font) {
    auto it = fonts_.find(font);
    if (it == fonts_.end()) return 0;
    int width = 0;
    // Steps through UTF-8 by the lead byte, which tells the length of the character. At size 16,
    // an ASCII letter followed by a two-byte one gives 8 + 16 = 24. An odd size is halved
    // downwards, 15 to 7.
    for (std::size_t i = 0; i < text.size();) {
        auto lead = static_cast<unsigned char>(text[i]);
        int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        width += lead < 0x80 ? it->second / 2 : it->second;
        i += static_cast<std::size_t>(length);
    }
    return width;
}

void RecordingPlatform::finishFrame() {
    finished_ = true;
    if (keepRecords) presentSteps.push_back("finish");
}

void RecordingPlatform::flip() {
    finished_ = false;
    if (keepRecords) presentSteps.push_back("flip");
    // The frame and the clock move before onFlip runs, so input that the callback scripts with
    // replaceInput belongs to the frame now beginning.
    ++frame_;
    now_ += workPerFrameMs;
    if (onFlip) onFlip();
}

SoundHandle RecordingPlatform::loadSound(std::string_view path, int, bool) {
    if (missingFiles.count(std::string(path))) return invalidHandle;
    int handle = nextHandle_++;
    sounds_[handle] = LoadedSound{std::string(path), 10000, false};
    return handle;
}

void RecordingPlatform::play(SoundHandle sound, bool loop) {
    auto it = sounds_.find(sound);
    if (it == sounds_.end()) return;
    it->second.playing = true;
    // The volume is copied as it stands now; a later setVolume does not alter this record. Playing
    // a sound that is already playing adds another entry.
    if (keepRecords) soundsPlayed_.push_back(SoundCall{frame_, it->second.path, loop, it->second.volume});
}

void RecordingPlatform::stop(SoundHandle sound) {
    auto it = sounds_.find(sound);
    if (it == sounds_.end()) return;
    it->second.playing = false;
    if (keepRecords) soundsStopped_.push_back(it->second.path);
}

void RecordingPlatform::deleteSound(SoundHandle sound) { sounds_.erase(sound); }

void RecordingPlatform::setVolume(SoundHandle sound, int volume) {
    auto it = sounds_.find(sound);
    if (it != sounds_.end()) it->second.volume = volume;
}

const ScriptedInput& RecordingPlatform::currentInput() const {
    static const ScriptedInput nothing;
    // The entry in force is the last one at or before this frame, found as the one just before the
    // first later entry. With entries at 0 and 10, frame 7 uses the first and frame 10 the second.
    // Before the earliest entry nothing is held.
    auto it = script_.upper_bound(frame_);
    if (it == script_.begin()) return nothing;
    return std::prev(it)->second;
}

// Entries for later frames are dropped too. The input is taken by value, so a copy of the current
// one survives the clearing.
void RecordingPlatform::replaceInput(ScriptedInput input) {
    script_.clear();
    script_[frame_] = std::move(input);
}

void RecordingPlatform::mousePosition(int& x, int& y) {
    x = currentInput().mouseX;
    y = currentInput().mouseY;
}

void RecordingPlatform::pushMouse(int x, int y, int buttons) {
    ScriptedInput next = currentInput();
    next.mouseX = x;
    next.mouseY = y;
    next.mouseButtons = buttons;
    // Takes the place of an entry already scripted for the next frame, and stays in force until a
    // later one. The current frame still reads its old input; of several pushes in one frame the
    // last wins.
    script_[frame_ + 1] = next;
}

void RecordingPlatform::sleepMs(std::uint32_t ms) {
    if (keepRecords) {
        sleeps.push_back(ms);
        presentSteps.push_back("sleep");
    }
    // The clock moves even with records off, so code that waits for a time still gets there.
    now_ += ms;
}

bool RecordingPlatform::init(const WindowSettings& settings, std::string& failure) {
    // Kept even when opening fails, so a test can see what was asked for.
    windowSettings = settings;
    if (!initSucceeds) failure = "the window could not be opened";
    return initSucceeds;
}

void RecordingPlatform::switchMode() {
    // Changed before the callback, so a listener that looks at windowSettings already finds the
    // new mode.
    windowSettings.fullScreen = !windowSettings.fullScreen;
    if (windowSettings.modeSwitched) windowSettings.modeSwitched(windowSettings.fullScreen);
}

}  // namespace kirari
