#include "platform/linux/dbus_power.h"

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>

#include "platform/linux/x11_display_power.h"

namespace velmora::platform {

namespace {

enum class Answer {
    Taken,
    Busy,         // the session manager takes no requests while the session starts or ends
    Refused,      // an error reply: the service said no
    Unavailable,  // nobody there to ask, or it does not know the request: try another way
    NoAnswer,     // no reply within the call's time
};

struct Reply {
    Answer answer = Answer::Refused;
    QVariantList arguments;
};

bool MeansUnavailable(const QString& error) {
    for (const char* name : {
             "org.freedesktop.DBus.Error.ServiceUnknown",
             "org.freedesktop.DBus.Error.NameHasNoOwner",
             "org.freedesktop.DBus.Error.UnknownMethod",
             "org.freedesktop.DBus.Error.UnknownObject",
             "org.freedesktop.DBus.Error.UnknownInterface",
             "org.freedesktop.DBus.Error.Disconnected",
         }) {
        if (error == QLatin1String(name)) {
            return true;
        }
    }
    return false;
}

// Xfce answers Error.Failed (its "bad state") only while it is not idle, with
// a message in the user's language; GNOME, MATE and Cinnamon answer
// NotInRunning before their session has reached its running phase.
bool MeansBusy(const QString& error) {
    return error == QLatin1String("org.xfce.SessionManager.Error.Failed") ||
           error == QLatin1String("org.gnome.SessionManager.NotInRunning");
}

bool MeansNoAnswerYet(const QString& error) {
    return error == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
           error == QLatin1String("org.freedesktop.DBus.Error.Timeout");
}

Reply Classify(const QDBusMessage& reply) {
    if (reply.type() == QDBusMessage::ReplyMessage) {
        return {Answer::Taken, reply.arguments()};
    }
    const QString error = reply.errorName();
    if (MeansNoAnswerYet(error)) {
        return {Answer::NoAnswer, {}};
    }
    if (MeansBusy(error)) {
        return {Answer::Busy, {}};
    }
    return {MeansUnavailable(error) ? Answer::Unavailable : Answer::Refused, {}};
}

QDBusMessage Call(const char* service, const char* path, const char* interface, const char* method,
                  const QVariantList& arguments = {}) {
    QDBusMessage message =
        QDBusMessage::createMethodCall(QLatin1String(service), QLatin1String(path),
                                       QLatin1String(interface), QLatin1String(method));
    message.setArguments(arguments);
    return message;
}

enum class SessionManager { None, PlasmaShutdown, Ksmserver, Gnome, Xfce, Lxqt };

enum class SessionEnd { PowerOff, Reboot, LogOff };

constexpr char kLogind[] = "org.freedesktop.login1";
constexpr char kLogindPath[] = "/org/freedesktop/login1";
constexpr char kLogindManager[] = "org.freedesktop.login1.Manager";

// One request from start to end. Each step sends a call and goes on in the
// call's answer; finish() tells the caller once. Kept alive by the calls under
// way, which the backend's call owner holds.
class Flow : public std::enable_shared_from_this<Flow> {
public:
    Flow(DbusPower::Timing timing, bool interactive, PowerProgress progress, QObject* calls)
        : m_timing(timing),
          m_interactive(interactive),
          m_progress(std::move(progress)),
          m_calls(calls) {}

    void start(PowerRequest request, X11DisplayPower* x11) {
        switch (request) {
            case PowerRequest::PowerOff:
                return endSession(SessionEnd::PowerOff);
            case PowerRequest::Reboot:
                return endSession(SessionEnd::Reboot);
            case PowerRequest::LogOff:
                return endSession(SessionEnd::LogOff);
            case PowerRequest::ForcedPowerOff:
                return logind("PowerOff");
            case PowerRequest::ForcedReboot:
                return logind("Reboot");
            case PowerRequest::ForcedLogOff:
                return terminateOwnSession();
            case PowerRequest::Suspend:
                return logind("Suspend");
            case PowerRequest::Hibernate:
                return logind("Hibernate");
            case PowerRequest::DisplayOff:
                return displayOff(*x11);
        }
        finish(Answer::Refused);
    }

private:
    using Then = std::function<void(const Reply&)>;

    void finish(Answer answer) {
        if (m_finished) {
            return;
        }
        m_finished = true;
        if (m_progress.done) {
            m_progress.done(ResultOf(answer));
        }
    }

    static PowerResult ResultOf(Answer answer) {
        switch (answer) {
            case Answer::Taken:
                return PowerResult::Taken;
            case Answer::Busy:
                return PowerResult::Busy;
            case Answer::Refused:
                return PowerResult::Refused;
            case Answer::Unavailable:
                return PowerResult::Unsupported;
            case Answer::NoAnswer:
                return PowerResult::NoAnswer;
        }
        return PowerResult::Refused;
    }

    // Sends the call; `then` runs with its answer on a later turn of the event
    // loop (at once when the bus is not there: every step already runs on a
    // turn of its own, never inside request()).
    void ask(const QDBusConnection& bus, const QDBusMessage& message,
             std::chrono::milliseconds timeout, Then then) {
        if (!bus.isConnected()) {
            then(Reply{Answer::Unavailable, {}});
            return;
        }
        auto* watcher = new QDBusPendingCallWatcher(
            bus.asyncCall(message, static_cast<int>(timeout.count())), m_calls);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, m_calls,
                         [watcher, self = shared_from_this(), then = std::move(then)] {
                             watcher->deleteLater();
                             then(Classify(watcher->reply()));
                         });
    }

    void endSession(SessionEnd end) {
        findSessionManager([self = shared_from_this(), end](SessionManager manager) {
            self->askSessionManager(end, manager);
        });
    }

    void endSessionWithLogind(SessionEnd end) {
        switch (end) {
            case SessionEnd::PowerOff:
                return logind("PowerOff");
            case SessionEnd::Reboot:
                return logind("Reboot");
            case SessionEnd::LogOff:
                return terminateOwnSession();
        }
    }

    // PowerOff, Reboot, Suspend, Hibernate: each takes the interactive flag.
    // logind is not asked CanPowerOff and the like first: "challenge" there
    // means allowed after authentication, which only the request itself can
    // settle, and its refusal says just as well when the answer is "no".
    void logind(const char* method) {
        askSystem(Call(kLogind, kLogindPath, kLogindManager, method, {m_interactive}),
                  [self = shared_from_this()](const Reply& reply) { self->finish(reply.answer); });
    }

    void terminateOwnSession() {
        ownSessionId([self = shared_from_this()](const QString& id, Answer lookup) {
            if (id.isEmpty()) {
                // No session to end: logind said so (or is not there, or silent).
                self->finish(lookup == Answer::Taken ? Answer::Refused : lookup);
                return;
            }
            self->askSystem(Call(kLogind, kLogindPath, kLogindManager, "TerminateSession", {id}),
                            [self](const Reply& reply) { self->finish(reply.answer); });
        });
    }

    void displayOff(X11DisplayPower& x11) {
        switch (x11.forceOff()) {
            case X11DisplayOff::Done:
                return finish(Answer::Taken);
            case X11DisplayOff::Failed:
                return finish(Answer::Refused);
            case X11DisplayOff::NotX11:
            case X11DisplayOff::NoDpms:
                break;
        }
        sessionBusNames("ListNames", [self = shared_from_this()](const QStringList& names) {
            const auto then = [self](const Reply& reply) { self->finish(reply.answer); };
            if (names.contains(QLatin1String("org.gnome.Mutter.DisplayConfig"))) {
                // 0 on, 1 standby, 2 suspend, 3 off; Mutter turns the displays back
                // on at the next input.
                return self->askSession(
                    Call("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                         "org.freedesktop.DBus.Properties", "Set",
                         {QStringLiteral("org.gnome.Mutter.DisplayConfig"),
                          QStringLiteral("PowerSaveMode"),
                          QVariant::fromValue(QDBusVariant(std::int32_t{3}))}),
                    then);
            }
            if (names.contains(QLatin1String("org.cinnamon.Muffin.DisplayConfig"))) {
                // Muffin, Mutter's fork, keeps the same property under Cinnamon's names.
                return self->askSession(
                    Call("org.cinnamon.Muffin.DisplayConfig", "/org/cinnamon/Muffin/DisplayConfig",
                         "org.freedesktop.DBus.Properties", "Set",
                         {QStringLiteral("org.cinnamon.Muffin.DisplayConfig"),
                          QStringLiteral("PowerSaveMode"),
                          QVariant::fromValue(QDBusVariant(std::int32_t{3}))}),
                    then);
            }
            if (names.contains(QLatin1String("org.kde.kglobalaccel"))) {
                // KDE's power management offers no call of its own for this; its
                // global shortcut action is what the desktop's own key binding runs.
                return self->askSession(
                    Call("org.kde.kglobalaccel", "/component/org_kde_powerdevil",
                         "org.kde.kglobalaccel.Component", "invokeShortcut",
                         {QStringLiteral("Turn Off Screen")}),
                    then);
            }
            self->finish(Answer::Unavailable);
        });
    }

    void askSessionManager(SessionEnd end, SessionManager manager) {
        const int kind = static_cast<int>(end);
        switch (manager) {
            case SessionManager::None:
                return endSessionWithLogind(end);
            case SessionManager::PlasmaShutdown: {
                const char* methods[] = {"logoutAndShutdown", "logoutAndReboot", "logout"};
                return toSessionManager(
                    end, Call("org.kde.Shutdown", "/Shutdown", "org.kde.Shutdown", methods[kind]));
            }
            case SessionManager::Ksmserver: {
                // confirm 0: no confirmation; type 2 halt, 1 reboot, 0 log out
                // only; mode 0: wait for other users' sessions to end first.
                const int types[] = {2, 1, 0};
                return toSessionManager(
                    end, Call("org.kde.ksmserver", "/KSMServer", "org.kde.KSMServerInterface",
                              "logout", {0, types[kind], 0}));
            }
            case SessionManager::Gnome:
                return askGnome(end);
            case SessionManager::Xfce: {
                // allow_save false: applications are still asked to save their
                // work; only the list of running applications is not stored as
                // the next session, which is the user's business, not a timer's.
                if (end == SessionEnd::LogOff) {
                    return toSessionManager(
                        end, Call("org.xfce.SessionManager", "/org/xfce/SessionManager",
                                  "org.xfce.Session.Manager", "Logout", {false, false}));
                }
                return toSessionManager(
                    end, Call("org.xfce.SessionManager", "/org/xfce/SessionManager",
                              "org.xfce.Session.Manager",
                              end == SessionEnd::PowerOff ? "Shutdown" : "Restart", {false}));
            }
            case SessionManager::Lxqt: {
                const char* methods[] = {"powerOff", "reboot", "logout"};
                return toUnansweringSessionManager(end, Call("org.lxqt.session", "/LXQtSession",
                                                             "org.lxqt.session", methods[kind]));
            }
        }
        endSessionWithLogind(end);
    }

    // RequestShutdown and RequestReboot end the session without a dialog
    // (Cinnamon, MATE); GNOME only has Shutdown and Reboot, which show the
    // shell's end-session dialog when the user keeps its logout prompt on. That
    // dialog powers off by itself after its countdown, so an unattended timer
    // still gets there.
    void askGnome(SessionEnd end) {
        const char* path = "/org/gnome/SessionManager";
        const char* interface = "org.gnome.SessionManager";
        if (end == SessionEnd::LogOff) {
            return toSessionManager(end, Call(interface, path, interface, "Logout",
                                              {QVariant::fromValue(std::uint32_t{1})}));
        }
        const bool off = end == SessionEnd::PowerOff;
        tellSessionManagerAsked();
        askSession(Call(interface, path, interface, off ? "RequestShutdown" : "RequestReboot"),
                   [self = shared_from_this(), end, path, interface, off](const Reply& quiet) {
                       if (quiet.answer != Answer::Unavailable) {
                           return self->finish(quiet.answer);
                       }
                       self->toSessionManager(
                           end, Call(interface, path, interface, off ? "Shutdown" : "Reboot"));
                   });
    }

    // A session manager that does not know the request leaves it to logind.
    void toSessionManager(SessionEnd end, const QDBusMessage& message) {
        tellSessionManagerAsked();
        askSession(message, [self = shared_from_this(), end](const Reply& reply) {
            if (reply.answer == Answer::Unavailable) {
                return self->endSessionWithLogind(end);
            }
            self->finish(reply.answer);
        });
    }

    // LXQt's methods never answer (they are declared without reply): taken once
    // no error has come within the wait.
    void toUnansweringSessionManager(SessionEnd end, const QDBusMessage& message) {
        tellSessionManagerAsked();
        auto settled = std::make_shared<bool>(false);
        askSession(message, [self = shared_from_this(), end, settled](const Reply& reply) {
            if (*settled) {
                return;
            }
            *settled = true;
            if (reply.answer == Answer::Unavailable) {
                return self->endSessionWithLogind(end);
            }
            self->finish(reply.answer);
        });
        QTimer::singleShot(m_timing.refusalWait, m_calls, [self = shared_from_this(), settled] {
            if (!*settled) {
                *settled = true;
                self->finish(Answer::Taken);
            }
        });
    }

    void tellSessionManagerAsked() {
        if (!m_toldAsked && m_progress.askedSessionManager) {
            m_toldAsked = true;
            m_progress.askedSessionManager();
        }
    }

    void findSessionManager(std::function<void(SessionManager)> then) {
        sessionBusNames("ListNames", [self = shared_from_this(),
                                      then = std::move(then)](const QStringList& names) {
            const auto has = [&names](const char* name) {
                return names.contains(QLatin1String(name));
            };
            if (has("org.kde.Shutdown")) {
                return then(SessionManager::PlasmaShutdown);
            }
            if (has("org.kde.ksmserver")) {
                // Plasma 5.25 and later start their shutdown service on demand.
                return self->sessionBusNames(
                    "ListActivatableNames", [then](const QStringList& activatable) {
                        then(activatable.contains(QLatin1String("org.kde.Shutdown"))
                                 ? SessionManager::PlasmaShutdown
                                 : SessionManager::Ksmserver);
                    });
            }
            if (has("org.gnome.SessionManager")) {
                return then(SessionManager::Gnome);
            }
            if (has("org.xfce.SessionManager")) {
                return then(SessionManager::Xfce);
            }
            if (has("org.lxqt.session")) {
                return then(SessionManager::Lxqt);
            }
            then(SessionManager::None);
        });
    }

    void sessionBusNames(const char* listMethod, std::function<void(const QStringList&)> then) {
        ask(QDBusConnection::sessionBus(),
            Call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                 listMethod),
            m_timing.lookupTimeout, [then = std::move(then)](const Reply& reply) {
                then(reply.answer == Answer::Taken && !reply.arguments.isEmpty()
                         ? reply.arguments.first().toStringList()
                         : QStringList{});
            });
    }

    // The session logind counts this process in, or failing that (a process
    // started by the user's service manager belongs to no session) the one
    // the desktop announced to the programs it started; with how logind's
    // look-up went.
    void ownSessionId(std::function<void(const QString&, Answer)> then) {
        const auto pid = static_cast<std::uint32_t>(QCoreApplication::applicationPid());
        const QString announced = QString::fromLocal8Bit(std::getenv("XDG_SESSION_ID"));
        ask(QDBusConnection::systemBus(),
            Call(kLogind, kLogindPath, kLogindManager, "GetSessionByPID",
                 {QVariant::fromValue(pid)}),
            m_timing.lookupTimeout,
            [self = shared_from_this(), then = std::move(then), announced](const Reply& path) {
                if (path.answer != Answer::Taken || path.arguments.isEmpty()) {
                    return then(announced, path.answer);
                }
                const QString sessionPath =
                    qvariant_cast<QDBusObjectPath>(path.arguments.first()).path();
                QDBusMessage get = QDBusMessage::createMethodCall(
                    QLatin1String(kLogind), sessionPath,
                    QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
                get << QStringLiteral("org.freedesktop.login1.Session") << QStringLiteral("Id");
                self->ask(QDBusConnection::systemBus(), get, self->m_timing.lookupTimeout,
                          [then, announced](const Reply& id) {
                              const QString value =
                                  id.answer == Answer::Taken && !id.arguments.isEmpty()
                                      ? qvariant_cast<QDBusVariant>(id.arguments.first())
                                            .variant()
                                            .toString()
                                      : QString{};
                              then(value.isEmpty() ? announced : value, Answer::Taken);
                          });
            });
    }

    void askSession(const QDBusMessage& message, Then then) {
        ask(QDBusConnection::sessionBus(), message, m_timing.answerTimeout, std::move(then));
    }

    // logind asks polkit, which asks the user when the request is interactive
    // and the policy wants authentication; the same flag in the message header
    // covers the methods that take no interactive argument.
    void askSystem(QDBusMessage message, Then then) {
        message.setInteractiveAuthorizationAllowed(m_interactive);
        ask(QDBusConnection::systemBus(), message, m_timing.answerTimeout, std::move(then));
    }

    DbusPower::Timing m_timing;
    bool m_interactive;
    PowerProgress m_progress;
    QObject* m_calls;
    bool m_toldAsked = false;
    bool m_finished = false;
};

}  // namespace

DbusPower::DbusPower() : DbusPower(Timing{}) {
}
DbusPower::DbusPower(Timing timing) : m_timing(timing), m_calls(std::make_unique<QObject>()) {
}
DbusPower::~DbusPower() = default;

void DbusPower::request(PowerRequest request, bool interactive, PowerProgress progress) {
    if (request == PowerRequest::DisplayOff && !m_x11) {
        m_x11 = std::make_unique<X11DisplayPower>();
    }
    auto flow = std::make_shared<Flow>(m_timing, interactive, std::move(progress), m_calls.get());
    // Even the first call waits for the next turn: nothing is told inside request().
    QTimer::singleShot(0, m_calls.get(),
                       [flow, request, x11 = m_x11.get()] { flow->start(request, x11); });
}

}  // namespace velmora::platform
