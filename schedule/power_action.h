#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/power.h"

namespace velmora::schedule {

// The modes of ShutDownSystem. The program itself uses the first three.
inline constexpr int kShutDownPowerOff = 1;
inline constexpr int kShutDownReboot = 2;
inline constexpr int kShutDownLogOff = 3;
inline constexpr int kShutDownSuspend = 4;
inline constexpr int kShutDownHibernate = 5;

// Makes one request of the system for mode 1 to 5: power off, restart, log off,
// suspend, hibernate. force: power off, restart or log off without waiting for
// applications (suspend and hibernate never wait for them). Returns at once:
// true when the request left, and `taken` is told later (see platform::Power)
// whether the system took it; a mode outside 1..5 returns false, makes none and
// tells nothing.
//
//   ShutDownSystem(power, kShutDownPowerOff, /*force=*/true);  // ForcedPowerOff
//   ShutDownSystem(power, 6);                                   // false, nothing asked
bool ShutDownSystem(platform::Power& power, int mode, bool force = false, bool interactive = false,
                    std::function<void(bool taken)> taken = {});

// The items of the action combo box, in their order.
inline constexpr std::array<std::string_view, 5> kPowerActionTexts = {"关机", "重启", "注销",
                                                                      "强制关机", "关闭显示器"};

enum class PowerActionOutcome {
    Accepted,
    Refused,      // the program carries on as it was
    Busy,         // the session manager takes no requests just now; asking again may work
    Unsupported,  // nothing on this desktop can carry the action out
    NoAnswer,     // the system never answered: it may carry the action out, or not
};

// The request that the action whose item text is itemText makes, compared
// exactly and byte for byte (as a text that ends at its first zero byte) with
// kPowerActionTexts in their order:
//   "关机" ShutDownSystem(1)   "重启" ShutDownSystem(2)   "注销" ShutDownSystem(3)
//   "强制关机" ShutDownSystem(1, force)   "关闭显示器" the display-off request.
// Any other text, the empty one too, names none: nullopt.
std::optional<platform::PowerRequest> PowerActionRequest(std::string_view itemText);

// Makes the request of PowerActionRequest(itemText), once, and returns at once:
// true, and its outcome is told to `outcome` later (see platform::Power). False
// when the text names no action: nothing is asked and nothing told.
bool DispatchPowerAction(platform::Power& power, std::string_view itemText, bool interactive,
                         std::function<void(PowerActionOutcome)> outcome);

PowerActionOutcome OutcomeOf(platform::PowerResult result);

// The request that does what `request` does without the desktop's session
// manager, for when that one stays busy: PowerOff, Reboot and LogOff become
// their forced forms. nullopt for requests that never go to it.
//
//   BypassingSessionManager(PowerRequest::Reboot)      // ForcedReboot
//   BypassingSessionManager(PowerRequest::DisplayOff)  // nullopt
std::optional<platform::PowerRequest> BypassingSessionManager(platform::PowerRequest request);

}  // namespace velmora::schedule
