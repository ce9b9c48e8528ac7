#include "base/window_class_windows.h"

namespace velmora::base {

namespace {

LRESULT CALLBACK ObjectWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        // Win32 hands pointers over as integers: casting them back is how the API
        // is used (as everywhere under winui/, whose .clang-tidy says so).
        // NOLINTNEXTLINE(performance-no-int-to-ptr)
        const auto* created = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(created->lpCreateParams));
    }
    WindowObject* object = WindowObjectOf(window);
    if (object == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    // The object may go with its window inside (a window that owns its object):
    // nothing of it is touched after this.
    return object->windowMessage(window, message, wParam, lParam);
}

}  // namespace

WindowClass::WindowClass(const wchar_t* name, const WindowLook& look) : m_name(name) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &ObjectWindowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = look.icon;
    windowClass.hIconSm = look.smallIcon;
    windowClass.hCursor = look.cursor;
    windowClass.hbrBackground = look.background;
    windowClass.lpszClassName = name;
    m_atom = RegisterClassExW(&windowClass);
}

HWND WindowClass::create(WindowObject& object, const WindowShape& shape) const {
    return CreateWindowExW(shape.exStyle, m_name, shape.title, shape.style, shape.left, shape.top,
                           shape.width, shape.height, shape.parent,
                           // A child's id travels as its menu handle.
                           // NOLINTNEXTLINE(performance-no-int-to-ptr)
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(shape.id)),
                           GetModuleHandleW(nullptr), &object);
}

WindowObject* WindowObjectOf(HWND window) {
    // By the class's procedure, not the window's: a skinning library may have
    // subclassed the window.
    if (window == nullptr || GetClassLongPtrW(window, GCLP_WNDPROC) !=
                                 reinterpret_cast<ULONG_PTR>(&ObjectWindowProcedure)) {
        return nullptr;
    }
    // The user data is the object's address.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    return reinterpret_cast<WindowObject*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void LetGoOfWindow(HWND window) {
    if (window != nullptr) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    }
}

}  // namespace velmora::base
