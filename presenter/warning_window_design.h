#pragma once

#include <algorithm>
#include <span>
#include <string_view>

#include <optional>
#include <string>

#include "presenter/warning_view.h"
#include "texts/catalogue.h"

namespace velmora::presenter {

// The warning window as it was designed, the same for every toolkit: its size,
// outline and colours, and its controls with their names, kinds, places, fonts,
// texts and what a click on each tells the WarningViewListener. A view makes
// its controls from this table and finds them again by these names. Places
// are pixels at 96 dpi; each view scales them itself. Which faces stand for a
// FontFace on this machine is the toolkit's business; sizes and weights are
// the design's.

// The window, without a frame: 239 x 85 at 96 dpi.
inline constexpr int kWarningWindowWidth = 239;
inline constexpr int kWarningWindowHeight = 85;
// Its title (the task bar never shows it; the window manager and tests do),
// and its object name where the toolkit names objects.
inline constexpr texts::TextId kWarningWindowTitle = texts::TextId::WarningWindowTitle;
inline constexpr const char* kWarningWindowName = "提示窗口";

// The outline: the window's rectangle with its corners rounded by an ellipse
// of d x d pixels, d = min(width / 5, height / 5) in whole pixels of the
// window's size as shown (17 at 239 x 85); no rounding when d is 0.
constexpr int WarningOutlineDiameter(int width, int height) {
    return std::min(width / 5, height / 5);
}

// The designed names of the controls.
inline constexpr const char* kWarningCloseButton = "超级按钮下漂浮";
inline constexpr const char* kWarningFirstLine = "透明标签";
inline constexpr const char* kWarningSecondsLabel = "透明标签剩余时间";
inline constexpr const char* kWarningUnitLabel = "透明标签1";
inline constexpr const char* kWarningCancelButton = "按钮取消本次";
inline constexpr const char* kWarningPostponeButton = "按钮推迟";

enum class WarningControlKind {
    Label,         // a text without a background of its own, on the green
    GlyphButton,   // the close button: its caption alone, flat on the green
    ChoiceButton,  // a flat plate in the choice colours below, never the default
};

enum class FontFace {
    Window,     // the window's own face, the one its captions are in
    HeavySans,  // a heavy sans-serif, for the "X"
    SongSerif,  // a Song (Ming) serif, for the seconds
};

struct FontDesign {
    FontFace face;
    int pixelSize;  // the characters' height at 96 dpi
    bool bold;

    friend bool operator==(const FontDesign&, const FontDesign&) = default;
};

// The window's own font: a control in it keeps what the window has.
inline constexpr FontDesign kWarningWindowFont{FontFace::Window, 14, false};

// One control: its name, kind, place and size in the window's client area,
// font, the caption it starts with (none: empty), and what a click on it
// reports (nullptr for a label).
struct WarningControl {
    const char* name;
    WarningControlKind kind;
    int left, top, width, height;
    FontDesign font;
    std::optional<texts::TextId> caption;
    void (WarningViewListener::*click)() = nullptr;
};

// Every control of the warning window in the order they are made (which is
// the order Tab goes through the buttons), every name once.
std::span<const WarningControl> WarningWindowControls();

// The control of that name, or nullptr.
const WarningControl* FindWarningControl(std::string_view name);

// The text a control starts with: "秒" for 透明标签1, "" for 透明标签.
std::string WarningControlText(const WarningControl& control);

// A colour as red, green and blue, 0 to 255 each.
struct Rgb {
    int red, green, blue;

    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The window is pure green. The "X" is a glyph on it, in black where the view
// draws it itself (a skin may give the Qt view's texts its own colour). The
// choices are flat plates of a deep shade of the green with white captions
// (7.4 : 1; white on the window's own green would be 1.4 : 1, too faint to
// read) and a pale green edge of one pixel, white on the one with the
// keyboard; a pressed one darkens. Their corners are rounded by a radius of
// kChoiceCornerRadius pixels.
inline constexpr Rgb kWarningBackground{0, 255, 0};
inline constexpr Rgb kWarningGlyph{0, 0, 0};
inline constexpr Rgb kChoiceFill{0, 100, 0};
inline constexpr Rgb kChoicePressed{0, 70, 0};
inline constexpr Rgb kChoiceText{255, 255, 255};
inline constexpr Rgb kChoiceEdge{170, 255, 170};
inline constexpr Rgb kChoiceFocusEdge = kChoiceText;
inline constexpr int kChoiceCornerRadius = 3;

}  // namespace velmora::presenter
