#include "winui/warning_window.h"

#include <iterator>
#include <stdexcept>
#include <utility>

#include <commctrl.h>

#include "base/wide_text_windows.h"
#include "texts/catalogue.h"
#include "winui/dpi.h"

namespace velmora::winui {

namespace {

constexpr UINT kDestroyMessage = WM_APP + 20;

using presenter::WarningControl;
using presenter::WarningControlKind;

// The controls' ids: the first control's, then one more for each in the
// design's order.
constexpr int kFirstControlId = 101;

const WarningControl* DesignOf(int id) {
    const auto controls = presenter::WarningWindowControls();
    const int index = id - kFirstControlId;
    if (index < 0 || index >= static_cast<int>(controls.size())) {
        return nullptr;
    }
    return &controls[static_cast<size_t>(index)];
}

int IdOf(const WarningControl& design) {
    return kFirstControlId + static_cast<int>(&design - presenter::WarningWindowControls().data());
}

constexpr COLORREF Colour(const presenter::Rgb& rgb) {
    return RGB(rgb.red, rgb.green, rgb.blue);
}

constexpr COLORREF kGreen = Colour(presenter::kWarningBackground);

// The buttons are drawn here, in the window's green whatever the skin, in the
// design's colours.
void DrawButton(const DRAWITEMSTRUCT& item) {
    HDC dc = item.hDC;
    RECT rect = item.rcItem;
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    const bool focused = (item.itemState & ODS_FOCUS) != 0;
    const WarningControl* design = DesignOf(static_cast<int>(item.CtlID));
    const bool glyph = design != nullptr && design->kind == WarningControlKind::GlyphButton;
    HBRUSH green = CreateSolidBrush(kGreen);
    FillRect(dc, &rect, green);
    DeleteObject(green);
    if (!glyph) {
        HBRUSH fill =
            CreateSolidBrush(Colour(pressed ? presenter::kChoicePressed : presenter::kChoiceFill));
        HPEN edge =
            CreatePen(PS_INSIDEFRAME, 1,
                      Colour(focused ? presenter::kChoiceFocusEdge : presenter::kChoiceEdge));
        HGDIOBJ oldBrush = SelectObject(dc, fill);
        HGDIOBJ oldPen = SelectObject(dc, edge);
        RoundRect(dc, rect.left, rect.top, rect.right, rect.bottom,
                  2 * presenter::kChoiceCornerRadius, 2 * presenter::kChoiceCornerRadius);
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
    SetTextColor(dc, Colour(glyph ? presenter::kWarningGlyph : presenter::kChoiceText));
    DrawTextW(dc, caption, -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, oldFont);
}

// The faces of the design's fonts on Windows: 宋体 for the window's own and the
// seconds, Arial Black for the "X" (in any character set: it has no CJK ones).
Font MakeDesignFont(const presenter::FontDesign& design, UINT dpi) {
    switch (design.face) {
        case presenter::FontFace::HeavySans:
            return MakeFont(L"Arial Black", design.pixelSize, design.bold, dpi, DEFAULT_CHARSET);
        case presenter::FontFace::SongSerif:
        case presenter::FontFace::Window:
            break;
    }
    return MakeFont(L"SimSun", design.pixelSize, design.bold, dpi);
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
    const int width = Scaled(presenter::kWarningWindowWidth, dpi);
    const int height = Scaled(presenter::kWarningWindowHeight, dpi);
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // A tool window stays out of the taskbar. Topmost: a warning under another
    // window, a full-screen one or the taskbar warns nobody. Whether it takes
    // the keyboard is decided as it shows (showWindow).
    const std::wstring title = base::WideFromUtf8(texts::Text(presenter::kWarningWindowTitle));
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
    // The outline, of the window's size as scaled.
    const int d = presenter::WarningOutlineDiameter(width, height);
    SetWindowRgn(m_window, CreateRoundRectRgn(0, 0, width + 1, height + 1, d, d), FALSE);
    makeControls();
}

WarningWindow::~WarningWindow() {
    DeleteObject(m_background);
}

void WarningWindow::makeControls() {
    const UINT dpi = PrimaryDpi();
    for (const WarningControl& design : presenter::WarningWindowControls()) {
        const bool button = design.kind != WarningControlKind::Label;
        // Owner-drawn buttons: their look is the window's (DrawButton), and a
        // skinning library leaves them as they are.
        const DWORD style = button ? DWORD{BS_OWNERDRAW} : DWORD{SS_LEFT | SS_NOPREFIX};
        HWND control = CreateWindowExW(
            0, button ? L"BUTTON" : L"STATIC",
            base::WideFromUtf8(presenter::WarningControlText(design)).c_str(),
            WS_CHILD | WS_VISIBLE | style, Scaled(design.left, dpi), Scaled(design.top, dpi),
            Scaled(design.width, dpi), Scaled(design.height, dpi), m_window,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(IdOf(design))), GetModuleHandleW(nullptr),
            nullptr);
        m_fonts.push_back(MakeDesignFont(design.font, dpi));
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(m_fonts.back().get()), FALSE);
        if (button) {
            SetWindowSubclass(control, &WarningWindow::buttonProcedure, 1, 0);
        }
    }
}

HWND WarningWindow::control(const std::string& name) const {
    const WarningControl* design = presenter::FindWarningControl(name);
    return design != nullptr ? GetDlgItem(m_window, IdOf(*design)) : nullptr;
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
    SetWindowTextW(control(presenter::kWarningFirstLine), base::WideFromUtf8(text).c_str());
}

void WarningWindow::setSecondsText(const std::string& text) {
    SetWindowTextW(control(presenter::kWarningSecondsLabel), base::WideFromUtf8(text).c_str());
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
                const WarningControl* design = DesignOf(LOWORD(wParam));
                if (design != nullptr && design->click != nullptr) {
                    (m_listener->*design->click)();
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
