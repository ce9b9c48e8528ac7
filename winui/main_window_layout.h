#pragma once

#include <windows.h>

#include <span>

namespace velmora::winui {

enum class ControlKind {
    Label,  // a text without a background of its own
    GroupBox,
    RadioButton,  // no caption: the label beside it is its caption
    DateBox,
    EditBox,
    SpinEditBox,  // an edit box with an up-down arrow pair right of it
    ComboBox,     // a list to choose from, without an edit field
    CheckBox,     // no caption
    PushButton,
    AnimationBox,
};

enum class Container { Window, Group1, Group2 };

// One control of the main window as it was designed: its name, kind, place and
// size in pixels at 96 dpi, relative to its container (a group box's top left
// corner, or the window's client area), and its text (the caption, the initial
// text, or the combo box's items separated by '|').
struct ControlPlace {
    const char* name;
    ControlKind kind;
    Container in;
    int left, top, width, height;
    const char* text;
    int spinMinimum = 0;
    int spinMaximum = 0;
};

// Every control of the main window, in the order they are created; the group
// boxes come before what they frame.
std::span<const ControlPlace> MainWindowControls();

// The control's rectangle in the client area at 96 dpi.
RECT DesignRect(const ControlPlace& place);

// The client area at 96 dpi: the layout was drawn for a window of 564 x 453
// outside its frame; the client area holds every control with 8 px margins,
// whatever frame the system draws around it.
inline constexpr int kClientWidth = 560;
inline constexpr int kClientHeight = 424;

// The spin arrows: 18 px wide, as high as their box, right of it.
inline constexpr int kSpinWidth = 18;

// Where the hourglass stands inside its box.
inline constexpr int kAnimationLeft = 5;
inline constexpr int kAnimationTop = 5;

}  // namespace velmora::winui
