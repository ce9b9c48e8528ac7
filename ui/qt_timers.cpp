#include "ui/qt_timers.h"

#include <QCoreApplication>
#include <QTimer>

namespace velmora::ui {

namespace {

class QtTimer final : public presenter::Timer {
public:
    explicit QtTimer(std::function<void()> due) {
        m_timer.setSingleShot(true);
        // Qt's default coarse timers may fire up to 5 % early or late; the
        // watchers aim at a few milliseconds after a wall-clock second.
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, std::move(due));
    }
    void start(std::chrono::milliseconds delay) override { m_timer.start(delay); }
    void stop() override { m_timer.stop(); }
    bool active() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

}  // namespace

std::unique_ptr<presenter::Timer> QtTimers::make(std::function<void()> due) {
    return std::make_unique<QtTimer>(std::move(due));
}

void QtTimers::later(std::function<void()> work) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

std::chrono::milliseconds QtTimers::now() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

}  // namespace velmora::ui
