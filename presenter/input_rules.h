#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "presenter/main_view.h"

namespace velmora::presenter {

// The range rules of the clock-time boxes; which box runs which is the main
// window's design (ControlPlace::rule). A view runs them on every change of
// a box's text (and leaves a correction selected, so the next key replaces it);
// the presenters run them on what they write into the boxes. v is
// base::TextToNumber of the text; tests for a value allow a tolerance of
// 0.0000001. A rule returns the text the box must be given, or nothing when the
// text may stay.

// Hour box: "0" when v - 23 > tolerance. 0 (midnight's hour) to 23 and an empty
// text stay; 24 and above become "0", as the minute and second boxes turn an
// out-of-range value into their lowest.
std::optional<std::string> HourBoxRule(std::string_view text);

// Minute and second boxes: "0" when v - 59 > tolerance. 60 becomes "0"; 0 to 59
// and an empty text stay.
std::optional<std::string> MinuteSecondBoxRule(std::string_view text);

// One step of a box's spin arrows (or its Up and Down keys) on the whole
// number n at the start of its text: n + direction when that lies in
// [minimum, maximum], otherwise the bound at the far end, so the value wraps.
// With the range 0-59: 59 up gives 0, 0 down gives 59, 75 up gives 0.
// direction is +1 (up) or -1 (down).
std::int32_t SpinStep(std::int32_t n, std::int32_t minimum, std::int32_t maximum, int direction);

// The form as the boxes show it once the rules of their design have run.
MainForm WithInputRules(MainForm form);

}  // namespace velmora::presenter
