#include "services/shut_down.h"

#include "services/frame_services.h"
#include "services/saved_files.h"

namespace kirari {

void shutDown(App& app, const std::string& failure) {
    // However the program ends over the settings (the pause menu, the window
    // closed), what was chosen there is kept, as leaving them would keep it.
    saveChangedSettings(app);
    stopMusic(app);
    deleteFpsImages(app);
    deleteSystemResources(app);
    app.platform.system.end();
    throw ProgramEnd{failure.empty() ? 0 : 1, failure};
}

}  // namespace kirari
