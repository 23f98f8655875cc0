// Ways of driving the program from its start through the menus on the
// recording platform.
#pragma once

#include <map>
#include <set>
#include <vector>

#include "build_settings.h"
#include "platform/little_endian.h"
#include "platform/recording_platform.h"
#include "state/game_state.h"

namespace kirari {

// data/res/nerio.als holding `value`: the build's own value lets it start.
inline std::vector<std::uint8_t> resourceCheckFile(
    std::uint32_t value = settings::resourceCheckValue) {
    std::vector<std::uint8_t> bytes;
    appendU32(bytes, value);
    return bytes;
}

inline void passResourceCheck(MemoryFileAccess& files) {
    files.files["data/res/nerio.als"] = resourceCheckFile();
}

// One key held on each given frame and let go on the next.
inline void tapKeys(RecordingPlatform& recorder, const std::map<int, int>& keyAtFrame) {
    for (const auto& [frame, key] : keyAtFrame) {
        recorder.inputFrom(frame, ScriptedInput{{key}});
        recorder.inputFrom(frame + 1, ScriptedInput{});
    }
}

// One moment of a scripted hand: on its frame the pointer stands at (x, y)
// with the buttons and keys held; from the next frame on it stays there with
// nothing held (unless the next step is on that frame). Steps go in frame
// order.
struct HandStep {
    int frame = 0;
    int x = 0, y = 0;
    int buttons = 0;
    std::set<int> keys{};
};

inline void playHand(RecordingPlatform& recorder, const std::vector<HandStep>& steps) {
    for (const HandStep& step : steps) {
        recorder.inputFrom(step.frame, ScriptedInput{step.keys, 0, step.x, step.y, step.buttons});
        recorder.inputFrom(step.frame + 1, ScriptedInput{{}, 0, step.x, step.y, 0});
    }
}

// Z tapped every other frame until the table shows: the logo ignores it,
// the title, its menu, the instruction pages and the records pages each
// take it as Decide. From the table on, the script is left alone.
inline void tapZUntilTheTable(RecordingPlatform& recorder, const GameState& state) {
    recorder.onFlip = [&recorder, &state, done = false]() mutable {
        if (done) return;
        done = state.tableShowing;
        const bool down = !done && recorder.frame() % 2 == 0;
        recorder.inputFrom(recorder.frame(), down ? ScriptedInput{{keyZ}} : ScriptedInput{});
    };
}

}  // namespace kirari
