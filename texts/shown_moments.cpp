/*
 * Builds the clock label: the date from the ShownDate pattern, then one of three time patterns.
 */
#include "texts/shown_moments.h"

#include "base/texts.h"
#include "texts/catalogue.h"

namespace velmora::texts {

std::string ShownDateTime(base::DateTime moment) {
    const std::string hour = base::IntToText(base::HourOf(moment));
    const std::string minute = base::IntToText(base::MinuteOf(moment));
    const std::string second = base::IntToText(base::SecondOf(moment));
    std::string text = Text(TextId::ShownDate, {base::IntToText(base::YearOf(moment)),
                                                base::IntToText(base::MonthOf(moment)),
                                                base::IntToText(base::DayOf(moment))});
    // The first non-zero field, counting up from the seconds, picks the pattern, so 9:00:07 still
    // shows "0分"; a whole midnight appends no time at all.
    if (second != "0") {
        text += Text(TextId::ShownFullTime, {hour, minute, second});
    } else if (minute != "0") {
        text += Text(TextId::ShownHourMinute, {hour, minute});
    } else if (hour != "0") {
        text += Text(TextId::ShownHour, {hour});
    }
    return text;
}

}  // namespace velmora::texts
