// The single-copy lock that the game, and the tools that write a saved
// folder, take before they write there: one writer at a time on a folder,
// whatever path leads to it.
#include "platform/single_copy_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>

#include "platform/fnv_hash.h"
#include "temp_folder.h"

namespace kirari {
namespace {

namespace fs = std::filesystem;

// Locks in the cache go to the test's own folder.
class SingleCopyLockTest : public testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("kirari_lock_test_" + std::to_string(::getpid()));
        fs::create_directories(folder / "saved");
        fs::create_directories(folder / "tmp");
        setVariable("XDG_CACHE_HOME", (folder / "cache").string());
    }
    void TearDown() override { fs::remove_all(folder); }

    // Set (or with nullopt, unset) until the test ends.
    void setVariable(const std::string& name, std::optional<std::string> value) {
        environment.set(name, std::move(value));
    }

    // Empty when taken, else why not.
    static std::string take(SingleCopyLock& lock, const fs::path& savedFolder) {
        std::string failure;
        return lock.take(savedFolder.string(), failure) ? "" : failure + " ";
    }

    fs::path folder;
    EnvironmentSetting environment;
};

// Two installations on one saved folder would write the same files in
// turns: whatever path leads to the folder, a copy running on it keeps
// another from starting; another folder starts beside it. A folder that
// cannot hold its lock (here under a plain file, which even root cannot
// make a folder in) has it kept in the user's cache instead; one not made
// yet is made, so that the next copy finds the lock in it too.
TEST_F(SingleCopyLockTest, OneCopyRunsOnEachSavedFolder) {
    const fs::path saved = folder / "saved";
    fs::create_directory_symlink(saved, folder / "link");
    std::ofstream(folder / "file") << "not a folder";
    const fs::path unwritable = folder / "file" / "sd";
    const fs::path unmade = folder / "new" / "sd";
    struct Case {
        const char* name;
        fs::path running, starting;
        bool refused;
    };
    const Case cases[] = {
        {"the same folder", saved, saved, true},
        {"another path to it", saved, folder / "tmp" / ".." / "saved", true},
        {"a link to it", saved, folder / "link", true},
        {"another folder", saved, folder / "tmp", false},
        {"an unwritable folder", unwritable, unwritable, true},
        {"another path to an unwritable folder", unwritable, folder / "file" / "." / "sd", true},
        {"another unwritable folder", unwritable, folder / "file" / "other", false},
        {"a writable folder beside an unwritable one", unwritable, saved, false},
        {"a folder not made yet", unmade, unmade, true},
        {"another path to a folder made by the lock", unmade, folder / "new" / "." / "sd", true},
    };
    for (const Case& c : cases) {
        SingleCopyLock running;
        ASSERT_EQ(take(running, c.running), "") << c.name;
        SingleCopyLock starting;
        const std::string refusal = take(starting, c.starting);
        if (c.refused) {
            EXPECT_NE(refusal.find("already running"), std::string::npos)
                << c.name << ": " << refusal;
        } else {
            EXPECT_EQ(refusal, "") << c.name;
        }
    }
    EXPECT_TRUE(fs::is_regular_file(unmade / ".kirari.lock"));
    const fs::path privateFolder = folder / "cache" / "kirari";
    EXPECT_EQ(fs::status(privateFolder).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(std::distance(fs::directory_iterator(privateFolder), fs::directory_iterator()), 2);
}

// A copy that ends lets the next one start, its lock going with it.
TEST_F(SingleCopyLockTest, ALockLetGoLetsTheNextCopyTakeIt) {
    SingleCopyLock second;
    {
        SingleCopyLock first;
        ASSERT_EQ(take(first, folder / "saved"), "");
        EXPECT_NE(take(second, folder / "saved"), "");
        first.release();
        EXPECT_EQ(take(second, folder / "saved"), "");
        second.release();
        ASSERT_EQ(take(first, folder / "saved"), "");
    }
    EXPECT_EQ(take(second, folder / "saved"), "");
}

// Lock files under names anyone can work out in the shared temporary folder
// (a link, another user's file) once kept the game from starting for good.
TEST_F(SingleCopyLockTest, LocksPlantedInTheTemporaryFolderDoNotMatter) {
    setVariable("XDG_RUNTIME_DIR", std::nullopt);
    setVariable("TMPDIR", (folder / "tmp").string());
    // Named after the folder of the executable, hashed with FNV-1a.
    const std::string installation = fs::read_symlink("/proc/self/exe").parent_path().string();
    const std::uint64_t hash = fnv1a64(installation);
    char name[64];
    std::snprintf(name, sizeof name, "kirari-%u-%016llx.lock", static_cast<unsigned>(getuid()),
                  static_cast<unsigned long long>(hash));
    fs::create_symlink(folder / "elsewhere", folder / "tmp" / name);
    SingleCopyLock lock;
    EXPECT_EQ(take(lock, folder / "saved"), "");
    EXPECT_FALSE(fs::exists(folder / "elsewhere"));
}

}  // namespace
}  // namespace kirari
