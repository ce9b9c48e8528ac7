#include "platform/linux/clock_set_watch.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <limits>

namespace velmora::platform {

ClockSetWatch::ClockSetWatch() {
    m_fd = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_fd >= 0 && !arm()) {
        ::close(m_fd);
        m_fd = -1;
    }
}

ClockSetWatch::~ClockSetWatch() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

bool ClockSetWatch::arm() {
    // The end of time: the timer itself never expires, only a setting of the
    // clock cancels it.
    itimerspec never{};
    never.it_value.tv_sec = std::numeric_limits<time_t>::max();
    return ::timerfd_settime(m_fd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &never, nullptr) ==
           0;
}

bool ClockSetWatch::check() {
    if (m_fd < 0) {
        return false;
    }
    std::uint64_t expirations = 0;
    const ssize_t got = ::read(m_fd, &expirations, sizeof expirations);
    if (got < 0 && errno == ECANCELED) {
        // The cancellation is told once; armed again, the next one is seen.
        arm();
        return true;
    }
    return false;
}

}  // namespace velmora::platform
