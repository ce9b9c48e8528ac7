#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/fake/fake_clock.h"
#include "presenter/timers.h"

namespace velmora::presenter {

// Timers on virtual time, for tests: advance() moves the fake clock on and runs
// every timer that falls due on the way, in the order of their due times, with
// the clock standing at each one's moment when it runs. Work queued with later()
// runs at the next advance() or settle(). Nothing here waits for real time.
//
//   FakeTimers timers(clock);
//   auto tick = timers.make([&] { ++ticks; });
//   tick->start(250ms);
//   timers.advance(1s);   // ticks == 1, clock 1 s on
class FakeTimers final : public Timers {
public:
    explicit FakeTimers(platform::FakeClock& clock) : m_clock(clock) {}

    std::unique_ptr<Timer> make(std::function<void()> due) override {
        auto timer = std::make_unique<FakeTimer>(*this, std::move(due));
        m_timers.push_back(timer.get());
        return timer;
    }

    void later(std::function<void()> work) override { m_later.push_back(std::move(work)); }

    // Runs the queued later() work, and what that work queues in turn.
    void settle() {
        while (!m_later.empty()) {
            auto work = std::move(m_later.front());
            m_later.pop_front();
            work();
        }
    }

    // Moves the clock on by `span`, running each timer at its due moment.
    void advance(std::chrono::milliseconds span) {
        settle();
        const std::chrono::milliseconds end = m_now + span;
        while (true) {
            FakeTimer* next = nullptr;
            for (FakeTimer* timer : m_timers) {
                if (timer->m_active && timer->m_due <= end &&
                    (next == nullptr || timer->m_due < next->m_due ||
                     (timer->m_due == next->m_due && timer->m_order < next->m_order))) {
                    next = timer;
                }
            }
            if (next == nullptr) {
                break;
            }
            step(next->m_due - m_now);
            next->m_active = false;
            m_firedAt.push_back(m_now);
            next->m_work();
            settle();
        }
        step(end - m_now);
    }

    // The time the timers count on, from the fake's creation.
    std::chrono::milliseconds now() const override { return m_now; }
    // When each timer that ran fell due, in order: the event loop's wakeups.
    const std::vector<std::chrono::milliseconds>& firedAt() const { return m_firedAt; }
    // How many timers ran since `since` (on now()'s scale).
    int firedSince(std::chrono::milliseconds since) const {
        return static_cast<int>(std::count_if(m_firedAt.begin(), m_firedAt.end(),
                                              [since](auto at) { return at >= since; }));
    }
    // How many timers are armed.
    int armed() const {
        return static_cast<int>(std::count_if(m_timers.begin(), m_timers.end(),
                                              [](const FakeTimer* t) { return t->m_active; }));
    }

private:
    class FakeTimer final : public Timer {
    public:
        FakeTimer(FakeTimers& owner, std::function<void()> due)
            : m_owner(owner), m_work(std::move(due)) {}
        ~FakeTimer() override { std::erase(m_owner.m_timers, this); }
        void start(std::chrono::milliseconds delay) override {
            m_active = true;
            m_due = m_owner.m_now + std::max(delay, std::chrono::milliseconds{0});
            m_order = m_owner.m_nextOrder++;
        }
        void stop() override { m_active = false; }
        bool active() const override { return m_active; }

        FakeTimers& m_owner;
        std::function<void()> m_work;
        std::chrono::milliseconds m_due{0};
        std::uint64_t m_order = 0;
        bool m_active = false;
    };

    void step(std::chrono::milliseconds span) {
        if (span.count() > 0) {
            m_clock.advance(span);
            m_now += span;
        }
    }

    platform::FakeClock& m_clock;
    std::vector<FakeTimer*> m_timers;
    std::deque<std::function<void()>> m_later;
    std::vector<std::chrono::milliseconds> m_firedAt;
    std::chrono::milliseconds m_now{0};
    std::uint64_t m_nextOrder = 0;
};

}  // namespace velmora::presenter
