// The screen on SDL: the window, its renderer and the 640 x 480 canvas the
// game draws into, with the pictures and text drawn on it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/canvas_placement.h"
#include "platform/platform.h"
#include "platform/sdl_wrap.h"

namespace kirari {

class SdlScreen : public Screen {
public:
    explicit SdlScreen(FileAccess& files) : files_(files) {}
    ~SdlScreen() override { close(); }

    // Makes the window, full screen or windowed as asked; false with a
    // reason. Needs SDL's video started.
    bool open(const WindowSettings& settings, std::string& failure);
    // Frees every picture, font and the window; before SDL stops.
    void close();
    SDL_Window* window() const { return window_.get(); }
    // Full screen to window or back, keeping the window's own size and
    // place for the way back; the mode now in use.
    bool switchMode();
    bool fullScreen() const { return fullScreen_; }
    // Where the canvas lies in the window, in window points, as found by
    // the last placeCanvas (called when the window moved or changed size).
    const CanvasPlacement& shown() const { return shown_; }
    CanvasPlacement placeCanvas();
    bool saveCanvas(const char* path);

    ImageHandle loadImage(std::string_view path) override;
    ImageHandle cutImage(ImageHandle source, int x, int y, int width, int height) override;
    void deleteImage(ImageHandle image) override { images_.erase(image); }
    void setBrightness(Colour brightness) override { brightness_ = brightness; }
    void setBlendAlpha(int alpha) override;
    void drawImage(ImageHandle image, float x, float y) override;
    void drawImageMirrored(ImageHandle image, float x, float y) override;
    void drawImageStretched(ImageHandle image, float x1, float y1, float x2, float y2) override;
    void drawBox(int x1, int y1, int x2, int y2, Colour colour, bool filled) override;
    bool checkFont(std::string_view face, std::string& failure) override;
    FontHandle createFont(std::string_view face, int size) override;
    void deleteFont(FontHandle font) override;
    void drawText(int x, int y, std::string_view text, Colour colour, FontHandle font) override;
    int textWidth(std::string_view text, FontHandle font) override;
    void finishFrame() override;
    void flip() override;

private:
    // A cell shares its picture's texture.
    struct ImageEntry {
        std::shared_ptr<SDL_Texture> texture;
        SDL_Rect rect{};
    };
    const ImageEntry* prepare(ImageHandle image);
    // The file fontconfig gives for a face, looked up once; empty for none.
    const std::string& fontFile(std::string_view face);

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
        TexturePtr texture;
        int width = 0, height = 0;
    };

    FileAccess& files_;
    // Freed in the reverse order: textures, then the renderer, the window.
    WindowPtr window_;
    RendererPtr renderer_;
    TexturePtr canvas_;
    std::unordered_map<int, ImageEntry> images_;
    std::unordered_map<int, FontPtr> fonts_;
    std::unordered_map<TextKey, TextEntry, TextKeyHash> textCache_;
    std::map<std::string, std::string> fontFiles_;
    int nextHandle_ = 1;
    Colour brightness_{255, 255, 255};
    int alpha_ = 255;
    bool frameFinished_ = false;  // the canvas is in the window, waiting for the flip
    bool fullScreen_ = true;
    // The window's size and place in window mode, kept while it is full
    // screen for the way back.
    SDL_Rect windowed_{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, canvasWidth, canvasHeight};
    CanvasPlacement shown_;
};

}  // namespace kirari
