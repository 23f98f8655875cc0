// Where an installed copy and a copy run from its build find their data,
// and where an installed copy keeps its saved files: never beside itself.
#include "services/game_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/user_folders.h"
#include "services/saved_files.h"
#include "temp_folder.h"

namespace kirari {
namespace {

namespace fs = std::filesystem;

void touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

TEST(GameFolderTest, DataBesideTheProgramComesFirstThenTheInstallationsShare) {
    TempFolder folder;
    const fs::path root = folder.path();
    // A build: the archive beside the program.
    touch(root / "build/data/res.am");
    // An installation, moved to another prefix: the program in games/ or
    // bin/, the archive in share/games/kirari.
    touch(root / "moved/prefix/share/games/kirari/data/res.am");
    // A plain resource tree with no archive counts as data too.
    touch(root / "tree/data/res/nerio.als");
    struct Case {
        const char* executable;
        const char* folder;
        GameFolderKind kind;
    };
    const Case cases[] = {
        {"build/kirari", "build", GameFolderKind::BesideExecutable},
        {"moved/prefix/games/kirari", "moved/prefix/share/games/kirari", GameFolderKind::Installed},
        {"moved/prefix/bin/kirari-sim", "moved/prefix/share/games/kirari",
         GameFolderKind::Installed},
        {"tree/kirari", "tree", GameFolderKind::BesideExecutable},
        // Nowhere: the program's own folder, where the missing data is named.
        {"empty/kirari", "empty", GameFolderKind::BesideExecutable},
    };
    for (const Case& c : cases) {
        const GameFolder found = findGameFolder(root / c.executable);
        EXPECT_EQ(found.path, root / c.folder) << c.executable;
        EXPECT_EQ(found.kind, c.kind) << c.executable;
    }
}

// Even where the installation could be written (as root), an installed copy
// keeps its saved files in the user's data folder, in silence; when that
// folder cannot be written it has none, and says so. A home that is
// relative (the game works from its own folder, inside the installation) or
// not there is no home.
TEST(GameFolderTest, AnInstalledCopyKeepsItsSavedFilesInTheUserDataFolder) {
    TempFolder folder;
    const std::string home = folder / "home";
    fs::create_directory(home);
    const auto anywhere = [](const fs::path&) { return true; };
    const auto nowhere = [](const fs::path&) { return false; };
    struct Case {
        const char* name;
        std::string dataHome;
        std::string home;
        bool writable;
        std::string chosen;  // empty: none
    };
    const Case cases[] = {
        {"XDG_DATA_HOME", folder / "xdg", home, true, folder / "xdg/kirari/sd"},
        {"HOME", "", home, true, home + "/.local/share/kirari/sd"},
        {"a relative XDG_DATA_HOME is ignored", "rel", home, true,
         home + "/.local/share/kirari/sd"},
        {"unwritable", "", home, false, ""},
        {"no folder at all", "", "", true, ""},
        {"a relative HOME", "", "relhome", true, ""},
        {"a HOME that is not there", "", folder / "gone", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SavedFolderChoice choice = c.writable
                                             ? installedSavedFolder(c.dataHome, c.home, anywhere)
                                             : installedSavedFolder(c.dataHome, c.home, nowhere);
        EXPECT_EQ(choice.folder, c.chosen);
        // Nothing beside the installation is ever read or copied.
        EXPECT_EQ(choice.copiedFrom, "");
        EXPECT_EQ(choice.said.empty(), !c.chosen.empty()) << choice.said;
        if (c.chosen.empty()) {
            EXPECT_NE(choice.said.find("will not be kept"), std::string::npos) << choice.said;
        }
    }
}

// One answer to where the user's home is, for the saved files and the lock
// alike: HOME when it is an absolute path, else the account's own.
TEST(GameFolderTest, TheHomeFolderIsAnAbsolutePathOrNone) {
    EnvironmentSetting environment("HOME", "/somewhere/else");
    EXPECT_EQ(homeFolder(), "/somewhere/else");
    for (const char* relative : {"relhome", "", "./home"}) {
        environment.set("HOME", relative);
        const fs::path home = homeFolder();
        EXPECT_TRUE(home.empty() || home.is_absolute()) << relative << ": " << home;
    }
}

}  // namespace
}  // namespace kirari
