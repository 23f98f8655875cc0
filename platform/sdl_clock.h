// The clock on the system's monotonic time, to the millisecond.
#pragma once

#include "platform/platform.h"

namespace kirari {

class SdlClock : public Clock {
public:
    std::uint32_t nowMs() override;
    void sleepMs(std::uint32_t ms) override;
    std::int64_t calendarSeconds() override;
};

}  // namespace kirari
