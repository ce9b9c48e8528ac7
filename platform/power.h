#pragma once

#include <functional>
#include <string_view>

namespace velmora::platform {

// What the program can ask of the operating system's power handling.
enum class PowerRequest {
    PowerOff,        // end the session the desktop's way (applications may save), power off
    Reboot,          // the same, then restart
    LogOff,          // end the user's session the desktop's way
    ForcedPowerOff,  // power off without waiting for applications
    ForcedReboot,    // restart without waiting for applications
    ForcedLogOff,    // end the session without waiting for applications
    Suspend,         // to memory
    Hibernate,       // to disk
    DisplayOff,      // blank the display until the user moves the mouse or types
};

// A request's name, for logs and test traces: "PowerOff", "Reboot", ...
constexpr std::string_view PowerRequestName(PowerRequest request) {
    switch (request) {
        case PowerRequest::PowerOff:
            return "PowerOff";
        case PowerRequest::Reboot:
            return "Reboot";
        case PowerRequest::LogOff:
            return "LogOff";
        case PowerRequest::ForcedPowerOff:
            return "ForcedPowerOff";
        case PowerRequest::ForcedReboot:
            return "ForcedReboot";
        case PowerRequest::ForcedLogOff:
            return "ForcedLogOff";
        case PowerRequest::Suspend:
            return "Suspend";
        case PowerRequest::Hibernate:
            return "Hibernate";
        case PowerRequest::DisplayOff:
            return "DisplayOff";
    }
    return "Unknown";
}

// How a request ended.
enum class PowerResult {
    Taken,        // the system took it; the action itself follows later, or not at
                  // all when a user cancels it in a dialog of the desktop
    Busy,         // the desktop's session manager takes no requests just now (the
                  // session is still starting, or already ending): the same request
                  // may be taken a little later
    Refused,      // the system said no (not allowed, locked down, held up by an
                  // inhibitor); asking the same again would get the same answer
    Unsupported,  // nothing here can carry it out (no display-off on this desktop)
    NoAnswer,     // the service never answered within the backend's own limit: it may
                  // still carry the request out, or may not
};

// What the caller hears of one request. Either function may be empty.
struct PowerProgress {
    // The request went to the desktop's session manager, not to the system
    // itself; its answer may take a while, or never come (a hung session
    // manager). At most once, before done().
    std::function<void()> askedSessionManager;
    // How the request ended: exactly once, unless the service never answers
    // and the backend has no limit of its own (see the backend).
    std::function<void(PowerResult)> done;
};

// Makes power requests without waiting for them: request() returns at once,
// and what becomes of the request is told through `progress` later, on the
// thread of the event loop that made it, never inside request() itself. A
// slow service never holds up the window or its clock. Nothing is retried
// here: a caller that can wait decides whether a Busy request is asked again,
// or how long a silent one is given.
//
// PowerOff, Reboot and LogOff go to the desktop's session manager where one
// runs; the forced requests never do. So the forced request is also the way
// round a session manager that stays busy or silent: ForcedPowerOff for
// PowerOff, and so on (see schedule::BypassingSessionManager).
//
// interactive: whether the system may ask the user to authenticate first. Pass
// true only when the user has just asked for the action; a timer that fires on
// an unattended machine passes false, since nobody would answer the prompt.
//
//   power.request(PowerRequest::PowerOff, /*interactive=*/false,
//                 {.askedSessionManager = [&] { startWaitingForTheSessionManager(); },
//                  .done = [&](PowerResult result) { tell(result); }});
//   // returns before either runs
//
// Destroying a backend drops what it has not told yet.
class Power {
public:
    virtual ~Power() = default;
    virtual void request(PowerRequest request, bool interactive, PowerProgress progress) = 0;
};

}  // namespace velmora::platform
