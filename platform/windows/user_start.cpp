#include "platform/windows/user_start.h"

#include <algorithm>

namespace velmora::platform {

std::uint64_t UserStart::msSinceStart() {
    const std::uint64_t now = m_queries.tickMs();
    const std::uint64_t asleep = m_queries.asleepMs();
    if (!m_startTickMs || asleep > m_asleepAtReading + kResumeSlackMs) {
        std::uint64_t start = 0;  // the kernel's boot: a cold boot, or no word of a later start
        if (const std::optional<LoggedStart> logged = m_queries.lastLoggedStart();
            logged && logged->fastStartup) {
            // Counted back from now on the boot clock, which moves with the wall clock (both
            // count sleep): no earlier than the kernel's boot, no later than now.
            const std::uint64_t ago =
                static_cast<std::uint64_t>(std::max<std::int64_t>(logged->agoMs, 0));
            start = now - std::min(ago, now);
        }
        m_startTickMs = start;
        m_asleepAtReading = asleep;
    }
    return now - std::min(*m_startTickMs, now);
}

}  // namespace velmora::platform
