// Owning handles for SDL's objects: each is freed by its own function when
// its owner lets it go, in the reverse order of its making.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <memory>

namespace kirari {

template <auto free>
struct SdlFree {
    template <class T>
    void operator()(T* object) const {
        if (object) free(object);
    }
};

using WindowPtr = std::unique_ptr<SDL_Window, SdlFree<SDL_DestroyWindow>>;
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlFree<SDL_DestroyRenderer>>;
using TexturePtr = std::unique_ptr<SDL_Texture, SdlFree<SDL_DestroyTexture>>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SdlFree<SDL_FreeSurface>>;
using JoystickPtr = std::unique_ptr<SDL_Joystick, SdlFree<SDL_JoystickClose>>;
using FontPtr = std::unique_ptr<TTF_Font, SdlFree<TTF_CloseFont>>;
using ChunkPtr = std::unique_ptr<Mix_Chunk, SdlFree<Mix_FreeChunk>>;
using MusicPtr = std::unique_ptr<Mix_Music, SdlFree<Mix_FreeMusic>>;
using RWopsPtr = std::unique_ptr<SDL_RWops, SdlFree<SDL_RWclose>>;

}  // namespace kirari
