#pragma once

#include <string>

#include "base/date_time.h"

// Moments as the program shows them, made from the catalogue's patterns. The
// settings file writes its moments with base::DateTimeToText, which must never
// change; what is shown may, with the language.
namespace velmora::texts {

// The clock label's form: the date, then the time down to its last non-zero
// field, nothing for midnight. The parts are read as base::YearOf ...
// base::SecondOf read them. 09:00:07 of 2024-01-05 gives "2024年1月5日9时0分7秒";
// 09:30:00 gives "2024年1月5日9时30分".
std::string ShownDateTime(base::DateTime moment);

}  // namespace velmora::texts
