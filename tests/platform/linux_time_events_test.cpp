// The Linux time events on Qt's event loop, with logind played on a private system bus:
// a resume is told, going to sleep is not, nor a look-alike signal from anyone but
// logind. The kernel's report of a clock setting needs the clock set, which no test may
// do: its part is checked in clock_set_watch_test.cpp.
//
// Runs only under tests/dbus/run_on_private_buses.py, which starts a system bus for it
// alone: main() refuses to run on a bus where logind already runs.

#include "platform/linux/linux_time_events.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <vector>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>

namespace velmora::platform {
namespace {

const QString kLogind = QStringLiteral("org.freedesktop.login1");

// Runs the event loop until `done` holds or the time is up.
template <typename Done>
void RunUntil(Done done, std::chrono::milliseconds atMost) {
    QDeadlineTimer deadline(atMost);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

void PrepareForSleep(QDBusConnection& from, bool goingToSleep) {
    QDBusMessage signal = QDBusMessage::createSignal(
        QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
        QStringLiteral("PrepareForSleep"));
    signal << goingToSleep;
    ASSERT_TRUE(from.send(signal));
}

class LinuxTimeEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_events.setListener([this](TimeChange change) { m_told.push_back(change); });
    }
    // Another client of the bus, with a name of its own when it plays logind.
    static QDBusConnection client(const QString& name) {
        return QDBusConnection::connectToBus(QDBusConnection::SystemBus, name);
    }

    LinuxTimeEvents m_events;
    std::vector<TimeChange> m_told;
};

TEST_F(LinuxTimeEventsTest, AResumeIsToldAndGoingToSleepIsNot) {
    QDBusConnection logind = client(QStringLiteral("logind"));
    ASSERT_TRUE(logind.isConnected());
    ASSERT_TRUE(logind.registerService(kLogind));
    ASSERT_TRUE(m_events.watchingResume());

    PrepareForSleep(logind, true);
    RunUntil([this] { return !m_told.empty(); }, std::chrono::milliseconds{300});
    EXPECT_TRUE(m_told.empty());

    PrepareForSleep(logind, false);
    RunUntil([this] { return !m_told.empty(); }, std::chrono::seconds{5});
    EXPECT_EQ(m_told, std::vector<TimeChange>{TimeChange::Resumed});

    logind.unregisterService(kLogind);
    QDBusConnection::disconnectFromBus(QStringLiteral("logind"));
}

TEST_F(LinuxTimeEventsTest, TheSameSignalFromAnotherSenderIsNotTaken) {
    QDBusConnection stranger = client(QStringLiteral("stranger"));
    ASSERT_TRUE(stranger.isConnected());
    PrepareForSleep(stranger, false);
    RunUntil([this] { return !m_told.empty(); }, std::chrono::milliseconds{300});
    EXPECT_TRUE(m_told.empty());
    QDBusConnection::disconnectFromBus(QStringLiteral("stranger"));
}

TEST_F(LinuxTimeEventsTest, NothingIsToldWhileNothingHappens) {
    RunUntil([this] { return !m_told.empty(); }, std::chrono::milliseconds{300});
    EXPECT_TRUE(m_told.empty());
}

}  // namespace
}  // namespace velmora::platform

int main(int argc, char* argv[]) {
    // Checked before anything connects to a bus.
    if (qEnvironmentVariableIsEmpty("DBUS_SYSTEM_BUS_ADDRESS")) {
        std::cerr << "linux_time_events_test plays logind: run it through "
                     "tests/dbus/run_on_private_buses.py, which gives it a system bus of its "
                     "own.\n";
        return 2;
    }
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    const QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected() || bus.interface()->isServiceRegistered(velmora::platform::kLogind)) {
        std::cerr << "no private system bus, or logind already runs on it: not a private bus.\n";
        return 2;
    }
    return RUN_ALL_TESTS();
}
