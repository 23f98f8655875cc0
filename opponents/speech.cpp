#include "opponents/speech.h"

namespace kirari {

// Stand-in until the lines are written: the characters stay silent.
void sayLine(App&, SpeechSituation) {}

}  // namespace kirari
