#pragma once

#include <chrono>
#include <functional>

#include <QObject>
#include <QString>
#include <QTimer>

#include "app/services.h"
#include "platform/power.h"
#include "schedule/power_action.h"

namespace velmora::app {

class MainWindow;

// The text of the action combo box 组合框1's selected item (empty when no item
// is selected) decides, by schedule::DispatchPowerAction, which request goes to
// Services::power. When it names no action, the warning box "请选择电脑执行方式！"
// (title "警告框！", style 48) comes up, after which the focus moves to 组合框1.
// Nothing else changes: no timer is started or stopped, nothing is saved, and
// the outcome is not reported here.
//
// Returns at once: the warning box is shown from the event loop right after,
// so a watcher's tick never waits inside a message box.
//
// interactive: true when the user has just asked for the action (the
// execute-now button), false from a timer.
schedule::PowerActionOutcome RunPowerAction(MainWindow& window, const Services& services,
                                            bool interactive);

// 按钮保存立即执行 ("立即执行"): RunPowerAction at once, interactive, whatever is
// armed. A request that cannot be carried out now says so in a box (title
// "警告框！", style 48): busyText() when the session manager takes no requests
// yet, displayOffUnsupportedText() when nothing here switches the display off.
// Any other refusal stays silent.
void ConnectExecuteNowButton(MainWindow& window, const Services& services);

// The selected action as a watcher carries it out when its target comes: not
// interactive, nobody waits for it, and what went wrong is told through notify
// (the tray). A session manager that is busy (the session is still starting)
// is asked again every kRetryInterval, kRetries times; still busy then, the
// request goes to the system without it (schedule::BypassingSessionManager),
// and the tray says so. Nothing waits: the retries run on a timer of the
// window's, 会话管理器重试, and a test drives it by firing that timer.
//
//   TimedPowerAction::Fire(window, services, [&](const QString& text) { tray.show(text); });
//
// notify must stay callable as long as the window lives.
class TimedPowerAction : public QObject {
public:
    static constexpr std::chrono::seconds kRetryInterval{5};
    static constexpr int kRetries = 12;  // a minute in all

    using Notify = std::function<void(const QString& text)>;

    static void Fire(MainWindow& window, const Services& services, Notify notify);

    // Drops every retry still waiting on the window: the user cancelled the
    // task, so a session manager that becomes ready later is asked nothing.
    // Returns how many were dropped.
    static int CancelPending(MainWindow& window);

    static QString retryingText();       // the session manager is busy: retrying
    static QString bypassedText();       // still busy after a minute: the system took it
    static QString bypassRefusedText();  // still busy, and the system refused
    static QString refusedText();  // "系统拒绝了本次执行请求，电脑未执行预定操作"

private:
    TimedPowerAction(MainWindow& window, const Services& services, platform::PowerRequest request,
                     Notify notify);
    void retry();
    static QString pendingName();

    const Services& m_services;
    platform::PowerRequest m_request;
    Notify m_notify;
    QTimer m_timer;
    int m_retriesLeft = kRetries;
};

// Shown by 立即执行 and the watchers alike.
QString BusyText();
QString DisplayOffUnsupportedText();  // "无法关闭显示器：当前桌面不支持此操作"

}  // namespace velmora::app
