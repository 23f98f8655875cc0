#include "shell/window_autoplay.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "game_screen/messages.h"
#include "game_screen/round_flow.h"
#include "services/frame_services.h"
#include "services/shut_down.h"

namespace kirari {

namespace {

// A records page stays up this long before the autoplayer turns it, so a
// watcher can read it (and its screenshot is taken once it has faded in).
constexpr int pageFrames = 60;
constexpr int recordsShotFrame = 45;
// Playing as a newcomer, the autoplayer reads a new prompt or window this
// long before it clicks, so each moment is on show for its picture.
constexpr int newcomerLookFrames = 20;

}  // namespace

std::int64_t FrameCalendar::calendarSeconds() {
    const std::int64_t frames = state_ ? state_->frameCounter : 0;
    return firstDay + frames * framePeriodMs / 1000;
}

WindowAutoplay::WindowAutoplay(const GameState& state, int character, std::string shotFolder,
                               bool newcomerShots,
                               std::function<bool(const std::string& path)> saveShot)
    : autoplayer_(state, character),
      shotFolder_(std::move(shotFolder)),
      saveShot_(std::move(saveShot)),
      newcomerShots_(newcomerShots) {
    if (newcomerShots_) autoplayer_.lookFrames = newcomerLookFrames;
}

void WindowAutoplay::shoot(bool& taken, const char* name) {
    if (taken || shotFolder_.empty() || !failure_.empty()) return;
    const std::string path = shotFolder_ + "/" + name;
    if (!saveShot_(path)) failure_ = "cannot save the screenshot " + path;
    taken = true;
}

void WindowAutoplay::shootNewcomerMoments(const GameState& state) {
    const bool noMessage = state.messageQueue.empty();
    const std::optional<TablePrompt> prompt =
        noMessage ? tablePrompt(state, state.options.autoPass) : std::nullopt;
    const bool atTurn = prompt && state.gamePhase == TurnStart;
    std::array<bool, momentCount> showing{};
    showing[Turn] = atTurn && state.playButtonEnabled;
    showing[NothingPlayable] = atTurn && !state.playButtonEnabled;
    showing[ExchangePrompt] = prompt && state.gamePhase == ChooseExchange;
    showing[ExchangeResult] = !noMessage && state.messageQueue.front() == MessageCode::ExchangeDone;
    showing[TenDiscardPrompt] = prompt && state.gamePhase == ChooseDiscards;
    showing[FieldCleared] = state.fieldClearedFrames > 0;
    showing[GameOverShown] = noMessage && state.gamePhase == GameOver;
    const auto windowOf = [&](MessageCode code) {
        return !noMessage && state.messageQueue.front() == code;
    };
    showing[TenDiscardWindow] = windowOf(MessageCode::TenDiscard);
    showing[UnderPlayWindow] = windowOf(MessageCode::UnderPlay);
    showing[EightCutWindow] = windowOf(MessageCode::EightCut);
    if (showing[EightCutWindow]) eightCutShown_ = true;
    if (eightCutShown_ && state.fieldClearedFrames > 0) sweptAfterEightCut_ = true;
    const bool landed = std::all_of(state.fieldSprites.begin(), state.fieldSprites.end(),
                                    [](const CardSprite& sprite) { return sprite.atRest(); });
    showing[LeadAfterEightCut] = sweptAfterEightCut_ && !state.field.empty() && landed;
    // Long enough for a window's slide or the 流れ mark's rise to settle,
    // short enough to come before the autoplayer's click takes it away.
    constexpr std::array<int, momentCount> settleFrames{8, 8, 8, 12, 8, 3, 12, 8, 8, 8, 8};
    for (int m = 0; m < momentCount; ++m) {
        momentFrames_[m] = showing[m] ? momentFrames_[m] + 1 : 0;
        if (momentFrames_[m] == settleFrames[m]) shoot(momentShot_[m], newcomerShotNames[m]);
    }
}

void WindowAutoplay::frame(App& app) {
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
    if (newcomerShots_ && atTable) shootNewcomerMoments(state);
    // The others would fail alike, and the run is for them: it ends here.
    if (!failure_.empty()) shutDown(app, failure_);

    // Off the table a page is turned (pressed, then released) once a while.
    if (atTable || framesOffTable_ % pageFrames <= 1) {
        mouse_ = autoplayer_.nextMouse(atTable);
    } else {
        mouse_.buttons = 0;
    }
    app.platform.input.pushMouse(mouse_.x, mouse_.y, mouse_.buttons);
    const bool newcomerDone =
        !newcomerShots_ || std::all_of(momentShot_.begin(), momentShot_.end(), std::identity{});
    if (!shotFolder_.empty() && dealShot_ && ruleShot_ && recordsShot_ && newcomerDone)
        shutDown(app);
}

}  // namespace kirari
