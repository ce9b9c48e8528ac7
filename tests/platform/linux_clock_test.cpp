// The Linux clock and the fake against the clock contract of tests/contract.
#include "platform/linux/linux_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <thread>

#include "tests/contract/clock_contract.h"

namespace velmora::platform {
namespace {

// The real clock in a zone of UTC+8:30 without daylight saving, so that a wrong zone, or one
// taken in whole hours, shows.
class LinuxClockWorld {
public:
    LinuxClockWorld() {
        if (const char* zone = std::getenv("TZ")) {
            m_savedZone = zone;
        }
        ::setenv("TZ", "XST-8:30", 1);
        ::tzset();
    }
    ~LinuxClockWorld() {
        if (m_savedZone) {
            ::setenv("TZ", m_savedZone->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    LinuxClockWorld(const LinuxClockWorld&) = delete;
    LinuxClockWorld& operator=(const LinuxClockWorld&) = delete;

    Clock& clock() { return m_clock; }
    void pass(std::chrono::milliseconds step) { std::this_thread::sleep_for(step); }
    LocalMillis expectedLocalNow() const {
        using namespace std::chrono;
        const auto utc = floor<milliseconds>(system_clock::now());
        return LocalMillis{utc.time_since_epoch()} + hours{8} + minutes{30};
    }
    std::chrono::seconds expectedUtcOffset() const {
        return std::chrono::hours{8} + std::chrono::minutes{30};
    }

private:
    std::optional<std::string> m_savedZone;
    LinuxClock m_clock;
};

using LinuxClocks = ::testing::Types<FakeClockWorld, LinuxClockWorld>;
INSTANTIATE_TYPED_TEST_SUITE_P(Linux, ClockContract, LinuxClocks);

}  // namespace
}  // namespace velmora::platform
