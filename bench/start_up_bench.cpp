// Time from launch to the first frame on the screen: run it under a display
// (for example tests/with_display.sh build/bench/start_up_bench). It starts
// the real game N times (10 by default) and times each launch until the game
// says, through its scene log, that the opening logo begins: the start-up's
// first black frame has been presented just before. It prints the median,
// the fastest and the slowest launch.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Steady = std::chrono::steady_clock;

// One launch: the milliseconds until the logo was announced, or a negative
// number when the game ended or said nothing within ten seconds.
double timeOneLaunch(const std::string& game, const std::string& fifo) {
    std::string logOption = fifo;
    char* argv[] = {const_cast<char*>(game.c_str()), const_cast<char*>("--scene-log"),
                    logOption.data(), nullptr};
    const Steady::time_point launched = Steady::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, game.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
    // Opening the reading end without waiting, so a game that dies before
    // opening the log cannot hang the benchmark.
    const int log = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    double elapsed = -1;
    std::string seen;
    while (log >= 0 && Steady::now() - launched < std::chrono::seconds(10)) {
        char bytes[64];
        const ssize_t count = ::read(log, bytes, sizeof bytes);
        if (count > 0) seen.append(bytes, static_cast<std::size_t>(count));
        if (seen.find("logo\n") != std::string::npos) {
            elapsed = std::chrono::duration<double, std::milli>(Steady::now() - launched).count();
            break;
        }
        int status = 0;
        if (count <= 0 && ::waitpid(pid, &status, WNOHANG) == pid) {
            pid = 0;
            break;
        }
        if (count <= 0) ::usleep(200);
    }
    if (log >= 0) ::close(log);
    if (pid != 0) {
        ::kill(pid, SIGTERM);
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    return elapsed;
}

}  // namespace

int main(int argc, char** argv) {
    const int launches = argc > 1 ? std::max(std::atoi(argv[1]), 1) : 10;
    const std::string game = std::string(KIRARI_BINARY_DIR) + "/kirari";
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("kirari_start_up_bench." + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string fifo = (folder / "scenes").string();
    if (::mkfifo(fifo.c_str(), 0600) != 0) {
        std::fprintf(stderr, "start_up_bench: cannot make %s\n", fifo.c_str());
        return 1;
    }
    std::vector<double> times;
    for (int i = 0; i < launches; ++i) {
        const double ms = timeOneLaunch(game, fifo);
        if (ms < 0) {
            std::fprintf(stderr, "start_up_bench: launch %d showed no logo (is there a display?)\n",
                         i + 1);
            std::filesystem::remove_all(folder);
            return 1;
        }
        times.push_back(ms);
    }
    std::filesystem::remove_all(folder);
    std::sort(times.begin(), times.end());
    const double median = times.size() % 2
                              ? times[times.size() / 2]
                              : (times[times.size() / 2 - 1] + times[times.size() / 2]) / 2;
    std::printf(
        "launch to first frame over %d launches (target: median <= 350 ms): median %.1f ms, "
        "fastest %.1f ms, "
        "slowest %.1f ms\n",
        launches, median, times.front(), times.back());
    return 0;
}
