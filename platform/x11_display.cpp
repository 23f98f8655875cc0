/*
 * Puts two yes-or-no questions to the X server itself. The first borrows the connection SDL
 * already holds for the window and must leave it open; the second opens a connection of its own,
 * and closes it once the answer is in hand. Neither draws or changes anything on the screen.
 */
#include "platform/x11_display.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstring>

namespace kirari {

bool displayRendersDirectly(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL compares this version with its own before filling the struct, so it must be set before
    // the call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* display = info.info.x11.display;
    int opcode = 0, firstEvent = 0, firstError = 0;
    return XQueryExtension(display, "DRI3", &opcode, &firstEvent, &firstError) ||
           XQueryExtension(display, "DRI2", &opcode, &firstEvent, &firstError);
}

bool windowManagerRuns() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return true;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return true;
    // A manager keeping to the desktop conventions names its own window here.
    bool found = false;
    // True asks for the atom only if it exists: None means no client has named it on this server.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check != None) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, left = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                               &format, &items, &left, &data) == Success) {
            found = type == XA_WINDOW && items == 1;
        }
        if (data) XFree(data);
    }
    XCloseDisplay(display);
    return found;
}

}  // namespace kirari
