#pragma once

#include <QColor>

#include "skin/skin_data.h"

namespace velmora::skin {

// ContrastRatio and RelativeLuminance of skin/skin_data.h for Qt's colours.
// Alpha is ignored.
double ContrastRatio(const QColor& a, const QColor& b);
double RelativeLuminance(const QColor& colour);

}  // namespace velmora::skin
