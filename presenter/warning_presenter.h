#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "presenter/timers.h"
#include "presenter/warning_view.h"
#include "schedule/warning_countdown.h"

namespace velmora::presenter {

// The warning window's first line: "距离 " + the action + " 还有", so 关机 gives
// "距离 关机 还有" (one blank on either side of the action, two for none).
std::string WarningFirstLine(const std::string& actionText);

// Runs the warning window's life, one window at a time: opens it below the
// bottom right corner of its screen's work area (schedule::TrackWarningWindow),
// so that it comes to rest above the taskbar, then applies the steps of a
// schedule::WarningCountdown one by one, waiting for each on a timer, until the
// count ends and the window is closed. Nothing waits inside a call: open()
// applies the first step and returns, and the event loop runs the rest, so the
// clock, the watchers and the power action go on while the window counts.
//
// The window becomes the active window when it shows up only while the active
// window is one of the program's own (or none is): a user typing in another
// program keeps the keyboard, and no keystroke meant there reaches the
// window's buttons.
//
// The close button slides the window out while the count holds; a window the
// system closes (Alt+F4) just ends its count, quietly: the power action does
// not depend on the window.
//
//   WarningPresenter warning(views, timers);
//   warning.open("关机", 30s);   // slides in, counts 29 ... 0, closes
class WarningPresenter final : private WarningViewListener {
public:
    // `views` and `timers` must outlive the presenter.
    WarningPresenter(WarningViewFactory& views, Timers& timers);
    // A window still open is closed with it.
    ~WarningPresenter() override;
    WarningPresenter(const WarningPresenter&) = delete;
    WarningPresenter& operator=(const WarningPresenter&) = delete;

    // Opens a new window for actionText (the armed action's name, 关机),
    // counting down untilAction, the time left to that action (see
    // schedule::WarningCountdown): places it, shows it and makes the first step
    // of its slide-in. While a window is open, brings that one forward instead
    // and leaves it as it is.
    void open(const std::string& actionText, std::chrono::milliseconds untilAction);

    // Whether a window is open: from open() until its count ends or the system
    // closes it.
    bool isOpen() const { return m_view != nullptr; }

    // Closes the open window at once, its count with it (the task it warned of
    // was cancelled or put off). Nothing when none is open.
    void close();

    // What the window's "取消本次" and "推迟5分钟" do: the schedule's decisions,
    // which close the window themselves. Unset, the buttons do nothing.
    void setChoices(std::function<void()> cancel, std::function<void()> postpone);

private:
    void closeClicked() override;
    void cancelClicked() override;
    void postponeClicked() override;
    void closedBySystem() override;

    // Whether a window that shows up may become the active window.
    static bool mayTakeKeyboard(const WarningView& view);
    // The step that is due: what the timer runs.
    void advance();
    void apply(const schedule::WarningStep& step);

    WarningViewFactory& m_views;
    std::function<void()> m_cancel;
    std::function<void()> m_postpone;
    Timers& m_timers;
    std::unique_ptr<Timer> m_timer;
    std::chrono::milliseconds m_openedAt{0};                // on m_timers.now()'s scale
    WarningView* m_view = nullptr;                          // the open window's
    std::optional<schedule::WarningCountdown> m_countdown;  // the open window's
};

}  // namespace velmora::presenter
