#include "schedule/warning_place.h"

#include <algorithm>

#include "base/date_time.h"
#include "schedule/warning_countdown.h"

namespace velmora::schedule {

int WarningSlideInSteps(int windowHeight) {
    // Counted in double, as every position of the window is: (85 + 40) / 4 is
    // 31.25, so 31 steps.
    return std::max(0, base::TruncToInt((windowHeight + 40.0) / kWarningSlidePixels));
}

WarningTrack TrackWarningWindow(const DesktopArea& workArea, int windowWidth, int windowHeight) {
    const int startTop = workArea.bottom();
    return {.left = workArea.right() - windowWidth,
            .startTop = startTop,
            .restTop = startTop - kWarningSlidePixels * WarningSlideInSteps(windowHeight)};
}

}  // namespace velmora::schedule
