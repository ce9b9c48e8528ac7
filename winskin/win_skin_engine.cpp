#include "winskin/win_skin_engine.h"

#include <commctrl.h>
#include <uxtheme.h>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <string>
#include <vector>

namespace velmora::winskin {

namespace {

using skin::ColourRole;
using skin::Rgb;

constexpr UINT_PTR kSubclassId = 0x56534B4E;  // "VSKN"
// Window properties: what the engine changed on a window, so that it can give
// it back.
constexpr wchar_t kButtonTypeProperty[] = L"VelmoraSkin.ButtonType";  // the type + 1
constexpr wchar_t kHotProperty[] = L"VelmoraSkin.Hot";
constexpr wchar_t kGlazedProperty[] = L"VelmoraSkin.Glazed";
constexpr wchar_t kUnthemedProperty[] = L"VelmoraSkin.Unthemed";
// A disabled control is drawn faded into the window: 45 % of the way.
constexpr double kDisabledFade = 0.45;

COLORREF Ref(Rgb colour) {
    return RGB(colour.red, colour.green, colour.blue);
}

Rgb FromRef(COLORREF colour) {
    return Rgb{GetRValue(colour), GetGValue(colour), GetBValue(colour)};
}

COLORREF Mix(COLORREF from, COLORREF to, double share) {
    const auto channel = [share](int a, int b) {
        return static_cast<BYTE>(std::lround(a + (b - a) * share));
    };
    return RGB(channel(GetRValue(from), GetRValue(to)), channel(GetGValue(from), GetGValue(to)),
               channel(GetBValue(from), GetBValue(to)));
}

// Qt's QColor::lighter and darker: the value of the colour's HSV form scaled by
// percent / 100 (lighter) or 100 / percent (darker); past full value, lighter
// takes the excess from the saturation.
COLORREF Shade(COLORREF colour, int percent, bool lighter) {
    const double r = GetRValue(colour) / 255.0;
    const double g = GetGValue(colour) / 255.0;
    const double b = GetBValue(colour) / 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    double hue = 0.0;
    const double delta = max - min;
    if (delta > 0.0) {
        if (max == r) {
            hue = std::fmod((g - b) / delta, 6.0);
        } else if (max == g) {
            hue = (b - r) / delta + 2.0;
        } else {
            hue = (r - g) / delta + 4.0;
        }
        if (hue < 0.0) {
            hue += 6.0;
        }
    }
    double saturation = max > 0.0 ? delta / max : 0.0;
    double value = lighter ? max * percent / 100.0 : max * 100.0 / percent;
    if (value > 1.0) {
        saturation = std::max(0.0, saturation - (value - 1.0));
        value = 1.0;
    }
    const double c = value * saturation;
    const double x = c * (1.0 - std::fabs(std::fmod(hue, 2.0) - 1.0));
    const double m = value - c;
    double rgb[3] = {};
    switch (static_cast<int>(hue) % 6) {
        case 0:
            rgb[0] = c, rgb[1] = x;
            break;
        case 1:
            rgb[0] = x, rgb[1] = c;
            break;
        case 2:
            rgb[1] = c, rgb[2] = x;
            break;
        case 3:
            rgb[1] = x, rgb[2] = c;
            break;
        case 4:
            rgb[0] = x, rgb[2] = c;
            break;
        default:
            rgb[0] = c, rgb[2] = x;
            break;
    }
    const auto channel = [m](double v) { return static_cast<BYTE>(std::lround((v + m) * 255.0)); };
    return RGB(channel(rgb[0]), channel(rgb[1]), channel(rgb[2]));
}

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, static_cast<int>(std::size(name)));
    return name;
}

bool IsClass(HWND window, const wchar_t* name) {
    return _wcsicmp(ClassOf(window).c_str(), name) == 0;
}

LONG_PTR ButtonType(HWND button) {
    return GetWindowLongPtrW(button, GWL_STYLE) & BS_TYPEMASK;
}

bool IsPushButton(HWND window) {
    const LONG_PTR type = ButtonType(window);
    return IsClass(window, WC_BUTTONW) && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

bool TakesTextColour(HWND window) {
    const LONG_PTR type = ButtonType(window);
    return IsClass(window, WC_BUTTONW) && type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON &&
           type != BS_OWNERDRAW && type != BS_USERBUTTON;
}

bool IsConverted(HWND button) {
    return GetPropW(button, kButtonTypeProperty) != nullptr;
}

LONG_PTR OriginalType(HWND button) {
    return reinterpret_cast<LONG_PTR>(GetPropW(button, kButtonTypeProperty)) - 1;
}

void SetOriginalType(HWND button, LONG_PTR type) {
    SetPropW(button, kButtonTypeProperty, reinterpret_cast<HANDLE>(type + 1));
}

// The brushes the system's default window procedure answers WM_CTLCOLOR* with:
// an answer of one of these is no choice of the program's.
bool IsDefaultAnswer(LRESULT answer) {
    const auto brush = reinterpret_cast<HBRUSH>(answer);
    return brush == nullptr || brush == GetSysColorBrush(COLOR_3DFACE) ||
           brush == GetSysColorBrush(COLOR_WINDOW) || brush == GetSysColorBrush(COLOR_BTNFACE);
}

// A class background of the system's face or window colour, as a program
// registers it (COLOR_* + 1) or as a system brush.
bool HasDefaultBackground(HWND window) {
    const auto brush = reinterpret_cast<HBRUSH>(GetClassLongPtrW(window, GCLP_HBRBACKGROUND));
    for (const int index : {COLOR_3DFACE, COLOR_WINDOW, COLOR_BTNFACE}) {
        if (brush == reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(index + 1)) ||
            brush == GetSysColorBrush(index)) {
            return true;
        }
    }
    return false;
}

bool TakesGlass(HWND window) {
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    const LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
    return (style & WS_CHILD) == 0 && (style & WS_CAPTION) == WS_CAPTION &&
           GetWindow(window, GW_OWNER) == nullptr && (exStyle & WS_EX_TOOLWINDOW) == 0 &&
           (exStyle & WS_EX_LAYERED) == 0 && !IsClass(window, L"#32770");
}

BOOL CALLBACK CollectWindow(HWND window, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

// Every window of the thread: the top-level ones, each followed by its
// descendants.
std::vector<HWND> ThreadWindows(DWORD thread) {
    std::vector<HWND> topLevel;
    EnumThreadWindows(thread, CollectWindow, reinterpret_cast<LPARAM>(&topLevel));
    std::vector<HWND> all;
    for (HWND window : topLevel) {
        all.push_back(window);
        EnumChildWindows(window, CollectWindow, reinterpret_cast<LPARAM>(&all));
    }
    return all;
}

// A face's colour at `y` of `height` rows, the stops spread from top to bottom.
COLORREF FaceAt(const skin::Face& face, int y, int height) {
    const double at = height > 1 ? static_cast<double>(y) / (height - 1) : 0.0;
    if (at <= face.front().position) {
        return Ref(face.front().colour);
    }
    for (std::size_t i = 1; i < face.size(); ++i) {
        if (at <= face[i].position) {
            const double span = face[i].position - face[i - 1].position;
            return Mix(Ref(face[i - 1].colour), Ref(face[i].colour),
                       span > 0.0 ? (at - face[i - 1].position) / span : 1.0);
        }
    }
    return Ref(face.back().colour);
}

void FillRectColour(HDC dc, const RECT& rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

void Line(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    SelectObject(dc, old);
    DeleteObject(pen);
}

}  // namespace

WinColours ColoursOf(const skin::SkinData& skin) {
    const auto role = [&skin](ColourRole r, int system) {
        const std::optional<Rgb> colour = skin.colour(r);
        return colour ? Ref(*colour) : GetSysColor(system);
    };
    WinColours colours{};
    colours.window = role(ColourRole::Window, COLOR_3DFACE);
    colours.windowText = role(ColourRole::WindowText, COLOR_WINDOWTEXT);
    colours.base = role(ColourRole::Base, COLOR_WINDOW);
    colours.text = role(ColourRole::Text, COLOR_WINDOWTEXT);
    colours.button = role(ColourRole::Button, COLOR_BTNFACE);
    colours.buttonText = role(ColourRole::ButtonText, COLOR_BTNTEXT);
    // The bevel shades the skin leaves out, made from its button colour as the
    // Qt library makes them.
    const auto shade = [&skin, &colours](ColourRole r, int percent, bool lighter) {
        const std::optional<Rgb> colour = skin.colour(r);
        return colour ? Ref(*colour) : Shade(colours.button, percent, lighter);
    };
    colours.light = shade(ColourRole::Light, 150, true);
    colours.mid = shade(ColourRole::Mid, 150, false);
    colours.dark = shade(ColourRole::Dark, 200, false);
    colours.shadow = shade(ColourRole::Shadow, 300, false);
    const skin::LookData& look = skin.look;
    colours.buttonBorder = look.buttonBorder ? Ref(*look.buttonBorder) : colours.mid;
    colours.hasFocusBorder = look.focusBorder.has_value();
    colours.focusBorder = look.focusBorder ? Ref(*look.focusBorder) : colours.buttonBorder;
    colours.groupTitle = look.groupTitle ? Ref(*look.groupTitle) : colours.windowText;
    const skin::Face solid = {{0.0, FromRef(colours.button)}};
    colours.buttonFace = look.buttonFace.empty() ? solid : look.buttonFace;
    colours.buttonHoverFace =
        look.buttonHoverFace.empty() ? colours.buttonFace : look.buttonHoverFace;
    colours.buttonPressedFace =
        look.buttonPressedFace.empty() ? colours.buttonFace : look.buttonPressedFace;
    colours.buttonRadius = look.buttonRadius;
    colours.borderWidth = look.borderWidth;
    colours.raisedEdges = look.raisedEdges;
    return colours;
}

WinSkinEngine* WinSkinEngine::forCallingThread() {
    // One engine for the life of the process, bound to the first caller's
    // thread: the library is never unloaded, and its hook and subclasses live
    // as long as the windows.
    static WinSkinEngine* engine = new WinSkinEngine();
    return engine->m_thread == GetCurrentThreadId() ? engine : nullptr;
}

WinSkinEngine::WinSkinEngine() : m_thread(GetCurrentThreadId()) {
    m_hook = SetWindowsHookExW(WH_CBT, CbtHook, nullptr, m_thread);
    adoptAll();
}

LRESULT CALLBACK WinSkinEngine::CbtHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
        if (WinSkinEngine* engine = forCallingThread()) {
            engine->adopt(reinterpret_cast<HWND>(wParam));
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void WinSkinEngine::adopt(HWND window) {
    // Installing the same subclass again only sets its data again.
    SetWindowSubclass(window, SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

void WinSkinEngine::adoptAll() {
    for (HWND window : ThreadWindows(m_thread)) {
        adopt(window);
    }
}

void WinSkinEngine::setGlass(bool on) {
    m_glass = on;
    for (HWND window : ThreadWindows(m_thread)) {
        if ((GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD) == 0) {
            glaze(window);
        }
    }
}

void WinSkinEngine::glaze(HWND window) const {
    const bool glazed = GetPropW(window, kGlazedProperty) != nullptr;
    const LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
    if (m_glass && !glazed && TakesGlass(window)) {
        SetWindowLongPtrW(window, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
        SetLayeredWindowAttributes(window, 0, kGlassAlpha, LWA_ALPHA);
        SetPropW(window, kGlazedProperty, reinterpret_cast<HANDLE>(1));
    } else if (!m_glass && glazed) {
        SetWindowLongPtrW(window, GWL_EXSTYLE, exStyle & ~WS_EX_LAYERED);
        RemovePropW(window, kGlazedProperty);
        RedrawWindow(window, nullptr, nullptr,
                     RDW_ALLCHILDREN | RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    }
}

bool WinSkinEngine::attach(std::string_view bytes) {
    const std::optional<skin::SkinData> skin = skin::ReadSkin(bytes);
    if (!skin) {
        detach();
        return false;
    }
    replaceBrushes(ColoursOf(*skin));
    adoptAll();
    for (HWND window : ThreadWindows(m_thread)) {
        restyle(window);
    }
    redrawAll();
    return true;
}

void WinSkinEngine::detach() {
    replaceBrushes(std::nullopt);
    for (HWND window : ThreadWindows(m_thread)) {
        restyle(window);
    }
    redrawAll();
}

void WinSkinEngine::replaceBrushes(std::optional<WinColours> colours) {
    // The old brushes may be deleted at once: controls ask for a brush each
    // time they paint, and every window is redrawn after this.
    for (HBRUSH* brush : {&m_windowBrush, &m_baseBrush}) {
        if (*brush != nullptr) {
            DeleteObject(*brush);
            *brush = nullptr;
        }
    }
    m_colours = std::move(colours);
    if (m_colours) {
        m_windowBrush = CreateSolidBrush(m_colours->window);
        m_baseBrush = CreateSolidBrush(m_colours->base);
    }
}

// Push buttons drawn by the library while a skin lasts, and given back their
// own type after; check boxes, radio buttons and group boxes without a visual
// style while a skin lasts, since a style draws their text in its own colour.
void WinSkinEngine::restyle(HWND window) {
    if (m_colours && IsPushButton(window) && !IsConverted(window)) {
        SetOriginalType(window, ButtonType(window));
        const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
        SetWindowLongPtrW(window, GWL_STYLE, (style & ~BS_TYPEMASK) | BS_OWNERDRAW);
    } else if (!m_colours && IsConverted(window)) {
        const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
        SetWindowLongPtrW(window, GWL_STYLE, (style & ~BS_TYPEMASK) | OriginalType(window));
        RemovePropW(window, kButtonTypeProperty);
        RemovePropW(window, kHotProperty);
    }
    if (m_colours && TakesTextColour(window) && GetPropW(window, kUnthemedProperty) == nullptr) {
        // A class list naming no class: no style. (An empty one would do on
        // Windows, but Wine keeps no empty name and then keeps the style.)
        SetWindowTheme(window, L" ", L" ");
        SetPropW(window, kUnthemedProperty, reinterpret_cast<HANDLE>(1));
    } else if (!m_colours && GetPropW(window, kUnthemedProperty) != nullptr) {
        SetWindowTheme(window, nullptr, nullptr);
        RemovePropW(window, kUnthemedProperty);
    }
}

void WinSkinEngine::redrawAll() const {
    std::vector<HWND> topLevel;
    EnumThreadWindows(m_thread, CollectWindow, reinterpret_cast<LPARAM>(&topLevel));
    for (HWND window : topLevel) {
        RedrawWindow(window, nullptr, nullptr,
                     RDW_ALLCHILDREN | RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    }
}

LRESULT CALLBACK WinSkinEngine::SubclassProc(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam, UINT_PTR /*id*/, DWORD_PTR engine) {
    return reinterpret_cast<WinSkinEngine*>(engine)->handle(window, message, wParam, lParam);
}

std::optional<LRESULT> WinSkinEngine::controlColour(UINT message, HDC dc, HWND control,
                                                    LRESULT answered) {
    if (!m_colours || !IsDefaultAnswer(answered) || IsClass(control, DATETIMEPICK_CLASSW)) {
        return std::nullopt;
    }
    const WinColours& c = *m_colours;
    const bool field = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX ||
                       (message == WM_CTLCOLORSTATIC && IsClass(control, WC_EDITW));
    COLORREF text = field ? c.text : c.windowText;
    const COLORREF background = field ? c.base : c.window;
    if (message == WM_CTLCOLORSTATIC && IsClass(control, WC_BUTTONW) &&
        ButtonType(control) == BS_GROUPBOX) {
        text = c.groupTitle;
    }
    if (control != nullptr && !IsWindowEnabled(control)) {
        text = Mix(text, background, kDisabledFade);
    }
    SetTextColor(dc, text);
    SetBkColor(dc, background);
    return reinterpret_cast<LRESULT>(field ? m_baseBrush : m_windowBrush);
}

LRESULT WinSkinEngine::handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG: {
            const LRESULT answered = DefSubclassProc(window, message, wParam, lParam);
            return controlColour(message, reinterpret_cast<HDC>(wParam),
                                 reinterpret_cast<HWND>(lParam), answered)
                .value_or(answered);
        }
        case WM_ERASEBKGND:
            // Not the date box: it draws its text in the system's own colour
            // whatever the background, which on a dark skin's would hide it.
            if (m_colours && HasDefaultBackground(window) &&
                !IsClass(window, DATETIMEPICK_CLASSW)) {
                RECT client;
                GetClientRect(window, &client);
                FillRect(reinterpret_cast<HDC>(wParam), &client, m_windowBrush);
                return 1;
            }
            break;
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (m_colours && item->CtlType == ODT_BUTTON && IsConverted(item->hwndItem)) {
                drawButton(*item);
                return TRUE;
            }
            break;
        }
        case WM_CREATE: {
            const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
            restyle(window);
            // Also here, not only when shown: a window made visible from the
            // start may never hear WM_SHOWWINDOW.
            if ((GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD) == 0) {
                glaze(window);
            }
            return result;
        }
        case WM_SHOWWINDOW:
            if (wParam != FALSE && (GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD) == 0) {
                glaze(window);
            }
            break;
        case BM_SETSTYLE:
            // A dialog moving its default button: keep drawing it, and remember
            // which it is now.
            if (IsConverted(window)) {
                SetOriginalType(window, static_cast<LONG_PTR>(wParam & BS_TYPEMASK));
                return DefSubclassProc(window, message, (wParam & ~BS_TYPEMASK) | BS_OWNERDRAW,
                                       lParam);
            }
            break;
        case WM_GETDLGCODE:
            if (IsConverted(window)) {
                return DLGC_BUTTON |
                       (OriginalType(window) == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON
                                                                 : DLGC_UNDEFPUSHBUTTON);
            }
            break;
        case WM_LBUTTONDBLCLK:
            // An owner-drawn button tells a double click apart; a push button
            // takes it as a second press.
            if (IsConverted(window)) {
                return DefSubclassProc(window, WM_LBUTTONDOWN, wParam, lParam);
            }
            break;
        case WM_MOUSEMOVE:
            if (IsConverted(window) && GetPropW(window, kHotProperty) == nullptr) {
                SetPropW(window, kHotProperty, reinterpret_cast<HANDLE>(1));
                TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, window, 0};
                TrackMouseEvent(&track);
                InvalidateRect(window, nullptr, FALSE);
            }
            break;
        case WM_MOUSELEAVE:
            if (IsConverted(window)) {
                RemovePropW(window, kHotProperty);
                InvalidateRect(window, nullptr, FALSE);
            }
            break;
        case WM_NCDESTROY:
            for (const wchar_t* property :
                 {kButtonTypeProperty, kHotProperty, kGlazedProperty, kUnthemedProperty}) {
                RemovePropW(window, property);
            }
            RemoveWindowSubclass(window, SubclassProc, kSubclassId);
            break;
        default:
            break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

void WinSkinEngine::drawButton(const DRAWITEMSTRUCT& item) const {
    const WinColours& c = *m_colours;
    HDC dc = item.hDC;
    const RECT rect = item.rcItem;
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    const bool disabled = (item.itemState & ODS_DISABLED) != 0;
    const bool focused = (item.itemState & ODS_FOCUS) != 0;
    const bool hot = !disabled && GetPropW(item.hwndItem, kHotProperty) != nullptr;
    const skin::Face& face = pressed ? c.buttonPressedFace : hot ? c.buttonHoverFace : c.buttonFace;
    const auto faded = [&](COLORREF colour) {
        return disabled ? Mix(colour, c.window, kDisabledFade) : colour;
    };

    // What shows past rounded corners: the window behind.
    FillRect(dc, &rect, m_windowBrush);
    const int radius = c.raisedEdges ? 0 : std::min({c.buttonRadius, width / 2, height / 2});
    HRGN shape = CreateRoundRectRgn(rect.left, rect.top, rect.right + 1, rect.bottom + 1,
                                    2 * radius + 1, 2 * radius + 1);
    SelectClipRgn(dc, shape);
    for (int y = 0; y < height; ++y) {
        const RECT row{rect.left, rect.top + y, rect.right, rect.top + y + 1};
        FillRectColour(dc, row, faded(FaceAt(face, y, height)));
    }
    SelectClipRgn(dc, nullptr);
    DeleteObject(shape);

    const bool focusEdge = focused && c.hasFocusBorder;
    if (c.raisedEdges) {
        // Windows' own button edge, in the skin's shades: light and dark
        // swapped while pressed.
        const COLORREF topLeft = faded(pressed ? c.shadow : c.light);
        const COLORREF bottomRight = faded(pressed ? c.light : c.shadow);
        const COLORREF innerBottomRight = faded(pressed ? c.button : c.dark);
        const int r = rect.right - 1;
        const int b = rect.bottom - 1;
        Line(dc, rect.left, b, rect.left, rect.top, topLeft);
        Line(dc, rect.left, rect.top, r, rect.top, topLeft);
        Line(dc, r, rect.top, r, b, bottomRight);
        Line(dc, r, b, rect.left - 1, b, bottomRight);
        Line(dc, r - 1, rect.top + 1, r - 1, b - 1, innerBottomRight);
        Line(dc, r - 1, b - 1, rect.left, b - 1, innerBottomRight);
    } else if (c.borderWidth > 0 || focusEdge) {
        const int penWidth = std::max(c.borderWidth, 1);
        HPEN pen =
            CreatePen(PS_INSIDEFRAME, penWidth, faded(focusEdge ? c.focusBorder : c.buttonBorder));
        HGDIOBJ oldPen = SelectObject(dc, pen);
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        RoundRect(dc, rect.left, rect.top, rect.right, rect.bottom, 2 * radius, 2 * radius);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
    }

    wchar_t caption[256] = {};
    GetWindowTextW(item.hwndItem, caption, static_cast<int>(std::size(caption)));
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(item.hwndItem, WM_GETFONT, 0, 0));
    HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, faded(c.buttonText));
    RECT textRect = rect;
    if (pressed) {
        OffsetRect(&textRect, 1, 1);
    }
    if ((GetWindowLongPtrW(item.hwndItem, GWL_STYLE) & BS_MULTILINE) != 0) {
        // Broken onto further lines as the button itself would, the block
        // centred both ways (a 32 x 32 button captioned 时间清零).
        RECT block = textRect;
        DrawTextW(dc, caption, -1, &block, DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
        OffsetRect(&textRect, 0,
                   ((textRect.bottom - textRect.top) - (block.bottom - block.top)) / 2);
        DrawTextW(dc, caption, -1, &textRect, DT_CENTER | DT_WORDBREAK);
    } else {
        DrawTextW(dc, caption, -1, &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    if (oldFont != nullptr) {
        SelectObject(dc, oldFont);
    }
    if (focused && !c.hasFocusBorder && (item.itemState & ODS_NOFOCUSRECT) == 0) {
        RECT focus = rect;
        InflateRect(&focus, -3, -3);
        DrawFocusRect(dc, &focus);
    }
}

}  // namespace velmora::winskin
