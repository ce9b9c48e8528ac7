#include "presenter/input_rules.h"

#include "base/texts.h"

namespace velmora::presenter {

std::optional<std::string> HourBoxRule(std::string_view text) {
    const double v = base::TextToNumber(text);
    // Written so that NaN (which TextToNumber should never give) passes
    // unchanged instead of looping.
    if (v - 23 > base::kTolerance) {
        return "0";
    }
    return std::nullopt;
}

std::optional<std::string> MinuteSecondBoxRule(std::string_view text) {
    if (base::TextToNumber(text) - 59 > base::kTolerance) {
        return "0";
    }
    return std::nullopt;
}

MainForm WithInputRules(MainForm form) {
    form.hour = HourBoxRule(form.hour).value_or(form.hour);
    form.minute = MinuteSecondBoxRule(form.minute).value_or(form.minute);
    form.second = MinuteSecondBoxRule(form.second).value_or(form.second);
    return form;
}

}  // namespace velmora::presenter
