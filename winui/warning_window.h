#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "base/window_class_windows.h"
#include "presenter/warning_view.h"
#include "presenter/warning_window_design.h"
#include "winui/window_fonts.h"

namespace velmora::winui {

// The small window that slides up at the bottom right of the screen before the
// power action and counts the last seconds down, in Win32: a popup of 239 x 85
// (scaled by the DPI), no frame, pure green, clipped to a rounded rectangle,
// out of the taskbar (a tool window), and topmost: above every window that is
// not, a full-screen one too, and above the taskbar. Its opacity is that of a
// layered window (SetLayeredWindowAttributes). It is a passive
// presenter::WarningView: where it stands, how opaque it is and what it shows
// come from the presenter; it reports its buttons, and Esc, whichever of its
// controls has the keyboard, as "取消本次".
//
// It disposes of itself once its window is gone: closed by closeWindow(), or by
// the system (Alt+F4), which it then reports as closedBySystem().
class WarningWindow final : public presenter::WarningView, private base::WindowObject {
public:
    // Its size, controls, outline and colours are presenter/warning_window_design.h's;
    // control() finds a control by its designed name there.

    // Made hidden, centred on the primary screen. Throws std::runtime_error
    // when the window cannot be made.
    WarningWindow(HICON icon, presenter::WarningViewListener* listener);

    HWND handle() const { return m_window; }
    HWND control(const std::string& name) const;
    int alpha() const { return m_alpha; }  // 255 until the first setAlpha()

    // presenter::WarningView, in virtual-screen coordinates; its work area is
    // that of the monitor it is on (the primary one, where it is made).
    schedule::DesktopArea workArea() const override;
    presenter::ViewSize outerSize() const override;
    int top() const override;
    void place(int left, int top) override;
    void moveTop(int top) override;
    void setAlpha(int alpha) override;
    void setFirstLine(const std::string& text) override;
    void setSecondsText(const std::string& text) override;
    bool activeWindowIsOurs() const override;
    void showWindow(bool activate) override;
    void bringForward(bool activate) override;
    void closeWindow() override;

private:
    ~WarningWindow() override;
    LRESULT windowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // What its buttons do with Esc, which they would drop: hand it to the window.
    static LRESULT CALLBACK buttonProcedure(HWND button, UINT message, WPARAM wParam, LPARAM lParam,
                                            UINT_PTR id, DWORD_PTR data);
    void makeControls();
    presenter::WarningViewListener* takeListener();

    presenter::WarningViewListener* m_listener;
    HWND m_window = nullptr;
    HBRUSH m_background;
    std::vector<Font> m_fonts;  // one a control, in the design's order
    int m_alpha = 255;
    int m_handling = 0;  // depth of our own window procedure on the stack
};

// Makes the Win32 warning windows for presenter::WarningPresenter, which opens
// them one at a time and runs their lives. A window disposes of itself once it
// is closed, so the factory keeps none.
class WarningWindowFactory final : public presenter::WarningViewFactory {
public:
    // The skin step for a new window, before it shows (the warning skin).
    using SkinStep = std::function<void(HWND window)>;

    explicit WarningWindowFactory(HICON icon, SkinStep skinStep = {});
    ~WarningWindowFactory() override;
    WarningWindowFactory(const WarningWindowFactory&) = delete;
    WarningWindowFactory& operator=(const WarningWindowFactory&) = delete;

    presenter::WarningView& makeView(presenter::WarningViewListener& listener) override;

private:
    HICON m_icon;
    SkinStep m_skinStep;
};

}  // namespace velmora::winui
