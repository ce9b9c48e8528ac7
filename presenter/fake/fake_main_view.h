#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/texts.h"
#include "presenter/input_rules.h"
#include "presenter/main_view.h"
#include "presenter/main_window_design.h"

namespace velmora::presenter {

// The keys the fake window models (FakeMainView::pressKey).
enum class FakeKey { Up, Down, Escape, Enter, Space, Tab, Backspace };

// The main window for presenter tests: holds the form and the window's state,
// records everything it is told, and answers the boxes that wait as the test
// scripted (OK unless told otherwise). Box texts are applied as they are.
//
// It also models what a real view does on its own with the user's keys and
// clicks, from the same plain rules (input_rules.h) and design
// (main_window_design.h): digits only in the number boxes, the range rule on
// every change of a clock-time box with its correction left selected, the spin
// steps, Esc (an open list's, else a close request), Space on a button, Enter
// doing nothing and Tab going round the controls in their designed order. The
// view-behaviour table (tests/support/view_behaviour_cases.h) holds it to the
// same cases as the Qt and the Win32 view.
class FakeMainView final : public MainView {
public:
    struct Box {
        std::string text;
        std::string title;
        BoxStyle style;
        bool operator==(const Box&) const = default;
    };

    MainForm form;
    std::string caption;
    std::string timeText;
    std::string uptimeText;
    std::string lunarText;
    std::string weekdayText;
    std::vector<Box> boxes;                // every box that waited, in order
    std::vector<MessageBoxContent> asked;  // the same boxes whole, their buttons' captions too
    std::vector<std::string> notices;      // every notice, in order
    std::vector<FocusTarget> focused;
    std::vector<int> skins;  // every skin applied, in order
    std::vector<int> exitCodes;
    int applied = 0;            // how many times applyForm ran
    mutable int formReads = 0;  // how many times readForm ran
    bool shown = false;
    bool minimised = false;
    bool centred = false;
    bool tray = true;                     // a tray shows icons
    std::optional<std::string> trayIcon;  // its tooltip while it is in place
    TrayMenu trayMenu;
    bool animationRunning = false;
    int skinningStarts = 0;
    std::deque<bool> answers;  // the next boxes' answers; OK when none left
    // What happens while the next box waits (the events that run underneath
    // it); run once, then cleared.
    std::function<void()> whileAsking;
    // The steps of the start-up and the clock as the view saw them, in order:
    // "caption", "skinning", "skin N", "form", "calendar", "clock", "tray",
    // "shown". A test clears it when it wants only what follows.
    std::vector<std::string> calls;
    MainViewListener* listener = nullptr;  // who hears the user, as the view was told
    int restorations = 0;                  // how many times showRestored ran
    int broughtForward = 0;                // how many times bringForward ran

    void setListener(MainViewListener* newListener) override { listener = newListener; }
    MainForm readForm() const override {
        ++formReads;
        return form;
    }
    void applyForm(const MainForm& newForm) override {
        form = newForm;
        ++applied;
        calls.push_back("form");
    }
    void setCaption(const std::string& text) override {
        caption = text;
        calls.push_back("caption");
    }
    void showClock(const std::string& time, const std::string& uptime) override {
        timeText = time;
        uptimeText = uptime;
        calls.push_back("clock");
    }
    void showCalendar(const std::string& lunar, const std::string& weekday) override {
        lunarText = lunar;
        weekdayText = weekday;
        calls.push_back("calendar");
    }
    using MainView::ask;
    bool ask(const MessageBoxContent& box) override {
        boxes.push_back({box.text, box.title, box.style});
        asked.push_back(box);
        if (whileAsking) {
            const std::function<void()> events = std::move(whileAsking);
            whileAsking = nullptr;
            events();
        }
        if (answers.empty()) {
            return true;
        }
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void notify(const std::string& text, const std::string&) override { notices.push_back(text); }
    void focus(FocusTarget target) override { focused.push_back(target); }
    bool isShown() const override { return shown; }
    bool isMinimised() const override { return minimised; }
    void showCentred() override {
        shown = true;
        centred = true;
        calls.push_back("shown");
    }
    void showMinimised() override {
        shown = true;
        minimised = true;
        calls.push_back("shown minimised");
    }
    void hideWindow() override { shown = false; }
    void showRestored() override {
        shown = true;
        minimised = false;
        ++restorations;
    }
    void bringForward() override { ++broughtForward; }
    bool trayAvailable() const override { return tray; }
    void putTrayIcon(const std::string& toolTip) override {
        trayIcon = toolTip;
        calls.push_back("tray");
    }
    void removeTrayIcon() override { trayIcon.reset(); }
    void setTrayTip(const std::string& toolTip) override {
        if (trayIcon) {
            trayIcon = toolTip;
        }
    }
    void setTrayMenu(const TrayMenu& menu) override { trayMenu = menu; }
    void setAnimationRunning(bool running) override { animationRunning = running; }
    void startSkinning() override {
        ++skinningStarts;
        calls.push_back("skinning");
    }
    void applySkin(int number) override {
        skins.push_back(number);
        calls.push_back("skin " + std::to_string(number));
    }
    void exitProgram(int code) override { exitCodes.push_back(code); }

    // ------------------------------------------------ the keyboard and mouse model

    std::string focusedControl;  // a designed name, or empty
    std::string openList;        // the combo box whose list is down, or empty

    // A box's text (one of MainFormBoxes()), or nullptr for another name.
    std::string* boxText(std::string_view name) {
        for (const BoxName& box : MainFormBoxes()) {
            if (name == box.name) {
                return &(form.*box.text);
            }
        }
        return nullptr;
    }
    // The part of a box's text that is selected.
    std::string selectedText(std::string_view name) {
        const std::string* text = boxText(name);
        const auto at = m_selections.find(std::string(name));
        if (text == nullptr || at == m_selections.end()) {
            return {};
        }
        return text->substr(at->second.start, at->second.length);
    }

    // The program writes a box: the box's rule runs on the new text.
    void writeBox(std::string_view name, std::string_view text) {
        if (std::string* box = boxText(name)) {
            *box = text;
            m_selections[std::string(name)] = {box->size(), 0};
            runRule(name);
        }
    }
    // A text put into a box past its rule.
    void restoreBox(std::string_view name, std::string_view text) {
        if (std::string* box = boxText(name)) {
            *box = text;
            m_selections[std::string(name)] = {box->size(), 0};
        }
    }
    void focusControl(std::string_view name) {
        openList.clear();
        focusedControl = name;
    }
    void selectAllOf(std::string_view name) {
        focusControl(name);
        if (const std::string* box = boxText(name)) {
            m_selections[std::string(name)] = {0, box->size()};
        }
    }

    // Characters typed into the focused box: a digit (full-width ones fold)
    // replaces the selection, anything else is turned away.
    void typeText(std::string_view text) {
        std::string* box = boxText(focusedControl);
        if (box == nullptr) {
            return;
        }
        std::size_t i = 0;
        while (i < text.size()) {
            std::size_t length = 1;
            while (i + length < text.size() && (text[i + length] & 0xC0) == 0x80) {
                ++length;
            }
            const std::string folded = base::FoldFullWidth(text.substr(i, length));
            i += length;
            if (folded.size() != 1 || folded[0] < '0' || folded[0] > '9') {
                continue;
            }
            Selection& selection = m_selections[focusedControl];
            box->replace(selection.start, selection.length, folded);
            selection = {selection.start + 1, 0};
            runRule(focusedControl);
        }
    }

    void pressKey(FakeKey key) {
        switch (key) {
            case FakeKey::Up:
            case FakeKey::Down:
                if (spinPlace(focusedControl) != nullptr) {
                    stepSpin(focusedControl, key == FakeKey::Up ? +1 : -1);
                }
                return;
            case FakeKey::Escape:
                if (!openList.empty()) {
                    openList.clear();
                } else if (listener != nullptr) {
                    listener->closeRequested();
                }
                return;
            case FakeKey::Enter:
                // Neither moves the focus nor presses a button.
                openList.clear();
                return;
            case FakeKey::Space:
                if (kindOf(focusedControl) == ControlKind::PushButton) {
                    clickControl(focusedControl);
                } else {
                    typeText(" ");
                }
                return;
            case FakeKey::Tab:
                tab();
                return;
            case FakeKey::Backspace:
                backspace();
                return;
        }
    }

    // A click on a box's up (+1) or down (-1) arrow, or its Up and Down keys.
    void stepSpin(std::string_view name, int direction) {
        const ControlPlace* place = spinPlace(name);
        std::string* box = boxText(name);
        if (place == nullptr || box == nullptr) {
            return;
        }
        *box = std::to_string(
            SpinStep(base::TextToInt(*box), place->spinMinimum, place->spinMaximum, direction));
        runRule(name);
        m_selections[std::string(name)] = {0, box->size()};
        focusControl(name);
    }

    // A click on a button: a push button tells the listener.
    void clickControl(std::string_view name) {
        for (const ButtonName& button : ListenerButtons()) {
            if (name == button.name && listener != nullptr) {
                (listener->*button.handler)();
            }
        }
    }

private:
    struct Selection {
        std::size_t start = 0;  // in bytes
        std::size_t length = 0;
    };

    static const ControlPlace* placeOf(std::string_view name) {
        for (const ControlPlace& place : MainWindowControls()) {
            if (name == place.name) {
                return &place;
            }
        }
        return nullptr;
    }
    static std::optional<ControlKind> kindOf(std::string_view name) {
        const ControlPlace* place = placeOf(name);
        return place != nullptr ? std::optional(place->kind) : std::nullopt;
    }
    static const ControlPlace* spinPlace(std::string_view name) {
        const ControlPlace* place = placeOf(name);
        return place != nullptr && place->kind == ControlKind::SpinEditBox ? place : nullptr;
    }

    // The range rule of a clock-time box, its correction left selected.
    void runRule(std::string_view name) {
        std::string* box = boxText(name);
        if (box == nullptr || spinPlace(name) == nullptr) {
            return;
        }
        const std::optional<std::string> corrected =
            name == MainFormBoxes()[0].name ? HourBoxRule(*box) : MinuteSecondBoxRule(*box);
        if (corrected) {
            *box = *corrected;
            m_selections[std::string(name)] = {0, box->size()};
        }
    }

    void backspace() {
        std::string* box = boxText(focusedControl);
        if (box == nullptr) {
            return;
        }
        Selection& selection = m_selections[focusedControl];
        if (selection.length == 0 && selection.start > 0) {
            // The whole character before the caret.
            std::size_t start = selection.start - 1;
            while (start > 0 && ((*box)[start] & 0xC0) == 0x80) {
                --start;
            }
            selection = {start, selection.start - start};
        }
        box->erase(selection.start, selection.length);
        selection.length = 0;
        runRule(focusedControl);
    }

    // To the next control that takes the focus, in the designed order; a box
    // comes with its whole text selected.
    void tab() {
        std::vector<const ControlPlace*> stops;
        for (const ControlPlace& place : MainWindowControls()) {
            switch (place.kind) {
                case ControlKind::RadioButton:
                case ControlKind::DateBox:
                case ControlKind::EditBox:
                case ControlKind::SpinEditBox:
                case ControlKind::ComboBox:
                case ControlKind::CheckBox:
                case ControlKind::PushButton:
                    stops.push_back(&place);
                    break;
                default:
                    break;
            }
        }
        std::size_t next = 0;
        for (std::size_t i = 0; i < stops.size(); ++i) {
            if (focusedControl == stops[i]->name) {
                next = (i + 1) % stops.size();
            }
        }
        selectAllOf(stops[next]->name);
    }

    std::map<std::string, Selection> m_selections;
};

}  // namespace velmora::presenter
