// The user's own folders: the home folder and the base folders the desktop
// names under it ($XDG_DATA_HOME, $XDG_CACHE_HOME). Decided here alone, so
// that the saved files and their lock never disagree about where they are.
#pragma once

#include <filesystem>
#include <string_view>

namespace kirari {

// $HOME when it is an absolute path, else the home folder of the account's
// passwd entry when that is one; empty when there is none. A relative HOME
// counts as unset: the game works from its own folder, where it would name
// a place inside the installation.
std::filesystem::path homeFolder();

// A base folder: `setting` (the value of $XDG_DATA_HOME, say) when it is an
// absolute path, else `home`/`underHome` when `home` is an absolute path
// naming a folder that is there (a home that is missing or not a folder is
// no place to make one); empty otherwise. A relative setting counts as unset.
std::filesystem::path baseFolder(std::string_view setting, const std::filesystem::path& home,
                                 std::string_view underHome);

// The same for the environment variable `variable` and homeFolder().
std::filesystem::path baseFolder(const char* variable, std::string_view underHome);

}  // namespace kirari
