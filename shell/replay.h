// Recording a session's input and playing it back. Both sit at the
// platform's edge: a frame begins at the message pump, where the input the
// game sees for that frame is fixed, and the calendar moves on with the
// frames, so the same file drives the same game in the window and headless.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "platform/platform.h"
#include "state/game_state.h"
#include "state/replay_format.h"

namespace kirari {

// The input, clock and message pump of a platform, recorded or replayed.
class SessionInput : public Input, public Clock, public System {
public:
    // Writes bytes of the replay; false when they could not be written.
    using Sink = std::function<bool(std::span<const std::uint8_t>)>;

    // Recording: the real input goes through; each finished run of frames
    // goes to `sink` as soon as it ends (a run lasts at most 16 frames, so a
    // killed session loses little). The header goes out first. After the
    // sink's first failure nothing more is written: the session plays on
    // unrecorded.
    static SessionInput recording(Platform real, const ReplayHeader& header, Sink sink);
    // Replaying: the input comes from the replay; the message pump reports
    // the end once its frames are used up.
    static SessionInput replaying(Platform real, const Replay& replay);

    // The real platform with this one's input, clock and pump.
    Platform platform();
    // Recording: the last run and the end mark.
    void finish();
    // Recording: whether a write of the replay failed.
    bool recordingFailed() const { return sinkFailed_; }

    bool keyHeld(int keyCode) override;
    std::uint32_t padState() override { return current_.pad; }
    void mousePosition(int& x, int& y) override;
    int mouseButtons() override { return current_.mouseButtons; }
    void pushMouse(int x, int y, int buttons) override;

    std::uint32_t nowMs() override { return real_.clock.nowMs(); }
    void sleepMs(std::uint32_t ms) override { real_.clock.sleepMs(ms); }
    std::int64_t calendarSeconds() override;

    bool init(const WindowSettings& settings, std::string& failure) override {
        return real_.system.init(settings, failure);
    }
    void end() override { real_.system.end(); }
    bool pumpMessages() override;
    bool repeatFrame() override;
    void switchDisplayMode(bool fullScreen) override { real_.system.switchDisplayMode(fullScreen); }

private:
    SessionInput(Platform real, std::int64_t calendarStart)
        : real_(real), calendarStart_(calendarStart) {}
    FrameInput readReal();
    void recordFrame(const FrameInput& input);
    bool takeReplayedFrame();
    void write(std::span<const std::uint8_t> bytes);

    Platform real_;
    std::int64_t calendarStart_;
    long long frame_ = 0;
    FrameInput current_;
    bool replaying_ = false;
    // Recording
    Sink sink_;
    FrameRun pending_{0, {}};
    bool finished_ = false;
    bool sinkFailed_ = false;
    // Replaying
    std::vector<FrameRun> runs_;
    std::size_t runIndex_ = 0;
    std::uint32_t usedInRun_ = 0;
};

// For a recording's header: the raw bytes of the progress record and the pad
// configuration in app's saved folder, and the settings of its opt.am that
// change the game (said nothing of here: start-up says what is wrong with it).
void captureSavedFiles(const App& app, ReplayHeader& header);
// Writes a replay's saved files into `savedFolder` (an empty folder).
bool restoreSavedFiles(const ReplayHeader& header, const std::string& savedFolder);

// What a session comes to: hands, field, rules, points and progress.
std::uint64_t stateHash(const GameState& state);
std::string hashText(std::uint64_t hash);

// The calendar starts a replay may hold: 1970 to the end of 9999. Beyond
// them the calendar's arithmetic would overflow; no session began there.
inline constexpr std::int64_t earliestCalendarStart = 0;
inline constexpr std::int64_t latestCalendarStart = 253'402'300'799;

struct ReplayOutcome {
    int status = 0;          // as the program would exit
    std::string failure;     // why it stopped, when it did not end normally
    bool played = false;     // false when it was refused or its start-up failed
    std::uint64_t hash = 0;  // of the state it ended in
};
// Plays a replay through the scene loop on `real`, its saved files in a
// temporary folder removed afterwards, full screen or in a window. It looks,
// sounds and goes by at playerOptions (none: the defaults), but plays with
// the recording's settings that change the game. A replay whose calendar
// start no session could have is refused as damaged (status 1).
ReplayOutcome playReplay(Platform real, const Replay& replay, bool fullScreen = true,
                         const std::optional<GameOptions>& playerOptions = std::nullopt);

}  // namespace kirari
