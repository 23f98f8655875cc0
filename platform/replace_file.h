// Writing a whole file so that readers only ever see the old or the new
// content: a crash or a full disk in the middle leaves the old file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace kirari {

// Writes to a temporary file of its own beside the target, flushes it to
// disk and renames it over the target (mode 0644); creates the target's
// folder when missing. Safe for several writers of one target at once: the
// last rename wins. False with a reason when any step fails (the target is
// then unchanged and no temporary is left).
bool replaceFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                 std::string& failure);

}  // namespace kirari
