#pragma once

#include <windows.h>

#include <optional>
#include <string_view>

#include "skin/skin_data.h"

namespace velmora::winskin {

// A skin's colours as the Win32 library draws with them: the roles the skin
// leaves out from the system's colours, the bevel shades from the button
// colour as the Qt library makes them, the borders from Mid.
struct WinColours {
    COLORREF window;
    COLORREF windowText;
    COLORREF base;
    COLORREF text;
    COLORREF button;
    COLORREF buttonText;
    COLORREF light;
    COLORREF mid;
    COLORREF dark;
    COLORREF shadow;
    COLORREF buttonBorder;
    COLORREF focusBorder;
    bool hasFocusBorder;
    COLORREF groupTitle;
    skin::Face buttonFace;
    skin::Face buttonHoverFace;
    skin::Face buttonPressedFace;
    int buttonRadius;
    int borderWidth;
    bool raisedEdges;
};

WinColours ColoursOf(const skin::SkinData& skin);

// What the library's entries do, for the thread that first called one (the
// program's GUI thread).
//
// Every window of that thread, and every window it creates later (a thread CBT
// hook), is subclassed. With a skin attached:
// - WM_CTLCOLORSTATIC/BTN/DLG answer the skin's Window brush with its
//   WindowText (group boxes: its group title colour), WM_CTLCOLOREDIT/LISTBOX
//   and read-only edits its Base brush with its Text, unless the program's own
//   window procedure answered with a brush of its own: a window that chose its
//   colours keeps them;
// - windows whose class background is the system's face or window colour are
//   erased with the Window colour;
// - push buttons are drawn by the library (owner-draw while the skin lasts)
//   with the skin's faces, borders, radius and edges; check boxes, radio
//   buttons and group boxes lose their visual style so that the text colour
//   holds.
// Without a skin every message goes through unchanged, and whatever the
// library changed is given back.
//
// Glass makes ordinary framed top-level windows (captioned, unowned, not tool
// windows, dialogs or windows that are layered already) layered, at
// kGlassAlpha.
class WinSkinEngine {
public:
    // The engine of the calling thread; nullptr when an earlier call came from
    // another thread.
    static WinSkinEngine* forCallingThread();

    void setGlass(bool on);
    // False, and the default look, when the bytes are no skin.
    bool attach(std::string_view bytes);
    void detach();

    // For the window procedures and the hook.
    static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR id, DWORD_PTR engine);
    static LRESULT CALLBACK CbtHook(int code, WPARAM wParam, LPARAM lParam);

private:
    WinSkinEngine();

    void adopt(HWND window);
    void adoptAll();
    void restyle(HWND window);
    void glaze(HWND window) const;
    void redrawAll() const;
    void replaceBrushes(std::optional<WinColours> colours);
    LRESULT handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> controlColour(UINT message, HDC dc, HWND control, LRESULT answered);
    void drawButton(const DRAWITEMSTRUCT& item) const;

    DWORD m_thread;
    HHOOK m_hook = nullptr;
    bool m_glass = false;
    std::optional<WinColours> m_colours;
    HBRUSH m_windowBrush = nullptr;
    HBRUSH m_baseBrush = nullptr;
};

// How opaque glass makes a window: 95 %.
inline constexpr BYTE kGlassAlpha = 242;

}  // namespace velmora::winskin
