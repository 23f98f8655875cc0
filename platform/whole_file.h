// Reading a whole file named on the command line (a replay, a position, a
// shard, a file to pack or show) as any program reads what it is given:
// through links and from a pipe alike. The player's saved files are read
// with readUserFile instead (platform/user_file.h), which refuses all that.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace kirari {

// The file's bytes; nothing when it cannot be opened.
std::optional<std::vector<std::uint8_t>> readWholeFile(const std::filesystem::path& path);

}  // namespace kirari
