// A picture of the X screen saved as a PNG for a person to look at.
// Include it after the other headers: it brings in Xlib's macros.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <X11/Xlib.h>

#include <filesystem>

namespace kirari::game_process {

inline void savePicture(XImage* image, const std::filesystem::path& path) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(image->data, image->width, image->height, 32,
                                           image->bytes_per_line, SDL_PIXELFORMAT_RGB888);
    if (surface) {
        IMG_SavePNG(surface, path.c_str());
        SDL_FreeSurface(surface);
    }
}

}  // namespace kirari::game_process
