#pragma once

#include <chrono>
#include <memory>

#include "platform/power.h"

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
// Blocking, on the caller's (GUI) thread: a request waits for its answers, each
// for at most Timing::answerTimeout. Some answers wait on a person: a session
// manager may first let applications ask about unsaved work, and logind may
// show an authentication dialog for an interactive request. Those requests are
// taken as under way when no refusal has come within Timing::refusalWait; the
// service goes on with them whether anyone waits for the answer or not.
class DbusPower final : public Power {
public:
    struct Timing {
        std::chrono::milliseconds answerTimeout{2000};
        std::chrono::milliseconds refusalWait{500};
    };

    DbusPower();
    explicit DbusPower(Timing timing);
    ~DbusPower() override;

    PowerResult request(PowerRequest request, bool interactive) override;

private:
    Timing m_timing;
    // Made at the first display-off: it needs the GUI application, and it keeps
    // the timer that gives back a disabled DPMS.
    std::unique_ptr<X11DisplayPower> m_x11;
};

}  // namespace velmora::platform
