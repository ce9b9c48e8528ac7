#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "presenter/main_view.h"
#include "presenter/power_presenter.h"
#include "presenter/program_state.h"
#include "presenter/schedule_presenter.h"
#include "presenter/services.h"
#include "presenter/settings_presenter.h"
#include "presenter/skin_numbers.h"
#include "presenter/timers.h"

namespace velmora::presenter {

// The main window's behaviour: the start-up sequence, the one-second clock, the
// buttons, the tray icon and the end of the program. Owns the presenters of the
// settings, the power actions and the schedule, and listens to the view.
//
// Start-up, in this order: construct, then start().
class MainPresenter final : public MainViewListener {
public:
    static std::string caption();  // "Velmora 原创By: Quorin"
    static std::string trayTip();  // "Tarnvel"
    // How long the caption tells that a save succeeded.
    static constexpr std::chrono::seconds kSavedCaptionTime{3};
    // The caption meanwhile: "Velmora 原创By: Quorin — 设置已保存".
    static std::string savedCaption();
    // The box of a save that failed: what could not be written, and why it
    // may be so.
    static MessageBoxContent saveFailedBox(const std::string& settingsPath);
    // The question before the program ends with a task armed: "已启动的任务
    // （关机，12月13日 22:30）将被取消。确定退出吗？", 退出 / 取消.
    static MessageBoxContent leaveQuestion(const SchedulePresenter::NextAction& next);

    MainPresenter(MainView& view, const Services& services, ProgramState& state,
                  SchedulePresenter::Warning warning);
    ~MainPresenter() override;

    // The creation sequence: the caption, the skinning library, the settings
    // (restored with their skin, or the defaults), the re-arm of a recorded
    // repeating task when settings were found, the lunar date and weekday of
    // the start day, the clock's first tick at once; then the tray icon, and
    // the window shown centred. Started by the logon entry, the window stays
    // hidden in the tray, or shows minimised where no tray shows icons. A start
    // that took over an older installation's settings re-arms nothing and
    // says so.
    void start();

    // One tick of the clock: the time and uptime labels and LastClockReading,
    // then, while the window shows, the clock is armed for just after the next
    // wall-clock second. Hidden in the tray or minimised, the window is not
    // drawn and the clock sleeps; shown again, it ticks at once and then every
    // second.
    void clockTick();

    // The wall clock was set or the machine resumed (platform::TimeEvents): the
    // watchers check at once, and a shown clock shows the new time.
    void timeChanged();

    void startClicked() override;
    void cancelClicked() override;
    void saveClicked() override;
    void skinClicked() override;
    void executeNowClicked() override;
    void clearClicked() override;
    // 退出, the close button, Alt+F4, Esc and the tray's 退出 all end the
    // program alike: at once when nothing is armed; with a task armed, only
    // after the user confirms leaveQuestion() (the task ends with the program).
    void exitClicked() override;
    void closeRequested() override;
    // Ends the program at once, whatever is armed: the session does not wait.
    void sessionEnding() override;
    void windowStateChanged() override;
    void trayClicked(TrayClick click, bool singleClickToggles) override;
    void trayMenuAboutToShow() override;
    void trayMenuChosen(TrayChoice choice) override;

    // Another copy of the program was started and ends, handing over to this
    // one: the window comes forward instead. Hidden in the tray or minimised,
    // it comes back as the tray's 显示主窗口 brings it (restored, centred);
    // shown, it is raised and made active where it is.
    void anotherCopyStarted();

    // "关机 于 12月12日 22:30:00" for the next action; empty when none.
    std::string taskLine() const;
    // The tray icon's tooltip: the next action and the time left to it
    // ("关机 于 12月12日 22:30:00，还有 1小时5分"), or trayTip() when none.
    std::string currentTrayTip() const;

    SettingsPresenter& settings() { return m_settings; }
    PowerPresenter& power() { return m_power; }
    SchedulePresenter& schedule() { return m_schedule; }

private:
    void startUpSkin();
    void leave();
    void endProgram();
    void showCalendar();
    void hideIfMinimised();
    void followVisibility();
    bool windowVisible() const;
    void armClock();
    void refreshTrayTip();
    // The clock's share of it: the time left from the next action the tip was
    // last made of, the form read again only when that text changes.
    void refreshTrayTipOnTick();
    std::string trayTipFor(const std::optional<SchedulePresenter::NextAction>& next) const;

    MainView& m_view;
    const Services& m_services;
    ProgramState& m_state;
    SettingsPresenter m_settings;
    PowerPresenter m_power;
    SchedulePresenter m_schedule;
    std::unique_ptr<Timer> m_clock;
    std::unique_ptr<Timer> m_captionBack;  // the caption again after savedCaption()
    bool m_started = false;
    bool m_hidePending = false;
    bool m_closed = false;
    bool m_askingToLeave = false;
    std::string m_trayTipShown;
    std::optional<SchedulePresenter::NextAction> m_trayTipAction;
    AliveToken m_alive;
};

}  // namespace velmora::presenter
