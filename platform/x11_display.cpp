#include "platform/x11_display.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace kirari {

bool displayRendersDirectly(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* display = info.info.x11.display;
    int opcode = 0, firstEvent = 0, firstError = 0;
    return XQueryExtension(display, "DRI3", &opcode, &firstEvent, &firstError) ||
           XQueryExtension(display, "DRI2", &opcode, &firstEvent, &firstError);
}

}  // namespace kirari
