#include "platform/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "platform/user_file.h"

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

// A temporary of a name of its own beside `path`, so that two writers of
// the same file (two copies of the game, a tool beside it) never write into
// one. Made new (never an existing name, nor through a link) with 0666, so
// the umask applies as it does to any new file.
FileDescriptor makeTemporary(const std::filesystem::path& path, std::string& temporary) {
    std::random_device entropy;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".%08x%04x", entropy(), entropy() & 0xffff);
        temporary = path.string() + suffix;
        const int descriptor =
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (descriptor >= 0 || errno != EEXIST) return FileDescriptor(descriptor);
    }
    errno = EEXIST;
    return {};
}

}  // namespace

bool replaceFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                 std::string& failure) {
    const std::filesystem::path parent =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    std::error_code error;
    std::filesystem::create_directories(parent, error);
    if (error) {
        failure = "cannot create " + parent.string() + ": " + error.message();
        return false;
    }
    const StandingFile old = standingFile(path);
    if (!old.refusal.empty()) {
        failure = path.string() + " " + old.refusal + "; it is left as it is";
        return false;
    }
    std::string temporary;
    FileDescriptor file = makeTemporary(path, temporary);
    if (!file.valid()) {
        failure = "cannot write " + temporary + ": " + std::strerror(errno);
        return false;
    }
    // What it replaces keeps its mode, as if it had been written in place.
    bool written = (!old.exists || ::fchmod(file.get(), old.permissions) == 0) &&
                   writeAll(file.get(), bytes) && ::fsync(file.get()) == 0;
    int writeError = errno;
    written = file.close() && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        failure =
            "cannot write " + path.string() + ": " + std::strerror(written ? errno : writeError);
        ::unlink(temporary.c_str());
        return false;
    }
    // The new name must last too: without this a power cut may bring back
    // the old file beside later files that followed the new one.
    FileDescriptor folder(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Some file systems cannot sync a folder (EINVAL); theirs is kept as they keep it.
    if (!folder.valid() || (::fsync(folder.get()) != 0 && errno != EINVAL)) {
        failure = "cannot sync the folder of " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace kirari
