#include "skin/contrast.h"

#include "skin/skin_format.h"

namespace velmora::skin {

double RelativeLuminance(const QColor& colour) {
    return RelativeLuminance(ToRgb(colour));
}

double ContrastRatio(const QColor& a, const QColor& b) {
    return ContrastRatio(ToRgb(a), ToRgb(b));
}

}  // namespace velmora::skin
