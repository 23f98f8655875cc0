/*
 * Owns the SDL screen, sound, input, clock and system as one unit and hands them out together as a
 * Platform.
 */
#include "platform/sdl_platform.h"

#include "platform/sdl_clock.h"
#include "platform/sdl_input.h"
#include "platform/sdl_screen.h"
#include "platform/sdl_sound.h"
#include "platform/sdl_system.h"

namespace kirari {

// Declared in the order they start; the system, last, ends the others.
struct SdlPlatform::Impl {
    explicit Impl(FileAccess& fileAccess)
        : files(fileAccess),
          screen(files),
          sound(files),
          input(screen),
          system(screen, sound, input) {}

    // Members are built in this order, whatever the initialiser list says: input needs the screen,
    // and system needs all three devices above it.
    FileAccess& files;
    SdlScreen screen;
    SdlSound sound;
    SdlInput input;
    SdlClock clock;
    SdlSystem system;
};

SdlPlatform::SdlPlatform(FileAccess& files) : impl_(std::make_unique<Impl>(files)) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
SdlPlatform::~SdlPlatform() = default;

Platform SdlPlatform::platform() {
    Impl& impl = *impl_;
    return Platform{impl.screen, impl.sound, impl.input, impl.clock, impl.system, impl.files};
}

bool SdlPlatform::saveCanvas(const char* path) {
    return impl_->screen.saveCanvas(path);
}

}  // namespace kirari
