// A fresh folder for one test, removed with everything in it afterwards.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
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

// What may be found in place of one of the player's files. None of it is
// to be read, followed, written through or waited on.
enum class Planted {
    LinkToAFileElsewhere,  // its target holds what the file would
    DanglingLink,
    Fifo,  // a blocking open of it waits for good
    Folder,
    AnotherUsersFile,  // the right content, of another user (made only as root)
};

struct PlantedCase {
    const char* name;
    Planted what;
};
inline constexpr PlantedCase plantedCases[] = {
    {"LinkToAFileElsewhere", Planted::LinkToAFileElsewhere},
    {"DanglingLink", Planted::DanglingLink},
    {"Fifo", Planted::Fifo},
    {"Folder", Planted::Folder},
    {"AnotherUsersFile", Planted::AnotherUsersFile},
};

// Only root can give a file to another user.
inline bool canPlant(Planted what) {
    return what != Planted::AnotherUsersFile || geteuid() == 0;
}

// Puts `what` at `path`; a link leads to `elsewhere`, where `content` is
// written (another user's file holds it itself).
inline void plant(Planted what, const std::filesystem::path& path,
                  const std::filesystem::path& elsewhere,
                  const std::vector<std::uint8_t>& content) {
    std::filesystem::create_directories(path.parent_path());
    switch (what) {
        case Planted::LinkToAFileElsewhere:
            writeBytes(elsewhere, content);
            std::filesystem::create_symlink(elsewhere, path);
            break;
        case Planted::DanglingLink:
            std::filesystem::create_symlink(elsewhere.string() + ".none", path);
            break;
        case Planted::Fifo:
            mkfifo(path.c_str(), 0600);
            break;
        case Planted::Folder:
            std::filesystem::create_directory(path);
            break;
        case Planted::AnotherUsersFile:
            writeBytes(path, content);
            if (chown(path.c_str(), 12345, 12345) != 0) std::abort();
            break;
    }
}

// The kind of what stands at `path` (a link not followed), and its bytes
// when it is a regular file: compared before and after, it shows that a
// planted thing was left as it stood.
inline std::string standing(const std::filesystem::path& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) return "nothing";
    if (S_ISLNK(info.st_mode)) return "link to " + std::filesystem::read_symlink(path).string();
    if (S_ISFIFO(info.st_mode)) return "fifo";
    if (S_ISDIR(info.st_mode)) return "folder";
    const auto bytes = readBytes(path);
    return "file of " + std::to_string(info.st_uid) + ": " +
           std::string(bytes.begin(), bytes.end());
}

// What stands in `folder`, entry by entry; empty when there is no folder.
inline std::string listing(const std::filesystem::path& folder) {
    std::vector<std::string> entries;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        entries.push_back(entry.path().filename().string() + " " + standing(entry.path()));
    std::sort(entries.begin(), entries.end());
    std::string text;
    for (const std::string& entry : entries) text += entry + "\n";
    return text;
}

// Runs `action` in a child process, which an alarm ends after 30 seconds:
// true when it returned. A step that could wait for good (opening a FIFO)
// runs here first, so that such a fault fails the test rather than hang
// it; what the child says is not heard.
template <typename Action>
bool returnsWithoutWaiting(Action action) {
    const pid_t child = fork();
    if (child == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 2);
        alarm(30);
        try {
            action();
        } catch (...) {
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Sets the umask for a test, and back when it ends.
class UmaskSetting {
public:
    explicit UmaskSetting(mode_t mask) : previous_(::umask(mask)) {}
    ~UmaskSetting() { ::umask(previous_); }
    UmaskSetting(const UmaskSetting&) = delete;
    UmaskSetting& operator=(const UmaskSetting&) = delete;

private:
    mode_t previous_;
};

// Environment variables set (or, with nullopt, unset) for a test, each put
// back as it was when the setting ends.
class EnvironmentSetting {
public:
    EnvironmentSetting() = default;
    EnvironmentSetting(const std::string& name, std::optional<std::string> value) {
        set(name, std::move(value));
    }
    ~EnvironmentSetting() {
        for (const auto& [name, value] : previous_) apply(name, value);
    }
    EnvironmentSetting(const EnvironmentSetting&) = delete;
    EnvironmentSetting& operator=(const EnvironmentSetting&) = delete;

    void set(const std::string& name, std::optional<std::string> value) {
        if (!previous_.contains(name)) {
            const char* old = std::getenv(name.c_str());
            previous_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        apply(name, value);
    }

private:
    static void apply(const std::string& name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }
    std::map<std::string, std::optional<std::string>> previous_;
};

inline unsigned modeOf(const std::filesystem::path& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 07777;
}

}  // namespace kirari
