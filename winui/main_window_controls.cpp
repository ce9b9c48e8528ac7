// The main window's controls: made from the designed layout, laid out at the
// window's DPI and again when it changes, each caption fitted to its label.

#include "winui/main_window.h"

#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "texts/catalogue.h"
#include "winui/animation.h"
#include "winui/dpi.h"
#include "winui/main_window_layout.h"
#include "winui/main_window_parts.h"

namespace velmora::winui {

namespace {

using main_window_parts::kFirstDay;
using main_window_parts::kLastDay;
using main_window_parts::Wide;
using main_window_parts::WindowText;

// Each control's id is this plus its index in m_controls, so the third control gets 1002;
// controlAt() reverses that. Starting here keeps the ids apart from IDCANCEL (2), which command()
// checks first.
constexpr int kFirstControlId = 1000;
// Room for the open list of a combo box below its field.
constexpr int kComboListHeight = 200;

// Made at zero size at the origin: layOut() gives every child its place. The id travels in the
// HMENU argument and comes back in each WM_COMMAND.
HWND MakeChild(HWND parent, const wchar_t* className, const std::wstring& text, DWORD style,
               DWORD exStyle, int id) {
    return CreateWindowExW(exStyle, className, text.c_str(),
                           WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

// One control per place of MainWindowControls(), in its order, with the id rising by one each
// time. So m_controls[i] matches place i and id kFirstControlId + i, which layOut() and
// controlAt() both rely on. A place whose window is not made throws, naming the place.
void MainWindow::makeControls(std::chrono::year_month_day today) {
    int id = kFirstControlId;
    bool firstRadio = true;
    for (const ControlPlace& place : MainWindowControls()) {
        const std::wstring text = Wide(presenter::ControlText(place));
        HWND window = nullptr;
        HWND spin = nullptr;
        switch (place.kind) {
            case ControlKind::Label:
                window = MakeChild(m_window, L"STATIC", text, SS_LEFT | SS_NOPREFIX, 0, id);
                break;
            case ControlKind::GroupBox:
                window = MakeChild(m_window, L"BUTTON", text, BS_GROUPBOX, 0, id);
                break;
            case ControlKind::RadioButton:
                // Checked and cleared here, not by the button itself: the three
                // are not next to each other in the tab order.
                window =
                    MakeChild(m_window, L"BUTTON", L"",
                              BS_RADIOBUTTON | WS_TABSTOP | (firstRadio ? WS_GROUP : 0), 0, id);
                // Only the first radio carries WS_GROUP, so the radios start one group for the
                // dialog keys.
                firstRadio = false;
                break;
            case ControlKind::DateBox: {
                window = MakeChild(m_window, DATETIMEPICK_CLASSW, L"",
                                   DTS_SHORTDATEFORMAT | WS_TABSTOP, 0, id);
                if (window != nullptr) {
                    const std::wstring format = Wide(texts::Text(texts::TextId::DateBoxFormat));
                    SendMessageW(window, DTM_SETFORMATW, 0,
                                 reinterpret_cast<LPARAM>(format.c_str()));
                    // The user can pick only days from kFirstDay to kLastDay.
                    SYSTEMTIME range[2] = {kFirstDay, kLastDay};
                    SendMessageW(window, DTM_SETRANGE, GDTR_MIN | GDTR_MAX,
                                 reinterpret_cast<LPARAM>(range));
                    SYSTEMTIME day{};
                    // Only the date is set: the time fields stay zero.
                    day.wYear = static_cast<WORD>(static_cast<int>(today.year()));
                    day.wMonth = static_cast<WORD>(unsigned{today.month()});
                    day.wDay = static_cast<WORD>(unsigned{today.day()});
                    SendMessageW(window, DTM_SETSYSTEMTIME, GDT_VALID,
                                 reinterpret_cast<LPARAM>(&day));
                }
                break;
            }
            case ControlKind::EditBox:
            case ControlKind::SpinEditBox:
                // Every edit box holds a count: digits only.
                window = MakeChild(m_window, L"EDIT", text,
                                   ES_LEFT | ES_AUTOHSCROLL | ES_NUMBER | WS_TABSTOP,
                                   WS_EX_CLIENTEDGE, id);
                if (place.kind == ControlKind::SpinEditBox) {
                    // The arrows have no buddy: what a click does is ours
                    // (spinStep), so their own position only has to stay clear
                    // of both ends.
                    spin = MakeChild(m_window, UPDOWN_CLASSW, L"", UDS_ARROWKEYS, 0, 0);
                    if (spin != nullptr) {
                        SendMessageW(spin, UDM_SETRANGE32, 0, 1000);
                        SendMessageW(spin, UDM_SETPOS32, 0, 500);
                    }
                }
                break;
            case ControlKind::ComboBox:
                // A list to choose from, without an edit field: a typed text
                // would show one thing while the selected item, which is what
                // runs, is another.
                window = MakeChild(m_window, WC_COMBOBOXW, L"",
                                   CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, id);
                if (window != nullptr) {
                    // Items go in the order given, so the index CB_GETCURSEL returns in readForm()
                    // is the item's position in presenter::ControlItems().
                    for (const std::string& caption : presenter::ControlItems(place)) {
                        const std::wstring item = Wide(caption);
                        SendMessageW(window, CB_ADDSTRING, 0,
                                     reinterpret_cast<LPARAM>(item.c_str()));
                    }
                }
                break;
            case ControlKind::CheckBox:
                window = MakeChild(m_window, L"BUTTON", L"", BS_AUTOCHECKBOX | WS_TABSTOP, 0, id);
                break;
            case ControlKind::PushButton:
                window = MakeChild(m_window, L"BUTTON", text,
                                   BS_PUSHBUTTON | BS_MULTILINE | WS_TABSTOP, 0, id);
                break;
            case ControlKind::AnimationBox:
                m_animation = std::make_unique<AnimationBox>(m_window, id);
                window = m_animation->handle();
                break;
            case ControlKind::AnimationObject:  // not in this view's list of controls
                break;
        }
        if (window == nullptr) {
            throw std::runtime_error(std::string("main window control cannot be made: ") +
                                     place.name);
        }
        // Pushed in place order, one entry per place, so the indexes match the ids.
        m_controls.push_back(Control{place.name, window, spin, place.kind, place.spinMinimum,
                                     place.spinMaximum, place.rule});
        ++id;
    }
    // Labels lie under the controls they overlap (the repetition caption runs
    // into its combo box), and the group boxes under everything they frame.
    for (const ControlKind kind : {ControlKind::Label, ControlKind::GroupBox}) {
        for (const Control& control : m_controls) {
            if (control.kind == kind) {
                SetWindowPos(control.window, HWND_BOTTOM, 0, 0, 0, 0,
                             SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            }
        }
    }
}

void MainWindow::layOut() {
    // This indexes the layout with m_controls' index, which holds because makeControls() pushed
    // exactly one entry per place, in order.
    const auto controls = MainWindowControls();
    for (size_t i = 0; i < m_controls.size(); ++i) {
        const ControlPlace& place = controls[i];
        const Control& control = m_controls[i];
        const RECT design = DesignRect(place);
        const int left = Scaled(design.left, m_dpi);
        const int top = Scaled(design.top, m_dpi);
        const int width = Scaled(place.width, m_dpi);
        // A combo box's window height includes its open list, so it gets room for the list instead
        // of its designed field height.
        const int height =
            Scaled(place.kind == ControlKind::ComboBox ? kComboListHeight : place.height, m_dpi);
        MoveWindow(control.window, left, top, width, height, TRUE);
        // Sent on every layout because rescale() replaces m_font, and the old handle no longer
        // belongs to the controls.
        SendMessageW(control.window, WM_SETFONT, reinterpret_cast<WPARAM>(m_font.get()), TRUE);
        // Runs after the move and the font, because it measures the caption against the new client
        // width.
        fitLabel(control);
        if (control.spin != nullptr) {
            // The arrows sit just right of the box, as tall as it, kSpinWidth wide at this DPI.
            MoveWindow(control.spin, left + width, top, Scaled(kSpinWidth, m_dpi), height, TRUE);
        }
    }
}

void MainWindow::rescale(UINT dpi, const RECT& suggested) {
    m_dpi = dpi;
    m_font = WindowFont(m_dpi);
    // The condensed faces were derived from the old font's average width at the old DPI.
    // condensedFont() builds them again on first use.
    m_condensedFonts.clear();
    layOut();
    // The rectangle Windows suggests for the new DPI is applied after the controls are laid out,
    // and the whole window is then repainted.
    SetWindowPos(m_window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(m_window, nullptr, TRUE);
}

// The first control whose name matches wins. An unknown name gives nullptr.
HWND MainWindow::control(std::string_view name) const {
    for (const Control& control : m_controls) {
        if (control.name == name) {
            return control.window;
        }
    }
    return nullptr;
}

// For example, id 1003 gives index 3. IDCANCEL (2) gives a negative index and nullptr, as does any
// id past the last control.
const MainWindow::Control* MainWindow::controlAt(int id) const {
    const int index = id - kFirstControlId;
    if (index < 0 || index >= static_cast<int>(m_controls.size())) {
        return nullptr;
    }
    return &m_controls[static_cast<size_t>(index)];
}

// Matches the edit or its arrows, so an arrow key in either steps the same box. Controls without
// arrows never match.
const MainWindow::Control* MainWindow::spinBoxOf(HWND window) const {
    for (const Control& control : m_controls) {
        if (control.spin != nullptr && (control.window == window || control.spin == window)) {
            return &control;
        }
    }
    return nullptr;
}

std::string MainWindow::text(std::string_view controlName) const {
    return WindowText(control(controlName));
}

// An unknown name changes nothing. A label is fitted again, since its new caption may be longer or
// shorter.
void MainWindow::setText(std::string_view controlName, const std::string& text) {
    for (const Control& control : m_controls) {
        if (control.name == controlName) {
            SetWindowTextW(control.window, Wide(text).c_str());
            fitLabel(control);
            return;
        }
    }
}

// Cached by percent. operator[] makes an empty Font on the first request, which is then built from
// m_font's average character width. For example, a width of 8 at 85 % gives 8 * 85 / 100 = 6. The
// width is never below 1.
HFONT MainWindow::condensedFont(int percent) {
    Font& font = m_condensedFonts[percent];
    if (!font) {
        HDC dc = GetDC(m_window);
        HGDIOBJ previous = SelectObject(dc, m_font.get());
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, previous);
        ReleaseDC(m_window, dc);
        font = WindowFont(m_dpi,
                          std::max(1, static_cast<int>(metrics.tmAveCharWidth) * percent / 100));
    }
    return font.get();
}

void MainWindow::fitLabel(const Control& label) {
    if (label.kind != ControlKind::Label) {
        return;
    }
    // Every caption of the layout was drawn to stand on one line; a line broken
    // in the middle of a date reads worse than a slightly narrower face. So: one
    // line as it is, else one line condensed down to 70 %, else wrapped.
    const std::wstring text = Wide(WindowText(label.window));
    // room.right is the label's client width, the width the caption must fit in.
    RECT room;
    GetClientRect(label.window, &room);
    HDC dc = GetDC(label.window);
    // Measures the caption's width in the given face, then puts the label's DC back to its
    // previous font.
    const auto fits = [&](HFONT font) {
        HGDIOBJ previous = SelectObject(dc, font);
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        SelectObject(dc, previous);
        return size.cx <= room.right;
    };
    HFONT chosen = m_font.get();
    if (!fits(chosen)) {
        // Tries 95, 90, 85, 80, 75 and 70 %, keeping the widest face that fits. The second
        // condensedFont() call comes from the cache. If none fits, the normal font stays and
        // SS_LEFT wraps the caption.
        for (int percent = 95; percent >= 70; percent -= 5) {
            if (fits(condensedFont(percent))) {
                chosen = condensedFont(percent);
                break;
            }
        }
    }
    ReleaseDC(label.window, dc);
    // The font is sent only when it differs from the label's current one, so an unchanged label is
    // not redrawn.
    if (reinterpret_cast<HFONT>(SendMessageW(label.window, WM_GETFONT, 0, 0)) != chosen) {
        SendMessageW(label.window, WM_SETFONT, reinterpret_cast<WPARAM>(chosen), TRUE);
    }
}

}  // namespace velmora::winui
