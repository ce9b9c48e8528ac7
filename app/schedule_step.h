#pragma once

#include <optional>
#include <string>

#include <QObject>
#include <QString>

#include "app/services.h"
#include "schedule/repeat_task.h"
#include "schedule/watch.h"
#include "ui/warning_window.h"

class QTimer;

namespace velmora::app {

class MainWindow;

// The start and cancel buttons, the two watchers and the re-arm of a saved
// repeating task. The decisions are schedule::Arm, OnceWatch and RepeatWatch;
// this class reads the controls, runs the watchers' timers and carries out
// what they decide.
//
// Each watcher's timer (时钟2倒计时 for a task that runs once, 时钟次数1 for a
// daily or weekly one) is re-armed for just after every wall-clock second, so
// a target fires within milliseconds of its second. Nothing here waits inside
// a tick: the warning window, the power request and the notices all return at
// once, so the ticks that fire the action keep coming.
class ScheduleController : public QObject {
    Q_OBJECT

public:
    ScheduleController(MainWindow& window, Services& services);
    ~ScheduleController() override;

    // 按钮执行: arming; a refusal shows its box and changes nothing, on disk
    // neither. On success the matching watcher runs; a daily or weekly task
    // also gets its logon entry and is saved whole (the form and the task's
    // record), and is told in the tray when either fails, since it will then
    // not come back after a restart.
    void startClicked();
    // 按钮取消: a repeating task (armed now, or recorded by the markers) after
    // the question, with its logon entry and markers; otherwise the once task.
    void cancelClicked();
    // The creation-sequence step run when settings were found: the repeat
    // watcher runs the task the markers and the record describe. A marker with
    // a record that is not a date and three whole numbers arms nothing and is
    // told.
    void rearmAtStartUp();

    // One tick of each watcher, as its timer runs it.
    void onceTick();
    void repeatTick();

    bool onceRunning() const { return m_onceRunning; }
    bool repeatRunning() const { return m_repeatRunning; }
    const ui::WarningWindowOpener& warningOpener() const { return m_warning; }

    // Shown in the tray when a target passed while the machine slept or the
    // clock jumped far ahead. A refused power request is told by
    // TimedPowerAction.
    static QString missedText();   // "已错过预定时间，本次任务未执行"
    static QString noticeTitle();  // "信息提示!"
    // A repeating task that runs now but will not survive a restart: the
    // settings could not be written (saved false) or the logon entry could not.
    static QString notKeptText(schedule::RepeatKind kind, bool saved);
    // A recorded repeating task whose time could not be read at start-up.
    static QString brokenRecordText(schedule::RepeatKind kind);

private:
    void startOnce();
    void stopOnce();
    void startRepeat(const schedule::RepeatTask& task);
    void stopRepeat();
    void armNextTick(QTimer* timer);
    schedule::WatchInput watchInput(const std::string& leadText) const;
    void carryOut(schedule::WatchAction action);
    int repetitionIndex() const;
    void fire();
    void openWarning();
    void notify(const QString& text);

    MainWindow& m_window;
    Services& m_services;
    QTimer* m_onceTimer;
    QTimer* m_repeatTimer;
    schedule::OnceWatch m_once;
    schedule::RepeatWatch m_repeat;
    std::optional<schedule::RepeatTask> m_repeatTask;  // what the repeat watcher watches
    bool m_onceRunning = false;
    bool m_repeatRunning = false;
    ui::WarningWindowOpener m_warning;
};

// Connects 按钮执行 and 按钮取消 to a controller owned by the window.
ScheduleController& AttachScheduleController(MainWindow& window, Services& services);

}  // namespace velmora::app
