// The player's own files (the saved files and all that lies beside them)
// are opened as a regular file of this user's and nothing else: never
// through a symbolic link, never a FIFO or a device (whose open could wait
// for good), never a folder or another user's file. A name planted in the
// saved folder then cannot make the game read, cut or wait on anything else.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kirari {

// An open descriptor, closed when it goes out of scope.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(FileDescriptor&& other) noexcept : descriptor_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return descriptor_; }
    bool valid() const { return descriptor_ >= 0; }
    int release() { return std::exchange(descriptor_, -1); }
    void reset(int other = -1);
    // Closes it now, for the error close itself may report.
    bool close();

private:
    int descriptor_ = -1;
};

struct UserFile {
    FileDescriptor descriptor;  // valid when opened
    bool missing = false;       // nothing has the name: not a failure
    // Why it was refused or could not be opened, to follow the file's name:
    // "is a symbolic link, ..." (empty when opened or missing).
    std::string failure;
};

enum class UserFileUse {
    Read,    // read only
    Append,  // read, cut and added to at its end; made (0666 less the umask) when missing
};

// Opens the file for `use`, refusing what is not a regular file of this
// user's. Never waits: a FIFO or device is refused without being waited on.
UserFile openUserFile(const std::filesystem::path& path, UserFileUse use);

struct UserFileBytes {
    std::optional<std::vector<std::uint8_t>> bytes;  // at most the limit asked
    std::uint64_t size = 0;                          // of the whole file
    bool missing = false;
    std::string failure;  // as UserFile's, or why reading failed
};
// The file's first `limit` bytes (all of it when shorter) and its size.
UserFileBytes readUserFile(const std::filesystem::path& path, std::size_t limit);
// Its last `tail` bytes (all of it when shorter) and its size.
UserFileBytes readUserFileTail(const std::filesystem::path& path, std::size_t tail);

// What stands at `path`, a link not followed.
struct StandingFile {
    bool exists = false;
    std::uint32_t permissions = 0;  // a regular file's of this user's
    // Why it is refused, or could not be looked at, to follow its name.
    std::string refusal;
};
StandingFile standingFile(const std::filesystem::path& path);

// The folder at `path` as a folder of this user's, not reached through a
// link in its last step; made (0777 less the umask) when `make` and missing.
// Invalid with `missing` or `failure` (to follow the folder's name) set.
FileDescriptor openUserFolder(const std::filesystem::path& path, bool make, bool& missing,
                              std::string& failure);

}  // namespace kirari
