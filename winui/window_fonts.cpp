/*
 * Builds GDI fonts scaled to a DPI, each owned by a Font that deletes the handle.
 */
#include "winui/window_fonts.h"

#include "winui/dpi.h"

namespace velmora::winui {

Font MakeFont(const wchar_t* face, int pixelHeight, bool bold, UINT dpi, BYTE charset,
              int averageWidth) {
    // A negative height asks for the character height, not the cell's.
    return Font(CreateFontW(-Scaled(pixelHeight, dpi), averageWidth, 0, 0,
                            bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, charset,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                            DEFAULT_PITCH | FF_DONTCARE, face));
}

Font WindowFont(UINT dpi, int averageWidth) {
    // The window text at the given DPI: SimSun with the GB2312 character set.
    return MakeFont(L"SimSun", kWindowFontPixels, false, dpi, GB2312_CHARSET, averageWidth);
}

}  // namespace velmora::winui
