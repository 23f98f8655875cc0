// Any bytes as a replay file. The build id is taken from the bytes
// themselves, so that inputs get past that check to the records.
#include <cstddef>
#include <cstdint>

#include "platform/little_endian.h"
#include "state/replay_format.h"

using namespace kirari;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> file(data, size);
    const std::uint32_t buildId = size >= 10 ? readU32(file, 6) : 0;
    std::string failure;
    if (auto replay = decodeReplay(file, buildId, failure)) {
        // What was read must encode again without trouble.
        encodeReplayHeader(replay->header);
        for (const FrameRun& run : replay->runs) encodeFrameRun(run);
    }
    return 0;
}
