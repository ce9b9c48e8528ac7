// The D-Bus power backend against mock services: python-dbusmock's logind
// template on a private system bus; mock session managers, display
// configuration and global shortcuts on a private session bus. The checks read
// which method each mock received, with which arguments.
//
// Runs only under run_on_private_buses.py, which starts both buses: main()
// refuses to run on any other bus, so no request can reach the logind or the
// session manager of the machine running the tests.

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>

#include "mock_service.h"
#include "platform/linux/dbus_power.h"
#include "platform/linux/x11_display_power.h"
#include "platform/power.h"
#include "tests/contract/power_contract.h"

// Readable failures: gtest prints the lists themselves.
void PrintTo(const QList<QString>& list, std::ostream* out) {
    *out << '[';
    // Writes ", " only before the second and later items, so a list of "a" and "b" prints as ["a",
    // "b"] and an empty list as [].
    for (qsizetype i = 0; i < list.size(); ++i) {
        *out << (i > 0 ? ", " : "") << '"' << list[i].toStdString() << '"';
    }
    *out << ']';
}

namespace velmora::platform {
namespace {

using namespace std::chrono_literals;
using test::Bus;
using test::Mock;

// The mocks answer within milliseconds; these leave room for a busy machine,
// so an answer always arrives within the wait. Only the tests of requests that
// are never answered wait them out, with times of their own.
constexpr DbusPower::Timing kTiming{
    .answerTimeout = 20'000ms, .refusalWait = 2'000ms, .lookupTimeout = 10'000ms};

// What became of one request, the event loop turning meanwhile.
struct Told {
    // Stays empty until done() runs; Request's Turn stops as soon as it holds a value, so a
    // request that is never answered leaves it nullopt.
    std::optional<PowerResult> result;
    bool askedSessionManager = false;
    // Combined with OR in both callbacks, so a call made inside request() stays recorded even if
    // later calls come from the event loop.
    bool toldInside = false;  // something was told inside request()
    // Answer() expects at most one; Request processes events once more after the first answer so a
    // second one would be counted.
    int answers = 0;          // how many times done() ran
    // Covers request() alone, taken before the event loop turns, so a backend that blocks on the
    // bus shows up here.
    std::chrono::milliseconds requestTook{0};
    // Ticks only arrive while the loop processes events: over a 3 s wait a free loop gives about
    // 60, and the tests ask for at least 40.
    int ticks = 0;  // turns of a 50 ms timer while waiting
};

// Runs the event loop until `until` holds or `limit` has passed.
void Turn(const std::function<bool()>& until, std::chrono::milliseconds limit) {
    // The deadline starts now, so `limit` counts from the call, not from the first event.
    QDeadlineTimer deadline(limit);
    // `until` is checked before each turn, so a condition that already holds returns without
    // processing any event.
    while (!until() && !deadline.hasExpired()) {
        // Each call handles events for at most 20 ms, and the 1 ms sleep keeps the loop from
        // spinning when nothing is pending, while the deadline is rechecked often.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
}

// Makes the request and turns the event loop until it is answered, or for `limit`.
Told Request(Power& power, PowerRequest request, bool interactive,
             std::chrono::milliseconds limit = 30'000ms) {
    // Shared so that callbacks the backend still holds after Request returns, as when a request
    // goes unanswered within `limit`, write into live state and not a finished stack frame.
    auto told = std::make_shared<Told>();
    // True exactly while request() runs; both callbacks read it to catch answers given
    // synchronously.
    auto inside = std::make_shared<bool>(true);
    // Lives on this stack frame, so it stops when Request returns; its count shows whether the
    // loop kept turning while the request waited.
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [told] { ++told->ticks; });
    tick.start(50);
    QElapsedTimer took;
    took.start();
    // The callbacks capture the shared pointers by value, so they stay usable however long the
    // backend keeps them.
    power.request(request, interactive,
                  {.askedSessionManager =
                       [told, inside] {
                           // Being asked the session manager is a notice apart from the answer:
                           // the silent-session-manager test sees it with no result at all.
                           told->toldInside = told->toldInside || *inside;
                           told->askedSessionManager = true;
                       },
                   .done =
                       [told, inside](PowerResult result) {
                           told->toldInside = told->toldInside || *inside;
                           told->result = result;
                           ++told->answers;
                       }});
    *inside = false;
    // Read before any event is processed, so only the time spent inside request() is measured; the
    // slow-logind test expects under 100 ms.
    told->requestTook = std::chrono::milliseconds(took.elapsed());
    // Waits at most `limit`, 30 s by default; tests of unanswered requests pass a shorter one so
    // they end before the backend's own timeout.
    Turn([told] { return told->result.has_value(); }, limit);
    // A second answer would come right behind the first.
    QCoreApplication::processEvents();
    // A copy, taken after the extra processEvents, so a late second answer is counted but later
    // changes to the shared state are not seen.
    return *told;
}

// The answer to one request; nullopt when none came.
std::optional<PowerResult> Answer(Power& power, PowerRequest request, bool interactive) {
    // Uses Request's default 30 s limit, above kTiming's 20 s answer timeout, so a backend that
    // gives up still reports before the wait ends.
    const Told told = Request(power, request, interactive);
    // Every test that goes through Answer also checks the contract's two rules: nothing told
    // inside request(), and at most one answer.
    EXPECT_FALSE(told.toldInside);
    EXPECT_LE(told.answers, 1);
    return told.result;
}

// The form in which the mocks record a boolean argument, as in "PowerOff(b true)".
QString Flag(bool value) {
    return value ? QStringLiteral("b true") : QStringLiteral("b false");
}
// This process's id as the mocks record the argument of GetSessionByPID, e.g. "GetSessionByPID(u
// 4242)" for pid 4242.
QString OwnPid() {
    return QString::number(QCoreApplication::applicationPid());
}

// ------------------------------------------------------------------ the desktops

// One mock service: where it lives and which object's calls the tests read.
struct Service {
    // Which private bus the mock is started on: logind lives on the system bus, everything else on
    // the session bus.
    Bus bus;
    // The bus name the mock owns; several desktops share one name and differ only in their
    // parameters.
    const char* name;
    // The dbusmock template that gives the mock its methods.
    const char* templateName;
    // JSON handed to the template, or empty; it is also half of what tells two services apart in
    // operator==.
    const char* parameters;
    // The object whose received calls the tests read and clear.
    const char* path;
    // The interface on which refuse() replaces a method.
    const char* interface;
};

// logind with no parameters; Desktop puts it in front of every other service unless told not to.
const Service kLogind{Bus::System, "org.freedesktop.login1",  "logind",
                      "",          "/org/freedesktop/login1", "org.freedesktop.login1.Manager"};
// GNOME, Cinnamon and MATE share bus name, template, path and interface; only the "flavour"
// parameter tells the template which desktop's methods to offer.
const Service kGnome{Bus::Session,
                     "org.gnome.SessionManager",
                     "gnome_session.py",
                     R"({"flavour": "gnome"})",
                     "/org/gnome/SessionManager",
                     "org.gnome.SessionManager"};
const Service kCinnamon{Bus::Session,
                        "org.gnome.SessionManager",
                        "gnome_session.py",
                        R"({"flavour": "cinnamon"})",
                        "/org/gnome/SessionManager",
                        "org.gnome.SessionManager"};
const Service kMate{Bus::Session,
                    "org.gnome.SessionManager",
                    "gnome_session.py",
                    R"({"flavour": "mate"})",
                    "/org/gnome/SessionManager",
                    "org.gnome.SessionManager"};
// Both Plasma versions share one template; the "plasma" parameter tells it which generation's
// interface to offer.
const Service kKsmserver6{Bus::Session,       "org.kde.ksmserver", "ksmserver.py",
                          R"({"plasma": 6})", "/KSMServer",        "org.kde.KSMServerInterface"};
const Service kKsmserver5{Bus::Session,       "org.kde.ksmserver", "ksmserver.py",
                          R"({"plasma": 5})", "/KSMServer",        "org.kde.KSMServerInterface"};
// Its own service beside ksmserver: the Plasma 6 route's calls are read here, not on ksmserver.
const Service kPlasmaShutdown{Bus::Session, "org.kde.Shutdown", "plasma_shutdown.py",
                              "",           "/Shutdown",        "org.kde.Shutdown"};
const Service kXfce{Bus::Session, "org.xfce.SessionManager",  "xfce_session.py",
                    "",           "/org/xfce/SessionManager", "org.xfce.Session.Manager"};
const Service kLxqt{Bus::Session, "org.lxqt.session", "lxqt_session.py",
                    "",           "/LXQtSession",     "org.lxqt.session"};
// Its interface is the properties interface, because the display is switched off by setting a
// property, so refuse() replaces Set.
const Service kMutter{
    Bus::Session, "org.gnome.Mutter.DisplayConfig",  "mutter_display_config.py",
    "",           "/org/gnome/Mutter/DisplayConfig", "org.freedesktop.DBus.Properties"};
const Service kMuffin{
    Bus::Session, "org.cinnamon.Muffin.DisplayConfig",  "muffin_display_config.py",
    "",           "/org/cinnamon/Muffin/DisplayConfig", "org.freedesktop.DBus.Properties"};
// The object of a global-shortcuts component; the KDE display-off call is read on it.
const Service kShortcuts{
    Bus::Session, "org.kde.kglobalaccel",          "kglobalaccel.py",
    "",           "/component/org_kde_powerdevil", "org.kde.kglobalaccel.Component"};

// The interface name as a QString, for setMethod in putOwnProcessInSession.
const QString kLogindManager = QLatin1String(kLogind.interface);

// Compares only name and parameters, so kGnome and kCinnamon, same name but "gnome" versus
// "cinnamon" flavour, are different services; bus, path and interface are ignored.
bool operator==(const Service& a, const Service& b) {
    return QLatin1String(a.name) == QLatin1String(b.name) &&
           QLatin1String(a.parameters) == QLatin1String(b.parameters);
}

// The mock services of one desktop, logind among them unless left out. This
// process sits in logind's session c1.
class Desktop {
public:
    // Takes the list by value so logind can be put at its front, started before the desktop's own
    // services.
    explicit Desktop(std::vector<Service> services, bool withLogind = true) {
        if (withLogind) {
            services.insert(services.begin(), kLogind);
        }
        for (const Service& service : services) {
            auto mock = Mock::fromTemplate(service.bus, QLatin1String(service.name),
                                           QLatin1String(service.templateName),
                                           QLatin1String(service.parameters));
            // Once any mock fails to start, m_started stays false; the rest are still started and
            // kept so the destructor handles all of them alike.
            m_started = m_started && mock->started();
            m_mocks.emplace_back(service, std::move(mock));
        }
        // The session is set up only when every mock is running and logind is one of them;
        // Desktop({}, false) has no logind to set up.
        if (m_started && withLogind) {
            putOwnProcessInSession();
        }
        // Leaves each mock's record empty, so the tests see only calls made after construction.
        clearCalls();
    }

    // Tests ASSERT on this first; calls and clearCalls on a desktop that did not start would talk
    // to mocks that may not be running.
    bool started() const { return m_started; }

    // Looks up by operator==, so asking for kCinnamon on a GNOME desktop fails; a service that is
    // not on this desktop throws logic_error instead of returning a mock.
    Mock& mock(const Service& service) const {
        for (const auto& [s, mock] : m_mocks) {
            if (s == service) {
                return *mock;
            }
        }
        throw std::logic_error("no such mock on this desktop");
    }
    // Each entry is one received call with its arguments, e.g. "Logout(u 1)".
    QStringList calls(const Service& service) const {
        return mock(service).calls(QLatin1String(service.path));
    }
    QStringList logindCalls() const { return calls(kLogind); }

    // Every mock but `except` has received nothing since the last clearCalls().
    bool othersUntouched(const Service& except) const {
        // Goes through logind too when `except` is another service, which is how the route tests
        // check that logind was not asked.
        for (const auto& [service, mock] : m_mocks) {
            if (!(service == except) && !calls(service).isEmpty()) {
                return false;
            }
        }
        return true;
    }

    // Does nothing on a desktop that did not start, so the constructor can call it
    // unconditionally.
    void clearCalls() const {
        if (!m_started) {
            return;
        }
        for (const auto& [service, mock] : m_mocks) {
            mock->clearCalls(QLatin1String(service.path));
        }
    }

    // Replaces a method of service by one answering with the D-Bus error.
    void refuse(const Service& service, const char* method, const char* signature,
                const char* error) const {
        // The replacement stays until the mock is gone or replaced again; tests that refuse with
        // different errors call this once per error.
        mock(service).refuse(QLatin1String(service.path), QLatin1String(service.interface),
                             QLatin1String(method), QLatin1String(signature), QLatin1String(error));
    }

    // logind knows no process of this process's session until told.
    void forgetOwnSession() const {
        // Overrides the GetSessionByPID installed by putOwnProcessInSession, so this process's id
        // is unknown as well; tests then see how the backend falls back to XDG_SESSION_ID.
        refuse(kLogind, "GetSessionByPID", "u", "org.freedesktop.login1.NoSessionForPID");
    }

private:
    // Makes logind know a session c1 on seat0 for uid 1000, and answer GetSessionByPID with that
    // session's path for this process only.
    void putOwnProcessInSession() const {
        const Mock& logind = mock(kLogind);
        const QString path = QLatin1String(kLogind.path);
        // Goes through the mock's control interface, which only the test uses.
        logind.mockCall(path, QStringLiteral("AddSession"),
                        {QStringLiteral("c1"), QStringLiteral("seat0"), QVariant::fromValue(1000u),
                         QStringLiteral("user"), true});
        // The Python body raises NoSessionForPID for any other process id, so a backend that asked
        // about another process would get an error instead of c1.
        logind.setMethod(
            path, kLogindManager, QStringLiteral("GetSessionByPID"), QStringLiteral("u"),
            QStringLiteral("o"),
            QStringLiteral("if args[0] != %1:\n"
                           "    raise dbus.exceptions.DBusException(\n"
                           "        'no session', name='org.freedesktop.login1.NoSessionForPID')\n"
                           "ret = dbus.ObjectPath('/org/freedesktop/login1/session/c1')")
                .arg(OwnPid()));
    }

    // Starts true so the AND in the constructor can only lower it; a desktop with no services
    // counts as started.
    bool m_started = true;
    // Owns each mock beside the service that describes it, in start order with logind first.
    std::vector<std::pair<Service, std::unique_ptr<Mock>>> m_mocks;
};

// Sets or removes an environment variable for one scope.
class ScopedVariable {
public:
    // Keeps unset apart from empty: an empty value is set as empty, which the "an empty
    // announcement is none" case depends on.
    ScopedVariable(const char* name, std::optional<QByteArray> value)
        : m_name(name),
          m_old(qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name))
                                                : std::nullopt) {
        set(value);
    }
    // Puts back the value from before, or unsets the variable if it had none.
    ~ScopedVariable() { set(m_old); }
    // A copy would restore the old value twice, the second time over whatever the first scope's
    // end left.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // nullopt unsets the variable; any other value, empty included, sets it.
    void set(const std::optional<QByteArray>& value) const {
        if (value) {
            qputenv(m_name, *value);
        } else {
            qunsetenv(m_name);
        }
    }
    // Not copied: the name must outlive the object, as string literals do.
    const char* m_name;
    std::optional<QByteArray> m_old;
};

// ------------------------------------------------------------------ contract

// The D-Bus backend against the contract suite of tests/contract, beside the
// fake.

// No session manager, so the session's end is logind's too; the display
// belongs to Mutter.
class DbusWorld {
public:
    // False when any mock failed to start; the contract tests ASSERT on it first.
    bool ready() const { return m_desktop.started(); }
    // 30 s, above the backend's 20 s answer timeout in kTiming, so the wait ends with an answer
    // rather than on the limit.
    void turn(const std::function<bool()>& until) { Turn(until, 30'000ms); }
    Power& power() { return m_power; }
    // Refuses every logind method the backend reaches, each with the signature it is called with
    // ("b" for the interactive flag, "s" for the session id), and Mutter's Set for DisplayOff.
    void refuseEverything() const {
        const char* denied = "org.freedesktop.DBus.Error.AccessDenied";
        for (const char* method : {"PowerOff", "Reboot", "Suspend", "Hibernate"}) {
            m_desktop.refuse(kLogind, method, "b", denied);
        }
        m_desktop.refuse(kLogind, "TerminateSession", "s", denied);
        m_desktop.refuse(kMutter, "Set", "ssv", denied);
    }
    // Counts calls by method name; plain and forced variants reach the same logind method, so both
    // read the same count.
    int seen(PowerRequest request) const {
        const auto count = [](const QStringList& calls, const char* method) {
            // The "(" anchors the method name: "PowerOff(" matches "PowerOff(b true)" and would
            // not match a longer name beginning with "PowerOff".
            const QString call = QLatin1String(method) + QLatin1Char('(');
            return static_cast<int>(std::count_if(
                calls.begin(), calls.end(), [&](const QString& c) { return c.startsWith(call); }));
        };
        switch (request) {
            case PowerRequest::PowerOff:
            case PowerRequest::ForcedPowerOff:
                return count(m_desktop.logindCalls(), "PowerOff");
            case PowerRequest::Reboot:
            case PowerRequest::ForcedReboot:
                return count(m_desktop.logindCalls(), "Reboot");
            case PowerRequest::LogOff:
            case PowerRequest::ForcedLogOff:
                return count(m_desktop.logindCalls(), "TerminateSession");
            case PowerRequest::Suspend:
                return count(m_desktop.logindCalls(), "Suspend");
            case PowerRequest::Hibernate:
                return count(m_desktop.logindCalls(), "Hibernate");
            case PowerRequest::DisplayOff:
                return count(m_desktop.calls(kMutter), "Set");
        }
        // Reached only for a value outside the listed enumerators; no such count can be seen as
        // before + 1.
        return -1;
    }

private:
    // No session manager, so PowerOff, Reboot and LogOff go to logind; declared before m_power, so
    // the mocks are running when the backend is built and outlive it.
    Desktop m_desktop{{kMutter}};
    DbusPower m_power{kTiming};
};

// Names the instantiations of the contract suite, so its tests show up as
// Dbus/PowerContract/Fake.* and Dbus/PowerContract/Dbus.*.
struct WorldNames {
    template <typename World>
    static std::string GetName(int) {
        return std::is_same_v<World, FakePowerWorld> ? "Fake" : "Dbus";
    }
};

using Worlds = testing::Types<FakePowerWorld, DbusWorld>;
// Runs the same suite over the fake and the D-Bus backend, so both are held to the same promises.
INSTANTIATE_TYPED_TEST_SUITE_P(Dbus, PowerContract, Worlds, WorldNames);

// ------------------------------------------------------------------ routes

TEST(DbusPowerRoutes, TheSessionManagerEndsTheSessionWithoutAConfirmationOfItsOwn) {
    // For each desktop: the services it runs, which of them should be called, and the call
    // expected for each request.
    const struct {
        const char* desktop;
        std::vector<Service> services;
        Service answering;
        const char* powerOff;
        const char* reboot;
        const char* logOff;
    } kDesktops[] = {
        // GNOME has no quiet variant; its dialog goes ahead by itself.
        {"GNOME", {kGnome}, kGnome, "Shutdown()", "Reboot()", "Logout(u 1)"},
        {"Cinnamon", {kCinnamon}, kCinnamon, "RequestShutdown()", "RequestReboot()", "Logout(u 1)"},
        {"MATE", {kMate}, kMate, "RequestShutdown()", "RequestReboot()", "Logout(u 1)"},
        {"Plasma 6",
         {kKsmserver6, kPlasmaShutdown},
         kPlasmaShutdown,
         "logoutAndShutdown()",
         "logoutAndReboot()",
         "logout()"},
        {"Plasma 5",
         {kKsmserver5},
         kKsmserver5,
         "logout(i 0, i 2, i 0)",
         "logout(i 0, i 1, i 0)",
         "logout(i 0, i 0, i 0)"},
        {"Xfce",
         {kXfce},
         kXfce,
         "Shutdown(b false)",
         "Restart(b false)",
         "Logout(b false, b false)"},
        {"LXQt", {kLxqt}, kLxqt, "powerOff()", "reboot()", "logout()"},
    };
    // Each desktop gets its own mocks, started and then dropped within one pass of the loop.
    for (const auto& d : kDesktops) {
        SCOPED_TRACE(d.desktop);
        const Desktop desktop(d.services);
        ASSERT_TRUE(desktop.started());
        // Built after the desktop's mocks are up, so it can find them on the bus.
        DbusPower power(kTiming);
        const std::pair<PowerRequest, const char*> kRequests[] = {
            {PowerRequest::PowerOff, d.powerOff},
            {PowerRequest::Reboot, d.reboot},
            {PowerRequest::LogOff, d.logOff},
        };
        for (const auto& [request, expected] : kRequests) {
            for (const bool interactive : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << PowerRequestName(request) << " interactive " << interactive);
                // Each request is checked on its own: calls of the previous one are cleared first.
                desktop.clearCalls();
                EXPECT_EQ(Answer(power, request, interactive), PowerResult::Taken);
                // Exactly one call whatever `interactive` is: e.g. GNOME always gets "Logout(u
                // 1)".
                EXPECT_EQ(desktop.calls(d.answering), QStringList{QLatin1String(expected)});
                EXPECT_TRUE(desktop.othersUntouched(d.answering));  // logind among them
            }
        }
    }
}

// GNOME runs as session manager here, but none of these requests may reach it.
TEST(DbusPowerRoutes, ForcedAndSleepRequestsGoStraightToLogind) {
    const Desktop desktop({kGnome});
    ASSERT_TRUE(desktop.started());
    DbusPower power(kTiming);
    for (const bool interactive : {false, true}) {
        // Rebuilt for each value of `interactive`, because the flag forwarded to logind appears in
        // the expected calls: true gives "PowerOff(b true)".
        const struct {
            PowerRequest request;
            QStringList calls;
        } kCases[] = {
            {PowerRequest::ForcedPowerOff, {QStringLiteral("PowerOff(%1)").arg(Flag(interactive))}},
            {PowerRequest::ForcedReboot, {QStringLiteral("Reboot(%1)").arg(Flag(interactive))}},
            {PowerRequest::ForcedLogOff,
             {QStringLiteral("GetSessionByPID(u %1)").arg(OwnPid()),
              QStringLiteral("TerminateSession(s c1)")}},
            {PowerRequest::Suspend, {QStringLiteral("Suspend(%1)").arg(Flag(interactive))}},
            {PowerRequest::Hibernate, {QStringLiteral("Hibernate(%1)").arg(Flag(interactive))}},
        };
        // ForcedLogOff has no flag: it asks for this process's session, then ends c1.
        for (const auto& c : kCases) {
            SCOPED_TRACE(testing::Message()
                         << PowerRequestName(c.request) << " interactive " << interactive);
            desktop.clearCalls();
            EXPECT_EQ(Answer(power, c.request, interactive), PowerResult::Taken);
            EXPECT_EQ(desktop.logindCalls(), c.calls);
            EXPECT_TRUE(desktop.othersUntouched(kLogind));  // the session manager
        }
    }
}

// The plain session requests take logind's route when no session manager is on the bus.
TEST(DbusPowerRoutes, WithoutASessionManagerLogindEndsTheSession) {
    // Only logind; logindCalls then shows every call the backend made.
    const Desktop desktop({});
    ASSERT_TRUE(desktop.started());
    DbusPower power(kTiming);
    for (const bool interactive : {false, true}) {
        const struct {
            PowerRequest request;
            QStringList calls;
        } kCases[] = {
            {PowerRequest::PowerOff, {QStringLiteral("PowerOff(%1)").arg(Flag(interactive))}},
            {PowerRequest::Reboot, {QStringLiteral("Reboot(%1)").arg(Flag(interactive))}},
            {PowerRequest::LogOff,
             {QStringLiteral("GetSessionByPID(u %1)").arg(OwnPid()),
              QStringLiteral("TerminateSession(s c1)")}},
        };
        for (const auto& c : kCases) {
            SCOPED_TRACE(testing::Message()
                         << PowerRequestName(c.request) << " interactive " << interactive);
            desktop.clearCalls();
            EXPECT_EQ(Answer(power, c.request, interactive), PowerResult::Taken);
            EXPECT_EQ(desktop.logindCalls(), c.calls);
        }
    }
}

// A service that owns a session manager's name but knows none of its methods:
// the session still ends, through logind.
TEST(DbusPowerRoutes, ASessionManagerWithoutTheRequestLeavesItToLogind) {
    const Desktop desktop({});
    ASSERT_TRUE(desktop.started());
    // No template: a bare dbusmock object that owns the name and has no methods, so any method
    // call to it fails.
    const Mock bare(
        Bus::Session, QStringLiteral("org.gnome.SessionManager"),
        {QStringLiteral("--session"), QStringLiteral("org.gnome.SessionManager"),
         QStringLiteral("/org/gnome/SessionManager"), QStringLiteral("org.gnome.SessionManager")});
    ASSERT_TRUE(bare.started());
    DbusPower power(kTiming);
    // PowerOff falls back to logind, not interactive, as "PowerOff(b false)".
    EXPECT_EQ(Answer(power, PowerRequest::PowerOff, false), PowerResult::Taken);
    EXPECT_EQ(desktop.logindCalls(), QStringList{QStringLiteral("PowerOff(b false)")});
}

// Plasma 5.25 and later start their shutdown service when it is first called.
TEST(DbusPowerRoutes, PlasmasShutdownServiceIsStartedOnDemand) {
    // The private bus runner's folder of session service files, where the bus looks for services
    // it can start on demand.
    const QString services =
        qEnvironmentVariable("VELMORA_PRIVATE_BUS_DIR") + QStringLiteral("/session-services");
    const QString serviceFile = services + QStringLiteral("/org.kde.Shutdown.service");
    {
        QFile file(serviceFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // An activation file that starts the Plasma shutdown template on the same private session
        // bus when its name is first called.
        file.write(
            QStringLiteral("[D-BUS Service]\nName=org.kde.Shutdown\n"
                           "Exec=/usr/bin/env DBUS_SESSION_BUS_ADDRESS=%1 "
                           "/usr/bin/python3 -m dbusmock --session --template %2\n")
                .arg(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"),
                     test::MockTemplateFolder() + QLatin1String(kPlasmaShutdown.templateName))
                .toUtf8());
    }
    // ReloadConfig makes the bus read the service folder again; run after the file is written and
    // again after it is removed.
    const auto reload = [] {
        QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ReloadConfig")));
    };
    reload();
    // ksmserver alone: the shutdown service is not running until the backend calls it, as the
    // ASSERT below checks.
    const Desktop desktop({kKsmserver6});
    ASSERT_TRUE(desktop.started());
    ASSERT_FALSE(test::HasOwner(Bus::Session, QLatin1String(kPlasmaShutdown.name)));

    DbusPower power(kTiming);
    EXPECT_EQ(Answer(power, PowerRequest::PowerOff, false), PowerResult::Taken);

    // The bus started the service for the call; read what it got, then end it.
    const QString name = QLatin1String(kPlasmaShutdown.name);
    // Activation runs outside this process; waits up to 30 s for the name to gain an owner.
    QDeadlineTimer limit(30'000);
    while (!test::HasOwner(Bus::Session, name) && !limit.hasExpired()) {
        QThread::msleep(10);
    }
    const bool activated = test::HasOwner(Bus::Session, name);
    // Read before the service is ended, because its record of calls goes with it.
    const QStringList calls =
        activated ? test::Calls(Bus::Session, name, QLatin1String(kPlasmaShutdown.path))
                  : QStringList{};
    // The process the bus started, so it can be ended; zero when the name never gained an owner.
    const uint pid =
        activated ? QDBusConnection::sessionBus().interface()->servicePid(name).value() : 0;
    // SIGTERM, then up to 30 s for the name to lose its owner, so later tests do not find it on
    // the bus.
    if (pid != 0) {
        ::kill(static_cast<pid_t>(pid), SIGTERM);
        limit = QDeadlineTimer(30'000);
        while (test::HasOwner(Bus::Session, name) && !limit.hasExpired()) {
            QThread::msleep(10);
        }
    }
    // The file is removed and the bus reloaded before any ASSERT, so a failure here does not leave
    // the service startable for later tests.
    QFile::remove(serviceFile);
    reload();
    ASSERT_TRUE(activated);
    // The call reached the activated service and neither ksmserver nor logind.
    EXPECT_EQ(calls, QStringList{QStringLiteral("logoutAndShutdown()")});
    EXPECT_TRUE(desktop.calls(kKsmserver6).isEmpty());
    EXPECT_TRUE(desktop.logindCalls().isEmpty());
    EXPECT_FALSE(test::HasOwner(Bus::Session, name));
}

// ------------------------------------------------------------------ own session

TEST(DbusPowerOwnSession, LogOffEndsTheSessionThisProcessIsIn) {
    // Each case: whether logind knows this process, the XDG_SESSION_ID given, whether the request
    // is taken, and logind's calls.
    const struct {
        const char* name;
        bool knownByPid;
        std::optional<QByteArray> announced;  // XDG_SESSION_ID
        bool accepted;
        QStringList calls;
    } kCases[] = {
        {"found by process id",
         true,
         std::nullopt,
         true,
         {QStringLiteral("GetSessionByPID(u %1)").arg(OwnPid()),
          QStringLiteral("TerminateSession(s c1)")}},
        {"process id before what the desktop announced",
         true,
         QByteArray("7"),
         true,
         {QStringLiteral("GetSessionByPID(u %1)").arg(OwnPid()),
          QStringLiteral("TerminateSession(s c1)")}},
        {"started outside any session, announced by the desktop",
         false,
         QByteArray("7"),
         true,
         {QStringLiteral("GetSessionByPID(u %1)").arg(OwnPid()),
          QStringLiteral("TerminateSession(s 7)")}},
        {"no session at all",
         false,
         std::nullopt,
         false,
         {QStringLiteral("GetSessionByPID(u %1)").arg(OwnPid())}},
        {"an empty announcement is none",
         false,
         QByteArray(""),
         false,
         {QStringLiteral("GetSessionByPID(u %1)").arg(OwnPid())}},
    };
    // Each case gets fresh mocks, so one case's forgetOwnSession does not carry into the next.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const Desktop fresh({});
        ASSERT_TRUE(fresh.started());
        if (!c.knownByPid) {
            fresh.forgetOwnSession();
        }
        // Set before the backend is built and restored at the end of the iteration; the backend is
        // destroyed first, being declared last.
        const ScopedVariable announced("XDG_SESSION_ID", c.announced);
        DbusPower power(kTiming);
        // The process id wins over XDG_SESSION_ID: c1 is ended even when "7" is announced; "7" is
        // used only when the lookup fails, and a failed lookup with no or empty value is Refused.
        EXPECT_EQ(Answer(power, PowerRequest::LogOff, false),
                  c.accepted ? PowerResult::Taken : PowerResult::Refused);
        EXPECT_EQ(fresh.logindCalls(), c.calls);
    }
}

// ------------------------------------------------------------------ failures

TEST(DbusPowerFailures, WithNeitherLogindNorADesktopEveryRequestFails) {
    // No mock at all, not even logind.
    const Desktop desktop({}, /*withLogind=*/false);
    ASSERT_TRUE(desktop.started());
    // Makes sure no logind from an earlier test still owns the name.
    ASSERT_FALSE(test::HasOwner(Bus::System, QLatin1String(kLogind.name)));
    DbusPower power(kTiming);
    for (const PowerRequest request : kAllPowerRequests) {
        SCOPED_TRACE(PowerRequestName(request));
        // With nothing on either bus, every one of the nine requests is Unsupported.
        EXPECT_EQ(Answer(power, request, false), PowerResult::Unsupported);
    }
}

// Each error, interactive or not, must give Refused after exactly one PowerOff: no repeat and no
// other logind call.
TEST(DbusPowerFailures, ALogindRefusalIsFinal) {
    const char* kErrors[] = {
        "org.freedesktop.DBus.Error.AccessDenied",
        "org.freedesktop.DBus.Error.InteractiveAuthorizationRequired",
        "org.freedesktop.login1.OperationInProgress",
        "org.freedesktop.login1.BlockedByInhibitor",
    };
    const Desktop desktop({});
    ASSERT_TRUE(desktop.started());
    DbusPower power(kTiming);
    for (const char* error : kErrors) {
        for (const bool interactive : {false, true}) {
            SCOPED_TRACE(testing::Message() << error << " interactive " << interactive);
            // Replaces PowerOff again for each error; the latest replacement is what answers.
            desktop.refuse(kLogind, "PowerOff", "b", error);
            desktop.clearCalls();
            EXPECT_EQ(Answer(power, PowerRequest::PowerOff, interactive), PowerResult::Refused);
            EXPECT_EQ(desktop.logindCalls(),
                      QStringList{QStringLiteral("PowerOff(%1)").arg(Flag(interactive))});
        }
    }
}

// The desktop's administrator may have locked logging out; a timer does not
// go around that through logind.
TEST(DbusPowerFailures, ASessionManagerRefusalIsFinal) {
    // Each case refuses one session manager method with that desktop's own error.
    const struct {
        Service service;
        const char* method;
        const char* signature;
        const char* error;
        PowerRequest request;
    } kCases[] = {
        {kGnome, "Shutdown", "", "org.gnome.SessionManager.LockedDown", PowerRequest::PowerOff},
        {kGnome, "Logout", "u", "org.gnome.SessionManager.LockedDown", PowerRequest::LogOff},
        {kXfce, "Restart", "b", "org.xfce.SessionManager.Error.BadState", PowerRequest::Reboot},
        {kPlasmaShutdown, "logoutAndShutdown", "", "org.freedesktop.DBus.Error.Failed",
         PowerRequest::PowerOff},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.error);
        // A fresh desktop per case, so earlier refusals are gone.
        const Desktop desktop({c.service});
        ASSERT_TRUE(desktop.started());
        desktop.refuse(c.service, c.method, c.signature, c.error);
        desktop.clearCalls();
        DbusPower power(kTiming);
        EXPECT_EQ(Answer(power, c.request, false), PowerResult::Refused);
        // One call to the session manager, and none to logind: a refusal is not taken around it.
        EXPECT_EQ(desktop.calls(c.service).size(), 1);
        EXPECT_TRUE(desktop.logindCalls().isEmpty());
    }
}

// A session manager that is still starting the session says so; the request
// is busy, not refused, so that a timed task can ask again. Nothing goes round
// it to logind here: the caller decides whether to wait.
TEST(DbusPowerFailures, ASessionManagerStillStartingIsBusy) {
    // The errors each desktop gives while its session is still starting; all must read as Busy.
    const struct {
        Service service;
        const char* method;
        const char* signature;
        const char* error;
        PowerRequest request;
    } kCases[] = {
        // Xfce's answer while it is not idle ("must be in idle state").
        {kXfce, "Shutdown", "b", "org.xfce.SessionManager.Error.Failed", PowerRequest::PowerOff},
        {kXfce, "Restart", "b", "org.xfce.SessionManager.Error.Failed", PowerRequest::Reboot},
        {kXfce, "Logout", "bb", "org.xfce.SessionManager.Error.Failed", PowerRequest::LogOff},
        // GNOME and its kin before their running phase.
        {kGnome, "Shutdown", "", "org.gnome.SessionManager.NotInRunning", PowerRequest::PowerOff},
        {kGnome, "Logout", "u", "org.gnome.SessionManager.NotInRunning", PowerRequest::LogOff},
        {kCinnamon, "RequestReboot", "", "org.gnome.SessionManager.NotInRunning",
         PowerRequest::Reboot},
    };
    for (const auto& c : kCases) {
        for (const bool interactive : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << c.service.name << " " << c.method << " interactive " << interactive);
            // Built inside both loops, so each run starts with the real method before refusing it.
            const Desktop desktop({c.service});
            ASSERT_TRUE(desktop.started());
            desktop.refuse(c.service, c.method, c.signature, c.error);
            desktop.clearCalls();
            DbusPower power(kTiming);
            // Busy, not Refused: only this answer leaves room to ask again later.
            EXPECT_EQ(Answer(power, c.request, interactive), PowerResult::Busy);
            EXPECT_EQ(desktop.calls(c.service).size(), 1);
            EXPECT_TRUE(desktop.logindCalls().isEmpty());
        }
    }
}

// ------------------------------------------------------------------ answers that wait

// A logind that takes 3 s to answer: request() returns at once, the event loop
// keeps turning meanwhile (the window and its clock with it), and the late
// answer is the answer: taken, not refused.
TEST(DbusPowerWaits, ASlowLogindHoldsNothingUpAndItsLateAnswerCounts) {
    const Desktop desktop({});
    ASSERT_TRUE(desktop.started());
    // Adds the slow template over logind's object, making its answers late.
    desktop.mock(kLogind).addTemplate(QLatin1String(kLogind.path), QStringLiteral("slow.py"));
    DbusPower power(kTiming);
    for (const bool interactive : {false, true}) {
        SCOPED_TRACE(testing::Message() << "interactive " << interactive);
        desktop.clearCalls();
        // ForcedPowerOff goes straight to logind, so the slow answer is the only one.
        const Told told = Request(power, PowerRequest::ForcedPowerOff, interactive);
        // request() itself must not wait for the bus.
        EXPECT_LT(told.requestTook, 100ms);
        EXPECT_FALSE(told.toldInside);
        EXPECT_EQ(told.result, PowerResult::Taken);
        EXPECT_EQ(told.answers, 1);
        // 3 s of 50 ms ticks: the loop was never held for long.
        EXPECT_GE(told.ticks, 40);
        // A late answer is not followed by a second call.
        EXPECT_EQ(desktop.logindCalls(),
                  QStringList{QStringLiteral("PowerOff(%1)").arg(Flag(interactive))});
    }
}

// A session manager that never answers: the request is told as gone to it,
// and nothing more. Whoever asked decides how long to give it; taking its
// silence for success would leave the machine running with nobody told.
TEST(DbusPowerWaits, ASilentSessionManagerIsNeverTakenForOneThatAnswered) {
    const Desktop desktop({kGnome});
    ASSERT_TRUE(desktop.started());
    // GNOME's methods never answer.
    desktop.mock(kGnome).addTemplate(QLatin1String(kGnome.path), QStringLiteral("unanswered.py"));
    desktop.clearCalls();
    DbusPower power(kTiming);
    // A 3 s limit, below kTiming's 20 s answer timeout, so the backend is still waiting when
    // Request returns.
    const Told told = Request(power, PowerRequest::PowerOff, false, 3'000ms);
    EXPECT_TRUE(told.askedSessionManager);
    EXPECT_FALSE(told.toldInside);
    // Silence within the backend's timeout gives no result at all.
    EXPECT_EQ(told.result, std::nullopt);
    EXPECT_GE(told.ticks, 40);
    // The call reached GNOME once, and was not also sent to logind.
    EXPECT_EQ(desktop.calls(kGnome), QStringList{QStringLiteral("Shutdown()")});
    EXPECT_TRUE(desktop.logindCalls().isEmpty());
}

// Given up after the backend's own limit, silence is told as such, whichever
// service kept it: never as a refusal.
TEST(DbusPowerWaits, SilenceIsNoAnswerNotARefusal) {
    const Desktop desktop({kGnome});
    ASSERT_TRUE(desktop.started());
    // Both logind and GNOME stay silent, so PowerOff and ForcedPowerOff each meet silence on their
    // own route.
    desktop.mock(kLogind).addTemplate(QLatin1String(kLogind.path), QStringLiteral("unanswered.py"));
    desktop.mock(kGnome).addTemplate(QLatin1String(kGnome.path), QStringLiteral("unanswered.py"));
    // A copy of kTiming with a 1 s answer timeout, so the backend gives up well inside Request's
    // 30 s limit.
    DbusPower::Timing timing = kTiming;
    timing.answerTimeout = 1'000ms;
    DbusPower power(timing);
    for (const PowerRequest request : {PowerRequest::PowerOff, PowerRequest::ForcedPowerOff}) {
        for (const bool interactive : {true, false}) {
            SCOPED_TRACE(testing::Message()
                         << PowerRequestName(request) << " interactive " << interactive);
            desktop.clearCalls();
            const Told told = Request(power, request, interactive);
            EXPECT_EQ(told.result, PowerResult::NoAnswer);
            // Only PowerOff goes through the session manager; ForcedPowerOff goes to logind.
            EXPECT_EQ(told.askedSessionManager, request == PowerRequest::PowerOff);
            // PowerOff never falls back to logind after the session manager's silence;
            // ForcedPowerOff calls logind once.
            EXPECT_EQ(desktop.calls(kLogind).size(), request == PowerRequest::PowerOff ? 0 : 1);
        }
    }
}

// LXQt's session methods are declared without a reply: silence from it is all
// it ever says, so a request it got without an error is under way.
TEST(DbusPowerWaits, LxqtsUnansweredCallsAreTakenWhenNoErrorCame) {
    const Desktop desktop({kLxqt});
    ASSERT_TRUE(desktop.started());
    // LXQt's methods never answer, which for it is the normal case.
    desktop.mock(kLxqt).addTemplate(QLatin1String(kLxqt.path), QStringLiteral("unanswered.py"));
    desktop.clearCalls();
    // A 300 ms wait for a possible error; silence after it counts as taken.
    DbusPower::Timing timing = kTiming;
    timing.refusalWait = 300ms;
    DbusPower power(timing);
    const Told told = Request(power, PowerRequest::Reboot, false);
    EXPECT_EQ(told.result, PowerResult::Taken);
    EXPECT_TRUE(told.askedSessionManager);
    EXPECT_EQ(desktop.calls(kLxqt), QStringList{QStringLiteral("reboot()")});
    EXPECT_TRUE(desktop.logindCalls().isEmpty());

    // A refusal still arrives within the wait.
    desktop.refuse(kLxqt, "powerOff", "", "org.freedesktop.DBus.Error.AccessDenied");
    // A refusal within the 300 ms wait is still told as Refused.
    EXPECT_EQ(Answer(power, PowerRequest::PowerOff, false), PowerResult::Refused);
}

// A backend that goes tells nothing more of what it had under way.
TEST(DbusPowerWaits, NothingIsToldAfterTheBackendIsGone) {
    const Desktop desktop({});
    ASSERT_TRUE(desktop.started());
    desktop.mock(kLogind).addTemplate(QLatin1String(kLogind.path), QStringLiteral("slow.py"));
    // A plain bool captured by reference: it outlives the backend, so the callback could still
    // write to it after the backend is gone.
    bool told = false;
    {
        // Destroyed at the end of this block while logind's slow answer is still pending.
        DbusPower power(kTiming);
        power.request(PowerRequest::ForcedPowerOff, false,
                      {.askedSessionManager = {}, .done = [&told](PowerResult) { told = true; }});
        // Waits until logind has recorded the call, so the request is in flight when the backend
        // is destroyed.
        Turn([&desktop] { return !desktop.logindCalls().isEmpty(); }, 10'000ms);
    }
    // Waits 4 s, past the slow template's answer, so a late done() would have had time to run.
    Turn([&told] { return told; }, 4'000ms);
    EXPECT_FALSE(told);
}

// ------------------------------------------------------------------ display off

TEST(DbusPowerDisplayOff, TheCompositorOrThePowerManagementSwitchesItOff) {
    // Each case: the services running, which one should get the display-off call (none when no
    // service can), and that call.
    const struct {
        const char* desktop;
        std::vector<Service> services;
        std::optional<Service> answering;
        const char* call;
    } kCases[] = {
        {"GNOME",
         {kMutter},
         kMutter,
         "Set(s org.gnome.Mutter.DisplayConfig, s PowerSaveMode, i 3)"},
        {"Cinnamon",
         {kMuffin},
         kMuffin,
         "Set(s org.cinnamon.Muffin.DisplayConfig, s PowerSaveMode, i 3)"},
        {"KDE", {kShortcuts}, kShortcuts, "invokeShortcut(s Turn Off Screen)"},
        {"neither", {kGnome}, std::nullopt, ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.desktop);
        const Desktop desktop(c.services);
        ASSERT_TRUE(desktop.started());
        DbusPower power(kTiming);
        // Taken when a compositor or shortcut service answers; with only GNOME's session manager,
        // Unsupported.
        EXPECT_EQ(Answer(power, PowerRequest::DisplayOff, false),
                  c.answering ? PowerResult::Taken : PowerResult::Unsupported);
        if (c.answering) {
            EXPECT_EQ(desktop.calls(*c.answering), QStringList{QLatin1String(c.call)});
            EXPECT_TRUE(desktop.othersUntouched(*c.answering));
        } else {
            // Neither GNOME's session manager nor logind may be called for DisplayOff.
            EXPECT_TRUE(desktop.othersUntouched(kLogind));
            EXPECT_TRUE(desktop.logindCalls().isEmpty());
        }
    }
}

TEST(DbusPowerDisplayOff, MutterHoldsTheNewModeAndARefusalSaysFalse) {
    const Desktop desktop({kMutter});
    ASSERT_TRUE(desktop.started());
    DbusPower power(kTiming);
    ASSERT_EQ(Answer(power, PowerRequest::DisplayOff, false), PowerResult::Taken);
    // Reads the property back through the properties interface to check that Mutter holds the mode
    // set.
    QDBusMessage get = QDBusMessage::createMethodCall(
        QLatin1String(kMutter.name), QLatin1String(kMutter.path),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.gnome.Mutter.DisplayConfig") << QStringLiteral("PowerSaveMode");
    const QDBusMessage mode = QDBusConnection::sessionBus().call(get);
    // An error reply would have no argument to read.
    ASSERT_EQ(mode.type(), QDBusMessage::ReplyMessage);
    // The same value as in the Set call, "i 3".
    EXPECT_EQ(test::Describe(mode.arguments().first()), QStringLiteral("i 3"));

    // After Set is refused, the same request with interactive set must come back Refused.
    desktop.refuse(kMutter, "Set", "ssv", "org.freedesktop.DBus.Error.AccessDenied");
    EXPECT_EQ(Answer(power, PowerRequest::DisplayOff, true), PowerResult::Refused);
}

// The runner shows the program on an Xvfb when it can, whose server has no
// DPMS: the X route must step aside for the others rather than claim success.
TEST(DbusPowerDisplayOff, AnXServerWithoutDpmsLeavesItToTheDesktop) {
    // True only when the Qt platform plugin is xcb, i.e. the program is shown on an X server.
    const bool onX = QGuiApplication::platformName() == QLatin1String("xcb");
    // Checked before skipping: without an X server the real backend reports NotX11, on an Xvfb
    // NoDpms.
    EXPECT_EQ(X11DisplayPower().forceOff(), onX ? X11DisplayOff::NoDpms : X11DisplayOff::NotX11);
    if (!onX) {
        GTEST_SKIP() << "no X server: run with an Xvfb to test the X route";
    }
    const Desktop desktop({kMutter});
    ASSERT_TRUE(desktop.started());
    DbusPower power(kTiming);
    // The X route steps aside, and the request still reaches Mutter with exactly one Set.
    EXPECT_EQ(Answer(power, PowerRequest::DisplayOff, false), PowerResult::Taken);
    EXPECT_EQ(desktop.calls(kMutter).size(), 1);
}

// ------------------------------------------------------------------ DPMS

// An X server's DPMS as a test plays it: what it was asked, and the state
// the test gives it.
class FakeDpms final : public X11DisplayPower::Server {
public:
    // The state the fake and the test share: the test sets it and reads what was asked, and the
    // fake changes it as a server would.
    struct World {
        // When set, unusable() reports it, as a display with no X or no DPMS would.
        std::optional<X11DisplayOff> unusable;
        bool enabled = true;
        Level level = Level::On;
        bool refuseForce = false;
        // Each request to the server in order: "enable", "disable" or "force off".
        std::vector<std::string> asked;
    };
    // Keeps a reference: the World must outlive the fake and the X11DisplayPower that owns it.
    explicit FakeDpms(World& world) : m_world(world) {}

    std::optional<X11DisplayOff> unusable() override { return m_world.unusable; }
    // Always gives a state, taken from the World at the moment of asking.
    std::optional<State> state() override { return State{m_world.enabled, m_world.level}; }
    bool setEnabled(bool enabled) override {
        m_world.asked.push_back(enabled ? "enable" : "disable");
        m_world.enabled = enabled;
        if (!enabled) {
            m_world.level = Level::On;  // as the X server does
        }
        return true;
    }
    // Recorded even when it fails, which happens while DPMS is disabled or the test refuses the
    // force.
    bool forceOff() override {
        m_world.asked.push_back("force off");
        if (m_world.refuseForce || !m_world.enabled) {
            return false;
        }
        m_world.level = Level::Off;
        return true;
    }

private:
    World& m_world;
};

using Level = X11DisplayPower::Server::Level;
using Asked = std::vector<std::string>;

// One poll of the restore timer, as the event loop would run it.
bool Poll(const X11DisplayPower& display) {
    // The accessor gives a const timer; the cast lets the test fire it.
    auto& timer = const_cast<QTimer&>(display.restoreTimer());
    // false when no restore is pending, so tests can ASSERT that a poll took place.
    if (!timer.isActive()) {
        return false;
    }
    // Emits timeout through the meta-object, so the restore check runs now instead of after the
    // timer's interval.
    QMetaObject::invokeMethod(&timer, "timeout");
    return true;
}

TEST(X11DisplayPower, ADisabledDpmsIsDisabledAgainOnceTheDisplaysWake) {
    FakeDpms::World x;
    x.enabled = false;
    // A 1000 ms restore interval, checked on the timer below.
    X11DisplayPower display(std::make_unique<FakeDpms>(x), 1000ms);
    EXPECT_EQ(display.forceOff(), X11DisplayOff::Done);
    // DPMS was disabled, so it is enabled first; forcing off fails while it stays disabled.
    EXPECT_EQ(x.asked, (Asked{"enable", "force off"}));
    ASSERT_TRUE(display.restoreTimer().isActive());
    EXPECT_EQ(display.restoreTimer().interval(), 1000);

    // While the displays stay dark, DPMS stays on: disabling it would wake them.
    for (const Level dark : {Level::Off, Level::Standby, Level::Suspend}) {
        x.level = dark;
        ASSERT_TRUE(Poll(display));
        EXPECT_EQ(x.asked.size(), 2u);
        EXPECT_TRUE(x.enabled);
    }
    x.level = Level::On;  // the user moved the mouse
    ASSERT_TRUE(Poll(display));
    // Only a poll that finds the displays On gives the setting back.
    EXPECT_EQ(x.asked, (Asked{"enable", "force off", "disable"}));
    EXPECT_FALSE(x.enabled);
    // The timer stops once the setting is back, so no further polls run.
    EXPECT_FALSE(display.restoreTimer().isActive());
}

TEST(X11DisplayPower, AnEnabledDpmsIsLeftAsItWas) {
    FakeDpms::World x;
    // No interval given, so the backend's default applies.
    X11DisplayPower display(std::make_unique<FakeDpms>(x));
    EXPECT_EQ(display.forceOff(), X11DisplayOff::Done);
    // DPMS was already enabled, so nothing is to be given back and no timer starts.
    EXPECT_EQ(x.asked, (Asked{"force off"}));
    EXPECT_FALSE(display.restoreTimer().isActive());
}

// A second display-off before the first was given back: DPMS is on only
// because of the first, and is still to be disabled afterwards.
TEST(X11DisplayPower, ASecondRequestBeforeTheWakeStillGivesTheSettingBack) {
    FakeDpms::World x;
    x.enabled = false;
    X11DisplayPower display(std::make_unique<FakeDpms>(x));
    ASSERT_EQ(display.forceOff(), X11DisplayOff::Done);
    // The poll that would give the setting back has not run yet.
    x.level = Level::On;  // woken, not yet polled
    // DPMS is already on, so only "force off" is asked, and the displays go dark again.
    ASSERT_EQ(display.forceOff(), X11DisplayOff::Done);
    EXPECT_EQ(x.asked, (Asked{"enable", "force off", "force off"}));
    // The displays are off after the second force, so this poll keeps DPMS enabled.
    ASSERT_TRUE(Poll(display));  // still off
    EXPECT_TRUE(x.enabled);
    x.level = Level::On;
    // Woken again, the next poll disables DPMS: the original setting still comes back.
    ASSERT_TRUE(Poll(display));
    EXPECT_FALSE(x.enabled);
    EXPECT_FALSE(display.restoreTimer().isActive());
}

TEST(X11DisplayPower, ARefusedForceStillGivesTheSettingBack) {
    FakeDpms::World x;
    x.enabled = false;
    x.refuseForce = true;
    X11DisplayPower display(std::make_unique<FakeDpms>(x));
    // The enable was already asked, so even a failed force leaves a restore pending.
    EXPECT_EQ(display.forceOff(), X11DisplayOff::Failed);
    // The level never left On, so the first poll gives the setting back.
    ASSERT_TRUE(Poll(display));  // the displays never went off
    EXPECT_EQ(x.asked, (Asked{"enable", "force off", "disable"}));
    EXPECT_FALSE(x.enabled);
}

TEST(X11DisplayPower, WithoutDpmsNothingIsAsked) {
    for (const X11DisplayOff reason : {X11DisplayOff::NotX11, X11DisplayOff::NoDpms}) {
        FakeDpms::World x;
        x.unusable = reason;
        // DPMS disabled too: even then nothing is enabled when the display cannot be used.
        x.enabled = false;
        X11DisplayPower display(std::make_unique<FakeDpms>(x));
        EXPECT_EQ(display.forceOff(), reason);
        EXPECT_TRUE(x.asked.empty());
        EXPECT_FALSE(display.restoreTimer().isActive());
    }
}

// ------------------------------------------------------------------ safety

// Both bus addresses must be the ones run_on_private_buses.py started.
bool OnPrivateBuses() {
    // Set by the runner; without it, or with a folder that is not there, no bus counts as private.
    const QString folder = qEnvironmentVariable("VELMORA_PRIVATE_BUS_DIR");
    if (folder.isEmpty() || !QDir(folder).exists()) {
        return false;
    }
    // Takes the first address of the list, e.g. "unix:path=F/system_bus_socket,guid=abc" gives
    // "unix:path=F/system_bus_socket", and compares it whole.
    const auto isOurs = [&folder](const char* variable, const char* socket) {
        const QString address = qEnvironmentVariable(variable).section(QLatin1Char(','), 0, 0);
        return address ==
               QStringLiteral("unix:path=") + folder + QLatin1Char('/') + QLatin1String(socket);
    };
    // Both must match; one private bus is not enough, since logind is on the system bus and the
    // session managers on the session bus.
    return isOurs("DBUS_SYSTEM_BUS_ADDRESS", "system_bus_socket") &&
           isOurs("DBUS_SESSION_BUS_ADDRESS", "session_bus_socket");
}

}  // namespace
}  // namespace velmora::platform

int main(int argc, char* argv[]) {
    // Checked before anything connects to a bus.
    if (!velmora::platform::OnPrivateBuses()) {
        // Exits before the application or any test is created, so nothing has connected to a bus
        // yet.
        std::cerr << "dbus_power_test talks to logind and the session manager: run it through "
                     "tests/dbus/run_on_private_buses.py, which gives it buses of its own.\n";
        return 2;
    }
    // A GUI application, so the display-off test can read which platform plugin is in use.
    QGuiApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    // A bus with logind or systemd on it is a machine's, not ours.
    for (const char* name : {"org.freedesktop.login1", "org.freedesktop.systemd1"}) {
        // A private bus starts empty; either name owned on the system bus means this is not it, so
        // the tests stop with status 2.
        if (velmora::test::HasOwner(velmora::test::Bus::System, QLatin1String(name))) {
            std::cerr << name << " already runs on the system bus: not a private bus.\n";
            return 2;
        }
    }
    // Only now, with both buses checked, do the tests run.
    return RUN_ALL_TESTS();
}
