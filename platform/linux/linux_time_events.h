#pragma once

#include <QObject>
#include <QSocketNotifier>

#include "platform/linux/clock_set_watch.h"
#include "platform/time_events.h"

namespace velmora::platform {

// platform::TimeEvents on a Linux desktop, on Qt's event loop: a setting of the
// wall clock from the kernel (ClockSetWatch, watched with a QSocketNotifier),
// and the resume from systemd-logind's PrepareForSleep(false) signal on the
// system bus (the bus QDBusConnection::systemBus() reaches, so
// DBUS_SYSTEM_BUS_ADDRESS decides when set). Without a system bus or logind
// only the clock settings are told; the listeners' periodic checks cover the
// rest.
class LinuxTimeEvents final : public QObject, public TimeEvents {
    Q_OBJECT

public:
    LinuxTimeEvents();
    ~LinuxTimeEvents() override;

    void setListener(Listener listener) override;

    // Whether logind's signal is listened to (a system bus was reached).
    bool watchingResume() const { return m_watchingResume; }

private slots:
    void prepareForSleep(bool goingToSleep);

private:
    void clockReady();
    void tell(TimeChange change);

    ClockSetWatch m_clockSet;
    QSocketNotifier* m_notifier = nullptr;
    bool m_watchingResume = false;
    Listener m_listener;
};

}  // namespace velmora::platform
