#include "services/shut_down.h"

#include "services/frame_services.h"

namespace kirari {

void shutDown(App& app, const std::string& failure) {
    stopMusic(app);
    deleteFpsImages(app);
    deleteSystemResources(app);
    app.platform.system.end();
    throw ProgramEnd{failure.empty() ? 0 : 1, failure};
}

}  // namespace kirari
