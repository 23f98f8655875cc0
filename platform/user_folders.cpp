/*
 * Settles a folder by trying the environment first and the account's passwd entry second, and
 * passes an empty path on when neither serves, so a caller must test for empty before adding names
 * to the result.
 */
#include "platform/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace kirari {

std::filesystem::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
    if (const passwd* account = getpwuid(geteuid());
        account && account->pw_dir && account->pw_dir[0] == '/') {
        // getpwuid's record lies in static storage that a later call may overwrite; the returned
        // path holds its own copy.
        return account->pw_dir;
    }
    return {};
}

std::filesystem::path baseFolder(std::string_view setting, const std::filesystem::path& home,
                                 std::string_view underHome) {
    const std::filesystem::path set(setting);
    if (set.is_absolute()) return set;
    std::error_code error;
    // With an error_code a failed lookup answers false instead of throwing.
    if (!home.is_absolute() || !std::filesystem::is_directory(home, error)) return {};
    return home / underHome;
}

std::filesystem::path baseFolder(const char* variable, std::string_view underHome) {
    const char* setting = std::getenv(variable);
    return baseFolder(setting ? setting : "", homeFolder(), underHome);
}

}  // namespace kirari
