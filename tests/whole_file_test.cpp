#include "platform/whole_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "temp_folder.h"

namespace kirari {
namespace {

namespace fs = std::filesystem;

// A replay or a position named on the command line is read as given, a
// link followed (the saved folder's rules refuse links; these are not
// saved files), every byte as it stands.
TEST(WholeFile, ReadsANamedFileThroughALink) {
    TempFolder folder;
    const std::vector<std::uint8_t> bytes{0x00, 0xff, '\r', '\n', 0x1a, 'K'};
    writeBytes(folder.path() / "session.rpl", bytes);
    fs::create_symlink(folder.path() / "session.rpl", folder.path() / "link.rpl");
    EXPECT_EQ(readWholeFile(folder.path() / "session.rpl"), bytes);
    EXPECT_EQ(readWholeFile(folder.path() / "link.rpl"), bytes);
    EXPECT_EQ(readWholeFile(folder.path() / "missing.rpl"), std::nullopt);
}

}  // namespace
}  // namespace kirari
