#include "winui/main_window.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>

#include "base/date_time.h"
#include "base/texts.h"
#include "base/wide_text_windows.h"
#include "presenter/input_rules.h"
#include "winui/animation.h"
#include "winui/dpi.h"
#include "winui/main_window_layout.h"
#include "winui/resource_ids.h"
#include "winui/skin_library.h"
#include "winui/tray_icon.h"

namespace velmora::winui {

namespace {

constexpr wchar_t kClassName[] = L"VelmoraMainWindow";
// Not WS_CLIPCHILDREN: the group boxes draw only their frame, and the window's
// background must show through them.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kExStyle = WS_EX_CLIENTEDGE | WS_EX_CONTROLPARENT;
constexpr int kFirstControlId = 1000;
constexpr UINT kTrayMessage = WM_APP + 10;
constexpr UINT kNotifyMessage = WM_APP + 11;
// Registered, so that it means the same to every copy of the program.
constexpr wchar_t kActivateMessageName[] = L"Velmora.ActivateMainWindow";
// The installer and the uninstaller (packaging/windows/velmora.nsi) post this to
// the window of this class before they replace or remove the program's files.
constexpr wchar_t kQuitMessageName[] = L"Velmora.QuitForSetup";
// Room for the open list of a combo box below its field.
constexpr int kComboListHeight = 200;

// The first and last day a Windows date box can hold.
constexpr SYSTEMTIME kFirstDay{1601, 1, 0, 1, 0, 0, 0, 0};
constexpr SYSTEMTIME kLastDay{9999, 12, 0, 31, 0, 0, 0, 0};

enum TrayMenuId : UINT { kShowWindow = 1, kCancelThis, kPostpone, kExit };

using presenter::BoxName;
using presenter::ButtonName;
using presenter::ModeName;

std::wstring Wide(const std::string& text) {
    return base::WideFromUtf8(text);
}

std::string WindowText(HWND window) {
    if (window == nullptr) {
        return {};
    }
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(
        static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return base::Utf8FromWide(text);
}

// The next value of a spin box from the whole number n at the start of its
// text: one up or down within the range, wrapping at either end.
std::int32_t SpinStep(std::int32_t n, std::int32_t minimum, std::int32_t maximum, int direction) {
    // In 64 bits: n comes from whatever was typed and may sit at the edge of the
    // 32-bit range.
    const std::int64_t next = std::int64_t{n} + (direction >= 0 ? 1 : -1);
    if (next >= minimum && next <= maximum) {
        return static_cast<std::int32_t>(next);
    }
    return direction >= 0 ? minimum : maximum;
}

HWND MakeChild(HWND parent, const wchar_t* className, const std::wstring& text, DWORD style,
               DWORD exStyle, int id) {
    return CreateWindowExW(exStyle, className, text.c_str(),
                           WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), nullptr);
}

void RegisterWindowClass(WNDPROC procedure) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = MainWindow::programIcon(true);
    windowClass.hIconSm = MainWindow::programIcon(false);
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = kClassName;
    RegisterClassExW(&windowClass);  // fails harmlessly when already registered
}

}  // namespace

bool MainWindow::activateRunningWindow() {
    HWND running = FindWindowW(kClassName, nullptr);
    const UINT activate = RegisterWindowMessageW(kActivateMessageName);
    return running != nullptr && activate != 0 && PostMessageW(running, activate, 0, 0) != FALSE;
}

HICON MainWindow::programIcon(bool large) {
    const int size = GetSystemMetrics(large ? SM_CXICON : SM_CXSMICON);
    auto* icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr),
                                               MAKEINTRESOURCEW(VELMORA_ICON_RESOURCE), IMAGE_ICON,
                                               size, size, LR_SHARED));
    return icon != nullptr ? icon : LoadIconW(nullptr, MAKEINTRESOURCEW(32512));  // IDI_APPLICATION
}

MainWindow::MainWindow(std::chrono::year_month_day today, MessageBoxFunction messageBox,
                       SkinLibrary* skins, FatalErrorBoxFunction fatalBox)
    : m_messageBox(std::move(messageBox)),
      m_fatalBox(std::move(fatalBox)),
      m_skins(skins),
      m_background(GetSysColorBrush(COLOR_BTNFACE)) {
    INITCOMMONCONTROLSEX controls{sizeof controls,
                                  ICC_STANDARD_CLASSES | ICC_DATE_CLASSES | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&controls);
    RegisterWindowClass(&MainWindow::windowProcedure);
    m_window = CreateWindowExW(kExStyle, kClassName, L"", kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                               GetModuleHandleW(nullptr), this);
    if (m_window == nullptr) {
        throw std::runtime_error("the main window cannot be made");
    }
    m_dpi = DpiOf(m_window);
    m_font = WindowFont(m_dpi);
    m_taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    m_activate = RegisterWindowMessageW(kActivateMessageName);
    m_quit = RegisterWindowMessageW(kQuitMessageName);
    // Another copy is ours to hear even when this one runs with more rights.
    ChangeWindowMessageFilterEx(m_window, m_activate, MSGFLT_ALLOW, nullptr);
    ChangeWindowMessageFilterEx(m_window, m_quit, MSGFLT_ALLOW, nullptr);
    m_tray = std::make_unique<TrayIcon>(m_window, kTrayMessage, programIcon(false));
    makeControls(today);
    layOut();
    const SIZE outer = OuterSizeForClient(Scaled(kClientWidth, m_dpi), Scaled(kClientHeight, m_dpi),
                                          kStyle, kExStyle, m_dpi);
    SetWindowPos(m_window, nullptr, 0, 0, outer.cx, outer.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

MainWindow::~MainWindow() {
    m_tray.reset();
    m_animation.reset();
    if (m_window != nullptr) {
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        DestroyWindow(m_window);
    }
}

void MainWindow::makeControls(std::chrono::year_month_day today) {
    int id = kFirstControlId;
    bool firstRadio = true;
    for (const ControlPlace& place : MainWindowControls()) {
        const std::wstring text = Wide(place.text);
        HWND window = nullptr;
        HWND spin = nullptr;
        switch (place.kind) {
            case ControlKind::Label:
                window = MakeChild(m_window, L"STATIC", text, SS_LEFT | SS_NOPREFIX, 0, id);
                break;
            case ControlKind::GroupBox:
                window = MakeChild(m_window, L"BUTTON", text, BS_GROUPBOX, 0, id);
                break;
            case ControlKind::RadioButton:
                // Checked and cleared here, not by the button itself: the three
                // are not next to each other in the tab order.
                window =
                    MakeChild(m_window, L"BUTTON", L"",
                              BS_RADIOBUTTON | WS_TABSTOP | (firstRadio ? WS_GROUP : 0), 0, id);
                firstRadio = false;
                break;
            case ControlKind::DateBox: {
                window = MakeChild(m_window, DATETIMEPICK_CLASSW, L"",
                                   DTS_SHORTDATEFORMAT | WS_TABSTOP, 0, id);
                if (window != nullptr) {
                    SendMessageW(window, DTM_SETFORMATW, 0,
                                 reinterpret_cast<LPARAM>(L"yyyy'年'M'月'd'日'"));
                    SYSTEMTIME range[2] = {kFirstDay, kLastDay};
                    SendMessageW(window, DTM_SETRANGE, GDTR_MIN | GDTR_MAX,
                                 reinterpret_cast<LPARAM>(range));
                    SYSTEMTIME day{};
                    day.wYear = static_cast<WORD>(static_cast<int>(today.year()));
                    day.wMonth = static_cast<WORD>(unsigned{today.month()});
                    day.wDay = static_cast<WORD>(unsigned{today.day()});
                    SendMessageW(window, DTM_SETSYSTEMTIME, GDT_VALID,
                                 reinterpret_cast<LPARAM>(&day));
                }
                break;
            }
            case ControlKind::EditBox:
            case ControlKind::SpinEditBox:
                // Every edit box holds a count: digits only.
                window = MakeChild(m_window, L"EDIT", text,
                                   ES_LEFT | ES_AUTOHSCROLL | ES_NUMBER | WS_TABSTOP,
                                   WS_EX_CLIENTEDGE, id);
                if (place.kind == ControlKind::SpinEditBox) {
                    // The arrows have no buddy: what a click does is ours
                    // (spinStep), so their own position only has to stay clear
                    // of both ends.
                    spin = MakeChild(m_window, UPDOWN_CLASSW, L"", UDS_ARROWKEYS, 0, 0);
                    if (spin != nullptr) {
                        SendMessageW(spin, UDM_SETRANGE32, 0, 1000);
                        SendMessageW(spin, UDM_SETPOS32, 0, 500);
                    }
                }
                break;
            case ControlKind::ComboBox:
                // A list to choose from, without an edit field: a typed text
                // would show one thing while the selected item, which is what
                // runs, is another.
                window = MakeChild(m_window, WC_COMBOBOXW, L"",
                                   CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, id);
                if (window != nullptr) {
                    std::string_view items = place.text;
                    while (!items.empty()) {
                        const size_t bar = items.find('|');
                        const std::wstring item = Wide(std::string(items.substr(0, bar)));
                        SendMessageW(window, CB_ADDSTRING, 0,
                                     reinterpret_cast<LPARAM>(item.c_str()));
                        items = bar == std::string_view::npos ? std::string_view{}
                                                              : items.substr(bar + 1);
                    }
                }
                break;
            case ControlKind::CheckBox:
                window = MakeChild(m_window, L"BUTTON", L"", BS_AUTOCHECKBOX | WS_TABSTOP, 0, id);
                break;
            case ControlKind::PushButton:
                window = MakeChild(m_window, L"BUTTON", text,
                                   BS_PUSHBUTTON | BS_MULTILINE | WS_TABSTOP, 0, id);
                break;
            case ControlKind::AnimationBox:
                m_animation = std::make_unique<AnimationBox>(m_window, id);
                window = m_animation->handle();
                break;
            case ControlKind::AnimationObject:  // not in this view's list of controls
            case ControlKind::LunarDateBox:
                break;
        }
        if (window == nullptr) {
            throw std::runtime_error(std::string("main window control cannot be made: ") +
                                     place.name);
        }
        m_controls.push_back(
            Control{place.name, window, spin, place.kind, place.spinMinimum, place.spinMaximum});
        ++id;
    }
    // Labels lie under the controls they overlap ("执行次数：" runs into its
    // combo box), and the group boxes under everything they frame.
    for (const ControlKind kind : {ControlKind::Label, ControlKind::GroupBox}) {
        for (const Control& control : m_controls) {
            if (control.kind == kind) {
                SetWindowPos(control.window, HWND_BOTTOM, 0, 0, 0, 0,
                             SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            }
        }
    }
}

void MainWindow::layOut() {
    const auto controls = MainWindowControls();
    for (size_t i = 0; i < m_controls.size(); ++i) {
        const ControlPlace& place = controls[i];
        const Control& control = m_controls[i];
        const RECT design = DesignRect(place);
        const int left = Scaled(design.left, m_dpi);
        const int top = Scaled(design.top, m_dpi);
        const int width = Scaled(place.width, m_dpi);
        const int height =
            Scaled(place.kind == ControlKind::ComboBox ? kComboListHeight : place.height, m_dpi);
        MoveWindow(control.window, left, top, width, height, TRUE);
        SendMessageW(control.window, WM_SETFONT, reinterpret_cast<WPARAM>(m_font.get()), TRUE);
        fitLabel(control);
        if (control.spin != nullptr) {
            MoveWindow(control.spin, left + width, top, Scaled(kSpinWidth, m_dpi), height, TRUE);
        }
    }
}

HWND MainWindow::control(std::string_view name) const {
    for (const Control& control : m_controls) {
        if (control.name == name) {
            return control.window;
        }
    }
    return nullptr;
}

const MainWindow::Control* MainWindow::controlAt(int id) const {
    const int index = id - kFirstControlId;
    if (index < 0 || index >= static_cast<int>(m_controls.size())) {
        return nullptr;
    }
    return &m_controls[static_cast<size_t>(index)];
}

const MainWindow::Control* MainWindow::spinBoxOf(HWND window) const {
    for (const Control& control : m_controls) {
        if (control.spin != nullptr && (control.window == window || control.spin == window)) {
            return &control;
        }
    }
    return nullptr;
}

std::string MainWindow::text(std::string_view controlName) const {
    return WindowText(control(controlName));
}

void MainWindow::setText(std::string_view controlName, const std::string& text) {
    for (const Control& control : m_controls) {
        if (control.name == controlName) {
            SetWindowTextW(control.window, Wide(text).c_str());
            fitLabel(control);
            return;
        }
    }
}

HFONT MainWindow::condensedFont(int percent) {
    Font& font = m_condensedFonts[percent];
    if (!font) {
        HDC dc = GetDC(m_window);
        HGDIOBJ previous = SelectObject(dc, m_font.get());
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, previous);
        ReleaseDC(m_window, dc);
        font = WindowFont(m_dpi,
                          std::max(1, static_cast<int>(metrics.tmAveCharWidth) * percent / 100));
    }
    return font.get();
}

void MainWindow::fitLabel(const Control& label) {
    if (label.kind != ControlKind::Label) {
        return;
    }
    // Every caption of the layout was drawn to stand on one line; a line broken
    // in the middle of a date reads worse than a slightly narrower face. So: one
    // line as it is, else one line condensed down to 70 %, else wrapped.
    const std::wstring text = Wide(WindowText(label.window));
    RECT room;
    GetClientRect(label.window, &room);
    HDC dc = GetDC(label.window);
    const auto fits = [&](HFONT font) {
        HGDIOBJ previous = SelectObject(dc, font);
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        SelectObject(dc, previous);
        return size.cx <= room.right;
    };
    HFONT chosen = m_font.get();
    if (!fits(chosen)) {
        for (int percent = 95; percent >= 70; percent -= 5) {
            if (fits(condensedFont(percent))) {
                chosen = condensedFont(percent);
                break;
            }
        }
    }
    ReleaseDC(label.window, dc);
    if (reinterpret_cast<HFONT>(SendMessageW(label.window, WM_GETFONT, 0, 0)) != chosen) {
        SendMessageW(label.window, WM_SETFONT, reinterpret_cast<WPARAM>(chosen), TRUE);
    }
}

bool MainWindow::preTranslate(MSG& message) {
    if (m_window == nullptr) {
        return false;
    }
    if (message.message == WM_KEYDOWN && (message.wParam == VK_UP || message.wParam == VK_DOWN)) {
        if (const Control* box = spinBoxOf(message.hwnd)) {
            spinStep(*box, message.wParam == VK_UP ? +1 : -1);
            return true;
        }
    }
    // Tab between the controls, and Esc as IDCANCEL.
    return IsDialogMessageW(m_window, &message) != FALSE;
}

presenter::MainForm MainWindow::readForm() const {
    presenter::MainForm form;
    for (const ModeName& mode : presenter::ModeRadios()) {
        if (SendMessageW(control(mode.name), BM_GETCHECK, 0, 0) == BST_CHECKED) {
            form.mode = mode.mode;
            break;
        }
    }
    SYSTEMTIME day{};
    if (SendMessageW(control("日期框1"), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&day)) ==
        GDT_VALID) {
        form.date = base::MakeDateTime(day.wYear, day.wMonth, day.wDay, 0, 0, 0);
    }
    for (const BoxName& box : presenter::MainFormBoxes()) {
        form.*box.text = text(box.name);
    }
    form.repetition =
        static_cast<std::int32_t>(SendMessageW(control("组合框2"), CB_GETCURSEL, 0, 0));
    form.action = static_cast<std::int32_t>(SendMessageW(control("组合框1"), CB_GETCURSEL, 0, 0));
    form.warn = SendMessageW(control("选择框关机提示"), BM_GETCHECK, 0, 0) == BST_CHECKED;
    return form;
}

void MainWindow::applyForm(const presenter::MainForm& form) {
    // A selection past the last item is the last item; a negative one none.
    const auto select = [this](const char* name, int index) {
        HWND combo = control(name);
        const int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
        SendMessageW(combo, CB_SETCURSEL,
                     static_cast<WPARAM>(index < 0 ? -1 : std::min(index, count - 1)), 0);
    };
    select("组合框2", form.repetition);
    select("组合框1", form.action);
    SendMessageW(control("选择框关机提示"), BM_SETCHECK, form.warn ? BST_CHECKED : BST_UNCHECKED,
                 0);
    // The date box holds a day: a value that also names a time of day keeps the
    // day only; one outside the box's range leaves it as it is.
    SYSTEMTIME day{};
    day.wYear = static_cast<WORD>(base::YearOf(form.date));
    day.wMonth = static_cast<WORD>(base::MonthOf(form.date));
    day.wDay = static_cast<WORD>(base::DayOf(form.date));
    if (day.wYear >= kFirstDay.wYear) {
        SendMessageW(control("日期框1"), DTM_SETSYSTEMTIME, GDT_VALID,
                     reinterpret_cast<LPARAM>(&day));
    }
    for (const BoxName& box : presenter::MainFormBoxes()) {
        if (text(box.name) != form.*box.text) {
            setText(box.name, form.*box.text);
        }
    }
    for (const ModeName& mode : presenter::ModeRadios()) {
        if (form.mode == mode.mode) {
            selectMode(control(mode.name));
        }
    }
}

void MainWindow::selectMode(HWND radio) {
    for (const ModeName& mode : presenter::ModeRadios()) {
        HWND button = control(mode.name);
        SendMessageW(button, BM_SETCHECK, button == radio ? BST_CHECKED : BST_UNCHECKED, 0);
    }
}

void MainWindow::setCaption(const std::string& caption) {
    SetWindowTextW(m_window, Wide(caption).c_str());
}

void MainWindow::showClock(const std::string& timeText, const std::string& uptimeText) {
    setText("透明标签显示时间", timeText);
    setText("透明标签开机时间", uptimeText);
}

void MainWindow::showCalendar(const std::string& lunarText, const std::string& weekdayText) {
    setText("透明标签显示农历", lunarText);
    setText("透明标签星期1", weekdayText);
}

bool MainWindow::ask(const presenter::MessageBoxContent& content) {
    return m_messageBox(content);
}

void MainWindow::notify(const std::string& text, const std::string& title) {
    if (m_tray->shown()) {
        m_tray->showBalloon(title, text);
        return;
    }
    // No tray to show it: a box, opened from the message loop rather than
    // inside whatever handler is telling, so that it does not hold that up.
    auto* notice = new std::pair<std::string, std::string>(text, title);
    if (!PostMessageW(m_window, kNotifyMessage, 0, reinterpret_cast<LPARAM>(notice))) {
        delete notice;
    }
}

void MainWindow::focus(presenter::FocusTarget target) {
    SetFocus(control(presenter::FocusControlName(target)));
}

bool MainWindow::isShown() const {
    return IsWindowVisible(m_window) != FALSE;
}

bool MainWindow::isMinimised() const {
    return IsIconic(m_window) != FALSE;
}

void MainWindow::centreOnScreen() {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromWindow(m_window, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
        return;
    }
    RECT outer;
    GetWindowRect(m_window, &outer);
    const RECT& screen = monitor.rcMonitor;
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    SetWindowPos(m_window, nullptr, screen.left + (screen.right - screen.left - width) / 2,
                 screen.top + (screen.bottom - screen.top - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainWindow::showCentred() {
    centreOnScreen();
    ShowWindow(m_window, SW_SHOWNORMAL);
    UpdateWindow(m_window);
    SetForegroundWindow(m_window);
}

void MainWindow::showMinimised() {
    centreOnScreen();
    ShowWindow(m_window, SW_SHOWMINNOACTIVE);
}

void MainWindow::hideWindow() {
    ShowWindow(m_window, SW_HIDE);
}

void MainWindow::showRestored() {
    ShowWindow(m_window, IsIconic(m_window) ? SW_RESTORE : SW_SHOW);
    centreOnScreen();
    SetForegroundWindow(m_window);
}

bool MainWindow::trayAvailable() const {
    return m_tray->shown() || FindWindowW(L"Shell_TrayWnd", nullptr) != nullptr;
}

void MainWindow::putTrayIcon(const std::string& toolTip) {
    m_tray->put(toolTip);
}

void MainWindow::setTrayTip(const std::string& toolTip) {
    m_tray->setTip(toolTip);
}

void MainWindow::setTrayMenu(const presenter::TrayMenu& menu) {
    m_trayMenu = menu;
}

void MainWindow::removeTrayIcon() {
    m_tray->remove();
}

void MainWindow::setAnimationRunning(bool running) {
    m_animation->setPlaying(running);
}

void MainWindow::startSkinning() {
    if (m_skins == nullptr) {
        return;
    }
    if (const std::optional<std::string> failure = m_skins->load()) {
        // Before the window shows, from inside the start-up: nothing to unwind.
        ExitProcess(static_cast<UINT>(ShowFatalErrorBox(*failure, m_fatalBox)));
    }
}

void MainWindow::applySkin(int number) {
    if (m_skins != nullptr) {
        m_skins->apply(number);
    }
}

void MainWindow::exitProgram(int code) {
    m_closing = true;
    PostQuitMessage(code);
}

void MainWindow::stateChanged() {
    if (m_listener != nullptr && !m_closing) {
        m_listener->windowStateChanged();
    }
}

void MainWindow::spinStep(const Control& box, int direction) {
    if (!IsWindowEnabled(box.window) || !IsWindowVisible(box.window)) {
        return;
    }
    const std::int32_t n = base::TextToInt(WindowText(box.window));
    SetWindowTextW(
        box.window,
        std::to_wstring(SpinStep(n, box.spinMinimum, box.spinMaximum, direction)).c_str());
    SendMessageW(box.window, EM_SETSEL, 0, -1);
    SetFocus(box.window);
}

void MainWindow::runInputRule(const Control& box) {
    const std::string current = WindowText(box.window);
    const std::optional<std::string> corrected = box.name == "编辑框时"
                                                     ? presenter::HourBoxRule(current)
                                                     : presenter::MinuteSecondBoxRule(current);
    if (corrected) {
        // Fires the rule once more, which the corrected text passes. Left
        // selected, so that the next key replaces it rather than joining it.
        SetWindowTextW(box.window, Wide(*corrected).c_str());
        SendMessageW(box.window, EM_SETSEL, 0, -1);
    }
}

void MainWindow::command(int id, int code, HWND from) {
    if (id == IDCANCEL) {  // Esc, through IsDialogMessage
        if (m_listener != nullptr && !m_closing) {
            m_listener->closeRequested();
        }
        return;
    }
    const Control* control = controlAt(id);
    if (control == nullptr || control->window != from) {
        return;
    }
    if (code == EN_CHANGE && control->spin != nullptr) {
        // The range rules of the clock-time boxes; the warning lead has none.
        runInputRule(*control);
        return;
    }
    if (code != BN_CLICKED) {
        return;
    }
    for (const ModeName& mode : presenter::ModeRadios()) {
        if (control->name == mode.name) {
            selectMode(control->window);
            return;
        }
    }
    for (const ButtonName& button : presenter::ListenerButtons()) {
        if (control->name == button.name && m_listener != nullptr) {
            (m_listener->*button.handler)();
            return;
        }
    }
}

void MainWindow::trayMessage(UINT mouseMessage) {
    if (m_listener == nullptr || m_closing) {
        return;
    }
    switch (mouseMessage) {
        case WM_LBUTTONDBLCLK:
            m_listener->trayClicked(presenter::TrayClick::Double, false);
            break;
        case WM_LBUTTONUP:
            m_listener->trayClicked(presenter::TrayClick::Single, false);
            break;
        case WM_RBUTTONUP:
            showTrayMenu();
            break;
        default:
            break;
    }
}

void MainWindow::showTrayMenu() {
    // Filled just before it shows, from what is armed at that moment.
    m_listener->trayMenuAboutToShow();
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, kShowWindow, L"显示主窗口");
    if (!m_trayMenu.taskLine.empty()) {
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(menu, MF_STRING | MF_GRAYED, 0, Wide(m_trayMenu.taskLine).c_str());
        AppendMenuW(menu, MF_STRING, kCancelThis, L"取消本次");
        AppendMenuW(menu, MF_STRING, kPostpone, L"推迟5分钟");
    }
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, kExit, L"退出");
    POINT cursor;
    GetCursorPos(&cursor);
    // The menu closes when the user clicks elsewhere only while the window is
    // in the foreground; the posted message lets it go at once after a choice.
    SetForegroundWindow(m_window);
    const UINT chosen =
        static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON,
                                         cursor.x, cursor.y, 0, m_window, nullptr));
    PostMessageW(m_window, WM_NULL, 0, 0);
    DestroyMenu(menu);
    if (m_listener == nullptr || m_closing) {
        return;
    }
    switch (chosen) {
        case kShowWindow:
            m_listener->trayMenuChosen(presenter::TrayChoice::ShowWindow);
            break;
        case kCancelThis:
            m_listener->trayMenuChosen(presenter::TrayChoice::CancelThis);
            break;
        case kPostpone:
            m_listener->trayMenuChosen(presenter::TrayChoice::Postpone);
            break;
        case kExit:
            m_listener->trayMenuChosen(presenter::TrayChoice::Exit);
            break;
        default:
            break;
    }
}

LRESULT MainWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            command(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
            return 0;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header->code == UDN_DELTAPOS) {
                if (const Control* box = spinBoxOf(header->hwndFrom)) {
                    const auto* step = reinterpret_cast<const NMUPDOWN*>(lParam);
                    spinStep(*box, step->iDelta > 0 ? +1 : -1);
                }
                return TRUE;  // the arrows' own position stays where it is
            }
            break;
        }
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN: {
            // Labels, check and radio buttons draw their text on the window's
            // own background.
            auto* dc = reinterpret_cast<HDC>(wParam);
            SetBkMode(dc, TRANSPARENT);
            return reinterpret_cast<LRESULT>(m_background);
        }
        case WM_MOVE:
        case WM_SIZE:
            stateChanged();
            return 0;
        case WM_CLOSE:
            // The close button, Alt+F4, the window menu: the presenter ends the
            // program, or asks first.
            if (m_listener != nullptr && !m_closing) {
                m_listener->closeRequested();
            }
            return 0;
        case WM_QUERYENDSESSION:
            // The session may end: nothing here holds it up.
            return TRUE;
        case WM_ENDSESSION:
            // It ends (log off, shut down by the system): the program ends now,
            // without the question a close would ask; the system ends the
            // process soon after this returns.
            if (wParam != FALSE && m_listener != nullptr && !m_closing) {
                m_listener->sessionEnding();
            }
            return 0;
        case WM_DPICHANGED: {
            m_dpi = HIWORD(wParam);
            m_font = WindowFont(m_dpi);
            m_condensedFonts.clear();
            layOut();
            const auto* suggested = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(m_window, nullptr, suggested->left, suggested->top,
                         suggested->right - suggested->left, suggested->bottom - suggested->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            InvalidateRect(m_window, nullptr, TRUE);
            return 0;
        }
        case WM_TIMECHANGE:
        case WM_POWERBROADCAST:
            if (m_systemObserver) {
                m_systemObserver(message, wParam);
            }
            return message == WM_POWERBROADCAST ? TRUE : 0;
        case kTrayMessage:
            trayMessage(static_cast<UINT>(LOWORD(lParam)));
            return 0;
        case kNotifyMessage: {
            std::unique_ptr<std::pair<std::string, std::string>> notice(
                reinterpret_cast<std::pair<std::string, std::string>*>(lParam));
            m_messageBox(presenter::PlainMessageBox(notice->first, notice->second,
                                                    presenter::BoxStyle::Information));
            return 0;
        }
        default:
            if (message == m_taskbarCreated && m_taskbarCreated != 0) {
                m_tray->taskbarCreated();
                return 0;
            }
            if (message == m_quit && m_quit != 0) {
                // The installer or the uninstaller replaces the program's files: it told
                // the user, who agreed, so the program ends at once and asks nothing
                // more. What it had armed ends with it, as at any exit.
                exitProgram(0);
                return 0;
            }
            if (message == m_activate && m_activate != 0) {
                // Another copy was started: this one comes forward instead.
                if (!isShown() || isMinimised()) {
                    showRestored();
                } else {
                    SetForegroundWindow(m_window);
                }
                return 0;
            }
            break;
    }
    return DefWindowProcW(m_window, message, wParam, lParam);
}

LRESULT CALLBACK MainWindow::windowProcedure(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* created = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        auto* self = static_cast<MainWindow*>(created->lpCreateParams);
        self->m_window = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Until the controls exist (creation) and after the window is given up, the
    // system's handling.
    if (self == nullptr || self->m_tray == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return self->handleMessage(message, wParam, lParam);
}

}  // namespace velmora::winui
