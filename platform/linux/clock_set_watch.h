#pragma once

namespace velmora::platform {

// Learns from the kernel when the wall clock (CLOCK_REALTIME) is set: a timerfd
// armed for the end of time with TFD_TIMER_CANCEL_ON_SET becomes readable when
// the clock jumps by a setting (settimeofday, clock_settime, a time service's
// step, a resume that corrects it), never for its steady advance. Daylight
// saving and zone changes leave CLOCK_REALTIME alone and are not seen here.
//
// The event loop watches fd() for reading and calls check() when it is ready:
//
//   ClockSetWatch watch;
//   // ... fd() became readable:
//   if (watch.check()) { /* the clock was set */ }
//
// Where the kernel offers no such timer, fd() is -1 and check() never tells
// of a change.
class ClockSetWatch {
public:
    ClockSetWatch();
    ~ClockSetWatch();
    ClockSetWatch(const ClockSetWatch&) = delete;
    ClockSetWatch& operator=(const ClockSetWatch&) = delete;

    // The descriptor to watch for reading; -1 when none could be made.
    int fd() const { return m_fd; }

    // Whether the clock was set since the last check (or since construction),
    // and arms the watch again for the next setting. Never blocks.
    bool check();

private:
    bool arm();

    int m_fd = -1;
};

}  // namespace velmora::platform
