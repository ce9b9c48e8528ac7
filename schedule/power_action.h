#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/power.h"
#include "texts/catalogue.h"

namespace velmora::schedule {

// The actions of the action box (组合框1), in its order: an action's value is
// its item's index, which the settings file keeps (slot 3) and a watcher is
// armed with. What the user sees is only its caption; which request it makes
// follows from the action, never from a text.
//
// A new action goes last: its value here, its row in kPowerActions (its request
// and its caption's id), and the caption's text in the catalogue.
enum class PowerAction : std::int32_t { PowerOff, Reboot, LogOff, ForcedPowerOff, DisplayOff };

struct PowerActionEntry {
    PowerAction action;
    platform::PowerRequest request;
    texts::TextId caption;
};

inline constexpr PowerActionEntry kPowerActions[] = {
    {PowerAction::PowerOff, platform::PowerRequest::PowerOff, texts::TextId::ActionPowerOff},
    {PowerAction::Reboot, platform::PowerRequest::Reboot, texts::TextId::ActionReboot},
    {PowerAction::LogOff, platform::PowerRequest::LogOff, texts::TextId::ActionLogOff},
    {PowerAction::ForcedPowerOff, platform::PowerRequest::ForcedPowerOff,
     texts::TextId::ActionForcedPowerOff},
    {PowerAction::DisplayOff, platform::PowerRequest::DisplayOff, texts::TextId::ActionDisplayOff},
};

// The action at `index` in the action box; nullopt for an index that names
// none (-1, nothing chosen; one past the last).
//   PowerActionAt(3)   // ForcedPowerOff
//   PowerActionAt(-1)  // nullopt
std::optional<PowerAction> PowerActionAt(std::int32_t index);

// The request the action makes of the system: PowerOff, Reboot and LogOff
// through the session manager, ForcedPowerOff without it, DisplayOff.
platform::PowerRequest RequestOf(PowerAction action);

// The action's caption as shown: "关机", "重启", "注销", "强制关机", "关闭显示器".
std::string CaptionOf(PowerAction action);

// The request that does what `request` does without the desktop's session
// manager, for when that one stays busy: PowerOff, Reboot and LogOff become
// their forced forms. nullopt for requests that never go to it.
//
//   BypassingSessionManager(PowerRequest::Reboot)      // ForcedReboot
//   BypassingSessionManager(PowerRequest::DisplayOff)  // nullopt
std::optional<platform::PowerRequest> BypassingSessionManager(platform::PowerRequest request);

}  // namespace velmora::schedule
