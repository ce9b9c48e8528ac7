#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

namespace velmora::winui {

struct FontDeleter {
    void operator()(HFONT font) const { DeleteObject(font); }
};
using Font = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

// A font of `face` whose characters are pixelHeight design pixels high, at
// `dpi`. With the Chinese character set (the default): where the face is not
// installed, Windows' font mapper picks a CJK face (or the one FontSubstitutes
// names) rather than a Western one without the glyphs.
// averageWidth: the average character width in device pixels, for a condensed
// face; 0 for the face's own.
Font MakeFont(const wchar_t* face, int pixelHeight, bool bold, UINT dpi,
              BYTE charset = GB2312_CHARSET, int averageWidth = 0);

// The windows' text: 宋体 (SimSun) at 12 px, the 9 pt at 96 dpi the layout was
// drawn for.
inline constexpr int kWindowFontPixels = 12;
Font WindowFont(UINT dpi, int averageWidth = 0);

}  // namespace velmora::winui
