#pragma once

#include "platform/clock.h"

namespace velmora::platform {

// The real clocks of Windows: GetLocalTime for the wall clock (the system's own zone and
// daylight-saving rule), the standard library's steady clock, and GetTickCount64 for the
// uptime, which goes on counting while the machine sleeps or hibernates.
class WindowsClock final : public Clock {
public:
    LocalMillis localNow() const override;
    // The zone's bias with the daylight bias when daylight time is in force.
    std::chrono::seconds utcOffset() const override;
    std::chrono::steady_clock::time_point steadyNow() const override;
    std::uint64_t msSinceBoot() const override;
};

}  // namespace velmora::platform
