#pragma once

#include <memory>
#include <string>
#include <vector>

#include "presenter/warning_view.h"

namespace velmora::presenter {

// A warning window for tests of the program around it: it keeps what it was
// last told and whether it is open, and its buttons are the test's to click.
// It counts calls that come after it closed instead of failing on them, so a
// test can assert that there were none.
class FakeWarningView final : public WarningView {
public:
    explicit FakeWarningView(WarningViewListener& listener) : m_listener(listener) {}

    schedule::DesktopArea workArea() const override { return {0, 0, 1920, 1080}; }
    ViewSize outerSize() const override { return {239, 85}; }
    int top() const override { return topEdge; }
    void place(int newLeft, int newTop) override {
        told();
        left = newLeft;
        topEdge = newTop;
    }
    void moveTop(int newTop) override {
        told();
        topEdge = newTop;
    }
    void setAlpha(int newAlpha) override {
        told();
        alpha = newAlpha;
    }
    void setFirstLine(const std::string& text) override {
        told();
        firstLine = text;
    }
    void setSecondsText(const std::string& text) override {
        told();
        secondsText = text;
    }
    bool activeWindowIsOurs() const override { return true; }
    void showWindow(bool) override {
        told();
        shown = true;
    }
    void bringForward(bool) override {
        told();
        ++broughtForward;
    }
    void closeWindow() override {
        told();
        closed = true;
    }

    // The window's buttons, and its end by the system (Alt+F4), as its toolkit
    // reports them.
    void clickCancel() { m_listener.cancelClicked(); }
    void clickPostpone() { m_listener.postponeClicked(); }
    void clickClose() { m_listener.closeClicked(); }
    void closeBySystem() {
        closed = true;
        m_listener.closedBySystem();
    }

    std::string firstLine;
    std::string secondsText;
    int left = 0;
    int topEdge = 0;
    int alpha = 255;
    bool shown = false;
    bool closed = false;
    int broughtForward = 0;
    int callsAfterClosing = 0;

private:
    void told() {
        if (closed) {
            ++callsAfterClosing;
        }
    }

    WarningViewListener& m_listener;
};

// Makes FakeWarningViews and keeps every one, closed ones too.
class FakeWarningViews final : public WarningViewFactory {
public:
    WarningView& makeView(WarningViewListener& listener) override {
        made.push_back(std::make_unique<FakeWarningView>(listener));
        return *made.back();
    }

    // The window made last while it is open, else nullptr.
    FakeWarningView* open() const {
        return !made.empty() && !made.back()->closed ? made.back().get() : nullptr;
    }

    std::vector<std::unique_ptr<FakeWarningView>> made;
};

}  // namespace velmora::presenter
