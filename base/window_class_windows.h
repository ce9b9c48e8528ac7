#pragma once

#include <windows.h>

namespace velmora::base {

// The C++ object behind a window of ours. Its class's window procedure
// (WindowClass) hands it every message of the window from WM_NCCREATE on, so
// that it sees its handle before CreateWindowExW returns, until it lets go
// (LetGoOfWindow) or the window is gone (WM_NCDESTROY is the last it sees). It
// answers as a window procedure does, DefWindowProcW for what it leaves.
class WindowObject {
public:
    virtual ~WindowObject() = default;
    virtual LRESULT windowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

// What a window class gives every window of it; nothing is the system's default.
struct WindowLook {
    HICON icon = nullptr;
    HICON smallIcon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
};

// A window to make, as CreateWindowExW takes it. A message-only window has
// HWND_MESSAGE for its parent; a child window has its control id.
struct WindowShape {
    DWORD exStyle = 0;
    const wchar_t* title = L"";
    DWORD style = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    HWND parent = nullptr;
    int id = 0;
};

// A window class of the program's, registered in this program's module when
// this is made and kept for the life of the process: keep it in a function's
// static, so that it is registered once however many windows use it. Every
// window of it has one window procedure, which finds the window's WindowObject
// from the handle (GWLP_USERDATA, set at WM_NCCREATE); messages that come before
// there is one, or after it let go, get DefWindowProcW.
//
//   const WindowClass& TimersClass() {
//       static const WindowClass windowClass(L"VelmoraTimers");
//       return windowClass;
//   }
//   m_window = TimersClass().create(*this, {.parent = HWND_MESSAGE});
class WindowClass {
public:
    explicit WindowClass(const wchar_t* name, const WindowLook& look = {});
    WindowClass(const WindowClass&) = delete;
    WindowClass& operator=(const WindowClass&) = delete;

    const wchar_t* name() const { return m_name; }
    // The registered class, 0 when it could not be registered (a class of that
    // name was already there).
    ATOM atom() const { return m_atom; }

    // A window of this class whose messages go to `object`; nullptr when it
    // cannot be made.
    HWND create(WindowObject& object, const WindowShape& shape) const;

private:
    const wchar_t* m_name;
    ATOM m_atom;
};

// The object behind a window made by WindowClass::create(), or nullptr (not one
// of ours, let go of, or gone).
WindowObject* WindowObjectOf(HWND window);

// From now on the window's messages get DefWindowProcW and its object none: for
// an object that goes before its window.
void LetGoOfWindow(HWND window);

}  // namespace velmora::base
