// A fresh folder of its own under `parent` (the system's temporary folder
// when empty: TMPDIR, or /tmp when TMPDIR names no folder), removed with
// everything in it at the end; its path is empty when it could not be made.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace kirari {

class ScratchFolder {
public:
    ScratchFolder(const std::string& parent, const std::string& prefix) {
        const std::filesystem::path base =
            parent.empty() ? systemTemporaryFolder() : std::filesystem::path(parent);
        std::string pattern = (base / (prefix + "-XXXXXX")).string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    // A TMPDIR naming a missing folder is a slip of the environment, not a
    // reason to stop: /tmp is there.
    static std::filesystem::path systemTemporaryFolder() {
        std::error_code error;
        std::filesystem::path folder = std::filesystem::temp_directory_path(error);
        return error ? std::filesystem::path("/tmp") : folder;
    }

    std::string path_;
};

}  // namespace kirari
