// The main window's form, read and applied whole, its labels, and what a click
// or a key does in it: the rules of the boxes on every keystroke, the spin
// arrows, the mode radios and the buttons the listener hears.

#include "winui/main_window.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "base/date_time.h"
#include "base/texts.h"
#include "presenter/input_rules.h"
#include "winui/main_window_parts.h"

namespace velmora::winui {

namespace {

using main_window_parts::kFirstDay;
using main_window_parts::Wide;
using main_window_parts::WindowText;
using presenter::BoxName;
using presenter::ButtonName;
using presenter::ModeName;

}  // namespace

presenter::MainForm MainWindow::readForm() const {
    presenter::MainForm form;
    for (const ModeName& mode : presenter::ModeRadios()) {
        if (SendMessageW(control(mode.name), BM_GETCHECK, 0, 0) == BST_CHECKED) {
            form.mode = mode.mode;
            break;
        }
    }
    SYSTEMTIME day{};
    if (SendMessageW(control(presenter::kDateBox), DTM_GETSYSTEMTIME, 0,
                     reinterpret_cast<LPARAM>(&day)) == GDT_VALID) {
        form.date = base::MakeDateTime(day.wYear, day.wMonth, day.wDay, 0, 0, 0);
    }
    for (const BoxName& box : presenter::MainFormBoxes()) {
        form.*box.text = text(box.name);
    }
    form.repetition = static_cast<std::int32_t>(
        SendMessageW(control(presenter::kRepetitionBox), CB_GETCURSEL, 0, 0));
    form.action =
        static_cast<std::int32_t>(SendMessageW(control(presenter::kActionBox), CB_GETCURSEL, 0, 0));
    form.warn = SendMessageW(control(presenter::kWarnCheckBox), BM_GETCHECK, 0, 0) == BST_CHECKED;
    return form;
}

void MainWindow::applyForm(const presenter::MainForm& form) {
    // A selection past the last item is the last item; a negative one none.
    const auto select = [this](const char* name, int index) {
        HWND combo = control(name);
        const int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
        SendMessageW(combo, CB_SETCURSEL,
                     static_cast<WPARAM>(index < 0 ? -1 : std::min(index, count - 1)), 0);
    };
    select(presenter::kRepetitionBox, form.repetition);
    select(presenter::kActionBox, form.action);
    SendMessageW(control(presenter::kWarnCheckBox), BM_SETCHECK,
                 form.warn ? BST_CHECKED : BST_UNCHECKED, 0);
    // The date box holds a day: a value that also names a time of day keeps the
    // day only; one outside the box's range leaves it as it is.
    SYSTEMTIME day{};
    day.wYear = static_cast<WORD>(base::YearOf(form.date));
    day.wMonth = static_cast<WORD>(base::MonthOf(form.date));
    day.wDay = static_cast<WORD>(base::DayOf(form.date));
    if (day.wYear >= kFirstDay.wYear) {
        SendMessageW(control(presenter::kDateBox), DTM_SETSYSTEMTIME, GDT_VALID,
                     reinterpret_cast<LPARAM>(&day));
    }
    for (const BoxName& box : presenter::MainFormBoxes()) {
        if (text(box.name) != form.*box.text) {
            setText(box.name, form.*box.text);
        }
    }
    for (const ModeName& mode : presenter::ModeRadios()) {
        if (form.mode == mode.mode) {
            selectMode(control(mode.name));
        }
    }
}

void MainWindow::selectMode(HWND radio) {
    for (const ModeName& mode : presenter::ModeRadios()) {
        HWND button = control(mode.name);
        SendMessageW(button, BM_SETCHECK, button == radio ? BST_CHECKED : BST_UNCHECKED, 0);
    }
}

void MainWindow::setCaption(const std::string& caption) {
    SetWindowTextW(m_window, Wide(caption).c_str());
}

void MainWindow::showClock(const std::string& timeText, const std::string& uptimeText) {
    setText(presenter::kTimeLabel, timeText);
    setText(presenter::kUptimeLabel, uptimeText);
}

void MainWindow::showCalendar(const std::string& lunarText, const std::string& weekdayText) {
    setText(presenter::kLunarLabel, lunarText);
    setText(presenter::kWeekdayLabel, weekdayText);
}

void MainWindow::focus(presenter::FocusTarget target) {
    SetFocus(control(presenter::FocusControlName(target)));
}

bool MainWindow::preTranslate(MSG& message) {
    if (m_window == nullptr) {
        return false;
    }
    if (message.message == WM_KEYDOWN && (message.wParam == VK_UP || message.wParam == VK_DOWN)) {
        if (const Control* box = spinBoxOf(message.hwnd)) {
            spinStep(*box, message.wParam == VK_UP ? +1 : -1);
            return true;
        }
    }
    // Tab between the controls, and Esc as IDCANCEL.
    return IsDialogMessageW(m_window, &message) != FALSE;
}

void MainWindow::command(int id, int code, HWND from) {
    if (id == IDCANCEL) {  // Esc, through IsDialogMessage
        if (m_listener != nullptr && !m_closing) {
            m_listener->closeRequested();
        }
        return;
    }
    const Control* control = controlAt(id);
    if (control == nullptr || control->window != from) {
        return;
    }
    if (code == EN_CHANGE && control->rule != nullptr) {
        // The box's rule in the design: the clock-time boxes have theirs.
        runInputRule(*control);
        return;
    }
    if (code != BN_CLICKED) {
        return;
    }
    for (const ModeName& mode : presenter::ModeRadios()) {
        if (control->name == mode.name) {
            selectMode(control->window);
            return;
        }
    }
    for (const ButtonName& button : presenter::ListenerButtons()) {
        if (control->name == button.name && m_listener != nullptr) {
            (m_listener->*button.handler)();
            return;
        }
    }
}

void MainWindow::spinStep(const Control& box, int direction) {
    if (!IsWindowEnabled(box.window) || !IsWindowVisible(box.window)) {
        return;
    }
    const std::int32_t n = base::TextToInt(WindowText(box.window));
    SetWindowTextW(box.window, std::to_wstring(presenter::SpinStep(n, box.spinMinimum,
                                                                   box.spinMaximum, direction))
                                   .c_str());
    SendMessageW(box.window, EM_SETSEL, 0, -1);
    SetFocus(box.window);
}

void MainWindow::runInputRule(const Control& box) {
    const std::optional<std::string> corrected = box.rule(WindowText(box.window));
    if (corrected) {
        // Fires the rule once more, which the corrected text passes. Left
        // selected, so that the next key replaces it rather than joining it.
        SetWindowTextW(box.window, Wide(*corrected).c_str());
        SendMessageW(box.window, EM_SETSEL, 0, -1);
    }
}

}  // namespace velmora::winui
