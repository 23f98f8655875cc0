// Any bytes as an arena shard's results: refused with a reason, or read and
// merged into figures one run could give (places 1 to 4, rates 0 to 1).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "arena.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const nlohmann::json json =
        nlohmann::json::parse(data, data + size, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) return 0;
    kirari::ArenaShard shard;
    if (const std::string failure = kirari::readShard(json, shard); !failure.empty()) return 0;
    std::string agent;
    kirari::ArenaRun merged;
    if (!kirari::mergeShards(std::vector{shard}, agent, merged).empty()) return 0;
    const kirari::ArenaFigures figures = kirari::figuresOf(agent, merged);
    if (figures.games <= 0 || figures.meanPlace < 1 || figures.meanPlace > 4) std::abort();
    for (double rate : {figures.firstRate, figures.lastRate}) {
        if (rate < 0 || rate > 1) std::abort();
    }
    if (figures.firstRate + figures.lastRate > 1 || figures.refused < 0) std::abort();
    return 0;
}
