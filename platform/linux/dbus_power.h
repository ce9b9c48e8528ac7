#pragma once

#include <chrono>
#include <memory>

#include "platform/power.h"

class QObject;

namespace velmora::platform {

class X11DisplayPower;

// Power requests on a Linux desktop, made over D-Bus.
//
// PowerOff, Reboot, LogOff go to the session manager of the desktop when one
// runs on the session bus, asked not to show a confirmation of its own, so
// applications are told and can save their work (or hold the request up):
//   GNOME, Cinnamon, MATE  org.gnome.SessionManager  RequestShutdown / RequestReboot,
//                          where missing Shutdown / Reboot; Logout(1)
//   KDE Plasma             org.kde.Shutdown  logoutAndShutdown / logoutAndReboot / logout,
//                          before Plasma 5.25 ksmserver's logout(0, 2 | 1 | 0, 0)
//   Xfce                   org.xfce.SessionManager  Shutdown / Restart / Logout(false, …)
//   LXQt                   org.lxqt.session  powerOff / reboot / logout
// Without one they go to systemd-logind: PowerOff / Reboot, and for LogOff the
// termination of this process's own session. The forced requests, Suspend and
// Hibernate always go to logind.
//
// A session manager still starting the session (or already ending it) says
// so, and the request is Busy: Xfce's Error.Failed ("must be in idle state"),
// GNOME's NotInRunning. Nothing else goes round it here.
//
// DisplayOff, the first of these that is there: DPMS on an X server (see
// X11DisplayPower), the display configuration of GNOME's Mutter or Cinnamon's
// Muffin (PowerSaveMode), KDE's "Turn Off Screen" action. Unsupported where
// none is: the power managers of the other desktops switch the displays off
// through DPMS themselves and offer no call of their own, and the screensaver
// interfaces lock or animate rather than switch anything off.
//
// The buses are the ones QDBusConnection::systemBus() and sessionBus() reach,
// so DBUS_SYSTEM_BUS_ADDRESS and DBUS_SESSION_BUS_ADDRESS decide, when set.
// Nothing is connected before the first request.
//
// Nothing waits for a service: request() only schedules the work, and every
// call goes out asynchronously; the answers come back through the event loop
// of the thread that made the request, which keeps turning meanwhile. (Only
// the first connection to each bus is made on the spot, as Qt makes it: a
// handshake with the local bus daemon, not with any of the services.) Some answers wait on a
// person or never come: a session manager may first let applications ask about
// unsaved work, logind may show an authentication dialog for an interactive
// request, and a hung service says nothing at all. Silence is never taken for
// a refusal, nor for success (but see LXQt below): a request is Refused only
// when an error reply came (not allowed, locked down, an inhibitor), and one
// that got no reply within Timing::answerTimeout is NoAnswer. A request put to
// a session manager says so (askedSessionManager), so that the caller can go
// round one that stays silent.
//
// LXQt's session methods are declared without a reply: the session manager
// never answers them, taken or not. An error (no such method, no such service)
// still comes at once from the bus, so one is taken as under way when no error
// has come within Timing::refusalWait.
class DbusPower final : public Power {
public:
    struct Timing {
        // How long a request is given for its answer before it is NoAnswer.
        std::chrono::milliseconds answerTimeout{120'000};
        // How long LXQt's unanswered calls are given for an error.
        std::chrono::milliseconds refusalWait{500};
        // How long a look-up (the names on the bus, this process's session) is
        // given before what it looks for is taken as not there.
        std::chrono::milliseconds lookupTimeout{5'000};
    };

    DbusPower();
    explicit DbusPower(Timing timing);
    ~DbusPower() override;

    void request(PowerRequest request, bool interactive, PowerProgress progress) override;

private:
    Timing m_timing;
    // Made at the first display-off: it needs the GUI application, and it keeps
    // the timer that gives back a disabled DPMS.
    std::unique_ptr<X11DisplayPower> m_x11;
    // Owns the calls under way: they go, untold, with the backend.
    std::unique_ptr<QObject> m_calls;
};

}  // namespace velmora::platform
