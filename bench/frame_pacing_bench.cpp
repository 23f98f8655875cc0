// Frame pacing on the real SDL backend: run it under a display (for example
// tests/with_display.sh build/bench/frame_pacing_bench). It prints the frame
// period twice: at the moment each frame is handed to the screen (what the
// pacing controls) and when the flip returns (which adds the window system's
// copy time), with the 50th and 99th percentile of |period - 31 ms|, and the
// work of a frame before its sleep.
//
// With "table" as its first argument it plays a seeded game instead (the
// autoplayer at seat 0, the build's own resources, 2000 frames unless a
// count follows) and prints the period at the moment each frame is handed to
// the screen, and the frames' work before the sleep: its mean, 99th
// percentile and the busiest frame.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "archive/archive_file_access.h"
#include "build_settings.h"
#include "platform/sdl_platform.h"
#include "services/frame_services.h"
#include "shell/shell.h"
#include "shell/window_autoplay.h"

namespace {

using Steady = std::chrono::steady_clock;

double millisecondsBetween(Steady::time_point a, Steady::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The real clock, noting when the pacing first and last reads it in a frame:
// the first read starts the pacing, the last one ends it just before the flip.
class WatchedClock : public kirari::Clock {
public:
    explicit WatchedClock(kirari::Clock& real) : real_(real) {}
    std::uint32_t nowMs() override {
        Steady::time_point now = Steady::now();
        if (reads++ == 0) pacingStart = now;
        pacingEnd = now;
        return real_.nowMs();
    }
    void sleepMs(std::uint32_t ms) override { real_.sleepMs(ms); }
    std::int64_t calendarSeconds() override { return real_.calendarSeconds(); }
    int reads = 0;
    Steady::time_point pacingStart, pacingEnd;

private:
    kirari::Clock& real_;
};

struct Summary {
    double mean, p50, p99;
};

Summary summarise(const std::vector<double>& periods) {
    std::vector<double> deviations;
    double sum = 0;
    for (double period : periods) {
        sum += period;
        deviations.push_back(std::abs(period - 31.0));
    }
    std::sort(deviations.begin(), deviations.end());
    auto at = [&](double p) {
        std::size_t index = static_cast<std::size_t>(std::ceil(p / 100.0 * deviations.size()));
        return deviations[std::clamp<std::size_t>(index, 1, deviations.size()) - 1];
    };
    return {sum / static_cast<double>(periods.size()), at(50), at(99)};
}

void print(const char* what, const Summary& s) {
    std::printf("%-28s mean %.3f ms, |period - 31| 50th pct %.3f ms, 99th pct %.3f ms\n", what,
                s.mean, s.p50, s.p99);
}

// The real scene loop at the table: a seeded series played by the
// autoplayer, its frames timed from the end of one pacing sleep to the
// start of the next (the flip, the pump, the table's drawing and its step).
int benchmarkTable(int frames) {
    std::filesystem::current_path(KIRARI_BINARY_DIR);
    kirari::ArchiveFileAccess files;
    files.setArchiveAccess(true);
    files.setExtension("am");
    files.setKeyString(kirari::settings::archiveKey);
    kirari::SdlPlatform sdl(files);
    kirari::Platform real = sdl.platform();
    WatchedClock clock(real.clock);
    auto app = std::make_unique<kirari::App>(kirari::App{
        kirari::Platform{real.screen, real.sound, real.input, clock, real.system, files}, {}});
    app->fixedSeed = 1;
    app->state.savedFolder =
        (std::filesystem::temp_directory_path() / "kirari_frame_bench").string();
    std::filesystem::create_directories(app->state.savedFolder);
    kirari::WindowAutoplay autoplay(app->state, 1, "", /*newcomerShots=*/false,
                                    [](const std::string&) { return false; });
    std::vector<double> work, sceneWork, periods;
    Steady::time_point lastPacingEnd{}, lastServicesEnd{};
    app->frameHook = [&](kirari::App& running) {
        if (running.state.tableShowing && lastPacingEnd != Steady::time_point{}) {
            periods.push_back(millisecondsBetween(lastPacingEnd, clock.pacingEnd));
            work.push_back(millisecondsBetween(lastPacingEnd, clock.pacingStart));
            sceneWork.push_back(millisecondsBetween(lastServicesEnd, clock.pacingStart));
        }
        lastPacingEnd = clock.pacingEnd;
        clock.reads = 0;
        autoplay.frame(running);
        lastServicesEnd = Steady::now();
        if (static_cast<int>(work.size()) >= frames) kirari::shutDown(running);
    };
    try {
        kirari::runSceneLoop(*app);
    } catch (const kirari::ProgramEnd& end) {
        if (!end.failure.empty())
            std::fprintf(stderr, "frame_pacing_bench: %s\n", end.failure.c_str());
    }
    std::filesystem::remove_all(app->state.savedFolder);
    if (work.empty()) return 1;
    std::printf(
        "table frames measured: %zu (targets: mean period 31 +/- 0.05 ms, 99th pct deviation <= "
        "0.5 ms; "
        "99th pct of the work before the sleep <= 4 ms)\n",
        work.size());
    print("period, handed to the flip:", summarise(periods));
    const auto report = [](const char* what, std::vector<double> times) {
        std::sort(times.begin(), times.end());
        double mean = 0;
        for (double t : times) mean += t;
        std::printf("%-34s mean %.3f ms, 99th pct %.3f ms, busiest %.3f ms\n", what,
                    mean / static_cast<double>(times.size()), times[times.size() * 99 / 100],
                    times.back());
    };
    report("work before the sleep:", work);
    report("of it the table's (after the pump):", sceneWork);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]) == "table")
        return benchmarkTable(argc > 2 ? std::max(std::atoi(argv[2]), 10) : 2000);
    const int frames = argc > 1 ? std::max(std::atoi(argv[1]), 10) : 1000;
    constexpr int warmUp = 30;
    kirari::PlainFileAccess files;
    kirari::SdlPlatform sdl(files);
    kirari::Platform real = sdl.platform();
    WatchedClock clock(real.clock);
    kirari::App app{
        kirari::Platform{real.screen, real.sound, real.input, clock, real.system, files}, {}};
    kirari::WindowSettings settings;
    settings.title = kirari::windowTitle;
    std::string failure;
    if (!real.system.init(settings, failure)) {
        std::fprintf(stderr, "frame_pacing_bench: %s\n", failure.c_str());
        return 1;
    }
    kirari::FontHandle font = real.screen.createFont("ＭＳ ゴシック", 24);

    std::vector<double> handedOver, presented, work;
    Steady::time_point lastPacingEnd{}, lastFlipReturn{};
    for (int i = 0; i < frames + warmUp; ++i) {
        clock.reads = 0;
        try {
            kirari::frameServices(app);
        } catch (const kirari::ProgramEnd&) {
            break;
        }
        Steady::time_point flipReturn = Steady::now();
        if (i > warmUp) {
            handedOver.push_back(millisecondsBetween(lastPacingEnd, clock.pacingEnd));
            presented.push_back(millisecondsBetween(lastFlipReturn, flipReturn));
            work.push_back(millisecondsBetween(lastPacingEnd, clock.pacingStart));
        }
        lastPacingEnd = clock.pacingEnd;
        lastFlipReturn = flipReturn;
        // A scene's worth of drawing: the table and a few lines of text.
        real.screen.setBlendAlpha(255);
        real.screen.drawBox(0, 0, 640, 480, {20, 90, 60}, true);
        for (int line = 0; line < 8; ++line) {
            real.screen.drawText(40, 40 + 30 * line, "大富豪 ８切り ４切り 10捨て", {255, 255, 255},
                                 font);
        }
    }
    real.system.end();
    if (handedOver.empty()) return 1;
    std::printf("frames measured: %zu (target: mean 31 +/- 0.1 ms, 99th pct deviation <= 2 ms)\n",
                handedOver.size());
    print("period, handed to the flip:", summarise(handedOver));
    print("period, flip returned:", summarise(presented));
    std::vector<double> sortedWork = work;
    std::sort(sortedWork.begin(), sortedWork.end());
    double meanWork = 0;
    for (double w : work) meanWork += w;
    std::printf(
        "work before the sleep:       mean %.3f ms, 99th pct %.3f ms (flip, pump, scene, "
        "overlays)\n",
        meanWork / static_cast<double>(work.size()), sortedWork[sortedWork.size() * 99 / 100]);
    return 0;
}
