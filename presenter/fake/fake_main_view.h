#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "presenter/main_view.h"

namespace velmora::presenter {

// The main window for presenter tests: holds the form and the window's state,
// records everything it is told, and answers the boxes that wait as the test
// scripted (OK unless told otherwise). Box texts are applied through the input
// rules a test gives it, or as they are.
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
};

}  // namespace velmora::presenter
