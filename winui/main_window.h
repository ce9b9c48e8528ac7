#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/window_class_windows.h"
#include "presenter/main_view.h"
#include "winui/main_window_layout.h"
#include "winui/message_box.h"
#include "winui/window_fonts.h"

namespace velmora::winui {

class AnimationBox;
class SkinLibrary;
class TrayIcon;

// The main window in Win32: a passive presenter::MainView like the Qt one. Its
// controls are made from the designed layout (main_window_layout.h), scaled by
// the monitor's DPI and laid out again when it changes (per-monitor DPI
// awareness). What the user does goes to the listener; the only rules applied
// here are the per-keystroke ones of the boxes (digits only; the range rules of
// the clock-time boxes on every change, their correction left selected).
//
// Keyboard: Tab moves between the controls, Esc closes the window (unless an
// open list takes it), Enter does nothing; pass every message of the loop
// through preTranslate().
//
// The registered message "Velmora.QuitForSetup", which the installer and the
// uninstaller post before they touch the program's files, ends the message
// loop at once with code 0, asking nothing.
class MainWindow final : public presenter::MainView, private base::WindowObject {
public:
    // today: the date box's first date. skins: the skinning library, or none
    // (the system's look). fatalBox: the fatal error box startSkinning() shows
    // before it ends the program (SystemFatalErrorBox when empty). Throws
    // std::runtime_error when the window or a control cannot be made. The
    // window is not shown until showCentred().
    MainWindow(std::chrono::year_month_day today, MessageBoxFunction messageBox, SkinLibrary* skins,
               FatalErrorBoxFunction fatalBox = {});
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    void setListener(presenter::MainViewListener* listener) override { m_listener = listener; }

    // Another copy of the program asked this one to come forward
    // (activateRunningWindow()): the observer brings the window forward
    // (presenter::Program::anotherCopyStarted()). None: the request is dropped.
    void setActivationObserver(std::function<void()> observer) {
        m_activationObserver = std::move(observer);
    }

    // What Windows tells every top-level window about the system: the clock
    // was set (WM_TIMECHANGE), the power state changed (WM_POWERBROADCAST).
    // The observer sees each such message and its wParam before the window
    // answers it as usual; none after setSystemObserver({}).
    using SystemObserver = std::function<void(UINT message, WPARAM wParam)>;
    void setSystemObserver(SystemObserver observer) { m_systemObserver = std::move(observer); }

    HWND handle() const { return m_window; }
    // The control of that name (the designed names: presenter::kStartButton), or nullptr.
    HWND control(std::string_view name) const;
    // The window's handling of a message of the loop before it is dispatched:
    // true when it was handled (Tab, Esc and the arrows of a spin box).
    bool preTranslate(MSG& message);

    // presenter::MainView
    presenter::MainForm readForm() const override;
    void applyForm(const presenter::MainForm& form) override;
    void setCaption(const std::string& caption) override;
    void showClock(const std::string& timeText, const std::string& uptimeText) override;
    void showCalendar(const std::string& lunarText, const std::string& weekdayText) override;
    using presenter::MainView::ask;
    bool ask(const presenter::MessageBoxContent& content) override;
    void notify(const std::string& text, const std::string& title) override;
    void focus(presenter::FocusTarget target) override;
    bool isShown() const override;
    bool isMinimised() const override;
    void showCentred() override;
    void showMinimised() override;
    void hideWindow() override;
    void showRestored() override;
    void bringForward() override;
    bool trayAvailable() const override;
    void putTrayIcon(const std::string& toolTip) override;
    void setTrayTip(const std::string& toolTip) override;
    void setTrayMenu(const presenter::TrayMenu& menu) override;
    void removeTrayIcon() override;
    void setAnimationRunning(bool running) override;
    void startSkinning() override;
    void applySkin(int number) override;
    void exitProgram(int code) override;

    // The program icon of the resources, at the system's large or small size.
    static HICON programIcon(bool large);

    // Asks the main window of another running copy of the program, in this
    // session, to come forward: shown and restored when it was hidden or
    // minimised, else brought to the front. False when there is none.
    static bool activateRunningWindow();
    // The message activateRunningWindow() posts, registered for the session.
    static UINT activationMessage();

private:
    struct Control {
        std::string name;
        HWND window;
        HWND spin;  // the arrows of a spin box, or nullptr
        ControlKind kind;
        int spinMinimum;
        int spinMaximum;
        presenter::InputRule rule;  // run on every change of the text, or nullptr
    };

    // main_window.cpp: the window, and what each of its messages does.
    LRESULT windowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // main_window_controls.cpp: the controls, made and laid out at the DPI.
    void makeControls(std::chrono::year_month_day today);
    void layOut();
    void rescale(UINT dpi, const RECT& suggested);  // WM_DPICHANGED
    const Control* controlAt(int id) const;
    const Control* spinBoxOf(HWND window) const;
    void fitLabel(const Control& label);
    HFONT condensedFont(int percent);
    std::string text(std::string_view controlName) const;
    void setText(std::string_view controlName, const std::string& text);

    // main_window_form.cpp: what a click or a key does in the form.
    void command(int id, int code, HWND from);
    void spinStep(const Control& box, int direction);
    void runInputRule(const Control& box);
    void selectMode(HWND radio);

    // main_window_tray.cpp: the tray icon's mouse and its menu.
    void trayMessage(UINT mouseMessage);
    void showTrayMenu();

    // main_window_notices.cpp: a notice notify() posted, shown from the loop.
    void showNotice(LPARAM posted);

    // main_window_showing.cpp
    void centreOnScreen();
    void stateChanged();

    MessageBoxFunction m_messageBox;
    FatalErrorBoxFunction m_fatalBox;
    SkinLibrary* m_skins;
    presenter::MainViewListener* m_listener = nullptr;
    SystemObserver m_systemObserver;
    std::function<void()> m_activationObserver;
    HWND m_window = nullptr;
    UINT m_dpi = 96;
    Font m_font;
    std::map<int, Font> m_condensedFonts;  // by percent of the font's own width
    HBRUSH m_background;
    std::vector<Control> m_controls;  // in the layout's order; id = kFirstControlId + index
    std::unique_ptr<AnimationBox> m_animation;
    std::unique_ptr<TrayIcon> m_tray;
    presenter::TrayMenu m_trayMenu;
    UINT m_taskbarCreated = 0;
    UINT m_activate = 0;  // another copy's activateRunningWindow()
    UINT m_quit = 0;      // the installer's or the uninstaller's request to end
    bool m_closing = false;
};

}  // namespace velmora::winui
