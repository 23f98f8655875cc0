// Starting the built game as a separate process and watching how it ends.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "temp_folder.h"

namespace kirari::game_process {

using Environment = std::vector<std::pair<std::string, std::string>>;

// Starts the game with its standard error going to a file, with the given
// variables set in its environment and the given arguments; its standard
// output goes to `output` when one is given.
inline pid_t startGame(const std::string& game, const std::filesystem::path& errors,
                       const Environment& environment = {},
                       const std::vector<std::string>& arguments = {},
                       const std::filesystem::path& output = {}) {
    pid_t pid = fork();
    if (pid == 0) {
        int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 2);
        if (!output.empty()) dup2(::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
        for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv{const_cast<char*>(game.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(game.c_str(), argv.data());
        _exit(127);
    }
    return pid;
}

inline constexpr int stillRunning = -1;

// How long the game may take to answer anything, on a machine as busy as
// it may be: a limit past which a test fails, not a pace.
inline constexpr std::chrono::seconds answerLimit{120};

// Waits up to `limit` for the process: its exit status, 128 plus the signal
// that ended it, or stillRunning.
inline int waitForGame(pid_t pid, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return stillRunning;
}

inline std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines of a scene log that read exactly `line`.
inline std::size_t linesSaying(const std::string& text, const std::string& line) {
    std::istringstream in(text);
    std::size_t count = 0;
    for (std::string each; std::getline(in, each);) count += each == line;
    return count;
}

inline std::string lastLine(const std::string& text) {
    std::istringstream in(text);
    std::string last;
    for (std::string each; std::getline(in, each);) last = each;
    return last;
}

// Polls until `ready` holds or the time is up.
inline bool eventually(const std::function<bool()>& ready, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (ready()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return ready();
}

// A test with a folder of its own for the games it starts. They keep their
// locks there too, so that none are left behind in the shared runtime folder.
class GameFolderTest : public testing::Test {
protected:
    explicit GameFolderTest(const std::string& prefix)
        : folder(std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()))) {}

    void SetUp() override {
        std::filesystem::create_directories(folder / "locks");
        runtime.set("XDG_RUNTIME_DIR", (folder / "locks").string());
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
    EnvironmentSetting runtime;
};

// Waits until the game's scene log says its logo begins, which it does
// once start-up is over and the lock is held: true if it does while the
// game still runs. The game ending first, or answerLimit, is false.
inline bool startsAndRuns(pid_t game, const std::filesystem::path& sceneLog) {
    const bool began = eventually(
        [&] {
            if (linesSaying(fileText(sceneLog), "logo") > 0) return true;
            // Ended, and left for waitForGame to collect.
            siginfo_t info{};
            return waitid(P_PID, static_cast<id_t>(game), &info, WEXITED | WNOHANG | WNOWAIT) ==
                       0 &&
                   info.si_pid == game;
        },
        answerLimit);
    return began && linesSaying(fileText(sceneLog), "logo") > 0 &&
           waitForGame(game, std::chrono::milliseconds(1)) == stillRunning;
}

}  // namespace kirari::game_process
