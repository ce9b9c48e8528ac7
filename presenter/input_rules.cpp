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
