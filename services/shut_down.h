// The one way out of the program.
#pragma once

#include <string>

#include "state/game_state.h"

namespace kirari {

// Thrown by shutDown once the shell's resources are released; the entry
// point catches it and ends the process with its status. Unwinding (rather
// than exit()) lets tests run the real shell and see where it ended.
struct ProgramEnd {
    int status = 0;
    std::string failure;  // empty for a normal end
};

// Releases the shell's resources and the platform, then ends the program.
// A failure (non-empty reason) ends it with status 1 and says why; the
// player quitting or closing the window ends it with 0.
[[noreturn]] void shutDown(App& app, const std::string& failure = {});

}  // namespace kirari
