/*
 * Sends both option volumes to the platform's sound groups in one call.
 */
#include "services/sound_mix.h"

namespace kirari {

void applySoundVolumes(App& app) {
    const GameOptions& options = app.state.options;
    app.platform.sound.setGroupVolumes(options.musicVolume, options.effectVolume);
}

}  // namespace kirari
