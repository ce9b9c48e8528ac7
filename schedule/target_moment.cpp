#include "schedule/target_moment.h"

#include <cmath>

#include "schedule/repeat_task.h"
#include "schedule/texts.h"

namespace velmora::schedule {

DateTime TargetMoment(std::string_view dateText, std::string_view hourText,
                      std::string_view minuteText, std::string_view secondText) {
    return TargetMoment(TextToDateTime(dateText), TruncToInt(TextToNumber(hourText)),
                        TruncToInt(TextToNumber(minuteText)), TruncToInt(TextToNumber(secondText)));
}

DateTime TargetMoment(DateTime date, std::int32_t hour, std::int32_t minute, std::int32_t second) {
    const DateTime moment = MakeDateTime(YearOf(date), MonthOf(date), DayOf(date),
                                         hour == 24 ? 0 : hour, minute, second);
    return hour == 24 ? AddToDateTime(moment, DateTimeUnit::Minutes, 24 * 60) : moment;
}

DateTime OccurrenceOn(const RepeatTask& task, DateTime day) {
    return TargetMoment(day, task.hour, task.minute, task.second);
}

std::int64_t SecondsOf(DateTime moment) {
    return std::llround(LinearDays(ClampDateTime(moment)) * 86400.0);
}

}  // namespace velmora::schedule
