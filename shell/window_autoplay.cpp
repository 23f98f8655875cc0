#include "shell/window_autoplay.h"

#include <cstdio>

#include "rules/round_flow.h"
#include "services/frame_services.h"

namespace kirari {

namespace {

// A records page stays up this long before the autoplayer turns it, so a
// watcher can read it (and its screenshot is taken once it has faded in).
constexpr int pageFrames = 60;
constexpr int recordsShotFrame = 45;

}  // namespace

std::int64_t FrameCalendar::calendarSeconds() {
    const std::int64_t frames = state_ ? state_->frameCounter : 0;
    return firstDay + frames * framePeriodMs / 1000;
}

WindowAutoplay::WindowAutoplay(const GameState& state, int character, std::string shotFolder,
                               std::function<bool(const std::string& path)> saveShot)
    : autoplayer_(state, character), shotFolder_(std::move(shotFolder)), saveShot_(std::move(saveShot)) {}

void WindowAutoplay::shoot(bool& taken, const char* name) {
    if (taken || shotFolder_.empty()) return;
    const std::string path = shotFolder_ + "/" + name;
    if (!saveShot_(path)) std::fprintf(stderr, "kirari: cannot save the screenshot %s\n", path.c_str());
    taken = true;
}

bool WindowAutoplay::frame(App& app) {
    const GameState& state = app.state;
    const bool atTable = state.tableShowing;
    if (wasAtTable_ && !atTable) ++gamesSeen_;
    wasAtTable_ = atTable;
    framesOffTable_ = atTable ? 0 : framesOffTable_ + 1;

    // What the last frame drew is on the canvas now.
    if (atTable && state.gamePhase == Deal && state.phaseFrame >= 120) shoot(dealShot_, "deal.bmp");
    const bool ruleWindow = atTable && !state.messageQueue.empty() &&
                            static_cast<int>(state.messageQueue.front()) < rulePictureCount;
    if (ruleWindow && ruleSeen_) shoot(ruleShot_, "rule.bmp");
    ruleSeen_ = ruleWindow;
    if (gamesSeen_ > 0 && framesOffTable_ == recordsShotFrame) shoot(recordsShot_, "records.bmp");

    // Off the table a page is turned (pressed, then released) once a while.
    if (atTable || framesOffTable_ % pageFrames <= 1) {
        mouse_ = autoplayer_.nextMouse(atTable);
    } else {
        mouse_.buttons = 0;
    }
    app.platform.input.pushMouse(mouse_.x, mouse_.y, mouse_.buttons);
    return !shotFolder_.empty() && dealShot_ && ruleShot_ && recordsShot_;
}

}  // namespace kirari
