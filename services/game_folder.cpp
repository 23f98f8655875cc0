/*
 * Derives two candidate folders from the executable's path, takes the first that holds data, and
 * makes it the process's current directory.
 */
#include "services/game_folder.h"

namespace kirari {

namespace {

bool holdsData(const std::filesystem::path& folder) {
    std::error_code error;
    // The overloads taking an error code return false instead of throwing, so a path that cannot
    // be examined counts as holding no data.
    return std::filesystem::exists(folder / "data" / "res.am", error) ||
           std::filesystem::is_directory(folder / "data" / "res", error);
}

}  // namespace

GameFolder findGameFolder(const std::filesystem::path& executable) {
    const std::filesystem::path beside = executable.parent_path();
    // Tested first, so a copy with its own data wins over an installation.
    if (holdsData(beside)) return GameFolder{beside, GameFolderKind::BesideExecutable};
    // PREFIX/games/kirari or PREFIX/bin/kirari-sim: the resources are in
    // PREFIX/share/games/kirari.
    const std::filesystem::path installed = beside.parent_path() / "share" / "games" / "kirari";
    if (holdsData(installed)) return GameFolder{installed, GameFolderKind::Installed};
    // Missing everywhere: the game's own check says what is missing.
    return GameFolder{beside, GameFolderKind::BesideExecutable};
}

std::optional<GameFolder> enterGameFolder() {
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    GameFolder folder = findGameFolder(executable);
    // This holds for the whole process: relative paths used afterwards resolve from here, not from
    // where the program was started.
    std::filesystem::current_path(folder.path, error);
    if (error) return std::nullopt;
    return folder;
}

}  // namespace kirari
