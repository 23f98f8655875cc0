// The single-copy lock: one game at a time on one folder of saved files.
#pragma once

#include <string>

namespace kirari {

// Held while a game runs on a saved folder, so that a second copy on the
// same folder (of this installation or another) is refused instead of
// writing the same files in turns. The system lets it go when the process
// ends, however it ends.
class SingleCopyLock {
public:
    SingleCopyLock() = default;
    ~SingleCopyLock() { release(); }
    SingleCopyLock(const SingleCopyLock&) = delete;
    SingleCopyLock& operator=(const SingleCopyLock&) = delete;

    // Locks `savedFolder` (the current folder when empty; made when missing):
    // in it where it can be written, else in a private folder under the
    // user's cache folder ($XDG_CACHE_HOME or ~/.cache), named after its
    // canonical path. False with a reason when another copy holds it or the
    // lock is not safe to use. Plain POSIX: the tools that write a saved
    // folder take it too.
    bool take(const std::string& savedFolder, std::string& failure);
    void release();

private:
    int fd_ = -1;
};

}  // namespace kirari
