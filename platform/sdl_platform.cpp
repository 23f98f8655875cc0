#include "platform/sdl_platform.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <alsa/asoundlib.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bitset>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <map>
#include <thread>
#include <unordered_map>

#include "platform/canvas_placement.h"
#include "platform/sdl_lock.h"
#include "platform/x11_display.h"

namespace kirari {

namespace {

// The faces the game asks for by name, and what stands in for them here.
std::string fontPattern(std::string_view face) {
    if (face == "ＭＳ ゴシック") return "IPAGothic:lang=ja";
    return std::string(face);
}

std::string findFontFile(std::string_view face) {
    std::string pattern = fontPattern(face);
    std::string found;
    if (!FcInit()) return found;
    FcPattern* query = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!query) return found;
    FcConfigSubstitute(nullptr, query, FcMatchPattern);
    FcDefaultSubstitute(query);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, query, &result);
    if (match) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
            found = reinterpret_cast<const char*>(file);
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(query);
    return found;
}

// The platform's key codes, mapped to SDL scancodes.
SDL_Scancode scancodeOf(int keyCode) {
    static const std::unordered_map<int, SDL_Scancode> table = {
        {1, SDL_SCANCODE_ESCAPE},  {2, SDL_SCANCODE_1},       {3, SDL_SCANCODE_2},
        {4, SDL_SCANCODE_3},       {5, SDL_SCANCODE_4},       {6, SDL_SCANCODE_5},
        {7, SDL_SCANCODE_6},       {8, SDL_SCANCODE_7},       {9, SDL_SCANCODE_8},
        {10, SDL_SCANCODE_9},      {11, SDL_SCANCODE_0},      {14, SDL_SCANCODE_BACKSPACE},
        {15, SDL_SCANCODE_TAB},    {16, SDL_SCANCODE_Q},      {17, SDL_SCANCODE_W},
        {18, SDL_SCANCODE_E},      {19, SDL_SCANCODE_R},      {20, SDL_SCANCODE_T},
        {21, SDL_SCANCODE_Y},      {22, SDL_SCANCODE_U},      {23, SDL_SCANCODE_I},
        {24, SDL_SCANCODE_O},      {25, SDL_SCANCODE_P},      {28, SDL_SCANCODE_RETURN},
        {29, SDL_SCANCODE_LCTRL},  {30, SDL_SCANCODE_A},      {31, SDL_SCANCODE_S},
        {32, SDL_SCANCODE_D},      {33, SDL_SCANCODE_F},      {34, SDL_SCANCODE_G},
        {35, SDL_SCANCODE_H},      {36, SDL_SCANCODE_J},      {37, SDL_SCANCODE_K},
        {38, SDL_SCANCODE_L},      {42, SDL_SCANCODE_LSHIFT}, {44, SDL_SCANCODE_Z},
        {45, SDL_SCANCODE_X},      {46, SDL_SCANCODE_C},      {47, SDL_SCANCODE_V},
        {48, SDL_SCANCODE_B},      {49, SDL_SCANCODE_N},      {50, SDL_SCANCODE_M},
        {54, SDL_SCANCODE_RSHIFT}, {57, SDL_SCANCODE_SPACE},  {200, SDL_SCANCODE_UP},
        {203, SDL_SCANCODE_LEFT},  {205, SDL_SCANCODE_RIGHT}, {208, SDL_SCANCODE_DOWN},
    };
    auto it = table.find(keyCode);
    return it == table.end() ? SDL_SCANCODE_UNKNOWN : it->second;
}

// 10000 is full volume; v attenuates by (10000 - v) / 100 dB.
int mixerVolume(int volume) {
    volume = std::clamp(volume, 0, 10000);
    double decibels = -(10000 - volume) / 100.0;
    return static_cast<int>(std::lround(MIX_MAX_VOLUME * std::pow(10.0, decibels / 20.0)));
}

// SDL reads a streamed music file through the game's file access.
SDL_RWops* streamReader(std::unique_ptr<FileStream> stream) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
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

// alsa-lib writes what it meets straight to the terminal, eight lines when
// there is no sound card; the game says that in one line of its own.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

// The renderer SDL lists under this name, or -1 (its own choice).
int renderDriverIndex(const char* name) {
    for (int index = 0; index < SDL_GetNumRenderDrivers(); ++index) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(index, &info) == 0 && std::strcmp(info.name, name) == 0)
            return index;
    }
    return -1;
}

// The window icon, drawn here: a card with a red diamond.
SDL_Surface* makeIcon() {
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return nullptr;
    auto* pixels = static_cast<Uint32*>(icon->pixels);
    const int pitch = icon->pitch / 4;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            Uint8 r = 0, g = 0, b = 0, a = 0;
            bool inCard = x >= 5 && x <= 26 && y >= 1 && y <= 30;
            bool edge = inCard && (x == 5 || x == 26 || y == 1 || y == 30);
            bool diamond = std::abs(x - 16) * 3 + std::abs(y - 16) * 2 <= 24;
            if (edge) {
                r = 60, g = 40, b = 90, a = 255;
            } else if (inCard && diamond) {
                r = 226, g = 48, b = 86, a = 255;
            } else if (inCard) {
                r = 255, g = 250, b = 240, a = 255;
            }
            pixels[y * pitch + x] = SDL_MapRGBA(icon->format, r, g, b, a);
        }
    }
    return icon;
}

}  // namespace

struct SdlPlatform::Impl : Screen, Sound, Input, Clock, System {
    explicit Impl(FileAccess& fileAccess) : files(fileAccess) {}
    ~Impl() override { end(); }

    FileAccess& files;
    bool started = false;
    bool closing = false;
    SingleCopyLock lock;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* canvas = nullptr;
    bool frameFinished = false;  // the canvas is in the window, waiting for the flip
    SDL_Joystick* joystick = nullptr;
    bool audioOpen = false;
    // The sound device opens on its own thread while the window is made:
    // connecting to a sound server can take longer than the whole first
    // frame. Everything that needs the device waits for it first.
    // Thread contract: that thread calls Mix_OpenAudio and writes only the
    // two results below, read after the join; meanwhile this thread sets
    // no SDL hint and touches no sound.
    std::thread audioOpening;
    bool audioPending = false;
    bool audioOpenedInBackground = false;
    std::string audioFailure;  // SDL's errors belong to the thread that met them

    // Full screen or a window; the window's size and place in window mode
    // are kept while it is full screen, for the way back.
    bool fullScreen = true;
    SDL_Rect windowed{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, canvasWidth, canvasHeight};
    std::function<void(bool)> modeSwitched;
    // The keys of an Alt+Enter, until they are let go: the game never sees them.
    std::bitset<SDL_NUM_SCANCODES> swallowedKeys;

    // The pointer and buttons as the event queue told them, in window
    // points. A press seen since the last pump stays held for the frame
    // that reads it, so a click or key tap shorter than a frame still counts.
    float pointerX = 0, pointerY = 0;
    int heldButtons = 0;
    int latchedButtons = 0;
    std::bitset<SDL_NUM_SCANCODES> latchedKeys;

    // Pictures: a cell shares its picture's texture.
    struct ImageEntry {
        std::shared_ptr<SDL_Texture> texture;
        SDL_Rect rect{};
    };
    std::unordered_map<int, ImageEntry> images;
    std::unordered_map<int, TTF_Font*> fonts;
    std::map<std::string, std::string> fontFiles;
    struct SoundEntry {
        Mix_Chunk* chunk = nullptr;
        Mix_Music* music = nullptr;
        SDL_RWops* musicSource = nullptr;
        int buffers = 1;
        int volume = 10000;
        std::deque<int> channels;  // channels it was last started on, oldest first
    };
    std::unordered_map<int, SoundEntry> sounds;
    Mix_Music* currentMusic = nullptr;
    int nextHandle = 1;
    Colour brightness{255, 255, 255};
    int alpha = 255;

    // Rendered text, kept while it is drawn frame after frame.
    struct TextKey {
        int font;
        Uint32 colour;
        std::string text;
        bool operator==(const TextKey&) const = default;
    };
    struct TextKeyHash {
        std::size_t operator()(const TextKey& key) const {
            return std::hash<std::string>()(key.text) ^ (static_cast<std::size_t>(key.font) << 24) ^
                   key.colour;
        }
    };
    struct TextEntry {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
    };
    std::unordered_map<TextKey, TextEntry, TextKeyHash> textCache;

    // Where the canvas lies in the window, in window points.
    CanvasPlacement shownRect;

    // ---- System
    bool init(const WindowSettings& settings, std::string& failure) override {
        if (!settings.allowSecondCopy && !lock.take(settings.savedFolder, failure)) return false;
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, settings.waitForVerticalBlank ? "1" : "0");
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS,
                    settings.runWhileInactive ? "1" : "0");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK | SDL_INIT_TIMER) != 0) {
            failure = std::string("cannot open the display: ") + SDL_GetError();
            return false;
        }
        started = true;
        // Hints are all set before the sound device's thread starts (SDL
        // keeps them in a list with no lock): the software drawing's two
        // are chosen without a window, the renderer by index instead.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_NumJoysticks() > 0) joystick = SDL_JoystickOpen(0);
        startOpeningAudio();
        // The frame's pacing sleeps to the millisecond; the kernel's default
        // slack of 50 microseconds would only add to when it wakes.
        prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
        modeSwitched = settings.modeSwitched;
        SDL_Rect usable{0, 0, settings.width, settings.height};
        SDL_GetDisplayUsableBounds(0, &usable);
        const int scale = windowedScale(usable.w, usable.h);
        windowed.w = settings.width * scale;
        windowed.h = settings.height * scale;
        Uint32 flags = SDL_WINDOW_RESIZABLE;
        SDL_Rect place = windowed;
        SDL_DisplayMode desktop;
        fullScreen = settings.fullScreen && SDL_GetDesktopDisplayMode(0, &desktop) == 0;
        if (fullScreen) {
            // Made at the desktop's size in its corner as well, so that the
            // window covers the screen even where no window manager acts on
            // the full-screen request; where none runs, that is all there is
            // to do, and asking would only wait for an answer.
            flags |= SDL_WINDOW_BORDERLESS;
            if (windowManagerRuns()) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
            place = SDL_Rect{0, 0, desktop.w, desktop.h};
        }
        window =
            SDL_CreateWindow(settings.title.c_str(), place.x, place.y, place.w, place.h, flags);
        if (!window) {
            failure = std::string("cannot create the window: ") + SDL_GetError();
            return false;
        }
        if (SDL_Surface* icon = makeIcon()) {
            SDL_SetWindowIcon(window, icon);
            SDL_FreeSurface(icon);
        }
        // SDL's own drawing is quicker to start than a processor-drawn
        // OpenGL and draws the canvas as fast; the window's pixels then go
        // straight to the server (the framebuffer hint above). A renderer
        // named in SDL_RENDER_DRIVER still wins.
        const int driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER) || displayRendersDirectly(window)
                               ? -1
                               : renderDriverIndex("software");
        Uint32 rendererFlags = SDL_RENDERER_TARGETTEXTURE |
                               (settings.waitForVerticalBlank ? SDL_RENDERER_PRESENTVSYNC : 0);
        renderer = SDL_CreateRenderer(window, driver, rendererFlags);
        if (!renderer)
            renderer =
                SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
        if (!renderer) {
            failure = std::string("cannot create a renderer: ") + SDL_GetError();
            return false;
        }
        // The game draws into a 640 x 480 canvas that keeps its contents
        // between frames; the flip scales it into the window.
        canvas = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                   settings.width, settings.height);
        if (!canvas) {
            failure = std::string("cannot create the canvas: ") + SDL_GetError();
            return false;
        }
        SDL_SetTextureScaleMode(canvas, SDL_ScaleModeNearest);
        SDL_SetRenderTarget(renderer, canvas);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_ShowCursor(SDL_DISABLE);

        if (TTF_Init() != 0) {
            failure = std::string("cannot start font rendering: ") + TTF_GetError();
            return false;
        }
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        int pointerAtStartX = 0, pointerAtStartY = 0;
        SDL_GetMouseState(&pointerAtStartX, &pointerAtStartY);
        pointerX = static_cast<float>(pointerAtStartX);
        pointerY = static_cast<float>(pointerAtStartY);
        return true;
    }

    // SDL's subsystems start on this thread; only the device itself opens
    // on the other, which touches nothing the window's thread uses.
    void startOpeningAudio() {
        audioPending = true;
        snd_lib_error_set_handler(quietAlsa);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            audioFailure = SDL_GetError();
            return;
        }
        audioOpening = std::thread([this] {
            audioOpenedInBackground = Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
            if (!audioOpenedInBackground) audioFailure = Mix_GetError();
        });
    }

    void waitForAudio() {
        if (!audioPending) return;
        audioPending = false;
        if (audioOpening.joinable()) {
            audioOpening.join();
            if (!audioOpenedInBackground) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
        audioOpen = audioOpenedInBackground;
        auto tryOpen = []() {
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
            if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
                return false;
            }
            return true;
        };
        if (!audioOpen) {
            // No sound device (a machine without one, a test display): play
            // into the void so that every sound still runs its course.
            std::fprintf(stderr, "kirari: no sound device (%s); playing silently\n",
                         audioFailure.c_str());
            SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
            audioOpen = tryOpen();
        }
        if (audioOpen) {
            Mix_Init(MIX_INIT_OGG);
            Mix_AllocateChannels(32);
        }
    }

    void end() override {
        waitForAudio();
        for (auto& [handle, entry] : textCache) SDL_DestroyTexture(entry.texture);
        textCache.clear();
        images.clear();
        for (auto& [handle, font] : fonts) TTF_CloseFont(font);
        fonts.clear();
        while (!sounds.empty()) deleteSound(sounds.begin()->first);
        if (audioOpen) {
            Mix_CloseAudio();
            Mix_Quit();
            audioOpen = false;
        }
        if (joystick) SDL_JoystickClose(joystick);
        joystick = nullptr;
        if (canvas) SDL_DestroyTexture(canvas);
        canvas = nullptr;
        if (renderer) SDL_DestroyRenderer(renderer);
        renderer = nullptr;
        if (window) SDL_DestroyWindow(window);
        window = nullptr;
        if (started) {
            if (TTF_WasInit()) TTF_Quit();
            IMG_Quit();
            SDL_Quit();
            started = false;
        }
        lock.release();
    }

    bool pumpMessages() override {
        latchedButtons = 0;
        latchedKeys.reset();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            switch (event.type) {
                case SDL_QUIT:
                    closing = true;
                    break;
                case SDL_MOUSEMOTION:
                    pointerX = static_cast<float>(event.motion.x);
                    pointerY = static_cast<float>(event.motion.y);
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP: {
                    pointerX = static_cast<float>(event.button.x);
                    pointerY = static_cast<float>(event.button.y);
                    const int mask = maskOfButton(event.button.button);
                    if (event.type == SDL_MOUSEBUTTONDOWN) {
                        heldButtons |= mask;
                        latchedButtons |= mask;
                    } else {
                        heldButtons &= ~mask;
                    }
                    break;
                }
                case SDL_KEYDOWN:
                    if (swallowedKeys.test(event.key.keysym.scancode)) break;
                    if (isModeSwitch(event.key.keysym)) {
                        swallowedKeys.set(event.key.keysym.scancode);
                        switchMode();
                        break;
                    }
                    latchedKeys.set(event.key.keysym.scancode);
                    break;
                case SDL_KEYUP:
                    swallowedKeys.reset(event.key.keysym.scancode);
                    break;
                case SDL_WINDOWEVENT:
                    // The window moved or changed size under the pointer
                    // (a switch, a resize): no motion event says where the
                    // pointer now is in it, nor does the next flip come
                    // before this frame's input is read.
                    if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                        event.window.event == SDL_WINDOWEVENT_MOVED) {
                        placeCanvas();
                        findPointer();
                    }
                    break;
                case SDL_JOYDEVICEADDED:
                    if (!joystick) joystick = SDL_JoystickOpen(event.jdevice.which);
                    break;
                case SDL_JOYDEVICEREMOVED:
                    if (joystick && SDL_JoystickInstanceID(joystick) == event.jdevice.which) {
                        SDL_JoystickClose(joystick);
                        joystick = nullptr;
                    }
                    break;
                default:
                    break;
            }
        }
        return !closing;
    }

    static bool isModeSwitch(const SDL_Keysym& key) {
        return (key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER) &&
               (key.mod & KMOD_ALT) != 0;
    }

    // Each way, the window is also placed and sized by hand, so that the
    // switch shows even where no window manager acts on the full-screen
    // request; the way back restores the window's own size and place.
    void switchMode() {
        if (!window) return;
        if (fullScreen) {
            SDL_SetWindowFullscreen(window, 0);
            SDL_SetWindowBordered(window, SDL_TRUE);
            SDL_SetWindowSize(window, windowed.w, windowed.h);
            SDL_SetWindowPosition(window, windowed.x, windowed.y);
        } else {
            SDL_GetWindowSize(window, &windowed.w, &windowed.h);
            SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
            SDL_Rect bounds{0, 0, windowed.w, windowed.h};
            SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window), 0), &bounds);
            SDL_SetWindowBordered(window, SDL_FALSE);
            SDL_SetWindowPosition(window, bounds.x, bounds.y);
            SDL_SetWindowSize(window, bounds.w, bounds.h);
            SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
        fullScreen = !fullScreen;
        if (modeSwitched) modeSwitched(fullScreen);
    }

    // Where the canvas goes in the window's output pixels. Also keeps where
    // that is in window points, which the mouse arrives in: they differ from
    // output pixels on a high-density display.
    CanvasPlacement placeCanvas() {
        int outputWidth = canvasWidth, outputHeight = canvasHeight;
        SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
        const CanvasPlacement target = letterbox(outputWidth, outputHeight);
        int windowWidth = outputWidth, windowHeight = outputHeight;
        SDL_GetWindowSize(window, &windowWidth, &windowHeight);
        const float pointsPerPixel =
            outputWidth > 0 ? static_cast<float>(windowWidth) / static_cast<float>(outputWidth)
                            : 1.0f;
        shownRect = CanvasPlacement{target.x * pointsPerPixel, target.y * pointsPerPixel,
                                    target.width * pointsPerPixel, target.height * pointsPerPixel};
        return target;
    }

    // The pointer asked of the display itself, relative to the window.
    void findPointer() {
        int x = 0, y = 0, left = 0, top = 0;
        SDL_GetGlobalMouseState(&x, &y);
        SDL_GetWindowPosition(window, &left, &top);
        pointerX = static_cast<float>(x - left);
        pointerY = static_cast<float>(y - top);
    }

    // ---- Screen
    ImageHandle loadImage(std::string_view path) override {
        if (!renderer) return invalidHandle;
        auto bytes = files.readWhole(path);
        if (!bytes) return invalidHandle;
        SDL_Surface* loaded =
            IMG_Load_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
        if (!loaded) return invalidHandle;
        SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        if (!surface) return invalidHandle;
        SDL_SetColorKey(surface, SDL_TRUE, SDL_MapRGB(surface->format, 255, 0, 255));
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
        SDL_Rect rect{0, 0, surface->w, surface->h};
        SDL_FreeSurface(surface);
        if (!texture) return invalidHandle;
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
        int handle = nextHandle++;
        images[handle] =
            ImageEntry{std::shared_ptr<SDL_Texture>(texture, SDL_DestroyTexture), rect};
        return handle;
    }

    ImageHandle cutImage(ImageHandle source, int x, int y, int width, int height) override {
        auto it = images.find(source);
        if (it == images.end()) return invalidHandle;
        int handle = nextHandle++;
        const SDL_Rect& base = it->second.rect;
        images[handle] =
            ImageEntry{it->second.texture, SDL_Rect{base.x + x, base.y + y, width, height}};
        return handle;
    }

    void deleteImage(ImageHandle image) override { images.erase(image); }
    void setBrightness(Colour value) override { brightness = value; }
    void setBlendAlpha(int value) override { alpha = std::clamp(value, 0, 255); }

    const ImageEntry* prepare(ImageHandle image) {
        auto it = images.find(image);
        if (it == images.end()) return nullptr;
        SDL_Texture* texture = it->second.texture.get();
        SDL_SetTextureColorMod(texture, brightness.r, brightness.g, brightness.b);
        SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(alpha));
        return &it->second;
    }

    void drawImage(ImageHandle image, float x, float y) override {
        if (const ImageEntry* entry = prepare(image)) {
            SDL_FRect target{x, y, static_cast<float>(entry->rect.w),
                             static_cast<float>(entry->rect.h)};
            SDL_RenderCopyF(renderer, entry->texture.get(), &entry->rect, &target);
        }
    }

    void drawImageMirrored(ImageHandle image, float x, float y) override {
        if (const ImageEntry* entry = prepare(image)) {
            SDL_FRect target{x, y, static_cast<float>(entry->rect.w),
                             static_cast<float>(entry->rect.h)};
            SDL_RenderCopyExF(renderer, entry->texture.get(), &entry->rect, &target, 0.0, nullptr,
                              SDL_FLIP_HORIZONTAL);
        }
    }

    void drawImageStretched(ImageHandle image, float x1, float y1, float x2, float y2) override {
        if (const ImageEntry* entry = prepare(image)) {
            SDL_FRect target{x1, y1, x2 - x1, y2 - y1};
            SDL_RenderCopyF(renderer, entry->texture.get(), &entry->rect, &target);
        }
    }

    // A box is drawn in its own colour; the brightness does not tint it.
    void drawBox(int x1, int y1, int x2, int y2, Colour colour, bool filled) override {
        if (!renderer) return;
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, static_cast<Uint8>(alpha));
        SDL_Rect rect{std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1)};
        if (filled) {
            SDL_RenderFillRect(renderer, &rect);
        } else {
            SDL_RenderDrawRect(renderer, &rect);
        }
    }

    FontHandle createFont(std::string_view face, int size) override {
        auto known = fontFiles.find(std::string(face));
        if (known == fontFiles.end())
            known = fontFiles.emplace(std::string(face), findFontFile(face)).first;
        if (known->second.empty() || !TTF_WasInit()) return invalidHandle;
        TTF_Font* font = TTF_OpenFont(known->second.c_str(), size);
        if (!font) return invalidHandle;
        int handle = nextHandle++;
        fonts[handle] = font;
        return handle;
    }

    void deleteFont(FontHandle font) override {
        auto it = fonts.find(font);
        if (it == fonts.end()) return;
        for (auto entry = textCache.begin(); entry != textCache.end();) {
            if (entry->first.font == font) {
                SDL_DestroyTexture(entry->second.texture);
                entry = textCache.erase(entry);
            } else {
                ++entry;
            }
        }
        TTF_CloseFont(it->second);
        fonts.erase(it);
    }

    void drawText(int x, int y, std::string_view text, Colour colour, FontHandle font) override {
        auto it = fonts.find(font);
        if (it == fonts.end() || text.empty()) return;
        TextKey key{font, (Uint32(colour.r) << 16) | (Uint32(colour.g) << 8) | colour.b,
                    std::string(text)};
        auto cached = textCache.find(key);
        if (cached == textCache.end()) {
            if (textCache.size() > 512) {
                for (auto& [unused, entry] : textCache) SDL_DestroyTexture(entry.texture);
                textCache.clear();
            }
            SDL_Surface* surface = TTF_RenderUTF8_Blended(
                it->second, key.text.c_str(), SDL_Color{colour.r, colour.g, colour.b, 255});
            if (!surface) return;
            TextEntry entry{SDL_CreateTextureFromSurface(renderer, surface), surface->w,
                            surface->h};
            SDL_FreeSurface(surface);
            if (!entry.texture) return;
            SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
            cached = textCache.emplace(std::move(key), entry).first;
        }
        SDL_SetTextureAlphaMod(cached->second.texture, static_cast<Uint8>(alpha));
        SDL_Rect target{x, y, cached->second.width, cached->second.height};
        SDL_RenderCopy(renderer, cached->second.texture, nullptr, &target);
    }

    int textWidth(std::string_view text, FontHandle font) override {
        auto it = fonts.find(font);
        if (it == fonts.end()) return 0;
        int width = 0, height = 0;
        std::string copy(text);
        if (TTF_SizeUTF8(it->second, copy.c_str(), &width, &height) != 0) return 0;
        return width;
    }

    // The canvas scaled into the window, cleared around it, and the drawing
    // carried out now: with the renderer's queue flushed here, the present
    // after the pacing sleep has only the finished picture to hand over.
    void finishFrame() override {
        if (!renderer || frameFinished) return;
        frameFinished = true;
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        const CanvasPlacement placed = placeCanvas();
        const SDL_FRect target{placed.x, placed.y, placed.width, placed.height};
        SDL_RenderCopyF(renderer, canvas, nullptr, &target);
        SDL_RenderFlush(renderer);
    }

    void flip() override {
        if (!renderer) return;
        finishFrame();
        SDL_RenderPresent(renderer);
        SDL_SetRenderTarget(renderer, canvas);
        frameFinished = false;
    }

    bool saveCanvas(const char* path) {
        if (!renderer) return false;
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, canvasWidth, canvasHeight, 32,
                                                              SDL_PIXELFORMAT_ARGB8888);
        if (!surface) return false;
        bool saved = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                          surface->pixels, surface->pitch) == 0 &&
                     SDL_SaveBMP(surface, path) == 0;
        SDL_FreeSurface(surface);
        return saved;
    }

    // ---- Sound
    SoundHandle loadSound(std::string_view path, int buffers, bool streamed) override {
        waitForAudio();
        if (!audioOpen) return invalidHandle;
        SoundEntry entry;
        entry.buffers = std::max(buffers, 1);
        if (streamed) {
            auto stream = files.open(path);
            if (!stream) return invalidHandle;
            entry.musicSource = streamReader(std::move(stream));
            if (!entry.musicSource) return invalidHandle;
            entry.music = Mix_LoadMUS_RW(entry.musicSource, 0);
            if (!entry.music) {
                SDL_RWclose(entry.musicSource);
                return invalidHandle;
            }
        } else {
            auto bytes = files.readWhole(path);
            if (!bytes) return invalidHandle;
            entry.chunk = Mix_LoadWAV_RW(
                SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
            if (!entry.chunk) return invalidHandle;
        }
        int handle = nextHandle++;
        sounds[handle] = entry;
        return handle;
    }

    // Channels this sound still plays on.
    void forgetFinishedChannels(SoundEntry& entry) {
        std::erase_if(entry.channels, [&](int channel) {
            return !Mix_Playing(channel) || Mix_GetChunk(channel) != entry.chunk;
        });
    }

    void play(SoundHandle sound, bool loop) override {
        auto it = sounds.find(sound);
        if (it == sounds.end()) return;
        SoundEntry& entry = it->second;
        if (entry.music) {
            Mix_VolumeMusic(mixerVolume(entry.volume));
            Mix_PlayMusic(entry.music, loop ? -1 : 1);
            currentMusic = entry.music;
            return;
        }
        forgetFinishedChannels(entry);
        // With all its buffers busy, the oldest play gives way.
        if (static_cast<int>(entry.channels.size()) >= entry.buffers) {
            Mix_HaltChannel(entry.channels.front());
            entry.channels.pop_front();
        }
        int channel = Mix_PlayChannel(-1, entry.chunk, loop ? -1 : 0);
        if (channel >= 0) {
            Mix_Volume(channel, mixerVolume(entry.volume));
            entry.channels.push_back(channel);
        }
    }

    void stop(SoundHandle sound) override {
        auto it = sounds.find(sound);
        if (it == sounds.end()) return;
        SoundEntry& entry = it->second;
        if (entry.music) {
            // SDL plays one music at a time; stop it only if it is this one.
            if (currentMusic == entry.music) {
                Mix_HaltMusic();
                currentMusic = nullptr;
            }
            return;
        }
        forgetFinishedChannels(entry);
        for (int channel : entry.channels) Mix_HaltChannel(channel);
        entry.channels.clear();
    }

    void deleteSound(SoundHandle sound) override {
        auto it = sounds.find(sound);
        if (it == sounds.end()) return;
        stop(sound);
        SoundEntry& entry = it->second;
        if (entry.music) {
            Mix_FreeMusic(entry.music);
            SDL_RWclose(entry.musicSource);
        }
        if (entry.chunk) Mix_FreeChunk(entry.chunk);
        sounds.erase(it);
    }

    void setVolume(SoundHandle sound, int volume) override {
        auto it = sounds.find(sound);
        if (it == sounds.end()) return;
        SoundEntry& entry = it->second;
        entry.volume = volume;
        if (entry.music) {
            if (currentMusic == entry.music) Mix_VolumeMusic(mixerVolume(volume));
            return;
        }
        forgetFinishedChannels(entry);
        for (int channel : entry.channels) Mix_Volume(channel, mixerVolume(volume));
    }

    // ---- Input
    bool keyHeld(int keyCode) override {
        SDL_Scancode scancode = scancodeOf(keyCode);
        if (scancode == SDL_SCANCODE_UNKNOWN || !started) return false;
        const bool down =
            SDL_GetKeyboardState(nullptr)[scancode] != 0 && !swallowedKeys.test(scancode);
        return down || latchedKeys.test(scancode);
    }

    std::uint32_t padState() override {
        if (!joystick) return 0;
        std::uint32_t state = 0;
        constexpr int threshold = 16000;
        Uint8 hat =
            SDL_JoystickNumHats(joystick) > 0 ? SDL_JoystickGetHat(joystick, 0) : SDL_HAT_CENTERED;
        int axisX = SDL_JoystickNumAxes(joystick) > 0 ? SDL_JoystickGetAxis(joystick, 0) : 0;
        int axisY = SDL_JoystickNumAxes(joystick) > 1 ? SDL_JoystickGetAxis(joystick, 1) : 0;
        if ((hat & SDL_HAT_DOWN) || axisY > threshold) state |= 1u << 0;
        if ((hat & SDL_HAT_LEFT) || axisX < -threshold) state |= 1u << 1;
        if ((hat & SDL_HAT_RIGHT) || axisX > threshold) state |= 1u << 2;
        if ((hat & SDL_HAT_UP) || axisY < -threshold) state |= 1u << 3;
        int buttons = std::min(SDL_JoystickNumButtons(joystick), 12);
        for (int b = 0; b < buttons; ++b) {
            if (SDL_JoystickGetButton(joystick, b)) state |= 1u << (4 + b);
        }
        return state;
    }

    static int maskOfButton(Uint8 button) {
        switch (button) {
            case SDL_BUTTON_LEFT:
                return 1;
            case SDL_BUTTON_RIGHT:
                return 2;
            case SDL_BUTTON_MIDDLE:
                return 4;
            default:
                return 0;
        }
    }

    void mousePosition(int& x, int& y) override {
        canvasPointAt(shownRect, pointerX, pointerY, x, y);
    }

    int mouseButtons() override {
        if (!started) return 0;
        return heldButtons | latchedButtons;
    }

    // The pointer moves and the buttons change through the window's event
    // queue, exactly as a player's hand would make them.
    void pushMouse(int x, int y, int buttons) override {
        if (!window) return;
        float windowX = 0, windowY = 0;
        windowPointOf(shownRect, x, y, windowX, windowY);
        const Uint32 windowId = SDL_GetWindowID(window);
        SDL_WarpMouseInWindow(window, static_cast<int>(windowX), static_cast<int>(windowY));
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.windowID = windowId;
        motion.motion.x = static_cast<Sint32>(windowX);
        motion.motion.y = static_cast<Sint32>(windowY);
        SDL_PushEvent(&motion);
        const int wanted = buttons;
        for (const Uint8 button :
             {Uint8{SDL_BUTTON_LEFT}, Uint8{SDL_BUTTON_RIGHT}, Uint8{SDL_BUTTON_MIDDLE}}) {
            const int mask = maskOfButton(button);
            if ((heldButtons & mask) == (wanted & mask)) continue;
            SDL_Event press{};
            press.type = (wanted & mask) ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            press.button.windowID = windowId;
            press.button.button = button;
            press.button.state = (wanted & mask) ? SDL_PRESSED : SDL_RELEASED;
            press.button.clicks = 1;
            press.button.x = motion.motion.x;
            press.button.y = motion.motion.y;
            SDL_PushEvent(&press);
        }
    }

    // ---- Clock
    std::uint32_t nowMs() override {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return static_cast<std::uint32_t>(static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                                          static_cast<std::uint64_t>(now.tv_nsec) / 1000000u);
    }
    // Sleeps until the millisecond clock has moved on by ms, to the start of
    // that millisecond: a sleep measured from the middle of a millisecond
    // would otherwise overshoot into the next one now and then, and the
    // pacing would carry that into every following frame. The kernel wakes
    // a sleeper a little late, and later still on a busy machine, so the
    // sleep ends a little early and the rest is waited out on the clock:
    // the frame is handed over within microseconds of its mark.
    void sleepMs(std::uint32_t ms) override {
        constexpr std::int64_t spunNs = 700'000;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const std::int64_t wholeMs =
            static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000 + ms;
        const std::int64_t markNs = wholeMs * 1000000;
        const std::int64_t wakeNs = markNs - spunNs;
        timespec until{static_cast<time_t>(wakeNs / 1000000000),
                       static_cast<long>(wakeNs % 1000000000)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
        }
        do {
            clock_gettime(CLOCK_MONOTONIC, &now);
        } while (static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec < markNs);
    }
    std::int64_t calendarSeconds() override {
        return static_cast<std::int64_t>(std::time(nullptr));
    }
};

SdlPlatform::SdlPlatform(FileAccess& files) : impl_(std::make_unique<Impl>(files)) {}
SdlPlatform::~SdlPlatform() = default;

Platform SdlPlatform::platform() {
    Impl& impl = *impl_;
    return Platform{impl, impl, impl, impl, impl, impl.files};
}

bool SdlPlatform::saveCanvas(const char* path) {
    return impl_->saveCanvas(path);
}

}  // namespace kirari
