// The real platform: SDL2 with its image, mixer and font companions.
#pragma once

#include <memory>

#include "platform/platform.h"

namespace kirari {

class SdlPlatform {
public:
    // files: where pictures, sounds and music are read from.
    explicit SdlPlatform(FileAccess& files);
    ~SdlPlatform();
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;
    Platform platform();

    // Writes the canvas as shown last to a BMP file (for tools and checks).
    bool saveCanvas(const char* path);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kirari
