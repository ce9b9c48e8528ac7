#pragma once

#include <windows.h>

#include <span>

#include "presenter/main_window_design.h"

namespace velmora::winui {

using presenter::ControlKind;
using presenter::ControlPlace;

// The controls of the main window this view makes, in the order they are
// created: those of presenter::MainWindowControls() less the animation's
// picture, which is never seen: the animation box draws it itself, with no
// template to copy.
std::span<const ControlPlace> MainWindowControls();

// The control's rectangle in the client area at 96 dpi.
RECT DesignRect(const ControlPlace& place);

inline constexpr int kClientWidth = presenter::kMainWindowWidth;
inline constexpr int kClientHeight = presenter::kMainWindowHeight;

// The spin arrows: 18 px wide, as high as their box, right of it.
inline constexpr int kSpinWidth = 18;

inline constexpr int kAnimationLeft = presenter::kAnimationLeft;
inline constexpr int kAnimationTop = presenter::kAnimationTop;

}  // namespace velmora::winui
