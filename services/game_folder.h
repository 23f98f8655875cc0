// Where the game's data/ folder is: beside the executable (the build folder,
// or a copy unpacked anywhere), or in an installation's share/games/kirari
// beside the games/ or bin/ folder the program was installed into. Nothing
// about the prefix is compiled in, so an installation can be moved.
#pragma once

#include <filesystem>
#include <optional>

namespace kirari {

enum class GameFolderKind { BesideExecutable, Installed };

struct GameFolder {
    std::filesystem::path path;  // holds data/
    GameFolderKind kind = GameFolderKind::BesideExecutable;
};

// The folder of the program at `executable` that holds data/res.am or
// data/res; its own folder when neither place does.
GameFolder findGameFolder(const std::filesystem::path& executable);

// findGameFolder for the running program (/proc/self/exe), made the current
// directory, since every resource path is relative to it; nothing when the
// program cannot be found or the folder entered.
std::optional<GameFolder> enterGameFolder();

}  // namespace kirari
