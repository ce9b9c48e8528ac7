#pragma once

#include <windows.h>

namespace velmora::winui {

// The layout is drawn in pixels at 96 dpi; on a monitor of another DPI every
// place, size and font height is scaled by dpi / 96.
inline constexpr UINT kDesignDpi = 96;

// The DPI of the monitor the window is on (GetDpiForWindow where Windows has it,
// Windows 10 1607 and later; else the screen's, as Windows 7 knows it).
UINT DpiOf(HWND window);

// A design length at `dpi`, rounded to the nearest pixel.
int Scaled(int designPixels, UINT dpi);

// The outer rectangle of a window whose client area is clientWidth x
// clientHeight at `dpi`, for the window's styles (AdjustWindowRectExForDpi where
// Windows has it).
SIZE OuterSizeForClient(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, UINT dpi);

}  // namespace velmora::winui
