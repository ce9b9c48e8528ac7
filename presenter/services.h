#pragma once

#include <string>

#include "persist/profile_file.h"
#include "platform/autostart.h"
#include "platform/clock.h"
#include "platform/power.h"
#include "presenter/timers.h"

namespace velmora::presenter {

// What the presenters are given from outside: the operating system's services
// and the event loop's timers, real in main() and fake in tests. Owned by the
// composition; outlives every presenter.
struct Services {
    const platform::Clock& clock;
    const persist::ProfileFile& settingsFile;  // delp.ini
    platform::AutostartStore& autostart;
    platform::Power& power;   // power-off, restart, log-off, display-off requests
    std::string programPath;  // the running program file, for the logon entry
    Timers& timers;
};

}  // namespace velmora::presenter
