#pragma once

#include "platform/clock.h"
#include "platform/windows/user_start.h"

namespace velmora::platform {

// The real clocks of Windows: GetLocalTime for the wall clock (the system's own zone and
// daylight-saving rule), the standard library's steady clock, and GetTickCount64 for the
// boot clock, which goes on counting while the machine sleeps or hibernates. The user's
// uptime counts from the newest cold boot or Fast Startup resume that the event log
// records (UserStart); the queries are Windows' own unless a test hands in others.
// Read on the event loop's thread only.
class WindowsClock final : public Clock {
public:
    WindowsClock() : WindowsClock(SystemStartQueries()) {}
    explicit WindowsClock(StartQueries startQueries) : m_start(startQueries) {}

    LocalMillis localNow() const override;
    // The zone's bias with the daylight bias when daylight time is in force.
    std::chrono::seconds utcOffset() const override;
    std::chrono::steady_clock::time_point steadyNow() const override;
    std::uint64_t msSinceBoot() const override;
    std::uint64_t msSinceStart() const override { return m_start.msSinceStart(); }

private:
    // Reads the event log once, and again after a resume: a cache behind a const reading.
    mutable UserStart m_start;
};

}  // namespace velmora::platform
