#pragma once

#include <cstdint>

#include "platform/time_events.h"

namespace velmora::platform {

// platform::TimeEvents on Windows, fed by the program's main window: Windows
// tells every top-level window when the system time changes (WM_TIMECHANGE)
// and when the machine resumes (WM_POWERBROADCAST with PBT_APMRESUMEAUTOMATIC,
// which always comes, and PBT_APMRESUMESUSPEND, which follows when a user is
// there). The window procedure hands each message it receives to
// windowMessage() before answering it as usual:
//
//   case WM_TIMECHANGE:
//   case WM_POWERBROADCAST:
//       timeEvents.windowMessage(message, wParam);
//       return message == WM_POWERBROADCAST ? TRUE : 0;
//
// A resume can so be told twice; listeners look again either way.
class WindowsTimeEvents final : public TimeEvents {
public:
    void setListener(Listener listener) override;

    // One message of the window procedure (its message number and wParam);
    // true when it told the listener something. Any message may be passed.
    bool windowMessage(unsigned int message, std::uintptr_t wParam);

private:
    Listener m_listener;
};

}  // namespace velmora::platform
