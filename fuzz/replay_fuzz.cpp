// Any bytes as a replay file, read and then played. The build id is taken
// from the bytes themselves, so that inputs get past that check to the
// records. A replay that reads is played headless through the scene loop on
// the recording platform, as kirari-sim replay plays it, its frames cut to
// frameLimit so that every input ends.
#include <cstddef>
#include <cstdint>

#include "build_settings.h"
#include "platform/little_endian.h"
#include "platform/recording_platform.h"
#include "scene_driver.h"
#include "shell/replay.h"
#include "state/replay_format.h"

using namespace kirari;

namespace {

// Frames a single input may play: through the logo into the title.
constexpr long long frameLimit = 1000;

// The replay's first frameLimit frames.
void cut(Replay& replay) {
    long long left = frameLimit;
    std::size_t kept = 0;
    for (FrameRun& run : replay.runs) {
        if (left == 0) break;
        if (run.frames > left) run.frames = static_cast<std::uint32_t>(left);
        left -= run.frames;
        ++kept;
    }
    replay.runs.resize(kept);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> file(data, size);
    const std::uint32_t buildId = size >= 10 ? readU32(file, 6) : 0;
    std::string failure;
    auto replay = decodeReplay(file, buildId, failure);
    if (!replay) return 0;
    // What was read must encode again without trouble.
    encodeReplayHeader(replay->header);
    for (const FrameRun& run : replay->runs) encodeFrameRun(run);

    cut(*replay);
    MemoryFileAccess files;
    passResourceCheck(files);
    RecordingPlatform platform(&files);
    platform.keepRecords = false;
    platform.closeAtFrame = static_cast<int>(frameLimit) + 1;
    playReplay(platform.platform(), *replay);
    return 0;
}
