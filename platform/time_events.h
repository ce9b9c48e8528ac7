#pragma once

#include <functional>

namespace velmora::platform {

// What the operating system says about time besides the clocks themselves.
enum class TimeChange {
    ClockSet,  // the wall clock was set (by the user, a time service, a zone change)
    Resumed,   // the machine woke from suspend or hibernation
};

// Tells when the wall clock jumped or the machine resumed, so that whatever
// sleeps until a moment of the wall clock can look again at once: the event
// loop's timers count neither. Reports come on the event loop's thread, never
// from inside setListener().
//
//   events.setListener([&](platform::TimeChange) { presenter.timeChanged(); });
//
// A change may be reported more than once (a resume can be told by two
// sources), and a platform may miss one (a zone change where nothing reports
// it): listeners re-check, and keep a periodic check for what goes unreported.
class TimeEvents {
public:
    using Listener = std::function<void(TimeChange)>;

    virtual ~TimeEvents() = default;

    // Replaces the listener; an empty one stops the reports.
    virtual void setListener(Listener listener) = 0;
};

}  // namespace velmora::platform
