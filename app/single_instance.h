#pragma once

#include <chrono>
#include <optional>

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

class QLocalServer;

namespace velmora::app {

// One copy of the program at a time, however it was started. The first copy
// to start claims the application id twice: as a well-known name on the
// session bus where there is one (answering
// org.freedesktop.Application.Activate on the id's object path,
// /io/github/velmora/Velmora for io.github.velmora.Velmora), and as a local
// socket named by the id in the runtime folder ($XDG_RUNTIME_DIR). A later
// copy looks in both places, since it may lack the bus the first one had (a
// copy started from su or an ssh shell shares the runtime folder, not the
// bus): finding the first in either, it asks it to come forward, and ends.
//
// The first copy's object stays alive for the life of the process: the name
// and the socket go with it.
class SingleInstance : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    enum class Claim {
        // This copy holds the id on the bus (where there is one) and in the
        // runtime folder: start.
        First,
        // This copy holds the name on the bus, but the socket's path cannot be
        // used (problem() says why): start, telling that copies started
        // without the bus cannot find this one.
        FirstOnBus,
        // Another copy holds it and has answered that it comes forward: end
        // with 0, touching nothing.
        Forwarded,
        // Another copy holds it but did not answer within the time given (or
        // answered with an error): end with 1.
        Unanswered,
        // Neither a session bus nor a usable socket path (no runtime folder,
        // one that cannot be written, something that is not our socket at the
        // path): there is no telling whether another copy runs. Starting
        // anyway could run the saved daily task twice, so end with 1 after
        // telling why.
        Unguarded,
    };

    // answerTimeout: how long a later copy waits for the first one's answer.
    explicit SingleInstance(QString applicationId,
                            std::chrono::milliseconds answerTimeout = std::chrono::seconds(10),
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    // Claims the id on `bus` when it is connected, then in `runtimeFolder`
    // (empty: none). Once per object. Blocks for at most about three times
    // the answer timeout.
    Claim claim(const QDBusConnection& bus, const QString& runtimeFolder);

    // The local socket's path in a runtime folder.
    QString socketPath(const QString& runtimeFolder) const;

    // The object path of the id on the bus: "/" and the id's dots as slashes.
    QString objectPath() const;

    // Why the claim was not First, for standard error; empty otherwise.
    const QString& problem() const { return m_problem; }

public slots:
    // org.freedesktop.Application: what a later copy (or a desktop shell)
    // calls. platformData is not used.
    Q_SCRIPTABLE void Activate(const QVariantMap& platformData);

signals:
    // Another copy asked this one to come forward.
    void activationRequested();

private:
    Claim claimOnBus(const QDBusConnection& bus);
    Claim claimSocket(const QString& runtimeFolder);
    void releaseBus();
    void answerSocket();

    QString m_applicationId;
    std::chrono::milliseconds m_answerTimeout;
    QString m_problem;
    std::optional<QDBusConnection> m_bus;  // holding the name on it
    bool m_objectRegistered = false;
    QLocalServer* m_server = nullptr;
};

// main()'s claim of the application id on the session bus and in
// $XDG_RUNTIME_DIR. Gives the exit code when this copy should end (after
// telling why on standard error where it did not come forward, and in a box
// too when it cannot tell whether another copy runs), and nothing when it
// should start; `instance` then holds the id.
std::optional<int> ClaimProgramInstance(SingleInstance& instance);

}  // namespace velmora::app
