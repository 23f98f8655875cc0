// libFuzzer target: any bytes as a position file give a position or an
// error message, never a crash.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>

#include "position.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const nlohmann::json position =
        nlohmann::json::parse(data, data + size, nullptr, /*allow_exceptions=*/false);
    if (position.is_discarded()) return 0;
    auto state = std::make_unique<kirari::GameState>();
    kirari::loadPosition(position, *state);
    return 0;
}
