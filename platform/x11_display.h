// What the platform needs to know of an X11 display that SDL does not say.
#pragma once

struct SDL_Window;

namespace kirari {

// False when the window sits on an X11 server that offers no direct
// rendering (a virtual framebuffer, a remote display): there OpenGL is drawn
// by the processor anyway, and loading it costs most of a second at start.
// True everywhere else, and whenever it cannot tell.
bool displayRendersDirectly(SDL_Window* window);

// False when SDL draws on an X11 server where no window manager runs (a
// virtual framebuffer): nothing there would answer a full-screen request,
// and SDL waits a tenth of a second for the answer. True everywhere else,
// and whenever it cannot tell.
bool windowManagerRuns();

}  // namespace kirari
