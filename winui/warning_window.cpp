#include "winui/warning_window.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <utility>

#include <commctrl.h>

#include "base/wide_text_windows.h"
#include "texts/catalogue.h"
#include "winui/dpi.h"

namespace velmora::winui {

namespace {

constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr UINT kDestroyMessage = WM_APP + 20;

struct Placement {
    const char* name;
    int id;
    int left, top, width, height;
};
// The designed places, and the two choices in the free corners below the first
// line, clear of the seconds and their unit (as in the Qt window).
constexpr Placement kCloseButtonPlace{WarningWindow::kCloseButton, 101, 216, 0, 16, 16};
constexpr Placement kFirstLinePlace{WarningWindow::kFirstLine, 102, 24, 8, 192, 24};
constexpr Placement kSecondsPlace{WarningWindow::kSecondsLabel, 103, 72, 40, 48, 32};
constexpr Placement kUnitPlace{WarningWindow::kUnitLabel, 104, 128, 40, 24, 32};
constexpr Placement kCancelPlace{WarningWindow::kCancelButton, 105, 6, 56, 62, 22};
constexpr Placement kPostponePlace{WarningWindow::kPostponeButton, 106, 158, 56, 74, 22};
constexpr const Placement* kPlaces[] = {&kCloseButtonPlace, &kFirstLinePlace, &kSecondsPlace,
                                        &kUnitPlace,        &kCancelPlace,    &kPostponePlace};

// The buttons are drawn here, in the window's green whatever the skin: the X a
// flat glyph on the green, the two choices flat plates of a deep shade of the
// green with white captions (7.4 : 1; white on the window's own green would be
// 1.4 : 1) and a pale green edge, white on the one with the keyboard; a
// pressed one darkens.
constexpr COLORREF kGlyph = RGB(0, 0, 0);
constexpr COLORREF kChoiceFill = RGB(0, 100, 0);
constexpr COLORREF kChoicePressed = RGB(0, 70, 0);
constexpr COLORREF kChoiceText = RGB(255, 255, 255);
constexpr COLORREF kChoiceEdge = RGB(170, 255, 170);
constexpr int kChoiceRadius = 3;

void DrawButton(const DRAWITEMSTRUCT& item) {
    HDC dc = item.hDC;
    RECT rect = item.rcItem;
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    const bool focused = (item.itemState & ODS_FOCUS) != 0;
    const bool glyph = item.CtlID == static_cast<UINT>(kCloseButtonPlace.id);
    HBRUSH green = CreateSolidBrush(kGreen);
    FillRect(dc, &rect, green);
    DeleteObject(green);
    if (!glyph) {
        HBRUSH fill = CreateSolidBrush(pressed ? kChoicePressed : kChoiceFill);
        HPEN edge = CreatePen(PS_INSIDEFRAME, 1, focused ? kChoiceText : kChoiceEdge);
        HGDIOBJ oldBrush = SelectObject(dc, fill);
        HGDIOBJ oldPen = SelectObject(dc, edge);
        RoundRect(dc, rect.left, rect.top, rect.right, rect.bottom, 2 * kChoiceRadius,
                  2 * kChoiceRadius);
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(edge);
        DeleteObject(fill);
    } else if (pressed) {
        OffsetRect(&rect, 1, 1);
    }
    wchar_t caption[32] = {};
    GetWindowTextW(item.hwndItem, caption, static_cast<int>(std::size(caption)));
    auto* font = reinterpret_cast<HFONT>(SendMessageW(item.hwndItem, WM_GETFONT, 0, 0));
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, glyph ? kGlyph : kChoiceText);
    DrawTextW(dc, caption, -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, oldFont);
}

UINT PrimaryDpi() {
    return DpiOf(nullptr);
}

// The class takes the icon of the first window made.
const base::WindowClass& WarningClass(HICON icon) {
    static const base::WindowClass windowClass(
        L"VelmoraWarningWindow",
        {.icon = icon, .cursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512))});  // IDC_ARROW
    return windowClass;
}

}  // namespace

WarningWindow::WarningWindow(HICON icon, presenter::WarningViewListener* listener)
    : m_listener(listener), m_background(CreateSolidBrush(kGreen)) {
    const UINT dpi = PrimaryDpi();
    const int width = Scaled(kWidth, dpi);
    const int height = Scaled(kHeight, dpi);
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // A tool window stays out of the taskbar. Topmost: a warning under another
    // window, a full-screen one or the taskbar warns nobody. Whether it takes
    // the keyboard is decided as it shows (showWindow).
    const std::wstring title = base::WideFromUtf8(texts::Text(texts::TextId::WarningWindowTitle));
    m_window = WarningClass(icon).create(*this, {.exStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST,
                                                 .title = title.c_str(),
                                                 .style = WS_POPUP | WS_CLIPCHILDREN,
                                                 .left = (screenWidth - width) / 2,
                                                 .top = (screenHeight - height) / 2,
                                                 .width = width,
                                                 .height = height});
    if (m_window == nullptr) {
        DeleteObject(m_background);
        throw std::runtime_error("the warning window cannot be made");
    }
    SendMessageW(m_window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    SendMessageW(m_window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    // The outline: the corners rounded by an ellipse of d x d pixels,
    // d = min(width / 5, height / 5).
    const int d = std::min(width / 5, height / 5);
    SetWindowRgn(m_window, CreateRoundRectRgn(0, 0, width + 1, height + 1, d, d), FALSE);
    m_captionFont = MakeFont(L"SimSun", 14, false, dpi);
    m_closeFont = MakeFont(L"Arial Black", 12, true, dpi, DEFAULT_CHARSET);
    m_secondsFont = MakeFont(L"SimSun", 21, true, dpi);
    m_choiceFont = MakeFont(L"SimSun", 12, false, dpi);
    makeControls();
}

WarningWindow::~WarningWindow() {
    DeleteObject(m_background);
}

void WarningWindow::makeControls() {
    const UINT dpi = PrimaryDpi();
    for (const Placement* place : kPlaces) {
        const bool button =
            place == &kCloseButtonPlace || place == &kCancelPlace || place == &kPostponePlace;
        const std::wstring caption =
            place == &kCloseButtonPlace ? L"X"
            : place == &kUnitPlace      ? base::WideFromUtf8(texts::Text(texts::TextId::SecondUnit))
            : place == &kCancelPlace
                ? base::WideFromUtf8(texts::Text(texts::TextId::TrayCancelThis))
            : place == &kPostponePlace
                ? base::WideFromUtf8(texts::Text(texts::TextId::TrayPostpone))
                : L"";
        const wchar_t* text = caption.c_str();
        // Owner-drawn buttons: their look is the window's (DrawButton), and a
        // skinning library leaves them as they are.
        const DWORD style = button ? DWORD{BS_OWNERDRAW} : DWORD{SS_LEFT | SS_NOPREFIX};
        HWND control =
            CreateWindowExW(0, button ? L"BUTTON" : L"STATIC", text, WS_CHILD | WS_VISIBLE | style,
                            Scaled(place->left, dpi), Scaled(place->top, dpi),
                            Scaled(place->width, dpi), Scaled(place->height, dpi), m_window,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(place->id)),
                            GetModuleHandleW(nullptr), nullptr);
        const HFONT font = place == &kCloseButtonPlace ? m_closeFont.get()
                           : place == &kSecondsPlace   ? m_secondsFont.get()
                           : place == &kCancelPlace || place == &kPostponePlace
                               ? m_choiceFont.get()
                               : m_captionFont.get();
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (button) {
            SetWindowSubclass(control, &WarningWindow::buttonProcedure, 1, 0);
        }
    }
}

HWND WarningWindow::control(const std::string& name) const {
    for (const Placement* place : kPlaces) {
        if (name == place->name) {
            return GetDlgItem(m_window, place->id);
        }
    }
    return nullptr;
}

schedule::DesktopArea WarningWindow::workArea() const {
    // The monitor's rectangle less the taskbar and the docked bars, whichever
    // edge they sit on and however high the DPI made them.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromWindow(m_window, MONITOR_DEFAULTTOPRIMARY), &monitor) == 0) {
        return {};
    }
    const RECT& work = monitor.rcWork;
    return {work.left, work.top, work.right - work.left, work.bottom - work.top};
}

presenter::ViewSize WarningWindow::outerSize() const {
    RECT outer;
    GetWindowRect(m_window, &outer);
    return {outer.right - outer.left, outer.bottom - outer.top};
}

int WarningWindow::top() const {
    RECT outer;
    GetWindowRect(m_window, &outer);
    return outer.top;
}

void WarningWindow::place(int left, int top) {
    SetWindowPos(m_window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void WarningWindow::moveTop(int top) {
    RECT outer;
    GetWindowRect(m_window, &outer);
    SetWindowPos(m_window, nullptr, outer.left, top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void WarningWindow::setAlpha(int alpha) {
    m_alpha = alpha < 0 || alpha > 255 ? 255 : alpha;
    const LONG_PTR exStyle = GetWindowLongPtrW(m_window, GWL_EXSTYLE);
    if ((exStyle & WS_EX_LAYERED) == 0) {
        SetWindowLongPtrW(m_window, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
    }
    SetLayeredWindowAttributes(m_window, 0, static_cast<BYTE>(m_alpha), LWA_ALPHA);
}

void WarningWindow::setFirstLine(const std::string& text) {
    SetWindowTextW(control(kFirstLine), base::WideFromUtf8(text).c_str());
}

void WarningWindow::setSecondsText(const std::string& text) {
    SetWindowTextW(control(kSecondsLabel), base::WideFromUtf8(text).c_str());
}

bool WarningWindow::activeWindowIsOurs() const {
    const HWND active = GetForegroundWindow();
    if (active == nullptr) {
        return true;
    }
    DWORD process = 0;
    GetWindowThreadProcessId(active, &process);
    return process == GetCurrentProcessId();
}

void WarningWindow::showWindow(bool activate) {
    ShowWindow(m_window, activate ? SW_SHOW : SW_SHOWNOACTIVATE);
}

void WarningWindow::bringForward(bool activate) {
    SetWindowPos(m_window, HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | (activate ? 0U : UINT{SWP_NOACTIVATE}));
    if (activate) {
        SetForegroundWindow(m_window);
    }
}

void WarningWindow::closeWindow() {
    // Asked for: nothing to report.
    m_listener = nullptr;
    if (m_handling > 0) {
        // Inside one of our own buttons' handlers: off the screen now, destroyed
        // once that handler has returned.
        ShowWindow(m_window, SW_HIDE);
        PostMessageW(m_window, kDestroyMessage, 0, 0);
        return;
    }
    DestroyWindow(m_window);  // deletes this
}

presenter::WarningViewListener* WarningWindow::takeListener() {
    return std::exchange(m_listener, nullptr);
}

LRESULT WarningWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND: {
            RECT client;
            GetClientRect(m_window, &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client, m_background);
            return 1;
        }
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
            return reinterpret_cast<LRESULT>(m_background);
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item->CtlType == ODT_BUTTON) {
                DrawButton(*item);
                return TRUE;
            }
            break;
        }
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_CLICKED && m_listener != nullptr) {
                switch (LOWORD(wParam)) {
                    case kCloseButtonPlace.id:
                        m_listener->closeClicked();
                        break;
                    case kCancelPlace.id:
                        m_listener->cancelClicked();
                        break;
                    case kPostponePlace.id:
                        m_listener->postponeClicked();
                        break;
                    default:
                        break;
                }
            }
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_ESCAPE) {
                // "Not this time", as the button says, and never the end of the
                // window (whose count would stop) or of the program.
                if (m_listener != nullptr) {
                    m_listener->cancelClicked();
                }
                return 0;
            }
            break;
        case WM_CLOSE:
            // The system closing it (Alt+F4): the count stops there.
            if (presenter::WarningViewListener* listener = takeListener()) {
                listener->closedBySystem();
            }
            DestroyWindow(m_window);
            return 0;
        case kDestroyMessage:
            DestroyWindow(m_window);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(m_window, message, wParam, lParam);
}

LRESULT WarningWindow::windowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        m_window = window;
    }
    if (message == WM_NCDESTROY) {
        // Destroyed from anywhere: a window still reporting tells its listener
        // it went, then the view goes with its window.
        base::LetGoOfWindow(window);
        if (presenter::WarningViewListener* listener = takeListener()) {
            listener->closedBySystem();
        }
        delete this;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    const base::WindowObject* const self = this;
    ++m_handling;
    const LRESULT result = handleMessage(message, wParam, lParam);
    // The window may have gone inside (WM_CLOSE): then this view has too.
    if (base::WindowObjectOf(window) == self) {
        --m_handling;
    }
    return result;
}

LRESULT CALLBACK WarningWindow::buttonProcedure(HWND button, UINT message, WPARAM wParam,
                                                LPARAM lParam, UINT_PTR /*id*/,
                                                DWORD_PTR /*data*/) {
    if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
        // A button clicked keeps the keyboard: its Esc is the window's all the same.
        return SendMessageW(GetParent(button), message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(button, &WarningWindow::buttonProcedure, 1);
    }
    return DefSubclassProc(button, message, wParam, lParam);
}

WarningWindowFactory::WarningWindowFactory(HICON icon, SkinStep skinStep)
    : m_icon(icon), m_skinStep(std::move(skinStep)) {
}

WarningWindowFactory::~WarningWindowFactory() = default;

presenter::WarningView& WarningWindowFactory::makeView(presenter::WarningViewListener& listener) {
    auto* window = new WarningWindow(m_icon, &listener);  // goes by closing
    if (m_skinStep) {
        m_skinStep(window->handle());
    }
    return *window;
}

}  // namespace velmora::winui
