#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "presenter/main_view.h"
#include "texts/catalogue.h"

namespace velmora::presenter {

// The main window as it was designed, the same for every toolkit: which
// controls it has, their names, kinds, places and texts, and which of them
// hold which part of MainForm or call which MainViewListener handler. A view
// creates its controls from this table and finds them again by these names.
// Places are pixels at 96 dpi; each view scales them, and turns them into its
// toolkit's rectangles, itself.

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
    // Never shown: the picture the animation box plays, over the box. A view
    // that plays its animation otherwise does not make it.
    AnimationObject,
};

enum class Container { Window, Group1, Group2 };

// One control: its name, kind, place and size relative to its container (a
// group box's top left corner, or the window's client area), its caption (a
// label's or a button's text, from the catalogue) or the digits a box starts
// with, and a combo box's items. A spin edit box counts from spinMinimum to
// spinMaximum. The name is data (views find controls by it); only the caption
// and the items are shown, and they are looked up by ControlText and
// ControlItems.
struct ControlPlace {
    const char* name;
    ControlKind kind;
    Container in;
    int left, top, width, height;
    std::optional<texts::TextId> caption;
    const char* digits = "";
    int spinMinimum = 0;
    int spinMaximum = 0;
    std::span<const texts::TextId> items = {};
};

// Every control of the main window, in the order they are created: the group
// boxes before what they frame, every name once.
std::span<const ControlPlace> MainWindowControls();

// The text a control starts with: its caption, or its digits. "当前时间：" for
// 透明标签当前时间, "12" for 编辑框时, "" for 透明标签显示时间.
std::string ControlText(const ControlPlace& place);

// A combo box's items in their order: the actions' captions for 组合框1,
// 执行一次 每日定时 每周定时 for 组合框2; none for any other control.
std::vector<std::string> ControlItems(const ControlPlace& place);

// The group box that is `in`; nullptr for the window itself.
const char* GroupBoxName(Container in);

// A rectangle in the client area at 96 dpi.
struct ClientPlace {
    int left, top, width, height;
};

// Where the control stands in the client area, whatever its container.
ClientPlace InClientArea(const ControlPlace& place);

// The client area at 96 dpi: the layout was drawn for a window of 564 x 453
// outside its frame; the client area holds every control with 8 px margins,
// whatever frame the system draws around it.
inline constexpr int kMainWindowWidth = 560;
inline constexpr int kMainWindowHeight = 424;

// Where the animation's picture stands inside its box.
inline constexpr int kAnimationLeft = 5;
inline constexpr int kAnimationTop = 5;

// The edit boxes that hold the form's texts, in the order MainForm lists them.
struct BoxName {
    const char* name;
    std::string MainForm::*text;
};
std::span<const BoxName> MainFormBoxes();

// The radio buttons of the timing modes, in the order a start reads them: the
// first ticked one decides.
struct ModeName {
    const char* name;
    schedule::TimingMode mode;
};
std::span<const ModeName> ModeRadios();

// The push buttons and what a click on each tells the listener.
struct ButtonName {
    const char* name;
    void (MainViewListener::*handler)();
};
std::span<const ButtonName> ListenerButtons();

// The control a focus target names.
const char* FocusControlName(FocusTarget target);

}  // namespace velmora::presenter
