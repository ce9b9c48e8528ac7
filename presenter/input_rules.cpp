#include "presenter/input_rules.h"

#include "base/texts.h"
#include "presenter/main_window_design.h"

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

std::int32_t SpinStep(std::int32_t n, std::int32_t minimum, std::int32_t maximum, int direction) {
    // In 64 bits: n comes from whatever the user typed and may sit at the edge
    // of the 32-bit range.
    const std::int64_t next = std::int64_t{n} + (direction >= 0 ? 1 : -1);
    if (next >= minimum && next <= maximum) {
        return static_cast<std::int32_t>(next);
    }
    return direction >= 0 ? minimum : maximum;
}

MainForm WithInputRules(MainForm form) {
    for (const BoxName& box : MainFormBoxes()) {
        const ControlPlace* place = FindMainWindowControl(box.name);
        if (place != nullptr && place->rule != nullptr) {
            std::string& text = form.*box.text;
            text = place->rule(text).value_or(text);
        }
    }
    return form;
}

}  // namespace velmora::presenter
