#include "schedule/target_moment.h"

#include <cmath>

#include "base/texts.h"
#include "schedule/repeat_task.h"

namespace velmora::schedule {

base::DateTime TargetMoment(std::string_view dateText, std::string_view hourText,
                            std::string_view minuteText, std::string_view secondText) {
    return TargetMoment(base::TextToDateTime(dateText),
                        base::TruncToInt(base::TextToNumber(hourText)),
                        base::TruncToInt(base::TextToNumber(minuteText)),
                        base::TruncToInt(base::TextToNumber(secondText)));
}

base::DateTime TargetMoment(base::DateTime date, std::int32_t hour, std::int32_t minute,
                            std::int32_t second) {
    const base::DateTime moment =
        base::MakeDateTime(base::YearOf(date), base::MonthOf(date), base::DayOf(date),
                           hour == 24 ? 0 : hour, minute, second);
    return hour == 24 ? base::AddToDateTime(moment, base::DateTimeUnit::Minutes, 24 * 60) : moment;
}

base::DateTime OccurrenceOn(const RepeatTask& task, base::DateTime day) {
    return TargetMoment(day, task.hour, task.minute, task.second);
}

std::int64_t SecondsOf(base::DateTime moment) {
    return std::llround(base::LinearDays(base::ClampDateTime(moment)) * 86400.0);
}

}  // namespace velmora::schedule
