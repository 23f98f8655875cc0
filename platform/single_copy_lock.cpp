#include "platform/single_copy_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

#include "platform/fnv_hash.h"
#include "platform/user_folders.h"

namespace kirari {

namespace {

namespace fs = std::filesystem;

constexpr const char* lockInSavedFolder = ".kirari.lock";

// A descriptor closed when it goes out of scope.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    int release() { return std::exchange(fd, -1); }
    void reset(int other) {
        if (fd >= 0) ::close(fd);
        fd = other;
    }
};

bool cannotWrite(int error) {
    return error == EACCES || error == EPERM || error == EROFS || error == ENOENT ||
           error == ENOTDIR;
}

// $XDG_CACHE_HOME, or ~/.cache; empty when there is no home.
fs::path cacheFolder() {
    return baseFolder("XDG_CACHE_HOME", ".cache");
}

// The user's private folder for locks of saved folders that cannot hold
// their own: made 0700, and refused unless it is a folder of this user's
// that no one else may enter, so that no one can plant a lock in it.
int openPrivateFolder(std::string& failure) {
    const fs::path base = cacheFolder();
    if (base.empty()) {
        failure = "no home folder to keep the lock file in";
        return -1;
    }
    std::error_code error;
    fs::create_directories(base, error);
    const fs::path folder = base / "kirari";
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        failure = "cannot create " + folder.string() + ": " + std::strerror(errno);
        return -1;
    }
    Descriptor opened{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
    struct stat info {};
    if (opened.fd < 0 || fstat(opened.fd, &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != geteuid() || (info.st_mode & 077) != 0) {
        failure = folder.string() + " is not a private folder of this user's; remove it";
        return -1;
    }
    return opened.release();
}

}  // namespace

bool SingleCopyLock::take(const std::string& savedFolder, std::string& failure) {
    release();
    const fs::path saved = savedFolder.empty() ? fs::path(".") : fs::path(savedFolder);
    // The lock lives in the folder, so a folder not made yet is made now:
    // the next copy finds it there, not in the cache.
    std::error_code made;
    fs::create_directories(saved, made);
    // Not through a link someone planted in place of the lock.
    constexpr int flags = O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    fs::path path = saved / lockInSavedFolder;
    Descriptor folder{::open(saved.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    Descriptor lock{folder.fd >= 0 ? ::openat(folder.fd, lockInSavedFolder, flags, 0600) : -1};
    if (lock.fd < 0 && cannotWrite(errno)) {
        std::error_code error;
        fs::path canonical = fs::weakly_canonical(fs::absolute(saved, error), error);
        if (error) canonical = fs::absolute(saved, error);
        char name[64];
        std::snprintf(name, sizeof name, "%016llx.lock",
                      static_cast<unsigned long long>(fnv1a64(canonical.string())));
        folder.reset(openPrivateFolder(failure));
        if (folder.fd < 0) return false;
        path = cacheFolder() / "kirari" / name;
        lock.fd = ::openat(folder.fd, name, flags, 0600);
    }
    if (lock.fd < 0) {
        failure = "cannot create the lock file " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    // Nor a file another user made there first.
    struct stat info {};
    if (fstat(lock.fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
        failure = "the lock file " + path.string() + " is not this user's own file; remove it";
    } else if (flock(lock.fd, LOCK_EX | LOCK_NB) != 0) {
        failure = errno == EWOULDBLOCK
                      ? "another copy of the game is already running on " +
                            fs::absolute(saved).lexically_normal().string()
                      : "cannot lock " + path.string() + ": " + std::strerror(errno);
    } else {
        fd_ = lock.release();
        return true;
    }
    return false;
}

void SingleCopyLock::release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace kirari
