#pragma once

#include <string>
#include <vector>

#include "base/date_time.h"
#include "persist/settings.h"
#include "schedule/schedule_target.h"

namespace velmora::presenter {

// The state that outlives a single handler. One instance, owned by the
// composition and handed to the presenters; tests make their own.
struct ProgramState {
    std::vector<std::string> settingsSlots =
        std::vector<std::string>(persist::kSettingsSlotCount);  // SettingsSlots, slot 1 first
    schedule::ScheduleTarget scheduleTarget;                    // ScheduleTarget
    base::DateTime lastClockReading = 0.0;                      // LastClockReading
    int skinNumber = 0;                                         // SkinNumber
    bool settingsFoundAtStart = false;                          // SettingsFoundAtStart
    // Started by the logon entry (with platform::kLogonArgument): the window waits in the
    // tray instead of taking the screen and the keyboard.
    bool startInTray = false;
    // This start took over an older installation's settings file: the repeating task it
    // records is not re-armed by itself.
    bool settingsCarriedOver = false;
};

}  // namespace velmora::presenter
