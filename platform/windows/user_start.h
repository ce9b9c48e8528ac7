#pragma once

#include <cstdint>
#include <optional>

namespace velmora::platform {

// The newest start of Windows that its event log records (System log, provider
// Microsoft-Windows-Kernel-Boot, event 27, "The boot type was ..."): whether it
// was a Fast Startup resume (boot type 1) rather than a cold boot (0), and how
// long ago by the wall clock it was logged. Resumes from a hibernation the user
// chose (boot type 2) are no start and are passed over.
struct LoggedStart {
    bool fastStartup = false;
    std::int64_t agoMs = 0;  // negative when the wall clock was set back since
};

// What the user's start is worked out from, one query each, so that tests can
// stand in for Windows. SystemStartQueries() gives the real ones.
struct StartQueries {
    // The boot clock: GetTickCount64, counting sleep and hibernation.
    std::uint64_t (*tickMs)() = nullptr;
    // How long the machine has slept or hibernated since the kernel's boot: the
    // tick count less QueryUnbiasedInterruptTime. It grows at every resume.
    std::uint64_t (*asleepMs)() = nullptr;
    // The newest cold boot or Fast Startup resume in the event log; nothing
    // when the log cannot be read (Wine keeps none) or holds no such event.
    std::optional<LoggedStart> (*lastLoggedStart)() = nullptr;
};

StartQueries SystemStartQueries();

// The start the user saw, on the boot clock. With Fast Startup on (Windows'
// default), "shut down" logs the user off and hibernates the kernel, so the
// tick count goes on across days of the machine being off; the start the user
// saw is then the newest Fast Startup resume in the event log. The moment is
// the later of the kernel's boot (tick 0) and that resume, never ahead of now;
// without a word from the log it is the kernel's boot.
//
// The event log is read at the first call, and again at the first call after a
// resume (asleepMs() has grown): never on every call, for a query of the log
// may take a moment. Between two readings the result moves on with the tick
// count, sleep included.
//
//   UserStart start(SystemStartQueries());
//   start.msSinceStart();   // 7 260 000 two hours and a minute after a resume
class UserStart {
public:
    explicit UserStart(StartQueries queries) : m_queries(queries) {}

    std::uint64_t msSinceStart();

    // How much the sleep counter may drift from the tick count (their grains
    // differ) before a resume is assumed and the log is read again.
    static constexpr std::uint64_t kResumeSlackMs = 2000;

private:
    StartQueries m_queries;
    std::optional<std::uint64_t> m_startTickMs;  // the user's start on the boot clock
    std::uint64_t m_asleepAtReading = 0;
};

}  // namespace velmora::platform
