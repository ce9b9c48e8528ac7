#include "winui/main_window_layout.h"

#include <vector>

namespace velmora::winui {

std::span<const ControlPlace> MainWindowControls() {
    static const std::vector<ControlPlace> controls = [] {
        std::vector<ControlPlace> made;
        for (const ControlPlace& place : presenter::MainWindowControls()) {
            if (place.kind != ControlKind::AnimationObject) {
                made.push_back(place);
            }
        }
        return made;
    }();
    return controls;
}

RECT DesignRect(const ControlPlace& place) {
    const presenter::ClientPlace at = presenter::InClientArea(place);
    return RECT{at.left, at.top, at.left + at.width, at.top + at.height};
}

}  // namespace velmora::winui
