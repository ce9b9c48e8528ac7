// The main window itself: its class, its making, and what each of its messages
// does. The controls, the form, the tray, the notices, showing and skinning are
// in the main_window_*.cpp beside this.

#include "winui/main_window.h"

#include <commctrl.h>

#include <memory>
#include <stdexcept>
#include <utility>

#include "winui/animation.h"
#include "winui/dpi.h"
#include "winui/main_window_layout.h"
#include "winui/main_window_parts.h"
#include "winui/resource_ids.h"
#include "winui/tray_icon.h"

namespace velmora::winui {

namespace {

using main_window_parts::kNotifyMessage;

constexpr wchar_t kClassName[] = L"VelmoraMainWindow";
// Not WS_CLIPCHILDREN: the group boxes draw only their frame, and the window's
// background must show through them.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kExStyle = WS_EX_CLIENTEDGE | WS_EX_CONTROLPARENT;
constexpr UINT kTrayMessage = WM_APP + 10;
// Registered, so that it means the same to every copy of the program.
constexpr wchar_t kActivateMessageName[] = L"Velmora.ActivateMainWindow";
// The installer and the uninstaller (packaging/windows/velmora.nsi) post this to
// the window of this class before they replace or remove the program's files.
constexpr wchar_t kQuitMessageName[] = L"Velmora.QuitForSetup";

const base::WindowClass& MainWindowClass() {
    static const base::WindowClass windowClass(
        kClassName, {.icon = MainWindow::programIcon(true),
                     .smallIcon = MainWindow::programIcon(false),
                     .cursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)),  // IDC_ARROW
                     .background = GetSysColorBrush(COLOR_BTNFACE)});
    return windowClass;
}

}  // namespace

UINT MainWindow::activationMessage() {
    return RegisterWindowMessageW(kActivateMessageName);
}

bool MainWindow::activateRunningWindow() {
    HWND running = FindWindowW(kClassName, nullptr);
    const UINT activate = activationMessage();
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
    m_window = MainWindowClass().create(*this, {.exStyle = kExStyle,
                                                .style = kStyle,
                                                .left = CW_USEDEFAULT,
                                                .top = CW_USEDEFAULT,
                                                .width = CW_USEDEFAULT,
                                                .height = CW_USEDEFAULT});
    if (m_window == nullptr) {
        throw std::runtime_error("the main window cannot be made");
    }
    m_dpi = DpiOf(m_window);
    m_font = WindowFont(m_dpi);
    m_taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    m_activate = activationMessage();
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
        base::LetGoOfWindow(m_window);
        DestroyWindow(m_window);
    }
}

void MainWindow::exitProgram(int code) {
    m_closing = true;
    PostQuitMessage(code);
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
        case WM_DPICHANGED:
            rescale(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return 0;
        case WM_TIMECHANGE:
        case WM_POWERBROADCAST:
            if (m_systemObserver) {
                m_systemObserver(message, wParam);
            }
            return message == WM_POWERBROADCAST ? TRUE : 0;
        case kTrayMessage:
            trayMessage(static_cast<UINT>(LOWORD(lParam)));
            return 0;
        case kNotifyMessage:
            showNotice(lParam);
            return 0;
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
                if (m_activationObserver) {
                    m_activationObserver();
                }
                return 0;
            }
            break;
    }
    return DefWindowProcW(m_window, message, wParam, lParam);
}

LRESULT MainWindow::windowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        m_window = window;
    }
    // Until the controls exist (creation) and after the window is given up, the
    // system's handling.
    if (m_tray == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return handleMessage(message, wParam, lParam);
}

}  // namespace velmora::winui
