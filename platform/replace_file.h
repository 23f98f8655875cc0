// Writing a whole file so that readers only ever see the old or the new
// content: a crash or a full disk in the middle leaves the old file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace kirari {

// Writes to a temporary file beside the target, flushes it to disk and
// renames it over the target; creates the target's folder when missing.
// False with a reason when any step fails (the target is then unchanged).
bool replaceFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                 std::string& failure);

}  // namespace kirari
