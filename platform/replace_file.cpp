#include "platform/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kirari {

namespace {

bool writeAll(int descriptor, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

bool replaceFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                 std::string& failure) {
    std::error_code error;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
    if (error) {
        failure = "cannot create " + path.parent_path().string() + ": " + error.message();
        return false;
    }
    // A name of its own, so that two writers of the same file (two copies of
    // the game, a tool beside it) never write into one temporary.
    std::string temporary = path.string() + ".XXXXXX";
    int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) {
        failure = "cannot write " + temporary + ": " + std::strerror(errno);
        return false;
    }
    // mkostemp makes it private; what it replaces is readable by all. (The
    // umask is not asked: reading it means setting it, for every thread.)
    bool written =
        ::fchmod(descriptor, 0644) == 0 && writeAll(descriptor, bytes) && ::fsync(descriptor) == 0;
    int writeError = errno;
    written = ::close(descriptor) == 0 && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        failure =
            "cannot write " + path.string() + ": " + std::strerror(written ? errno : writeError);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace kirari
