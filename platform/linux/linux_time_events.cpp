#include "platform/linux/linux_time_events.h"

#include <QDBusConnection>

#include <utility>

namespace velmora::platform {

namespace {

const char* const kLogindService = "org.freedesktop.login1";
const char* const kLogindPath = "/org/freedesktop/login1";
const char* const kLogindManager = "org.freedesktop.login1.Manager";

}  // namespace

LinuxTimeEvents::LinuxTimeEvents() {
    if (m_clockSet.fd() >= 0) {
        m_notifier = new QSocketNotifier(m_clockSet.fd(), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] { clockReady(); });
    }
    // A match rule only: nothing is asked of logind, and a bus without it
    // simply never sends the signal.
    QDBusConnection bus = QDBusConnection::systemBus();
    m_watchingResume =
        bus.isConnected() &&
        bus.connect(QString::fromLatin1(kLogindService), QString::fromLatin1(kLogindPath),
                    QString::fromLatin1(kLogindManager), QStringLiteral("PrepareForSleep"), this,
                    SLOT(prepareForSleep(bool)));
}

LinuxTimeEvents::~LinuxTimeEvents() {
    if (m_watchingResume) {
        QDBusConnection::systemBus().disconnect(
            QString::fromLatin1(kLogindService), QString::fromLatin1(kLogindPath),
            QString::fromLatin1(kLogindManager), QStringLiteral("PrepareForSleep"), this,
            SLOT(prepareForSleep(bool)));
    }
}

void LinuxTimeEvents::setListener(Listener listener) {
    m_listener = std::move(listener);
}

void LinuxTimeEvents::clockReady() {
    if (m_clockSet.check()) {
        tell(TimeChange::ClockSet);
    }
}

void LinuxTimeEvents::prepareForSleep(bool goingToSleep) {
    // Before the sleep there is nothing to do: the timers simply stop with the
    // machine.
    if (!goingToSleep) {
        tell(TimeChange::Resumed);
    }
}

void LinuxTimeEvents::tell(TimeChange change) {
    if (m_listener) {
        m_listener(change);
    }
}

}  // namespace velmora::platform
