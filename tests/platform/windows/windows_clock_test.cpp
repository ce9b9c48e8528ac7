// The Windows clock and the fake against the clock contract of tests/contract. ctest runs
// these under Wine with TZ=XST-8:30, a zone Wine takes from the environment.
#include "platform/windows/windows_clock.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/contract/clock_contract.h"

namespace velmora::platform {
namespace {

// The system's offset from UTC now, from its zone information rather than its local clock.
std::chrono::minutes utcOffset() {
    TIME_ZONE_INFORMATION zone{};
    const DWORD which = ::GetTimeZoneInformation(&zone);
    LONG bias = zone.Bias;
    if (which == TIME_ZONE_ID_DAYLIGHT) {
        bias += zone.DaylightBias;
    } else if (which == TIME_ZONE_ID_STANDARD) {
        bias += zone.StandardBias;
    }
    return std::chrono::minutes{-bias};
}

class WindowsClockWorld {
public:
    Clock& clock() { return m_clock; }
    void pass(std::chrono::milliseconds step) { std::this_thread::sleep_for(step); }
    LocalMillis expectedLocalNow() const {
        using namespace std::chrono;
        const auto utc = floor<milliseconds>(system_clock::now());
        return LocalMillis{utc.time_since_epoch()} + utcOffset();
    }
    std::chrono::seconds expectedUtcOffset() const { return utcOffset(); }

private:
    WindowsClock m_clock;
};

using WindowsClocks = ::testing::Types<FakeClockWorld, WindowsClockWorld>;
INSTANTIATE_TYPED_TEST_SUITE_P(Windows, ClockContract, WindowsClocks);

TEST(WindowsClock, RunsInAZoneHalfAnHourOffTheHour) {
    // The contract's zone check means little at UTC: make sure the zone is one where a clock
    // that dropped the offset, or its minutes, is caught.
    if (utcOffset() != std::chrono::minutes{8 * 60 + 30}) {
        GTEST_SKIP() << "the system's zone is not UTC+8:30 (ctest sets TZ=XST-8:30 for Wine)";
    }
    const WindowsClock clock;
    using namespace std::chrono;
    const auto utc = floor<milliseconds>(system_clock::now());
    const auto offset = clock.localNow() - LocalMillis{utc.time_since_epoch()};
    EXPECT_LE(abs(offset - minutes{8 * 60 + 30}), seconds{1});
}

TEST(WindowsClock, TheUptimeIsTheTickCountThatGoesOnInSleep) {
    const WindowsClock clock;
    const ULONGLONG before = ::GetTickCount64();
    const std::uint64_t uptime = clock.msSinceBoot();
    const ULONGLONG after = ::GetTickCount64();
    EXPECT_GE(uptime, before);
    EXPECT_LE(uptime, after);
}

}  // namespace
}  // namespace velmora::platform
