// Sound on SDL_mixer: short sounds decoded into memory, music streamed
// through the game's file access.
#pragma once

#include <deque>
#include <string>
#include <thread>
#include <unordered_map>

#include "platform/peak_limiter.h"
#include "platform/platform.h"
#include "platform/sdl_wrap.h"

namespace kirari {

class SdlSound : public Sound {
public:
    explicit SdlSound(FileAccess& files) : files_(files) {}
    ~SdlSound() override { close(); }

    // Starts opening the sound device on a thread of its own, after SDL's
    // audio starts here: connecting to a sound server can take longer than
    // making the window. Audio-thread contract: that thread calls
    // Mix_OpenAudio and writes only openedInBackground_ and failure_, read
    // after the join; until then the caller sets no SDL hint and touches no
    // sound. Everything that needs the device joins it first.
    void startOpening();
    // Stops every sound and closes the device; before SDL stops.
    void close();

    SoundHandle loadSound(std::string_view path, int buffers, bool streamed) override;
    void play(SoundHandle sound, bool loop) override;
    void stop(SoundHandle sound) override;
    void deleteSound(SoundHandle sound) override;
    void setVolume(SoundHandle sound, int volume) override;
    void setGroupVolumes(int musicVolume, int effectVolume) override;

private:
    struct Entry {
        ChunkPtr chunk;
        RWopsPtr musicSource;  // declared first, so freed after the music it feeds
        MusicPtr music;
        int buffers = 1;
        int volume = 10000;
        std::deque<int> channels;  // channels it was last started on, oldest first
    };
    void waitForDevice();
    void forgetFinishedChannels(Entry& entry);
    void applyVolume(Entry& entry);
    void startLimiter();

    FileAccess& files_;
    std::thread opening_;
    bool pending_ = false;
    bool openedInBackground_ = false;
    std::string failure_;  // SDL's errors belong to the thread that met them
    bool open_ = false;
    std::unordered_map<int, Entry> sounds_;
    Mix_Music* currentMusic_ = nullptr;
    int nextHandle_ = 1;
    int musicVolume_ = 10;
    int effectVolume_ = 10;
    // Touched only by the audio thread once the mixer's hook is set.
    PeakLimiter limiter_;
};

}  // namespace kirari
