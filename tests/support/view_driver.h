#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::test {

// What a user does to the main window and what the user then sees, the same
// for every view: the fake (presenter/fake), the Qt view and the Win32 view
// each have a driver that plays these doings on their own controls, found by
// their designed names (presenter/main_window_design). The table of
// view_behaviour_cases.h runs against every driver, so that the three views
// are held to one behaviour.
//
// Keys and typed characters go to the control that has the keyboard focus,
// the way the toolkit delivers them (the Win32 driver through the window's own
// message loop step). Texts are UTF-8.

enum class ViewKey { Up, Down, Escape, Enter, Space, Tab, Backspace };

// A rectangle in the window's client area, in the display's pixels.
struct ViewRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ViewRect&) const = default;
};

class ViewDriver {
public:
    virtual ~ViewDriver() = default;

    // "fake", "qt" or "win32": the name a known difference of the table names.
    virtual std::string view() const = 0;

    // Writes a box's text as the program does (applying a form): the box's
    // own rules run on it as on any change.
    virtual void write(std::string_view box, std::string_view text) = 0;
    // Puts a text into a box past its rules, as an older settings file could
    // have left it ("75" in a minute box), to see what the user's doings do
    // with it.
    virtual void restore(std::string_view box, std::string_view text) = 0;

    // Gives the control the keyboard focus.
    virtual void focus(std::string_view control) = 0;
    // Gives the box the focus with its whole text selected (a click and
    // Ctrl+A), so that the next key replaces it.
    virtual void selectAll(std::string_view box) = 0;
    // Types each character of `text` into the focused control, as a keyboard
    // or an input method sends it.
    virtual void type(std::string_view text) = 0;
    virtual void press(ViewKey key) = 0;
    // A mouse click on a box's up (+1) or down (-1) arrow.
    virtual void clickSpin(std::string_view box, int direction) = 0;
    // A mouse click on a button.
    virtual void click(std::string_view button) = 0;
    // Drops the combo box's list down, the combo box focused.
    virtual void openList(std::string_view combo) = 0;
    virtual bool listOpen(std::string_view combo) const = 0;

    virtual std::string text(std::string_view box) const = 0;
    virtual std::string selectedText(std::string_view box) const = 0;
    // The designed name of the control with the keyboard focus; empty when
    // none of the window's named controls has it.
    virtual std::string focused() const = 0;
    // What the window told its listener since the last call, by the
    // handlers' names ("clearClicked", "closeRequested", ...), in order.
    virtual std::vector<std::string> heard() = 0;

    // Where the control stands in the client area when the window is laid out
    // for a display of `dpi`; for a spin box's arrows, the box's name followed
    // by ":spin". Nothing when this view cannot be brought to that dpi here,
    // or does not place its controls at all.
    virtual std::optional<ViewRect> place(std::string_view control, int dpi) = 0;
};

}  // namespace velmora::test
