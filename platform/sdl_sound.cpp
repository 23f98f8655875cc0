#include "platform/sdl_sound.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kirari {

namespace {

// alsa-lib writes what it meets straight to the terminal, eight lines when
// there is no sound card; the game says that in one line of its own.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

// The device as the mixer opens it. The mix is made in floating point so
// that sounds meeting the music can add up past full scale without being
// cut off there: the limiter brings them back before the device sees them.
constexpr int deviceRate = 44100;
constexpr SDL_AudioFormat deviceFormat = AUDIO_F32SYS;
constexpr int deviceChannels = 2;
constexpr int deviceChunkFrames = 1024;

bool openMixer() {
    return Mix_OpenAudio(deviceRate, deviceFormat, deviceChannels, deviceChunkFrames) == 0;
}

// A group volume of 0..10 in decibels: 3 dB a step, so that each step
// sounds like the same change wherever it is on the scale (hearing follows
// ratios, not differences), down to -27 dB at 1; 0 is silence.
double groupDecibels(int groupVolume) {
    return -3.0 * (10 - groupVolume);
}

// A sound's volume (10000 is full; v attenuates by (10000 - v) / 100 dB)
// within its group's, as the mixer's 0..128.
int mixerVolume(int volume, int groupVolume) {
    volume = std::clamp(volume, 0, 10000);
    groupVolume = std::clamp(groupVolume, 0, 10);
    if (groupVolume == 0) return 0;
    const double decibels = -(10000 - volume) / 100.0 + groupDecibels(groupVolume);
    return static_cast<int>(std::lround(MIX_MAX_VOLUME * std::pow(10.0, decibels / 20.0)));
}

// The mixer's last step on each buffer, on the audio thread.
void limitMix(void* data, Uint8* stream, int bytes) {
    auto& limiter = *static_cast<PeakLimiter*>(data);
    const auto frames = static_cast<std::size_t>(bytes) /
                        (sizeof(float) * static_cast<std::size_t>(limiter.channels()));
    limiter.process(reinterpret_cast<float*>(stream), frames);
}

// SDL reads a streamed music file through the game's file access.
RWopsPtr streamReader(std::unique_ptr<FileStream> stream) {
    RWopsPtr rw(SDL_AllocRW());
    if (!rw) return rw;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = stream.release();
    rw->size = [](SDL_RWops* ops) -> Sint64 {
        return static_cast<FileStream*>(ops->hidden.unknown.data1)->size();
    };
    rw->seek = [](SDL_RWops* ops, Sint64 offset, int whence) -> Sint64 {
        auto* file = static_cast<FileStream*>(ops->hidden.unknown.data1);
        Sint64 base = whence == RW_SEEK_SET   ? 0
                      : whence == RW_SEEK_CUR ? file->tell()
                                              : file->size();
        if (!file->seek(base + offset)) return -1;
        return file->tell();
    };
    rw->read = [](SDL_RWops* ops, void* buffer, size_t size, size_t count) -> size_t {
        auto* file = static_cast<FileStream*>(ops->hidden.unknown.data1);
        if (size == 0) return 0;
        return file->read(buffer, size * count) / size;
    };
    rw->write = [](SDL_RWops*, const void*, size_t, size_t) -> size_t { return 0; };
    rw->close = [](SDL_RWops* ops) -> int {
        delete static_cast<FileStream*>(ops->hidden.unknown.data1);
        SDL_FreeRW(ops);
        return 0;
    };
    return rw;
}

bool openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (!openMixer()) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

}  // namespace

void SdlSound::startOpening() {
    pending_ = true;
    snd_lib_error_set_handler(quietAlsa);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        failure_ = SDL_GetError();
        return;
    }
    opening_ = std::thread([this] {
        openedInBackground_ = openMixer();
        if (!openedInBackground_) failure_ = Mix_GetError();
    });
}

void SdlSound::waitForDevice() {
    if (!pending_) return;
    pending_ = false;
    if (opening_.joinable()) {
        opening_.join();
        if (!openedInBackground_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    open_ = openedInBackground_;
    if (!open_) {
        // No sound device (a machine without one, a test display): play
        // into the void so that every sound still runs its course.
        std::fprintf(stderr, "kirari: no sound device (%s); playing silently\n", failure_.c_str());
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        open_ = openDevice();
    }
    if (open_) {
        Mix_Init(MIX_INIT_OGG);
        Mix_AllocateChannels(32);
        startLimiter();
    }
}

// The limiter reads the mix as the device plays it: floating point, in the
// rate and channels the device settled on. Setting the hook takes the
// device's lock, so the limiter is ready before the audio thread sees it.
void SdlSound::startLimiter() {
    int rate = 0;
    int channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0) return;
    if (format != deviceFormat || channels < 1) return;
    limiter_.configure(rate, channels);
    Mix_SetPostMix(limitMix, &limiter_);
}

void SdlSound::close() {
    waitForDevice();
    sounds_.clear();  // freeing a chunk or music stops it
    currentMusic_ = nullptr;
    if (open_) {
        Mix_SetPostMix(nullptr, nullptr);
        Mix_CloseAudio();
        Mix_Quit();
        open_ = false;
    }
    openedInBackground_ = false;
    failure_.clear();
}

SoundHandle SdlSound::loadSound(std::string_view path, int buffers, bool streamed) {
    waitForDevice();
    if (!open_) return invalidHandle;
    Entry entry;
    entry.buffers = std::max(buffers, 1);
    if (streamed) {
        auto stream = files_.open(path);
        if (!stream) return invalidHandle;
        entry.musicSource = streamReader(std::move(stream));
        if (!entry.musicSource) return invalidHandle;
        entry.music.reset(Mix_LoadMUS_RW(entry.musicSource.get(), 0));
        if (!entry.music) return invalidHandle;
    } else {
        auto bytes = files_.readWhole(path);
        if (!bytes) return invalidHandle;
        entry.chunk.reset(
            Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1));
        if (!entry.chunk) return invalidHandle;
    }
    const int handle = nextHandle_++;
    sounds_[handle] = std::move(entry);
    return handle;
}

// Channels this sound still plays on.
void SdlSound::forgetFinishedChannels(Entry& entry) {
    std::erase_if(entry.channels, [&](int channel) {
        return !Mix_Playing(channel) || Mix_GetChunk(channel) != entry.chunk.get();
    });
}

void SdlSound::play(SoundHandle sound, bool loop) {
    auto it = sounds_.find(sound);
    if (it == sounds_.end()) return;
    Entry& entry = it->second;
    if (entry.music) {
        Mix_VolumeMusic(mixerVolume(entry.volume, musicVolume_));
        Mix_PlayMusic(entry.music.get(), loop ? -1 : 1);
        currentMusic_ = entry.music.get();
        return;
    }
    forgetFinishedChannels(entry);
    // With all its buffers busy, the oldest play gives way.
    if (static_cast<int>(entry.channels.size()) >= entry.buffers) {
        Mix_HaltChannel(entry.channels.front());
        entry.channels.pop_front();
    }
    const int channel = Mix_PlayChannel(-1, entry.chunk.get(), loop ? -1 : 0);
    if (channel >= 0) {
        Mix_Volume(channel, mixerVolume(entry.volume, effectVolume_));
        entry.channels.push_back(channel);
    }
}

void SdlSound::stop(SoundHandle sound) {
    auto it = sounds_.find(sound);
    if (it == sounds_.end()) return;
    Entry& entry = it->second;
    if (entry.music) {
        // SDL plays one music at a time; stop it only if it is this one.
        if (currentMusic_ == entry.music.get()) {
            Mix_HaltMusic();
            currentMusic_ = nullptr;
        }
        return;
    }
    forgetFinishedChannels(entry);
    for (int channel : entry.channels) Mix_HaltChannel(channel);
    entry.channels.clear();
}

void SdlSound::deleteSound(SoundHandle sound) {
    if (!sounds_.contains(sound)) return;
    stop(sound);
    sounds_.erase(sound);
}

void SdlSound::setVolume(SoundHandle sound, int volume) {
    auto it = sounds_.find(sound);
    if (it == sounds_.end()) return;
    it->second.volume = volume;
    applyVolume(it->second);
}

void SdlSound::setGroupVolumes(int musicVolume, int effectVolume) {
    musicVolume_ = std::clamp(musicVolume, 0, 10);
    effectVolume_ = std::clamp(effectVolume, 0, 10);
    for (auto& [handle, entry] : sounds_) applyVolume(entry);
}

// The entry's volume within its group, to whatever of it is playing.
void SdlSound::applyVolume(Entry& entry) {
    if (entry.music) {
        if (currentMusic_ == entry.music.get())
            Mix_VolumeMusic(mixerVolume(entry.volume, musicVolume_));
        return;
    }
    forgetFinishedChannels(entry);
    for (int channel : entry.channels)
        Mix_Volume(channel, mixerVolume(entry.volume, effectVolume_));
}

}  // namespace kirari
