#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include <QTimer>

namespace velmora::platform {

enum class X11DisplayOff {
    NotX11,  // the program does not show its windows on an X server
    NoDpms,  // the X server cannot switch its displays off (Xwayland, Xvfb, VNC)
    Done,
    Failed,
};

// Switches the displays of the X server the program's windows are on off, as
// `xset dpms force off` does. The server forces a level only while DPMS is
// enabled; where the user has it disabled, it is enabled for the moment and
// disabled again once the displays are back on, so the user's setting is not
// changed for good. The X server announces nothing when the displays wake, so
// a timer asks it every `poll`; forceOff() itself returns at once.
//
// Lives on the GUI thread and needs a QGuiApplication (for the timer, and for
// the X connection of XlibServer()).
//
//   X11DisplayPower display;
//   if (display.forceOff() == X11DisplayOff::NoDpms) { /* try the desktop's ways */ }
class X11DisplayPower {
public:
    // The DPMS requests, so that a test can play the server.
    class Server {
    public:
        enum class Level { On, Standby, Suspend, Off };
        struct State {
            bool enabled;
            Level level;
        };
        virtual ~Server() = default;
        // Why there is nothing to switch (NotX11, NoDpms); nullopt when DPMS is there.
        virtual std::optional<X11DisplayOff> unusable() = 0;
        virtual std::optional<State> state() = 0;
        // Each true when the server took the request.
        virtual bool setEnabled(bool enabled) = 0;
        virtual bool forceOff() = 0;
    };

    // The server of the program's own X connection.
    static std::unique_ptr<Server> XlibServer();

    explicit X11DisplayPower(std::unique_ptr<Server> server = XlibServer(),
                             std::chrono::milliseconds poll = std::chrono::seconds(1));

    X11DisplayOff forceOff();

    // Runs while DPMS, disabled before, waits to be disabled again.
    const QTimer& restoreTimer() const { return m_restoreTimer; }

private:
    void restoreOnceAwake();

    std::unique_ptr<Server> m_server;
    QTimer m_restoreTimer;
};

}  // namespace velmora::platform
