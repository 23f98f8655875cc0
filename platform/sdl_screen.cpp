#include "platform/sdl_screen.h"

#include <SDL_image.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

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
SurfacePtr makeIcon() {
    SurfacePtr icon(SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32));
    if (!icon) return icon;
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

bool SdlScreen::open(const WindowSettings& settings, std::string& failure) {
    SDL_Rect usable{0, 0, settings.width, settings.height};
    SDL_GetDisplayUsableBounds(0, &usable);
    const int scale = windowedScale(usable.w, usable.h);
    windowed_.w = settings.width * scale;
    windowed_.h = settings.height * scale;
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    SDL_Rect place = windowed_;
    SDL_DisplayMode desktop;
    fullScreen_ = settings.fullScreen && SDL_GetDesktopDisplayMode(0, &desktop) == 0;
    if (fullScreen_) {
        // Made at the desktop's size in its corner as well, so that the
        // window covers the screen even where no window manager acts on
        // the full-screen request; where none runs, that is all there is
        // to do, and asking would only wait for an answer.
        flags |= SDL_WINDOW_BORDERLESS;
        if (windowManagerRuns()) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        place = SDL_Rect{0, 0, desktop.w, desktop.h};
    }
    window_.reset(
        SDL_CreateWindow(settings.title.c_str(), place.x, place.y, place.w, place.h, flags));
    if (!window_) {
        failure = std::string("cannot create the window: ") + SDL_GetError();
        return false;
    }
    SurfacePtr icon;
    if (const auto bytes =
            settings.iconPath.empty() ? std::nullopt : files_.readWhole(settings.iconPath)) {
        icon.reset(
            IMG_Load_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1));
    }
    if (!icon) icon = makeIcon();
    if (icon) SDL_SetWindowIcon(window(), icon.get());
    // SDL's own drawing is quicker to start than a processor-drawn OpenGL
    // and draws the canvas as fast; the window's pixels then go straight to
    // the server (with the framebuffer hint set at start-up). A renderer
    // named in SDL_RENDER_DRIVER still wins. No hint is set here: the sound
    // device may be opening on its own thread.
    const int driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER) || displayRendersDirectly(window())
                           ? -1
                           : renderDriverIndex("software");
    const Uint32 rendererFlags = SDL_RENDERER_TARGETTEXTURE |
                                 (settings.waitForVerticalBlank ? SDL_RENDERER_PRESENTVSYNC : 0);
    renderer_.reset(SDL_CreateRenderer(window(), driver, rendererFlags));
    if (!renderer_) {
        renderer_.reset(
            SDL_CreateRenderer(window(), -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE));
    }
    if (!renderer_) {
        failure = std::string("cannot create a renderer: ") + SDL_GetError();
        return false;
    }
    // The game draws into a 640 x 480 canvas that keeps its contents
    // between frames; the flip scales it into the window.
    canvas_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                    SDL_TEXTUREACCESS_TARGET, settings.width, settings.height));
    if (!canvas_) {
        failure = std::string("cannot create the canvas: ") + SDL_GetError();
        return false;
    }
    SDL_SetTextureScaleMode(canvas_.get(), SDL_ScaleModeNearest);
    SDL_SetRenderTarget(renderer_.get(), canvas_.get());
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
    SDL_ShowCursor(SDL_DISABLE);
    return true;
}

void SdlScreen::close() {
    textCache_.clear();
    images_.clear();
    fonts_.clear();
    canvas_.reset();
    renderer_.reset();
    window_.reset();
    frameFinished_ = false;
}

// Each way, the window is also placed and sized by hand, so that the switch
// shows even where no window manager acts on the full-screen request; the
// way back restores the window's own size and place.
bool SdlScreen::switchMode() {
    SDL_Window* shownWindow = window();
    if (!shownWindow) return fullScreen_;
    if (fullScreen_) {
        SDL_SetWindowFullscreen(shownWindow, 0);
        SDL_SetWindowBordered(shownWindow, SDL_TRUE);
        SDL_SetWindowSize(shownWindow, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(shownWindow, windowed_.x, windowed_.y);
    } else {
        SDL_GetWindowSize(shownWindow, &windowed_.w, &windowed_.h);
        SDL_GetWindowPosition(shownWindow, &windowed_.x, &windowed_.y);
        SDL_Rect bounds{0, 0, windowed_.w, windowed_.h};
        SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(shownWindow), 0), &bounds);
        SDL_SetWindowBordered(shownWindow, SDL_FALSE);
        SDL_SetWindowPosition(shownWindow, bounds.x, bounds.y);
        SDL_SetWindowSize(shownWindow, bounds.w, bounds.h);
        SDL_SetWindowFullscreen(shownWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    fullScreen_ = !fullScreen_;
    return fullScreen_;
}

// Where the canvas goes in the window's output pixels. Also keeps where that
// is in window points, which the mouse arrives in: they differ from output
// pixels on a high-density display.
CanvasPlacement SdlScreen::placeCanvas() {
    int outputWidth = canvasWidth, outputHeight = canvasHeight;
    SDL_GetRendererOutputSize(renderer_.get(), &outputWidth, &outputHeight);
    const CanvasPlacement target = letterbox(outputWidth, outputHeight);
    int windowWidth = outputWidth, windowHeight = outputHeight;
    SDL_GetWindowSize(window(), &windowWidth, &windowHeight);
    const float pointsPerPixel =
        outputWidth > 0 ? static_cast<float>(windowWidth) / static_cast<float>(outputWidth) : 1.0f;
    shown_ = CanvasPlacement{target.x * pointsPerPixel, target.y * pointsPerPixel,
                             target.width * pointsPerPixel, target.height * pointsPerPixel};
    return target;
}

ImageHandle SdlScreen::loadImage(std::string_view path) {
    if (!renderer_) return invalidHandle;
    auto bytes = files_.readWhole(path);
    if (!bytes) return invalidHandle;
    SurfacePtr loaded(
        IMG_Load_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1));
    if (!loaded) return invalidHandle;
    SurfacePtr surface(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!surface) return invalidHandle;
    SDL_SetColorKey(surface.get(), SDL_TRUE, SDL_MapRGB(surface->format, 255, 0, 255));
    TexturePtr texture(SDL_CreateTextureFromSurface(renderer_.get(), surface.get()));
    if (!texture) return invalidHandle;
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeNearest);
    const int handle = nextHandle_++;
    images_[handle] = ImageEntry{std::move(texture), SDL_Rect{0, 0, surface->w, surface->h}};
    return handle;
}

ImageHandle SdlScreen::cutImage(ImageHandle source, int x, int y, int width, int height) {
    auto it = images_.find(source);
    if (it == images_.end()) return invalidHandle;
    const int handle = nextHandle_++;
    const SDL_Rect& base = it->second.rect;
    images_[handle] =
        ImageEntry{it->second.texture, SDL_Rect{base.x + x, base.y + y, width, height}};
    return handle;
}

void SdlScreen::setBlendAlpha(int alpha) {
    alpha_ = std::clamp(alpha, 0, 255);
}

const SdlScreen::ImageEntry* SdlScreen::prepare(ImageHandle image) {
    auto it = images_.find(image);
    if (it == images_.end()) return nullptr;
    SDL_Texture* texture = it->second.texture.get();
    SDL_SetTextureColorMod(texture, brightness_.r, brightness_.g, brightness_.b);
    SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(alpha_));
    return &it->second;
}

void SdlScreen::drawImage(ImageHandle image, float x, float y) {
    if (const ImageEntry* entry = prepare(image)) {
        SDL_FRect target{x, y, static_cast<float>(entry->rect.w),
                         static_cast<float>(entry->rect.h)};
        SDL_RenderCopyF(renderer_.get(), entry->texture.get(), &entry->rect, &target);
    }
}

void SdlScreen::drawImageMirrored(ImageHandle image, float x, float y) {
    if (const ImageEntry* entry = prepare(image)) {
        SDL_FRect target{x, y, static_cast<float>(entry->rect.w),
                         static_cast<float>(entry->rect.h)};
        SDL_RenderCopyExF(renderer_.get(), entry->texture.get(), &entry->rect, &target, 0.0,
                          nullptr, SDL_FLIP_HORIZONTAL);
    }
}

void SdlScreen::drawImageStretched(ImageHandle image, float x1, float y1, float x2, float y2) {
    if (const ImageEntry* entry = prepare(image)) {
        SDL_FRect target{x1, y1, x2 - x1, y2 - y1};
        SDL_RenderCopyF(renderer_.get(), entry->texture.get(), &entry->rect, &target);
    }
}

// A box is drawn in its own colour; the brightness does not tint it.
void SdlScreen::drawBox(int x1, int y1, int x2, int y2, Colour colour, bool filled) {
    if (!renderer_) return;
    SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_.get(), colour.r, colour.g, colour.b,
                           static_cast<Uint8>(alpha_));
    SDL_Rect rect{std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1)};
    if (filled) {
        SDL_RenderFillRect(renderer_.get(), &rect);
    } else {
        SDL_RenderDrawRect(renderer_.get(), &rect);
    }
}

const std::string& SdlScreen::fontFile(std::string_view face) {
    auto known = fontFiles_.find(std::string(face));
    if (known == fontFiles_.end())
        known = fontFiles_.emplace(std::string(face), findFontFile(face)).first;
    return known->second;
}

bool SdlScreen::checkFont(std::string_view face, std::string& failure) {
    const std::string pattern = fontPattern(face);
    const std::string& file = fontFile(face);
    if (file.empty()) {
        failure = "no font to write with: fontconfig finds none for " + pattern +
                  " (the package fonts-ipafont-gothic has one)";
        return false;
    }
    FontPtr font(TTF_WasInit() ? TTF_OpenFont(file.c_str(), 24) : nullptr);
    if (!font) {
        failure =
            "the font " + file + " found for " + pattern + " cannot be opened: " + TTF_GetError();
        return false;
    }
    // A font without kana would leave nearly every text of the game out.
    constexpr Uint16 hiraganaA = 0x3042;  // あ
    if (!TTF_GlyphIsProvided(font.get(), hiraganaA)) {
        failure = "the font " + file + " found for " + pattern + " has no Japanese characters";
        return false;
    }
    return true;
}

FontHandle SdlScreen::createFont(std::string_view face, int size) {
    const std::string& file = fontFile(face);
    if (file.empty() || !TTF_WasInit()) return invalidHandle;
    FontPtr font(TTF_OpenFont(file.c_str(), size));
    if (!font) return invalidHandle;
    const int handle = nextHandle_++;
    fonts_[handle] = std::move(font);
    return handle;
}

void SdlScreen::deleteFont(FontHandle font) {
    auto it = fonts_.find(font);
    if (it == fonts_.end()) return;
    std::erase_if(textCache_, [font](const auto& entry) { return entry.first.font == font; });
    fonts_.erase(it);
}

void SdlScreen::drawText(int x, int y, std::string_view text, Colour colour, FontHandle font) {
    auto it = fonts_.find(font);
    if (it == fonts_.end() || text.empty()) return;
    TextKey key{font, (Uint32(colour.r) << 16) | (Uint32(colour.g) << 8) | colour.b,
                std::string(text)};
    auto cached = textCache_.find(key);
    if (cached == textCache_.end()) {
        if (textCache_.size() > 512) textCache_.clear();
        SurfacePtr surface(TTF_RenderUTF8_Blended(it->second.get(), key.text.c_str(),
                                                  SDL_Color{colour.r, colour.g, colour.b, 255}));
        if (!surface) return;
        TextEntry entry{TexturePtr(SDL_CreateTextureFromSurface(renderer_.get(), surface.get())),
                        surface->w, surface->h};
        if (!entry.texture) return;
        SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND);
        cached = textCache_.emplace(std::move(key), std::move(entry)).first;
    }
    SDL_SetTextureAlphaMod(cached->second.texture.get(), static_cast<Uint8>(alpha_));
    SDL_Rect target{x, y, cached->second.width, cached->second.height};
    SDL_RenderCopy(renderer_.get(), cached->second.texture.get(), nullptr, &target);
}

int SdlScreen::textWidth(std::string_view text, FontHandle font) {
    auto it = fonts_.find(font);
    if (it == fonts_.end()) return 0;
    int width = 0, height = 0;
    const std::string copy(text);
    if (TTF_SizeUTF8(it->second.get(), copy.c_str(), &width, &height) != 0) return 0;
    return width;
}

// The canvas scaled into the window, cleared around it, and the drawing
// carried out now: with the renderer's queue flushed here, the present after
// the pacing sleep has only the finished picture to hand over.
void SdlScreen::finishFrame() {
    if (!renderer_ || frameFinished_) return;
    frameFinished_ = true;
    SDL_SetRenderTarget(renderer_.get(), nullptr);
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
    const CanvasPlacement placed = placeCanvas();
    const SDL_FRect target{placed.x, placed.y, placed.width, placed.height};
    SDL_RenderCopyF(renderer_.get(), canvas_.get(), nullptr, &target);
    SDL_RenderFlush(renderer_.get());
}

void SdlScreen::flip() {
    if (!renderer_) return;
    finishFrame();
    SDL_RenderPresent(renderer_.get());
    SDL_SetRenderTarget(renderer_.get(), canvas_.get());
    frameFinished_ = false;
}

bool SdlScreen::saveCanvas(const char* path) {
    if (!renderer_) return false;
    SurfacePtr surface(
        SDL_CreateRGBSurfaceWithFormat(0, canvasWidth, canvasHeight, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface) return false;
    return SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels,
                                surface->pitch) == 0 &&
           SDL_SaveBMP(surface.get(), path) == 0;
}

}  // namespace kirari
