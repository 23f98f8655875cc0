/*
 * Opens, reads and inspects the player's files and folders by path, taking only what belongs to
 * the effective user and is not itself a symbolic link. Files go through one opening step, which
 * checks the object behind the descriptor and hands it over only when each check has passed; both
 * ways of reading share a bounded loop on top of it. A missing file or folder is reported apart
 * from a failure, whose text is a phrase to follow the path's name.
 */
#include "platform/user_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kirari {

void FileDescriptor::reset(int other) {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = other;
}

bool FileDescriptor::close() {
    const int descriptor = release();
    // Holding no descriptor counts as success.
    return descriptor < 0 || ::close(descriptor) == 0;
}

namespace {

// Why a file of this kind and owner is not one of the player's, or empty.
std::string refusalOf(const struct stat& info) {
    // Only an lstat can show a link here; an fstat describes what was opened.
    if (S_ISLNK(info.st_mode)) return "is a symbolic link, which is not followed";
    if (S_ISDIR(info.st_mode)) return "is a folder, not a file";
    if (S_ISFIFO(info.st_mode)) return "is a FIFO, not a regular file";
    if (!S_ISREG(info.st_mode)) return "is not a regular file";
    if (info.st_uid != ::geteuid()) return "belongs to another user";
    return {};
}

// Why an open failed with `error`: what stands there when it is refused,
// the system's reason otherwise.
std::string whyNotOpened(const std::filesystem::path& path, int error, const char* doing) {
    // This lstat may overwrite errno, so the open's own error comes in as an argument.
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) {
        if (std::string refusal = refusalOf(info); !refusal.empty()) return refusal;
    }
    return std::string("cannot be ") + doing + ": " + std::strerror(error);
}

}  // namespace

UserFile openUserFile(const std::filesystem::path& path, UserFileUse use) {
    UserFile opened;
    const bool reading = use == UserFileUse::Read;
    // Not through a link; and without blocking, which a FIFO's open would
    // do until a writer came, that is for good.
    const int flags = (reading ? O_RDONLY : O_RDWR | O_CREAT | O_APPEND) | O_NOFOLLOW | O_NONBLOCK |
                      O_NOCTTY | O_CLOEXEC;
    int descriptor = -1;
    do {
        descriptor = ::open(path.c_str(), flags, 0666);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
        const int error = errno;
        // When writing, O_CREAT makes a missing file, so ENOENT then means that part of the path
        // leading to it is missing, and that is a failure.
        if (reading && error == ENOENT)
            opened.missing = true;
        else
            opened.failure = whyNotOpened(path, error, reading ? "read" : "written");
        return opened;
    }
    FileDescriptor file(descriptor);
    struct stat info {};
    // Asked of the descriptor, not the path, so the file checked is the one opened even if the
    // path has been given to another since.
    if (::fstat(descriptor, &info) != 0) {
        opened.failure = std::string("cannot be read: ") + std::strerror(errno);
        return opened;
    }
    opened.failure = refusalOf(info);
    if (!opened.failure.empty()) return opened;
    // A regular file: its reads and writes may wait as usual.
    const int status = ::fcntl(descriptor, F_GETFL);
    // Only O_NONBLOCK is taken away; O_APPEND stays for a file opened to write.
    if (status < 0 || ::fcntl(descriptor, F_SETFL, status & ~O_NONBLOCK) != 0) {
        opened.failure = std::string("cannot be read: ") + std::strerror(errno);
        return opened;
    }
    opened.descriptor = std::move(file);
    return opened;
}

namespace {

// Up to `limit` bytes from `fromEnd` bytes before the end (from the start
// when `fromEnd` is 0).
UserFileBytes readPart(const std::filesystem::path& path, std::size_t limit, std::size_t fromEnd) {
    UserFileBytes read;
    UserFile opened = openUserFile(path, UserFileUse::Read);
    read.missing = opened.missing;
    read.failure = std::move(opened.failure);
    if (!opened.descriptor.valid()) return read;
    const int descriptor = opened.descriptor.get();
    const auto cannotRead = [&read] {
        read.failure = std::string("cannot be read: ") + std::strerror(errno);
        return std::move(read);
    };
    struct stat info {};
    if (::fstat(descriptor, &info) != 0) return cannotRead();
    read.size = static_cast<std::uint64_t>(info.st_size);
    // A 10000-byte file with `fromEnd` 4096 is read from offset 5904; one no longer than `fromEnd`
    // is read from its start.
    if (fromEnd > 0 && read.size > fromEnd &&
        ::lseek(descriptor, static_cast<off_t>(read.size - fromEnd), SEEK_SET) < 0)
        return cannotRead();
    // The size said is only a guide: the file may change while it is read.
    std::vector<std::uint8_t> bytes(
        static_cast<std::size_t>(std::min<std::uint64_t>(read.size, limit)));
    std::size_t got = 0;
    for (;;) {
        // A full buffer does not prove the end. With 100 bytes and a limit of 10000, the first
        // read fills it, it grows to 4196, the next read returns 0 and it is cut back to 100.
        if (got == bytes.size()) {
            // Reaching the limit is no failure: `size` still holds the whole length found at the
            // start, so a caller can tell that bytes were left out.
            if (bytes.size() >= limit) break;
            bytes.resize(std::min(limit, bytes.size() + 4096));
        }
        const ssize_t count = ::read(descriptor, bytes.data() + got, bytes.size() - got);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return cannotRead();
        if (count == 0) break;
        got += static_cast<std::size_t>(count);
    }
    bytes.resize(got);
    read.bytes = std::move(bytes);
    return read;
}

}  // namespace

UserFileBytes readUserFile(const std::filesystem::path& path, std::size_t limit) {
    return readPart(path, limit, 0);
}

UserFileBytes readUserFileTail(const std::filesystem::path& path, std::size_t tail) {
    // The tail is also the limit, so bytes appended during the read do not lengthen the result.
    return readPart(path, tail, tail);
}

StandingFile standingFile(const std::filesystem::path& path) {
    StandingFile standing;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        // Anything but ENOENT leaves it unknown what is there, so the path counts as taken, with a
        // reason, rather than free.
        if (errno != ENOENT) {
            standing.exists = true;
            standing.refusal = std::string("cannot be looked at: ") + std::strerror(errno);
        }
        return standing;
    }
    standing.exists = true;
    standing.refusal = refusalOf(info);
    // The mask drops the file's type and keeps the permission bits: 0100644 becomes 0644.
    standing.permissions = static_cast<std::uint32_t>(info.st_mode & 07777);
    return standing;
}

FileDescriptor openUserFolder(const std::filesystem::path& path, bool make, bool& missing,
                              std::string& failure) {
    missing = false;
    failure.clear();
    if (make) {
        std::error_code error;
        // An error here is not looked at, because the mkdir below then fails and gives the reason.
        if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
        // EEXIST passes whatever stands there; the open below accepts only a folder.
        if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) {
            failure = std::string("cannot be made: ") + std::strerror(errno);
            return {};
        }
    }
    FileDescriptor folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.valid()) {
        const int error = errno;
        struct stat info {};
        if (error == ENOENT) {
            // `failure` stays empty here, so the caller tells a missing folder by this flag.
            missing = true;
        } else if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
            failure = "is a symbolic link, which is not followed";
        } else if (error == ENOTDIR) {
            failure = "is not a folder";
        } else {
            failure = std::string("cannot be opened: ") + std::strerror(error);
        }
        return {};
    }
    struct stat info {};
    if (::fstat(folder.get(), &info) != 0) {
        failure = std::string("cannot be opened: ") + std::strerror(errno);
        return {};
    }
    if (info.st_uid != ::geteuid()) {
        failure = "belongs to another user";
        return {};
    }
    return folder;
}

}  // namespace kirari
