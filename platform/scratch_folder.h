// A fresh folder of its own under `parent` (the system's temporary folder
// when empty), removed with everything in it at the end; its path is empty
// when it could not be made.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace kirari {

class ScratchFolder {
public:
    ScratchFolder(const std::string& parent, const std::string& prefix) {
        const std::filesystem::path base =
            parent.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(parent);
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
    std::string path_;
};

}  // namespace kirari
