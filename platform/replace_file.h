// Writing a whole file so that readers only ever see the old or the new
// content: a crash or a full disk in the middle leaves the old file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace kirari {

// Writes to a temporary file of its own beside the target, syncs it,
// renames it over the target and syncs the folder, so that after a power
// cut the new content stays. Creates the target's folder when missing. The
// file gets the mode of the file it replaces, or 0666 less the umask when
// new. What is not a regular file of this user's (a link, a folder, a FIFO,
// another user's file) is refused and left as it stands, never followed.
// Safe for several writers of one target at once: the last rename wins.
// False with a reason when any step fails: the target is then unchanged and
// no temporary is left, but for a folder that could not be synced after the
// rename, which leaves the new content, not yet sure to last.
bool replaceFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                 std::string& failure);

}  // namespace kirari
