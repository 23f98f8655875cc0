// A fresh folder for one test, removed with everything in it afterwards.
#pragma once

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kirari {

class TempFolder {
public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kirari-test-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string operator/(const std::string& relative) const { return (path_ / relative).string(); }

private:
    std::filesystem::path path_;
};

inline void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::uint8_t> readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A folder under `base` so deep that a saved file's name (six characters)
// just fits the system's longest path beside it and no longer name does: a
// writer's temporary file cannot be made there, not even by root.
inline std::filesystem::path folderTooDeepForTemporaries(const std::filesystem::path& base) {
    const std::size_t length = PATH_MAX - 1 - std::string("/sd0.am").size();
    std::string path = std::filesystem::absolute(base).string();
    while (length - path.size() > 201) path += "/" + std::string(100, 'd');
    path += "/" + std::string(length - path.size() - 1, 'd');
    std::filesystem::create_directories(path);
    return path;
}

inline std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

}  // namespace kirari
