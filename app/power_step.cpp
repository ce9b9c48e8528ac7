#include "app/power_step.h"

#include <optional>
#include <utility>

#include <QComboBox>
#include <QPushButton>

#include "app/main_window.h"
#include "ui/message_box.h"

namespace velmora::app {

namespace {

using platform::PowerRequest;
using platform::PowerResult;
using schedule::PowerActionOutcome;

QString ActionBoxName() {
    return QStringLiteral("组合框1");
}

// The selected item's text, not the edit field's: a text typed into the box
// chooses nothing.
QString SelectedItemText(const QComboBox* box) {
    if (box == nullptr || box->currentIndex() < 0 || box->currentIndex() >= box->count()) {
        return {};
    }
    return box->itemText(box->currentIndex());
}

void WarnNoAction(MainWindow& window, const Services& services) {
    services.messageBox(QStringLiteral("请选择电脑执行方式！"), QStringLiteral("警告框！"),
                        ui::kStyleExclamation);
    if (auto* box = window.control<QComboBox>(ActionBoxName())) {
        box->setFocus();
    }
}

// The selected action's request; nullopt, with the warning queued, when the
// selection names none.
std::optional<PowerRequest> SelectedRequest(MainWindow& window, const Services& services) {
    const QString text = SelectedItemText(window.control<QComboBox>(ActionBoxName()));
    const std::optional<PowerRequest> request = schedule::PowerActionRequest(text.toStdString());
    if (!request) {
        // Queued on the window: dropped if the window is gone by then.
        QMetaObject::invokeMethod(
            &window, [&window, &services] { WarnNoAction(window, services); },
            Qt::QueuedConnection);
    }
    return request;
}

QString FailureText(PowerRequest request, PowerResult result) {
    return result == PowerResult::Unsupported && request == PowerRequest::DisplayOff
               ? DisplayOffUnsupportedText()
               : TimedPowerAction::refusedText();
}

}  // namespace

QString BusyText() {
    return QStringLiteral("会话管理器暂时不接受请求（桌面可能仍在启动），请稍后再试");
}

QString DisplayOffUnsupportedText() {
    return QStringLiteral("无法关闭显示器：当前桌面不支持此操作");
}

QString TimedPowerAction::retryingText() {
    return QStringLiteral("会话管理器暂时不接受请求，将每5秒重试一次，最长60秒");
}

QString TimedPowerAction::bypassedText() {
    return QStringLiteral(
        "会话管理器60秒内一直未接受请求，已改由系统直接执行，应用程序未被询问保存");
}

QString TimedPowerAction::bypassRefusedText() {
    return QStringLiteral(
        "会话管理器60秒内一直未接受请求，系统也拒绝了本次执行请求，电脑未执行预定操作");
}

QString TimedPowerAction::refusedText() {
    return QStringLiteral("系统拒绝了本次执行请求，电脑未执行预定操作");
}

schedule::PowerActionOutcome RunPowerAction(MainWindow& window, const Services& services,
                                            bool interactive) {
    const std::optional<PowerRequest> request = SelectedRequest(window, services);
    if (!request) {
        return PowerActionOutcome::NoSuchAction;
    }
    return schedule::OutcomeOf(services.power.request(*request, interactive));
}

void ConnectExecuteNowButton(MainWindow& window, const Services& services) {
    if (auto* button = window.control<QPushButton>(QStringLiteral("按钮保存立即执行"))) {
        QObject::connect(button, &QPushButton::clicked, &window, [&window, &services] {
            const PowerActionOutcome outcome =
                RunPowerAction(window, services, /*interactive=*/true);
            // Only the display-off goes nowhere for want of a way: any other
            // request can be Unsupported only on a machine without logind.
            const bool displayOff =
                schedule::PowerActionRequest(
                    SelectedItemText(window.control<QComboBox>(ActionBoxName())).toStdString()) ==
                PowerRequest::DisplayOff;
            if (outcome == PowerActionOutcome::Busy) {
                services.messageBox(BusyText(), QStringLiteral("警告框！"), ui::kStyleExclamation);
            } else if (outcome == PowerActionOutcome::Unsupported && displayOff) {
                services.messageBox(DisplayOffUnsupportedText(), QStringLiteral("警告框！"),
                                    ui::kStyleExclamation);
            }
        });
    }
}

void TimedPowerAction::Fire(MainWindow& window, const Services& services, Notify notify) {
    // Nobody is at the keyboard to authenticate a timed request.
    const std::optional<PowerRequest> request = SelectedRequest(window, services);
    if (!request) {
        return;
    }
    const PowerResult result = services.power.request(*request, /*interactive=*/false);
    switch (result) {
        case PowerResult::Taken:
            return;
        case PowerResult::Busy:
            notify(retryingText());
            // Owned by the window: it goes with it, and ends itself when done.
            new TimedPowerAction(window, services, *request, std::move(notify));
            return;
        case PowerResult::Refused:
        case PowerResult::Unsupported:
            notify(FailureText(*request, result));
            return;
    }
}

int TimedPowerAction::CancelPending(MainWindow& window) {
    int dropped = 0;
    for (QObject* pending :
         window.findChildren<QObject*>(pendingName(), Qt::FindDirectChildrenOnly)) {
        // Possibly inside its own timer's signal: deleted once that returns,
        // and its timer stopped now so it asks nothing meanwhile.
        static_cast<TimedPowerAction*>(pending)->m_timer.stop();
        pending->setObjectName(QString{});
        pending->deleteLater();
        ++dropped;
    }
    return dropped;
}

QString TimedPowerAction::pendingName() {
    return QStringLiteral("等待重试的执行请求");
}

TimedPowerAction::TimedPowerAction(MainWindow& window, const Services& services,
                                   PowerRequest request, Notify notify)
    : QObject(&window),
      m_services(services),
      m_request(request),
      m_notify(std::move(notify)),
      m_timer(this) {
    setObjectName(pendingName());
    m_timer.setObjectName(QStringLiteral("会话管理器重试"));
    m_timer.setSingleShot(true);
    // A coarse timer may fire up to 5 % early; the session manager was told
    // five seconds.
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(kRetryInterval);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { retry(); });
    m_timer.start();
}

void TimedPowerAction::retry() {
    --m_retriesLeft;
    const PowerResult result = m_services.power.request(m_request, /*interactive=*/false);
    if (result == PowerResult::Busy && m_retriesLeft > 0) {
        m_timer.start();
        return;
    }
    deleteLater();
    switch (result) {
        case PowerResult::Taken:
            return;
        case PowerResult::Busy: {
            const std::optional<PowerRequest> bypass = schedule::BypassingSessionManager(m_request);
            const bool taken = bypass && m_services.power.request(*bypass, /*interactive=*/false) ==
                                             PowerResult::Taken;
            m_notify(taken ? bypassedText() : bypassRefusedText());
            return;
        }
        case PowerResult::Refused:
        case PowerResult::Unsupported:
            m_notify(FailureText(m_request, result));
            return;
    }
}

}  // namespace velmora::app
