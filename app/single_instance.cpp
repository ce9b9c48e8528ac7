#include "app/single_instance.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLocale>
#include <QLockFile>
#include <QStandardPaths>

#include "app/command_line.h"
#include "texts/catalogue.h"
#include "ui/message_box.h"

namespace velmora::app {

namespace {

// A catalogue text whose markers Qt fills.
QString QtPattern(texts::TextId id) {
    return QString::fromStdString(std::string(texts::Pattern(id)));
}

const QString kApplicationInterface = QStringLiteral("org.freedesktop.Application");

// The socket's whole conversation: a request line, an answer line.
constexpr char kActivateRequest[] = "activate\n";
constexpr char kActivatedAnswer[] = "ok\n";

// Whether nothing is at the path, or a socket of this user's: what a copy
// that was killed leaves there.
bool NothingOrOwnSocket(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        return errno == ENOENT;
    }
    return S_ISSOCK(info.st_mode) && info.st_uid == ::geteuid();
}

}  // namespace

SingleInstance::SingleInstance(QString applicationId, std::chrono::milliseconds answerTimeout,
                               QObject* parent)
    : QObject(parent), m_applicationId(std::move(applicationId)), m_answerTimeout(answerTimeout) {
}

SingleInstance::~SingleInstance() {
    if (m_bus) {
        m_bus->interface()->unregisterService(m_applicationId);
    }
    if (m_objectRegistered && m_bus) {
        m_bus->unregisterObject(objectPath());
    }
}

QString SingleInstance::socketPath(const QString& runtimeFolder) const {
    return runtimeFolder + QLatin1Char('/') + m_applicationId;
}

QString SingleInstance::objectPath() const {
    QString path = QLatin1Char('/') + m_applicationId;
    path.replace(QLatin1Char('.'), QLatin1Char('/')).replace(QLatin1Char('-'), QLatin1Char('_'));
    return path;
}

SingleInstance::Claim SingleInstance::claim(const QDBusConnection& bus,
                                            const QString& runtimeFolder) {
    QString busProblem;
    if (bus.isConnected()) {
        const Claim onBus = claimOnBus(bus);
        if (onBus == Claim::Forwarded || onBus == Claim::Unanswered) {
            return onBus;
        }
        busProblem = m_problem;
    }
    // The socket too, with the name held or not: a copy started without the
    // bus looks only there, and a copy that started without the bus may hold
    // it already.
    m_problem.clear();
    const Claim inFolder = claimSocket(runtimeFolder);
    switch (inFolder) {
        case Claim::First:
            return Claim::First;
        case Claim::Forwarded:
        case Claim::Unanswered:
            releaseBus();
            return inFolder;
        case Claim::FirstOnBus:
        case Claim::Unguarded:
            break;
    }
    if (m_bus) {
        return Claim::FirstOnBus;
    }
    if (!busProblem.isEmpty()) {
        m_problem = busProblem + QStringLiteral("; ") + m_problem;
    }
    return Claim::Unguarded;
}

void SingleInstance::releaseBus() {
    if (m_bus) {
        m_bus->interface()->unregisterService(m_applicationId);
        if (m_objectRegistered) {
            m_bus->unregisterObject(objectPath());
        }
    }
    m_bus.reset();
    m_objectRegistered = false;
}

SingleInstance::Claim SingleInstance::claimOnBus(const QDBusConnection& bus) {
    QDBusConnection connection = bus;
    // The object before the name: a later copy that finds the name calls it
    // at once.
    m_objectRegistered =
        connection.registerObject(objectPath(), this, QDBusConnection::ExportScriptableSlots);
    if (!m_objectRegistered) {
        m_problem =
            QStringLiteral("the object path %1 is taken on the session bus").arg(objectPath());
        return Claim::Unguarded;
    }
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> registered =
        connection.interface()->registerService(m_applicationId,
                                                QDBusConnectionInterface::DontQueueService,
                                                QDBusConnectionInterface::DontAllowReplacement);
    if (registered.isValid() && registered.value() == QDBusConnectionInterface::ServiceRegistered) {
        m_bus = connection;
        return Claim::First;
    }
    connection.unregisterObject(objectPath());
    m_objectRegistered = false;
    if (!registered.isValid()) {
        m_problem = registered.error().message();
        return Claim::Unguarded;
    }

    QDBusMessage activate = QDBusMessage::createMethodCall(
        m_applicationId, objectPath(), kApplicationInterface, QStringLiteral("Activate"));
    activate << QVariantMap();
    const QDBusMessage answer =
        connection.call(activate, QDBus::Block, static_cast<int>(m_answerTimeout.count()));
    if (answer.type() == QDBusMessage::ReplyMessage) {
        return Claim::Forwarded;
    }
    m_problem = answer.errorMessage();
    return Claim::Unanswered;
}

SingleInstance::Claim SingleInstance::claimSocket(const QString& runtimeFolder) {
    if (runtimeFolder.isEmpty()) {
        m_problem = QStringLiteral("no session bus and no runtime folder");
        return Claim::Unguarded;
    }
    const QString path = socketPath(runtimeFolder);
    // Two copies starting at once take turns: the one holding the lock looks
    // for an answer and, finding none, listens before it lets go. A lock left
    // by a copy that ended is taken over (QLockFile knows its process is gone).
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.tryLock(static_cast<int>(m_answerTimeout.count()))) {
        if (lock.error() == QLockFile::LockFailedError) {
            m_problem = QStringLiteral("another copy held %1.lock too long").arg(path);
            return Claim::Unanswered;
        }
        m_problem = QStringLiteral("cannot write into %1").arg(runtimeFolder);
        return Claim::Unguarded;
    }

    QLocalSocket probe;
    probe.connectToServer(path);
    if (probe.waitForConnected(static_cast<int>(m_answerTimeout.count()))) {
        const QDeadlineTimer deadline(m_answerTimeout);
        probe.write(kActivateRequest);
        while (!probe.canReadLine() && probe.state() == QLocalSocket::ConnectedState &&
               probe.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
        }
        if (probe.canReadLine() && probe.readLine() == kActivatedAnswer) {
            return Claim::Forwarded;
        }
        m_problem = QStringLiteral("no answer on %1").arg(path);
        return Claim::Unanswered;
    }

    // Nobody listens: a socket file left by a copy that did not end cleanly
    // goes. Anything else at the path is not ours to remove, and while it is
    // there no copy can be found through the path.
    if (!NothingOrOwnSocket(path)) {
        m_problem =
            QStringLiteral("%1 is taken by something that is not this program's socket").arg(path);
        return Claim::Unguarded;
    }
    QLocalServer::removeServer(path);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(path)) {
        m_problem = m_server->errorString();
        delete m_server;
        m_server = nullptr;
        return Claim::Unguarded;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::answerSocket);
    return Claim::First;
}

void SingleInstance::answerSocket() {
    while (QLocalSocket* client = m_server->nextPendingConnection()) {
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        connect(client, &QLocalSocket::readyRead, this, [this, client] {
            if (!client->canReadLine()) {
                return;
            }
            if (client->readLine() == kActivateRequest) {
                emit activationRequested();
                client->write(kActivatedAnswer);
                client->flush();
            }
            client->disconnectFromServer();
        });
    }
}

void SingleInstance::Activate(const QVariantMap& /*platformData*/) {
    emit activationRequested();
}

std::optional<int> ClaimProgramInstance(SingleInstance& instance) {
    const QString runtimeFolder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const SingleInstance::Claim claim =
        instance.claim(QDBusConnection::sessionBus(), runtimeFolder);
    const bool chinese =
        AnswerLanguageFor(QLocale::system().uiLanguages()) == AnswerLanguage::Chinese;
    QString note;
    std::optional<int> exitCode;
    switch (claim) {
        case SingleInstance::Claim::First:
            break;
        case SingleInstance::Claim::FirstOnBus:
            note = chinese ? QtPattern(texts::TextId::InstanceNotOnBus)
                           : QStringLiteral(
                                 "copies started without the session bus cannot find this "
                                 "one (%1).");
            break;
        case SingleInstance::Claim::Forwarded:
            exitCode = 0;
            break;
        case SingleInstance::Claim::Unanswered:
            note = chinese ? QtPattern(texts::TextId::InstanceUnanswered)
                           : QStringLiteral("a copy of Velmora runs but does not answer (%1).");
            exitCode = 1;
            break;
        case SingleInstance::Claim::Unguarded:
            note =
                chinese
                    ? QtPattern(texts::TextId::InstanceUnguarded)
                    : QStringLiteral("cannot tell whether another copy runs (%1); not starting.");
            exitCode = 1;
            break;
    }
    if (!note.isEmpty()) {
        const QString told = note.arg(instance.problem());
        const QString line =
            chinese ? QString::fromStdString(texts::Text(texts::TextId::DiagnosticLine,
                                                         {"velmora", told.toStdString()}))
                    : QStringLiteral("velmora: %1\n").arg(told);
        std::fputs(line.toLocal8Bit().constData(), stderr);
    }
    if (claim == SingleInstance::Claim::Unguarded) {
        // A copy started from a menu has no terminal to read: the box says it
        // too. Two copies would each run the saved daily task.
        ui::ShowMessageBox(presenter::PlainMessageBox(
            texts::Text(texts::TextId::InstanceUnguardedBox, {instance.problem().toStdString()}),
            texts::Text(texts::TextId::NoticeTitle), presenter::BoxStyle::Exclamation));
    }
    return exitCode;
}

}  // namespace velmora::app
