// Any bytes as a player's hands on the keyboard and the mouse, fed frame by
// frame into the real scene loop on the recording platform, from the title
// or (first byte odd) straight through the menus into a game. After every
// frame at the table the table's invariants must hold. A broken invariant,
// or a fault the sanitizers catch, leaves the session as a replay file
// (KIRARI_FUZZ_REPLAYS, else the working folder) for kirari-sim replay.
#include <sanitizer/common_interface_defs.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "build_settings.h"
#include "platform/little_endian.h"
#include "platform/recording_platform.h"
#include "scene_driver.h"
#include "services/shut_down.h"
#include "shell/replay.h"
#include "shell/shell.h"
#include "table_invariants.h"

using namespace kirari;

namespace {

// Frames a single input may run, so that every run ends.
constexpr int frameLimit = 2000;

// The session being fed, for the sanitizers' last words.
std::vector<std::uint8_t>* liveReplay = nullptr;
SessionInput* liveSession = nullptr;

void saveReplay(const char* why) {
    if (!liveReplay || !liveSession) return;
    liveSession->finish();
    const char* folder = std::getenv("KIRARI_FUZZ_REPLAYS");
    const std::string path =
        std::string(folder ? folder : ".") + "/table_fuzz-" +
        hashText(std::hash<std::string>{}(std::string(liveReplay->begin(), liveReplay->end()))) +
        ".rpl";
    if (std::FILE* out = std::fopen(path.c_str(), "wb")) {
        std::fwrite(liveReplay->data(), 1, liveReplay->size(), out);
        std::fclose(out);
        std::fprintf(stderr, "table_fuzz: %s; the session is in %s\n", why, path.c_str());
    }
}

void onDeath() {
    saveReplay("the sanitizers stopped the game");
}

// Turns two input bytes into one frame of input. Clicks aim at the table's
// hit areas when there are any, so that the fuzzer reaches the rules.
ScriptedInput frameInput(std::uint8_t action, std::uint8_t argument, const GameState& state,
                         const ScriptedInput& previous) {
    ScriptedInput input;
    input.mouseX = previous.mouseX;
    input.mouseY = previous.mouseY;
    switch (action % 8) {
        case 1:
            input.keys.insert(replayKeys[argument % std::size(replayKeys)]);
            break;
        case 2:
            if (!state.hitAreas.empty()) {
                const HitArea& area = state.hitAreas[argument % state.hitAreas.size()];
                input.mouseX = area.x + area.width / 2;
                input.mouseY = area.y + area.height / 2;
            }
            input.mouseButtons = mouseLeftMask;
            break;
        case 3:
            input.mouseButtons = mouseRightMask;
            break;
        case 4:
            input.mouseX = argument * 5 % 640;
            input.mouseY = argument * 7 % 480;
            break;
        case 5:
            input.mouseButtons = mouseLeftMask;
            break;
        case 6:
        case 7:
            return previous;
        default:
            break;
    }
    return input;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    __sanitizer_set_death_callback(onDeath);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) return 0;
    const bool straightToTheTable = data[0] & 1;
    MemoryFileAccess files;
    passResourceCheck(files);
    RecordingPlatform recorder(&files);
    recorder.keepRecords = false;

    ReplayHeader header;
    header.buildId = settings::buildId;
    header.fixedSeed = readU32(std::span(data, size), 1);
    header.calendarStart = 1'700'000'000;
    std::vector<std::uint8_t> replay;
    SessionInput session = SessionInput::recording(
        recorder.platform(), header, [&replay](std::span<const std::uint8_t> bytes) {
            replay.insert(replay.end(), bytes.begin(), bytes.end());
            return true;
        });
    liveReplay = &replay;
    liveSession = &session;

    auto app = std::make_unique<App>(App{session.platform(), {}});
    app->fixedSeed = header.fixedSeed;
    // Nothing is kept between inputs: a folder that cannot be written.
    app->state.savedFolder = "/nonexistent/kirari-table-fuzz";
    const GameState& state = app->state;

    TableInvariants invariants;
    bool atTable = false;
    std::size_t next = 5;
    ScriptedInput previous;
    // The window closes on the frame after the input runs out.
    auto end = [&recorder] {
        if (recorder.closeAtFrame < 0) recorder.closeAtFrame = recorder.frame() + 1;
    };
    recorder.onFlip = [&] {
        if (recorder.closeAtFrame >= 0) return;
        if (recorder.frame() >= frameLimit) return end();
        if (state.tableShowing && !atTable) invariants.newGame();
        atTable = state.tableShowing;
        if (atTable) {
            const std::string fault = invariants.check(state);
            if (!fault.empty()) {
                std::fprintf(stderr, "table_fuzz: frame %d: %s\n", recorder.frame(), fault.c_str());
                saveReplay("an invariant broke");
                std::abort();
            }
        }
        if (straightToTheTable && state.gamesPlayed() == 0 && !atTable) {
            // Z every other frame through the logo, the title, its menu and
            // the pages before the game.
            previous = recorder.frame() % 2 == 0 ? ScriptedInput{{keyZ}} : ScriptedInput{};
        } else if (next + 1 < size) {
            previous = frameInput(data[next], data[next + 1], state, previous);
            next += 2;
        } else {
            return end();
        }
        recorder.inputFrom(recorder.frame(), previous);
    };
    try {
        runSceneLoop(*app);
    } catch (const ProgramEnd&) {
    }
    liveReplay = nullptr;
    liveSession = nullptr;
    return 0;
}
