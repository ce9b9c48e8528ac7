#pragma once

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

// How a request ended.
enum class PowerResult {
    Taken,        // the system took it; the action itself follows later, or not at
                  // all when a user cancels it in a dialog of the desktop
    Busy,         // the desktop's session manager takes no requests just now (the
                  // session is still starting, or already ending): the same request
                  // may be taken a little later
    Refused,      // refused; asking the same again would get the same answer
    Unsupported,  // nothing here can carry it out (no display-off on this desktop)
};

// Makes power requests. request() returns once the request has left, with how
// it ended. Nothing is retried here: a caller that can wait decides whether a
// Busy request is asked again.
//
// PowerOff, Reboot and LogOff go to the desktop's session manager where one
// runs; the forced requests never do. So the forced request is also the way
// round a session manager that stays busy: ForcedPowerOff for PowerOff, and so
// on (see schedule::BypassingSessionManager).
//
// interactive: whether the system may ask the user to authenticate first. Pass
// true only when the user has just asked for the action; a timer that fires on
// an unattended machine passes false, since nobody would answer the prompt.
//
//   if (power.request(PowerRequest::PowerOff, /*interactive=*/false) == PowerResult::Busy) {
//       // ask again in a few seconds
//   }
class Power {
public:
    virtual ~Power() = default;
    virtual PowerResult request(PowerRequest request, bool interactive) = 0;
};

}  // namespace velmora::platform
