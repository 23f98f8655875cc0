// Stand-ins for the side screens still to be built: they return at once,
// except the title, which waits for Z (play) or X (quit).
#include "screens/screens.h"

#include "services/frame_services.h"

namespace kirari {

void showOpeningLogo(App&) {}

MenuChoice showTitleMenu(App& app) {
    while (!app.state.returnToTitle) {
        frameServices(app);
        app.platform.screen.setBrightness({0, 0, 0});
        app.platform.screen.setBlendAlpha(255);
        app.platform.screen.drawBox(0, 0, 640, 480, {0, 0, 0}, true);
        if (pressed(app.state, PadInput::Decide)) return MenuChoice::PlayGame;
        if (pressed(app.state, PadInput::Cancel)) return MenuChoice::Quit;
    }
    return MenuChoice::Interrupted;
}

void showInstructionPages(App&) {}
void showConfigurationScreen(App&) {}
void showMusicRoom(App&) {}

}  // namespace kirari
