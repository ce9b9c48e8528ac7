#include "platform/windows/windows_clock.h"

#include <windows.h>

namespace velmora::platform {

LocalMillis WindowsClock::localNow() const {
    // One call for the time and the zone together: no reading can fall between a zone
    // change and the time it applies to.
    SYSTEMTIME local{};
    ::GetLocalTime(&local);
    using namespace std::chrono;
    const local_days day{year{local.wYear} / local.wMonth / local.wDay};
    return LocalMillis{day.time_since_epoch()} + hours{local.wHour} + minutes{local.wMinute} +
           seconds{local.wSecond} + milliseconds{local.wMilliseconds};
}

std::chrono::seconds WindowsClock::utcOffset() const {
    TIME_ZONE_INFORMATION zone{};
    const DWORD kind = ::GetTimeZoneInformation(&zone);
    LONG bias = zone.Bias;  // minutes, UTC minus local
    if (kind == TIME_ZONE_ID_DAYLIGHT) {
        bias += zone.DaylightBias;
    } else if (kind == TIME_ZONE_ID_STANDARD) {
        bias += zone.StandardBias;
    } else if (kind == TIME_ZONE_ID_INVALID) {
        bias = 0;
    }
    return std::chrono::minutes{-bias};
}

std::chrono::steady_clock::time_point WindowsClock::steadyNow() const {
    return std::chrono::steady_clock::now();
}

std::uint64_t WindowsClock::msSinceBoot() const {
    return ::GetTickCount64();
}

}  // namespace velmora::platform
