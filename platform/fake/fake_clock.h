#pragma once

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/clock.h"
#include "platform/time_events.h"

namespace velmora::platform {

// A clock that moves only when a test moves it. advance() moves all three clocks
// together, as real time does; setLocal() makes the wall clock jump on its own,
// as when the user sets the clock and no word of it reaches anyone;
// setLocalAnnounced() does the same and reports it, as the system does when the
// clock is set; suspend() lets time pass while the machine sleeps (the wall
// clock and the uptime move on, steady time and the event loop's timers do not)
// and reports the resume. shiftZone() is daylight saving starting or ending (or
// the zone changed): the wall clock and its offset from UTC jump together, with
// no word to anyone, as the system clock itself does not move. setStartAt()
// places the user's start (a Fast Startup resume) on the boot clock; it is the
// kernel's boot (0) until set.
class FakeClock final : public Clock, public TimeEvents {
public:
    explicit FakeClock(LocalMillis local = LocalMillis{}, std::uint64_t msSinceBoot = 0)
        : m_local(local), m_msSinceBoot(msSinceBoot) {}

    LocalMillis localNow() const override { return m_local; }
    std::chrono::seconds utcOffset() const override { return m_utcOffset; }
    std::chrono::steady_clock::time_point steadyNow() const override { return m_steady; }
    std::uint64_t msSinceBoot() const override { return m_msSinceBoot; }
    std::uint64_t msSinceStart() const override {
        return m_msSinceBoot - std::min(m_startAtBootMs, m_msSinceBoot);
    }

    void setListener(Listener listener) override { m_listener = std::move(listener); }

    void advance(std::chrono::milliseconds step) {
        m_local += step;
        m_steady += step;
        m_msSinceBoot += static_cast<std::uint64_t>(step.count());
    }
    void setLocal(LocalMillis local) { m_local = local; }
    void setUtcOffset(std::chrono::seconds offset) { m_utcOffset = offset; }
    void shiftZone(std::chrono::seconds by) {
        m_local += by;
        m_utcOffset += by;
    }
    void setMsSinceBoot(std::uint64_t ms) { m_msSinceBoot = ms; }
    void setStartAt(std::uint64_t bootMs) { m_startAtBootMs = bootMs; }

    void setLocalAnnounced(LocalMillis local) {
        m_local = local;
        announce(TimeChange::ClockSet);
    }
    void suspend(std::chrono::milliseconds asleep) {
        m_local += asleep;
        m_msSinceBoot += static_cast<std::uint64_t>(asleep.count());
        announce(TimeChange::Resumed);
    }
    void announce(TimeChange change) const {
        if (m_listener) {
            m_listener(change);
        }
    }

private:
    LocalMillis m_local;
    std::chrono::seconds m_utcOffset{0};
    std::chrono::steady_clock::time_point m_steady{};
    std::uint64_t m_msSinceBoot;
    std::uint64_t m_startAtBootMs = 0;
    Listener m_listener;
};

}  // namespace velmora::platform
