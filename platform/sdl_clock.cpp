#include "platform/sdl_clock.h"

#include <cerrno>
#include <ctime>

namespace kirari {

std::uint32_t SdlClock::nowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                                      static_cast<std::uint64_t>(now.tv_nsec) / 1000000u);
}

// Sleeps until the millisecond clock has moved on by ms, to the start of
// that millisecond: a sleep measured from the middle of a millisecond
// would otherwise overshoot into the next one now and then, and the
// pacing would carry that into every following frame. The kernel wakes
// a sleeper a little late, and later still on a busy machine, so the
// sleep ends a little early and the rest is waited out on the clock:
// the frame is handed over within microseconds of its mark.
void SdlClock::sleepMs(std::uint32_t ms) {
    constexpr std::int64_t spunNs = 700'000;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::int64_t wholeMs =
        static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000 + ms;
    const std::int64_t markNs = wholeMs * 1000000;
    const std::int64_t wakeNs = markNs - spunNs;
    timespec until{static_cast<time_t>(wakeNs / 1000000000),
                   static_cast<long>(wakeNs % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
    do {
        clock_gettime(CLOCK_MONOTONIC, &now);
    } while (static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec < markNs);
}

std::int64_t SdlClock::calendarSeconds() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

}  // namespace kirari
