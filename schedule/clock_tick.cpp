#include "schedule/clock_tick.h"

#include "base/texts.h"
#include "texts/catalogue.h"
#include "texts/shown_moments.h"

namespace velmora::schedule {

std::uint32_t UptimeMs(const platform::Clock& clock) {
    return static_cast<std::uint32_t>(clock.msSinceStart());
}

std::int32_t UptimeHours(std::uint32_t uptimeMs) {
    return base::FloorToInt(uptimeMs / 3'600'000.0);
}

std::string UptimeText(std::uint32_t uptimeMs) {
    const double hoursExact = uptimeMs / 3'600'000.0;
    const std::int32_t hours = base::FloorToInt(hoursExact);
    const std::int32_t minutes = base::FloorToInt(base::AbsoluteValue((hoursExact - hours) * 60.0));
    return texts::Text(texts::TextId::Uptime, {base::IntToText(hours), base::IntToText(minutes)});
}

base::DateTime BootTime(base::DateTime lastClockReading, std::uint32_t uptimeMs) {
    const std::int32_t back = base::TruncToInt(-(uptimeMs / 1000.0));
    return base::AddToDateTime(lastClockReading, base::DateTimeUnit::Seconds, back);
}

ClockTick ReadClockTick(const platform::Clock& clock) {
    ClockTick tick;
    tick.timeText = texts::ShownDateTime(base::CurrentDateTime(clock.localNow()));
    tick.lastClockReading = base::CurrentDateTime(clock.localNow());
    tick.uptimeText = UptimeText(UptimeMs(clock));
    return tick;
}

std::chrono::milliseconds IntoSecond(platform::LocalMillis localNow) {
    // Floor, not truncation: a local time before the epoch still has a positive
    // sub-second part.
    return localNow - std::chrono::floor<std::chrono::seconds>(localNow);
}

std::chrono::milliseconds DelayToNextSecond(platform::LocalMillis localNow,
                                            std::chrono::milliseconds slack) {
    return std::chrono::milliseconds{1000} - IntoSecond(localNow) + slack;
}

}  // namespace velmora::schedule
