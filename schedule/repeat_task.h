#pragma once

#include <cstdint>

#include "base/date_time.h"

namespace velmora::schedule {

enum class RepeatKind { Daily, Weekly };

// A daily or weekly task as the start button armed it, or as the start-up
// re-arm read it back from the settings file. The watcher holds this value for
// the whole session; the file only serves the next start of the program.
//
//   daily   at hour:minute:second every day;
//   weekly  at hour:minute:second on date plus 0, 1, 2, ... weeks: armed for
//           today with a time still ahead it runs today, with a time already
//           past it runs in 7 days.
//
// An hour of 24 is midnight at the end of the day; parts outside their range
// are forced into it as MakeDateTime does.
struct RepeatTask {
    RepeatKind kind = RepeatKind::Daily;
    base::DateTime date = 0.0;  // the day the task was armed for, at 00:00:00
    std::int32_t hour = 0;
    std::int32_t minute = 0;
    std::int32_t second = 0;

    bool operator==(const RepeatTask&) const = default;
};

// The task's moment on the given day (its time of day is ignored).
base::DateTime OccurrenceOn(const RepeatTask& task, base::DateTime day);

}  // namespace velmora::schedule
