#pragma once

// The promises of platform::Clock, one suite for every implementation: instantiate it with
// the worlds of a build's clocks,
//
//   INSTANTIATE_TYPED_TEST_SUITE_P(Linux, ClockContract, ::testing::Types<FakeClockWorld, ...>);
//
// A world W holds one clock and the time around it:
//   platform::Clock& W::clock();
//   void W::pass(std::chrono::milliseconds);   // lets that much time go by (at least)
//   platform::LocalMillis W::expectedLocalNow();  // the local civil time now, found without
//                                                 // the clock (the system clock and the zone)
//   std::chrono::seconds W::expectedUtcOffset();  // the zone's offset from UTC now
//
// The real clocks' worlds let time pass by sleeping for a few tens of milliseconds; all they
// are compared by is read close together, so a busy machine slows them but does not fail
// them.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>

#include "platform/clock.h"
#include "platform/fake/fake_clock.h"

namespace velmora::platform {

// The fake clock, passing time by advancing it: its wall clock is where the world has taken
// it since 2024-05-01 22:29:59.250, some nine hours after the kernel's boot and eight after
// the start the user saw.
class FakeClockWorld {
public:
    FakeClockWorld() { m_clock.setStartAt(3'600'000); }
    Clock& clock() { return m_clock; }
    void pass(std::chrono::milliseconds step) {
        m_clock.advance(step);
        m_passed += step;
    }
    LocalMillis expectedLocalNow() const { return kStart + m_passed; }
    std::chrono::seconds expectedUtcOffset() const { return std::chrono::hours{2}; }

private:
    static constexpr LocalMillis kStart =
        LocalMillis{std::chrono::local_days{std::chrono::year{2024} / 5 / 1}} +
        std::chrono::milliseconds{80'999'250};
    FakeClock m_clock = [] {
        FakeClock clock{kStart, 32'400'123};
        clock.setUtcOffset(std::chrono::hours{2});
        return clock;
    }();
    std::chrono::milliseconds m_passed{0};
};

template <typename World>
class ClockContract : public ::testing::Test {
protected:
    struct Reading {
        LocalMillis local;
        std::chrono::steady_clock::time_point steady;
        std::uint64_t boot;
    };
    Reading read() {
        Clock& clock = world.clock();
        return {clock.localNow(), clock.steadyNow(), clock.msSinceBoot()};
    }

    World world;
};

TYPED_TEST_SUITE_P(ClockContract);

// Sleeping real clocks may be late by the scheduler's grain; readings of the three clocks are
// taken within this of each other.
inline constexpr std::chrono::milliseconds kClockSlack{40};

TYPED_TEST_P(ClockContract, TheWallClockIsTheLocalTimeOfTheSystemClock) {
    const LocalMillis expected = this->world.expectedLocalNow();
    const LocalMillis local = this->world.clock().localNow();
    const auto difference = local > expected ? local - expected : expected - local;
    EXPECT_LE(difference, std::chrono::milliseconds{1000})
        << "clock " << local.time_since_epoch().count() << " ms, expected "
        << expected.time_since_epoch().count() << " ms";
}

TYPED_TEST_P(ClockContract, AllThreeClocksMoveOnTogether) {
    using std::chrono::milliseconds;
    const auto before = this->read();
    this->world.pass(milliseconds{60});
    const auto after = this->read();

    const auto steady = std::chrono::duration_cast<milliseconds>(after.steady - before.steady);
    const auto local = after.local - before.local;
    const milliseconds boot{static_cast<std::int64_t>(after.boot - before.boot)};
    EXPECT_GE(steady, milliseconds{60} - kClockSlack / 4);
    EXPECT_LE(std::chrono::abs(boot - steady), kClockSlack)
        << "uptime moved " << boot.count() << " ms, steady time " << steady.count() << " ms";
    EXPECT_LE(std::chrono::abs(local - steady), kClockSlack)
        << "wall clock moved " << local.count() << " ms, steady time " << steady.count() << " ms";
}

TYPED_TEST_P(ClockContract, SteadyTimeAndTheUptimeNeverGoBack) {
    auto last = this->read();
    for (int i = 0; i < 200; ++i) {
        if (i % 50 == 0) {
            this->world.pass(std::chrono::milliseconds{1});
        }
        const auto now = this->read();
        ASSERT_GE(now.steady, last.steady) << "reading " << i;
        ASSERT_GE(now.boot, last.boot) << "reading " << i;
        last = now;
    }
}

TYPED_TEST_P(ClockContract, TheUptimeCountsFromTheSystemsStart) {
    // Well past zero on any machine that got as far as running this test, and short of a
    // century; a clock that gave microseconds or seconds would miss both.
    const std::uint64_t boot = this->world.clock().msSinceBoot();
    EXPECT_GT(boot, 1000u);
    EXPECT_LT(boot, std::uint64_t{100} * 365 * 24 * 3600 * 1000);
}

TYPED_TEST_P(ClockContract, TheOffsetFromUtcIsTheZones) {
    EXPECT_EQ(this->world.clock().utcOffset(), this->world.expectedUtcOffset());
}

TYPED_TEST_P(ClockContract, TheWallClockKeepsMilliseconds) {
    // Over a few readings some second is caught with milliseconds in it: the clock is not
    // cut to whole seconds.
    bool sawMilliseconds = false;
    for (int i = 0; i < 20 && !sawMilliseconds; ++i) {
        this->world.pass(std::chrono::milliseconds{7});
        sawMilliseconds = this->world.clock().localNow().time_since_epoch().count() % 1000 != 0;
    }
    EXPECT_TRUE(sawMilliseconds);
}

TYPED_TEST_P(ClockContract, TheUsersUptimeIsWithinTheBootClockAndMovesWithIt) {
    using std::chrono::milliseconds;
    Clock& clock = this->world.clock();
    const std::uint64_t start = clock.msSinceStart();
    const std::uint64_t boot = clock.msSinceBoot();
    EXPECT_LE(start, boot);
    this->world.pass(milliseconds{60});
    const std::uint64_t laterBoot = clock.msSinceBoot();
    const std::uint64_t laterStart = clock.msSinceStart();
    EXPECT_LE(laterStart, clock.msSinceBoot());
    const auto moved = static_cast<std::int64_t>(laterStart - start);
    const auto bootMoved = static_cast<std::int64_t>(laterBoot - boot);
    EXPECT_LE(std::abs(moved - bootMoved), kClockSlack.count())
        << "the user's uptime moved " << moved << " ms, the boot clock " << bootMoved << " ms";
}

REGISTER_TYPED_TEST_SUITE_P(ClockContract, TheWallClockIsTheLocalTimeOfTheSystemClock,
                            AllThreeClocksMoveOnTogether, SteadyTimeAndTheUptimeNeverGoBack,
                            TheUptimeCountsFromTheSystemsStart, TheWallClockKeepsMilliseconds,
                            TheUsersUptimeIsWithinTheBootClockAndMovesWithIt,
                            TheOffsetFromUtcIsTheZones);

}  // namespace velmora::platform
