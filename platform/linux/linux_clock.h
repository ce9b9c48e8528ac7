#pragma once

#include "platform/clock.h"

namespace velmora::platform {

// The real clocks of a Linux system: CLOCK_REALTIME through localtime_r for the
// wall clock, CLOCK_MONOTONIC for steady time and CLOCK_BOOTTIME for the uptime.
class LinuxClock final : public Clock {
public:
    LocalMillis localNow() const override;
    std::chrono::seconds utcOffset() const override;  // tm_gmtoff of localtime_r
    std::chrono::steady_clock::time_point steadyNow() const override;
    std::uint64_t msSinceBoot() const override;
    // The kernel's boot: Linux has no "shut down" that keeps the kernel.
    std::uint64_t msSinceStart() const override { return msSinceBoot(); }
};

}  // namespace velmora::platform
