// One copy at a time, as two copies meet: the first claims the application id
// in this test's thread, a later copy claims it from a thread of its own (a
// second process would block the same way). On this test's private session bus
// (it runs under dbus-run-session) and through a socket in a temporary runtime
// folder.

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <memory>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "app/single_instance.h"
#include "tests/support/hermetic_test_main.h"

using velmora::app::SingleInstance;
using Claim = SingleInstance::Claim;
using namespace std::chrono_literals;

namespace {

const QString kId = QStringLiteral("io.github.velmora.Velmora");

// A connection that never reached a bus: the claim falls back to the socket.
QDBusConnection NoBus() {
    return QDBusConnection(QStringLiteral("single-instance-test-no-bus"));
}

QDBusConnection OwnConnection(const QString& name) {
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
}

// A later copy's claim, from a thread of its own while this one's event loop
// serves the first copy; the claim's result once it is in.
Claim LaterClaim(const std::function<Claim(SingleInstance&)>& claim) {
    auto later = std::async(std::launch::async, [&claim] {
        SingleInstance instance(kId, 5s);
        return claim(instance);
    });
    while (later.wait_for(0ms) != std::future_status::ready) {
        QTest::qWait(5);
    }
    return later.get();
}

// A socket file as a copy that was killed leaves it: bound, then closed
// without being removed. Nobody listens there.
bool LeaveStaleSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = path.toLocal8Bit();
    std::strncpy(address.sun_path, bytes.constData(), sizeof(address.sun_path) - 1);
    const bool bound =
        ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound;
}

}  // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void objectPathFollowsTheId();
    void onTheBusALaterCopyIsForwarded();
    void onTheBusTheNameGoesWithTheFirstCopy();
    void onTheBusAnOwnerThatDoesNotAnswerLeavesTheLaterCopyUnanswered();
    void aCopyOnTheBusIsFoundByALaterCopyWithoutIt();
    void aCopyWithoutTheBusIsFoundByALaterCopyOnIt();
    void somethingElseAtTheSocketPathIsToldAndKept();
    void withoutABusALaterCopyIsForwardedThroughTheSocket();
    void withoutABusTheSocketGoesWithTheFirstCopy();
    void aSocketLeftByAKilledCopyDoesNotStopTheNextStart();
    void aListenerThatDoesNotAnswerLeavesTheLaterCopyUnanswered();
    void withNeitherBusNorRuntimeFolderItStartsUnguarded();
    void aRuntimeFolderItCannotWriteLeavesItUnguarded();

private:
    QTemporaryDir m_runtime;
};

void SingleInstanceTest::initTestCase() {
    if (!QDBusConnection::sessionBus().isConnected()) {
        QSKIP("needs a private session bus: run under dbus-run-session");
    }
    QVERIFY(m_runtime.isValid());
    QVERIFY(!NoBus().isConnected());
}

void SingleInstanceTest::objectPathFollowsTheId() {
    QCOMPARE(SingleInstance(kId).objectPath(), QStringLiteral("/io/github/velmora/Velmora"));
    QCOMPARE(SingleInstance(QStringLiteral("org.example.shut-down")).objectPath(),
             QStringLiteral("/org/example/shut_down"));
    QCOMPARE(SingleInstance(kId).socketPath(QStringLiteral("/run/user/1000")),
             QStringLiteral("/run/user/1000/io.github.velmora.Velmora"));
}

void SingleInstanceTest::onTheBusALaterCopyIsForwarded() {
    QDBusConnection firstBus = OwnConnection(QStringLiteral("first"));
    QDBusConnection laterBus = OwnConnection(QStringLiteral("later"));
    SingleInstance first(kId);
    QSignalSpy activations(&first, &SingleInstance::activationRequested);
    QCOMPARE(first.claim(firstBus, m_runtime.path()), Claim::First);
    QCOMPARE(firstBus.interface()->serviceOwner(kId).value(), firstBus.baseService());
    // The socket too, for copies without the bus.
    QVERIFY(QFileInfo::exists(first.socketPath(m_runtime.path())));

    QCOMPARE(
        LaterClaim([&](SingleInstance& later) { return later.claim(laterBus, m_runtime.path()); }),
        Claim::Forwarded);
    QCOMPARE(activations.count(), 1);
    QCOMPARE(firstBus.interface()->serviceOwner(kId).value(), firstBus.baseService());
    QDBusConnection::disconnectFromBus(QStringLiteral("first"));
    QDBusConnection::disconnectFromBus(QStringLiteral("later"));
}

void SingleInstanceTest::onTheBusTheNameGoesWithTheFirstCopy() {
    QDBusConnection bus = OwnConnection(QStringLiteral("owner"));
    const QString socket = SingleInstance(kId).socketPath(m_runtime.path());
    {
        SingleInstance first(kId);
        QCOMPARE(first.claim(bus, m_runtime.path()), Claim::First);
        QVERIFY(bus.interface()->isServiceRegistered(kId).value());
    }
    QVERIFY(!bus.interface()->isServiceRegistered(kId).value());
    QVERIFY(!QFileInfo::exists(socket));
    SingleInstance next(kId);
    QCOMPARE(next.claim(bus, m_runtime.path()), Claim::First);
}

void SingleInstanceTest::aCopyOnTheBusIsFoundByALaterCopyWithoutIt() {
    QDBusConnection bus = OwnConnection(QStringLiteral("first"));
    SingleInstance first(kId);
    QSignalSpy activations(&first, &SingleInstance::activationRequested);
    QCOMPARE(first.claim(bus, m_runtime.path()), Claim::First);

    // Started from su or an ssh shell: the same runtime folder, no bus.
    QCOMPARE(
        LaterClaim([&](SingleInstance& later) { return later.claim(NoBus(), m_runtime.path()); }),
        Claim::Forwarded);
    QCOMPARE(activations.count(), 1);
    QDBusConnection::disconnectFromBus(QStringLiteral("first"));
}

void SingleInstanceTest::aCopyWithoutTheBusIsFoundByALaterCopyOnIt() {
    SingleInstance first(kId);
    QSignalSpy activations(&first, &SingleInstance::activationRequested);
    QCOMPARE(first.claim(NoBus(), m_runtime.path()), Claim::First);

    QDBusConnection laterBus = OwnConnection(QStringLiteral("later"));
    QCOMPARE(
        LaterClaim([&](SingleInstance& later) { return later.claim(laterBus, m_runtime.path()); }),
        Claim::Forwarded);
    QCOMPARE(activations.count(), 1);
    // The later copy let the name go as it ended.
    QVERIFY(!laterBus.interface()->isServiceRegistered(kId).value());
    QDBusConnection::disconnectFromBus(QStringLiteral("later"));
}

void SingleInstanceTest::somethingElseAtTheSocketPathIsToldAndKept() {
    const QString socket = SingleInstance(kId).socketPath(m_runtime.path());
    const struct {
        const char* name;
        std::function<bool()> make;
    } kCases[] = {
        {"a file",
         [&] {
             QFile file(socket);
             return file.open(QIODevice::WriteOnly) && file.write("not a socket") > 0;
         }},
        {"a folder", [&] { return QDir().mkdir(socket); }},
        {"a link to a socket",
         [&] {
             return LeaveStaleSocket(socket + QStringLiteral(".real")) &&
                    QFile::link(socket + QStringLiteral(".real"), socket);
         }},
        {"another user's socket left behind",
         [&] {
             // Only root can give a file away; as another user the case is
             // that of a file.
             return LeaveStaleSocket(socket) &&
                    (::geteuid() != 0 ||
                     ::chown(QFile::encodeName(socket).constData(), 65534, 65534) == 0);
         }},
    };
    for (const auto& c : kCases) {
        QVERIFY2(c.make(), c.name);
        const QFileInfo before(socket);

        // Without the bus there is no telling whether another copy runs.
        SingleInstance alone(kId);
        QCOMPARE(alone.claim(NoBus(), m_runtime.path()), Claim::Unguarded);
        QVERIFY2(alone.problem().contains(socket), qPrintable(alone.problem()));

        // With it, the copy holds the name, and says that copies without the
        // bus cannot find it.
        QDBusConnection bus = OwnConnection(QStringLiteral("owner"));
        {
            SingleInstance onBus(kId);
            QCOMPARE(onBus.claim(bus, m_runtime.path()), Claim::FirstOnBus);
            QVERIFY(bus.interface()->isServiceRegistered(kId).value());
            QVERIFY(onBus.problem().contains(socket));
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("owner"));

        // Left as it was.
        const QFileInfo after(socket);
        QVERIFY2(after.exists() || after.isSymLink(), c.name);
        QCOMPARE(after.isDir(), before.isDir());
        QCOMPARE(after.isSymLink(), before.isSymLink());
        QCOMPARE(after.size(), before.size());
        QCOMPARE(after.ownerId(), before.ownerId());
        QVERIFY(QFile::remove(socket) || QDir(socket).removeRecursively());
        QFile::remove(socket + QStringLiteral(".real"));
    }
}

void SingleInstanceTest::onTheBusAnOwnerThatDoesNotAnswerLeavesTheLaterCopyUnanswered() {
    // Another program holds the name and has nothing at the id's object path.
    QDBusConnection squatter = OwnConnection(QStringLiteral("squatter"));
    QVERIFY(squatter.registerService(kId));
    QDBusConnection laterBus = OwnConnection(QStringLiteral("later"));
    SingleInstance later(kId, 5s);
    QCOMPARE(later.claim(laterBus, m_runtime.path()), Claim::Unanswered);
    QVERIFY(!later.problem().isEmpty());
    QCOMPARE(laterBus.interface()->serviceOwner(kId).value(), squatter.baseService());
    QDBusConnection::disconnectFromBus(QStringLiteral("squatter"));
    QDBusConnection::disconnectFromBus(QStringLiteral("later"));
}

void SingleInstanceTest::withoutABusALaterCopyIsForwardedThroughTheSocket() {
    SingleInstance first(kId);
    QSignalSpy activations(&first, &SingleInstance::activationRequested);
    QCOMPARE(first.claim(NoBus(), m_runtime.path()), Claim::First);
    QVERIFY(QFileInfo(first.socketPath(m_runtime.path())).exists());

    for (int start = 1; start <= 2; ++start) {
        QCOMPARE(LaterClaim(
                     [&](SingleInstance& later) { return later.claim(NoBus(), m_runtime.path()); }),
                 Claim::Forwarded);
        QCOMPARE(activations.count(), start);
    }
}

void SingleInstanceTest::withoutABusTheSocketGoesWithTheFirstCopy() {
    const QString socket = SingleInstance(kId).socketPath(m_runtime.path());
    {
        SingleInstance first(kId);
        QCOMPARE(first.claim(NoBus(), m_runtime.path()), Claim::First);
        QVERIFY(QFileInfo::exists(socket));
    }
    QVERIFY(!QFileInfo::exists(socket));
    SingleInstance next(kId);
    QCOMPARE(next.claim(NoBus(), m_runtime.path()), Claim::First);
}

void SingleInstanceTest::aSocketLeftByAKilledCopyDoesNotStopTheNextStart() {
    const QString socket = SingleInstance(kId).socketPath(m_runtime.path());
    QVERIFY(LeaveStaleSocket(socket));
    QVERIFY(QFileInfo::exists(socket));

    SingleInstance next(kId);
    QSignalSpy activations(&next, &SingleInstance::activationRequested);
    QCOMPARE(next.claim(NoBus(), m_runtime.path()), Claim::First);
    // It listens where the stale file was.
    QCOMPARE(
        LaterClaim([&](SingleInstance& later) { return later.claim(NoBus(), m_runtime.path()); }),
        Claim::Forwarded);
    QCOMPARE(activations.count(), 1);
}

void SingleInstanceTest::aListenerThatDoesNotAnswerLeavesTheLaterCopyUnanswered() {
    // Something listens on the socket but hangs up without a word.
    const QString socket = SingleInstance(kId).socketPath(m_runtime.path());
    QLocalServer mute;
    QVERIFY(mute.listen(socket));
    connect(&mute, &QLocalServer::newConnection, &mute, [&mute] {
        while (QLocalSocket* client = mute.nextPendingConnection()) {
            client->abort();
            client->deleteLater();
        }
    });
    QCOMPARE(
        LaterClaim([&](SingleInstance& later) { return later.claim(NoBus(), m_runtime.path()); }),
        Claim::Unanswered);
    // Nobody took its place.
    QVERIFY(mute.isListening());
}

void SingleInstanceTest::withNeitherBusNorRuntimeFolderItStartsUnguarded() {
    SingleInstance alone(kId);
    QCOMPARE(alone.claim(NoBus(), QString()), Claim::Unguarded);
    QVERIFY(!alone.problem().isEmpty());
}

void SingleInstanceTest::aRuntimeFolderItCannotWriteLeavesItUnguarded() {
    SingleInstance alone(kId);
    QCOMPARE(alone.claim(NoBus(), m_runtime.path() + QStringLiteral("/missing/folder")),
             Claim::Unguarded);
}

VELMORA_PRIVATE_BUS_WIDGET_TEST_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
