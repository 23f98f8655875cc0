#include "shell/saved_files.h"

namespace kirari {

// Stand-ins until the saved-file format is built: the defaults stay.
void readPadButtonConfigAtStartUp(App&) {}
void checkScoreFileAtStartUp(App&) {}

}  // namespace kirari
