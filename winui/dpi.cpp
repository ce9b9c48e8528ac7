/*
 * Answers DPI questions with newer user32 entries looked up at run time, falling back to older
 * calls when an entry is absent. Scaled maps design pixels at 96 dpi to a given DPI.
 */
#include "winui/dpi.h"

namespace velmora::winui {

namespace {

// Looked up at run time: the program starts on Windows 7, which has neither.
template <typename Function>
Function User32Entry(const char* name) {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    // Callers test the result for null; GetProcAddress also returns null for a missing name.
    if (user32 == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name)));
}

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFunction = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);

}  // namespace

UINT DpiOf(HWND window) {
    // Looked up once per process, on the first call.
    static const auto getDpiForWindow = User32Entry<GetDpiForWindowFunction>("GetDpiForWindow");
    if (getDpiForWindow != nullptr && window != nullptr) {
        const UINT dpi = getDpiForWindow(window);
        // A zero from GetDpiForWindow falls through to the screen's DPI.
        if (dpi != 0) {
            return dpi;
        }
    }
    HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen != nullptr) {
        ReleaseDC(nullptr, screen);
    }
    // Falls back to 96 when no screen DC is available.
    return dpi > 0 ? static_cast<UINT>(dpi) : kDesignDpi;
}

int Scaled(int designPixels, UINT dpi) {
    // MulDiv rounds to the nearest pixel: 10 at 144 dpi gives 15, and 5 at 120 dpi gives 6.
    return MulDiv(designPixels, static_cast<int>(dpi), static_cast<int>(kDesignDpi));
}

SIZE OuterSizeForClient(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, UINT dpi) {
    static const auto adjustForDpi =
        User32Entry<AdjustWindowRectExForDpiFunction>("AdjustWindowRectExForDpi");
    RECT rect{0, 0, clientWidth, clientHeight};
    if (adjustForDpi != nullptr) {
        adjustForDpi(&rect, style, FALSE, exStyle, dpi);
    } else {
        // This older call takes no DPI, so the frame sizes come from the system's own metrics.
        AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    }
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace velmora::winui
