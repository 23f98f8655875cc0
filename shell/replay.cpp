#include "shell/replay.h"

#include <filesystem>
#include <iterator>

#include "platform/fnv_hash.h"
#include "platform/replace_file.h"
#include "platform/scratch_folder.h"
#include "platform/user_file.h"
#include "services/frame_services.h"
#include "services/saved_files.h"
#include "services/shut_down.h"
#include "shell/shell.h"

namespace kirari {

namespace {

// A run is written out at the latest after this many frames.
constexpr std::uint32_t longestRun = 16;

// A saved file as the replay carries it; none when there is no file of
// the player's by that name (a refused one ends the run when the game
// reads it).
std::optional<std::vector<std::uint8_t>> readSavedBytes(const std::filesystem::path& path) {
    return readUserFile(path, replaySavedFileLimit).bytes;
}

bool writeWholeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::string failure;
    return replaceFile(path, bytes, failure);
}

// FNV-1a, 64 bits, over each number's eight bytes, lowest first.
class Hasher {
public:
    void add(long long value) {
        const auto bits = static_cast<unsigned long long>(value);
        for (int i = 0; i < 8; ++i) hash_.addByte(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    template <typename Range>
    void addAll(const Range& values) {
        add(static_cast<long long>(std::size(values)));
        for (const auto& value : values) add(static_cast<long long>(value));
    }
    std::uint64_t value() const { return hash_.value(); }

private:
    Fnv1a<std::uint64_t> hash_;
};

}  // namespace

SessionInput SessionInput::recording(Platform real, const ReplayHeader& header, Sink sink) {
    SessionInput session(real, header.calendarStart);
    session.sink_ = std::move(sink);
    session.write(encodeReplayHeader(header));
    return session;
}

SessionInput SessionInput::replaying(Platform real, const Replay& replay) {
    SessionInput session(real, replay.header.calendarStart);
    session.replaying_ = true;
    session.runs_ = replay.runs;
    return session;
}

Platform SessionInput::platform() {
    return Platform{real_.screen, real_.sound, *this, *this, *this, real_.files};
}

void SessionInput::finish() {
    if (replaying_ || finished_) return;
    finished_ = true;
    if (pending_.frames > 0) write(encodeFrameRun(pending_));
    write(encodeReplayEnd());
}

// A replay with a hole in it would play another game: after a failed write
// nothing more goes out.
void SessionInput::write(std::span<const std::uint8_t> bytes) {
    if (!sinkFailed_ && !sink_(bytes)) sinkFailed_ = true;
}

bool SessionInput::keyHeld(int keyCode) {
    for (std::size_t i = 0; i < std::size(replayKeys); ++i) {
        if (replayKeys[i] == keyCode) return (current_.keys >> i) & 1u;
    }
    return false;
}

void SessionInput::mousePosition(int& x, int& y) {
    x = current_.mouseX;
    y = current_.mouseY;
}

// The window's autoplayer moves the real mouse; what it did is recorded at
// the next pump like a player's hand.
void SessionInput::pushMouse(int x, int y, int buttons) {
    if (!replaying_) real_.input.pushMouse(x, y, buttons);
}

std::int64_t SessionInput::calendarSeconds() {
    return calendarStart_ + frame_ * static_cast<long long>(framePeriodMs) / 1000;
}

FrameInput SessionInput::readReal() {
    FrameInput input;
    for (std::size_t i = 0; i < std::size(replayKeys); ++i) {
        if (real_.input.keyHeld(replayKeys[i])) input.keys |= static_cast<std::uint16_t>(1u << i);
    }
    input.pad = real_.input.padState();
    int x = 0;
    int y = 0;
    real_.input.mousePosition(x, y);
    input.mouseX = static_cast<std::int16_t>(x);
    input.mouseY = static_cast<std::int16_t>(y);
    input.mouseButtons = static_cast<std::uint8_t>(real_.input.mouseButtons());
    return input;
}

bool SessionInput::pumpMessages() {
    const bool open = real_.system.pumpMessages();
    if (!replaying_) {
        // The window closing ends the session before this frame: a replay
        // ends at the same pump by running out of frames.
        if (!open) return false;
        recordFrame(readReal());
        return open;
    }
    return open && takeReplayedFrame();
}

// A frame that is not shown is a frame of the session all the same: it is
// recorded (with the input unchanged) and replayed one for one, so a
// session plays the same game whatever speed it is replayed at.
bool SessionInput::repeatFrame() {
    if (!replaying_) {
        recordFrame(current_);
        return true;
    }
    return takeReplayedFrame();
}

void SessionInput::recordFrame(const FrameInput& input) {
    current_ = input;
    ++frame_;
    if (pending_.frames > 0 && (pending_.input != current_ || pending_.frames == longestRun)) {
        write(encodeFrameRun(pending_));
        pending_.frames = 0;
    }
    pending_.input = current_;
    ++pending_.frames;
}

bool SessionInput::takeReplayedFrame() {
    if (runIndex_ == runs_.size()) return false;
    current_ = runs_[runIndex_].input;
    if (++usedInRun_ == runs_[runIndex_].frames) {
        ++runIndex_;
        usedInRun_ = 0;
    }
    ++frame_;
    return true;
}

void captureSavedFiles(const App& app, ReplayHeader& header) {
    const std::filesystem::path folder(app.state.savedFolder);
    header.progressFile = readSavedBytes(folder / progressRecordFile);
    header.configFile = readSavedBytes(folder / padButtonConfigFile);
    std::string failure;
    const GameOptions options = readOptions(app, failure);
    header.options = {options.automaticMessages, options.autoPass, options.strongOpponents};
}

bool restoreSavedFiles(const ReplayHeader& header, const std::string& savedFolder) {
    const std::filesystem::path folder(savedFolder);
    if (header.progressFile && !writeWholeFile(folder / progressRecordFile, *header.progressFile))
        return false;
    if (header.configFile && !writeWholeFile(folder / padButtonConfigFile, *header.configFile))
        return false;
    return true;
}

std::uint64_t stateHash(const GameState& state) {
    Hasher hash;
    for (const Hand& hand : state.hands) hash.addAll(hand);
    hash.addAll(state.handCount);
    for (Card card : state.field) hash.add(card);
    hash.add(state.currentSeat);
    hash.add(state.fieldOwner);
    hash.addAll(state.finishPlace);
    hash.add(state.deck.size());
    for (bool flag : {state.permanentRevolution, state.revolution, state.stairsOnField,
                      state.suitLock, state.reverseOrder, state.jackBack}) {
        hash.add(flag);
    }
    for (int value : {state.playsOnField, state.skipCount, state.cutMode, state.discardCount})
        hash.add(value);
    for (int seat = 0; seat < seatCount; ++seat) {
        hash.add(state.totalPoints(seat));
        hash.add(state.gamePoints(seat));
    }
    for (int i = 0; i < achievementCount; ++i) hash.add(state.achievementFlag(i));
    hash.add(state.gamesPlayed());
    hash.add(state.winStreak());
    hash.add(state.gamePhase);
    hash.add(state.gameOver);
    hash.add(state.frameCounter);
    hash.add(state.padButtons.decideBit);
    hash.add(state.padButtons.cancelBit);
    // Where the shared generator stands, without moving it.
    SharedRandom random = state.random;
    hash.add(random.next());
    return hash.value();
}

std::string hashText(std::uint64_t hash) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

ReplayOutcome playReplay(Platform real, const Replay& replay, bool fullScreen,
                         const std::optional<GameOptions>& playerOptions) {
    ReplayOutcome outcome;
    const std::int64_t start = replay.header.calendarStart;
    if (start < earliestCalendarStart || start > latestCalendarStart) {
        outcome.status = 1;
        outcome.failure = "the replay's header is damaged: its calendar start " +
                          std::to_string(start) + " is no time from 1970 to 9999";
        return outcome;
    }
    ScratchFolder folder("", "kirari-replay");
    if (folder.path().empty() || !restoreSavedFiles(replay.header, folder.path())) {
        outcome.status = 1;
        outcome.failure = "cannot make a folder for the replay's saved files";
        return outcome;
    }
    SessionInput session = SessionInput::replaying(real, replay);
    auto app = std::make_unique<App>(App{session.platform(), {}});
    app->fixedSeed = replay.header.fixedSeed;
    app->fullScreenAsked = fullScreen;
    app->state.savedFolder = folder.path();
    app->recordedOptions = replay.header.options;
    app->historyHidden = true;
    // In the replay's own folder, so a change made while it plays is not kept.
    if (playerOptions) {
        app->state.options = *playerOptions;
        writeOptions(*app);
    }
    try {
        startUp(*app, 1.0f);
        // A session that never started (resources missing, say) came to no
        // state: it has no hash to tell.
        outcome.played = true;
        runScenes(*app);
    } catch (const ProgramEnd& end) {
        outcome.status = end.status;
        outcome.failure = end.failure;
    }
    if (outcome.played) outcome.hash = stateHash(app->state);
    return outcome;
}

}  // namespace kirari
