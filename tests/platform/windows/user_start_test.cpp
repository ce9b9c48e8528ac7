// The user's start on the boot clock (UserStart), worked out from stand-ins for Windows'
// queries: the tick count, the time asleep and the event log's newest start. A small world
// where the wall clock moves with the tick count, as it does on a machine nobody sets.
#include "platform/windows/user_start.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "platform/windows/windows_clock.h"

namespace velmora::platform {
namespace {

constexpr std::uint64_t kHour = 3'600'000;
constexpr std::uint64_t kDay = 24 * kHour;

// The machine the queries describe. Plain functions read it: the seam takes no captures.
struct World {
    std::uint64_t tick = 0;
    std::uint64_t asleep = 0;
    // The newest start the log holds, on the boot clock, and its kind; none when the log
    // cannot be read.
    std::optional<std::uint64_t> loggedAt;
    bool fastStartup = true;
    std::int64_t wallClockSet = 0;  // how far the wall clock was set forward since the start
    int logReadings = 0;

    void pass(std::uint64_t ms) { tick += ms; }
    void sleep(std::uint64_t ms) {
        tick += ms;
        asleep += ms;
    }
};
World g_world;

StartQueries WorldQueries() {
    return {.tickMs = [] { return g_world.tick; },
            .asleepMs = [] { return g_world.asleep; },
            .lastLoggedStart = []() -> std::optional<LoggedStart> {
                ++g_world.logReadings;
                if (!g_world.loggedAt) {
                    return std::nullopt;
                }
                return LoggedStart{.fastStartup = g_world.fastStartup,
                                   .agoMs = static_cast<std::int64_t>(g_world.tick) -
                                            static_cast<std::int64_t>(*g_world.loggedAt) +
                                            g_world.wallClockSet};
            }};
}

TEST(UserStart, IsTheLaterOfTheKernelsBootAndTheLastFastStartupNeverAheadOfNow) {
    const struct {
        const char* what;
        std::optional<std::uint64_t> loggedAt;
        bool fastStartup;
        std::int64_t wallClockSet;
        std::uint64_t expected;  // at 3 days on the boot clock
    } kCases[] = {
        {"no event log (Wine)", std::nullopt, true, 0, 3 * kDay},
        {"a cold boot, logged 20 s into it", 20'000, false, 0, 3 * kDay},
        {"a Fast Startup resume two hours ago", 3 * kDay - 2 * kHour, true, 0, 2 * kHour},
        {"the same, the clock set forward a day since", 3 * kDay - 2 * kHour, true,
         static_cast<std::int64_t>(kDay), 26 * kHour},
        {"a resume logged before the kernel's boot (clock set far forward)", 0, true,
         static_cast<std::int64_t>(5 * kDay), 3 * kDay},
        {"a resume logged ahead of now (clock set back)", 3 * kDay - kHour, true,
         -static_cast<std::int64_t>(2 * kHour), 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        g_world = World{.tick = 3 * kDay,
                        .loggedAt = c.loggedAt,
                        .fastStartup = c.fastStartup,
                        .wallClockSet = c.wallClockSet};
        UserStart start(WorldQueries());
        EXPECT_EQ(start.msSinceStart(), c.expected);
        // Through the clock as the program reads it; the boot clock itself stays the tick count
        // only for the real clock, so only the user's uptime is checked here.
        const WindowsClock clock(WorldQueries());
        EXPECT_EQ(clock.msSinceStart(), c.expected);
    }
}

TEST(UserStart, ReadsTheLogOnceAndAgainOnlyAfterAResume) {
    g_world = World{.tick = 3 * kDay, .loggedAt = 3 * kDay - 2 * kHour};
    UserStart start(WorldQueries());
    EXPECT_EQ(start.msSinceStart(), 2 * kHour);
    EXPECT_EQ(g_world.logReadings, 1);

    // Time goes on; the counters' grains drift a little apart: no new reading.
    g_world.pass(kHour);
    g_world.asleep += UserStart::kResumeSlackMs;
    EXPECT_EQ(start.msSinceStart(), 3 * kHour);
    EXPECT_EQ(g_world.logReadings, 1);

    // A sleep counts, as the tick count does, and the log is read again after it.
    g_world.sleep(kHour);
    EXPECT_EQ(start.msSinceStart(), 4 * kHour);
    EXPECT_EQ(g_world.logReadings, 2);
    EXPECT_EQ(start.msSinceStart(), 4 * kHour);
    EXPECT_EQ(g_world.logReadings, 2);

    // A Fast Startup resume that comes to light at the reading after a resume: the uptime
    // starts again from it.
    g_world.sleep(10 * kHour);
    g_world.pass(5 * 60'000);
    g_world.loggedAt = g_world.tick - 60'000;
    EXPECT_EQ(start.msSinceStart(), 60'000u);
    EXPECT_EQ(g_world.logReadings, 3);
}

}  // namespace
}  // namespace velmora::platform
