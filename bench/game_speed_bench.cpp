// The table's speeds in the real window: run it under a display (for example
// tests/with_display.sh build/bench/game_speed_bench). For ×1, ×2 and ×4 it
// starts a copy of the game of its own (so each run begins from no saved
// progress), lets character 1 autoplay seat 0 from seed 5 through one whole
// game to the records page after it, and prints the wall time and the
// state hash it ends with. The hashes must be
// equal: the speed only changes how many game frames are drawn.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/whole_file.h"

namespace fs = std::filesystem;

namespace {

struct Run {
    int speed = 1;
    double seconds = 0;       // launch to exit
    double tableSeconds = 0;  // the table's first frame to the records page after it
    std::string hash;
    int status = 0;
};

std::string fileText(const fs::path& path) {
    const auto bytes = kirari::readWholeFile(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

std::string lastHash(const fs::path& output) {
    const std::string all = fileText(output);
    const auto at = all.rfind("state hash ");
    return at == std::string::npos ? "none" : all.substr(at + 11, 16);
}

Run runAt(int speed, const fs::path& root) {
    Run run;
    run.speed = speed;
    const fs::path folder = root / ("speed" + std::to_string(speed));
    fs::create_directories(folder / "data");
    fs::create_directories(folder / "shots");
    fs::copy_file(fs::path(KIRARI_BINARY_DIR) / "kirari", folder / "kirari");
    fs::copy_file(fs::path(KIRARI_BINARY_DIR) / "data" / "res.am", folder / "data" / "res.am");
    const std::string command =
        "cd '" + folder.string() +
        "' && exec ./kirari --window --autoplay 1 --seed 5 --scene-log scenes.txt --speed " +
        std::to_string(speed) + " --screenshots shots > output.txt 2>&1";
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const pid_t game = fork();
    if (game == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // The table's time: from its first frame to the records page after the
    // game (its screenshot, 45 frames in, the same at every speed).
    std::optional<Clock::time_point> tableBegan, recordsShown;
    int status = 0;
    while (waitpid(game, &status, WNOHANG) == 0) {
        if (!tableBegan && fileText(folder / "scenes.txt").find("table\n") != std::string::npos)
            tableBegan = Clock::now();
        if (!recordsShown && fs::exists(folder / "shots" / "records.bmp"))
            recordsShown = Clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    run.seconds = seconds(Clock::now() - start);
    if (tableBegan && recordsShown) run.tableSeconds = seconds(*recordsShown - *tableBegan);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.hash = lastHash(folder / "output.txt");
    return run;
}

}  // namespace

int main() {
    const fs::path root =
        fs::temp_directory_path() / ("kirari-speed-bench-" + std::to_string(::getpid()));
    std::vector<Run> runs;
    for (const int speed : {1, 2, 4}) {
        runs.push_back(runAt(speed, root));
        const Run& run = runs.back();
        std::printf("speed x%d: %.1f s wall, state hash %s%s\n", run.speed, run.seconds,
                    run.hash.c_str(), run.status == 0 ? "" : " (the game failed)");
        std::fflush(stdout);
    }
    bool same = true;
    for (const Run& run : runs) same = same && run.hash == runs.front().hash && run.status == 0;
    std::printf(
        "x2 took %.0f%% and x4 %.0f%% of x1's wall time (the table alone: %.0f%% and %.0f%%); the "
        "hashes %s\n",
        100 * runs[1].seconds / runs[0].seconds, 100 * runs[2].seconds / runs[0].seconds,
        100 * runs[1].tableSeconds / runs[0].tableSeconds,
        100 * runs[2].tableSeconds / runs[0].tableSeconds, same ? "are equal" : "DIFFER");
    fs::remove_all(root);
    return same ? 0 : 1;
}
