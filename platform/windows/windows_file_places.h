#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/file_places.h"

namespace velmora::platform {

// Where the program keeps its files on Windows: the settings in Velmora under the user's
// roaming application-data folder (FOLDERID_RoamingAppData), which the user can write and
// which follows a roaming profile. Older installations kept delp.ini in the Windows folder,
// which a normal user cannot write since Vista: see CarryOverFormerSettings.
//
//   WindowsFilePlaces({"C:\\Users\\ann\\AppData\\Roaming"}, ...).settingsFolder()
//       == "C:\\Users\\ann\\AppData\\Roaming\\Velmora"
class WindowsFilePlaces final : public FilePlaces {
public:
    // The folders as the system names them; nothing where it names none. localAppData and
    // windowsFolder only serve to find an older installation's settings.
    WindowsFilePlaces(std::optional<std::filesystem::path> roamingAppData,
                      std::optional<std::filesystem::path> localAppData,
                      std::optional<std::filesystem::path> windowsFolder);

    // Asks the system for its known folders once, now.
    static WindowsFilePlaces fromSystem();

    std::optional<std::filesystem::path> settingsFolder() const override;

    // Where an older installation's settings file may be, in the order to look: first the
    // per-user virtual store (%LOCALAPPDATA%\VirtualStore\Windows), where Windows put the
    // writes of an old program that was denied the Windows folder and where that program
    // also read them back; then the Windows folder itself.
    std::vector<std::filesystem::path> formerSettingsFolders() const;

private:
    std::optional<std::filesystem::path> m_roamingAppData;
    std::optional<std::filesystem::path> m_localAppData;
    std::optional<std::filesystem::path> m_windowsFolder;
};

// What CarryOverFormerSettings did.
enum class CarryOver {
    AlreadySettled,  // a settings file (or something else) is already at the new place
    NothingFormer,   // no older settings file anywhere
    Copied,          // an older file was copied to the new place
    Failed,          // an older file is there but could not be read, or not written anew
};

// On a first start, before the settings are loaded: when the settings folder holds no file
// named fileName ("delp.ini"), copies the first one of formerSettingsFolders() there byte for
// byte, so an older installation's choices carry over. Once the new file exists the old
// places are never read again; nothing is removed from them. A former file larger than
// kMaxCarriedBytes is no settings file of ours and is not copied.
//
//   CarryOverFormerSettings(WindowsFilePlaces::fromSystem(), "delp.ini")
CarryOver CarryOverFormerSettings(const WindowsFilePlaces& places,
                                  const std::filesystem::path& fileName);

inline constexpr std::size_t kMaxCarriedBytes = std::size_t{16} << 20;

}  // namespace velmora::platform
