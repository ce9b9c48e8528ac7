#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace velmora::presenter {

// A one-shot timer of the event loop the presenters run on. start() arms it (a
// timer that is already armed is re-armed, not armed twice); when the delay has
// passed, the function it was made with runs once, on the event loop's thread,
// never inside start() itself. The delay is met as closely as the system allows
// (no coarse rounding): watchers count on landing just after a wall-clock
// second.
//
//   auto tick = timers.make([&] { onTick(); });
//   tick->start(std::chrono::milliseconds{250});
class Timer {
public:
    virtual ~Timer() = default;
    virtual void start(std::chrono::milliseconds delay) = 0;
    virtual void stop() = 0;
    virtual bool active() const = 0;
};

// Makes timers: QTimer in the Qt program, the Win32 message loop's timers in the
// Windows one, a virtual clock in tests. A timer that is destroyed while armed
// never runs.
class Timers {
public:
    virtual ~Timers() = default;
    virtual std::unique_ptr<Timer> make(std::function<void()> due) = 0;

    // Runs `work` on the next turn of the event loop, in the order asked: what
    // a handler must not do inside itself, such as opening a box that waits.
    // Work that uses an object which may be gone by then is wrapped with that
    // object's AliveToken.
    virtual void later(std::function<void()> work) = 0;

    // The event loop's steady time, from an arbitrary start: what its timers
    // count by. A timer runs at its delay or later, never earlier; work that
    // must keep pace with real time over many timers (the warning's count)
    // reads it to catch up.
    virtual std::chrono::milliseconds now() const = 0;
};

// Keeps work queued with Timers::later() from running after its owner is
// destroyed: a presenter holds one and wraps the work that captures it.
//
//   m_services.timers.later(m_alive.guard([this] { hideIfMinimised(); }));
//
// Once the token is gone, guarded work that is still queued does nothing.
class AliveToken {
public:
    AliveToken() = default;
    AliveToken(const AliveToken&) = delete;
    AliveToken& operator=(const AliveToken&) = delete;

    std::function<void()> guard(std::function<void()> work) const {
        return [alive = std::weak_ptr<const bool>(m_token), work = std::move(work)] {
            if (!alive.expired()) {
                work();
            }
        };
    }

private:
    std::shared_ptr<const bool> m_token = std::make_shared<const bool>(true);
};

}  // namespace velmora::presenter
