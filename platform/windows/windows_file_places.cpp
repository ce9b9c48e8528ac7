#include "platform/windows/windows_file_places.h"

#include <shlobj.h>
#include <windows.h>

#include <utility>

#include "base/atomic_file.h"

namespace velmora::platform {

namespace {

// The program's folder under the user's application data.
constexpr std::wstring_view kProgramFolderName = L"Velmora";

std::optional<std::filesystem::path> knownFolder(const KNOWNFOLDERID& id) {
    PWSTR path = nullptr;
    // KF_FLAG_DONT_VERIFY: the folder is named even when it does not exist yet; asking
    // creates nothing.
    const HRESULT result = ::SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path);
    std::optional<std::filesystem::path> folder;
    if (SUCCEEDED(result) && path != nullptr && path[0] != L'\0') {
        folder = std::filesystem::path(path);
    }
    ::CoTaskMemFree(path);
    return folder;
}

}  // namespace

WindowsFilePlaces::WindowsFilePlaces(std::optional<std::filesystem::path> roamingAppData,
                                     std::optional<std::filesystem::path> localAppData,
                                     std::optional<std::filesystem::path> windowsFolder)
    : m_roamingAppData(std::move(roamingAppData)),
      m_localAppData(std::move(localAppData)),
      m_windowsFolder(std::move(windowsFolder)) {
}

WindowsFilePlaces WindowsFilePlaces::fromSystem() {
    return WindowsFilePlaces(knownFolder(FOLDERID_RoamingAppData),
                             knownFolder(FOLDERID_LocalAppData), knownFolder(FOLDERID_Windows));
}

std::optional<std::filesystem::path> WindowsFilePlaces::settingsFolder() const {
    if (!m_roamingAppData) {
        return std::nullopt;
    }
    return *m_roamingAppData / kProgramFolderName;
}

std::vector<std::filesystem::path> WindowsFilePlaces::formerSettingsFolders() const {
    std::vector<std::filesystem::path> folders;
    if (!m_windowsFolder) {
        return folders;
    }
    if (m_localAppData) {
        // The virtual store mirrors the denied folder's path without its drive.
        folders.push_back(*m_localAppData / "VirtualStore" / m_windowsFolder->relative_path());
    }
    folders.push_back(*m_windowsFolder);
    return folders;
}

CarryOver CarryOverFormerSettings(const WindowsFilePlaces& places,
                                  const std::filesystem::path& fileName) {
    const auto folder = places.settingsFolder();
    if (folder) {
        // Anything at the new place, even what cannot be read, is the user's now.
        if (base::ReadWholeFile(*folder / fileName, kMaxCarriedBytes).status !=
            base::FileContent::Status::Missing) {
            return CarryOver::AlreadySettled;
        }
    }
    for (const std::filesystem::path& former : places.formerSettingsFolders()) {
        const base::FileContent content = base::ReadWholeFile(former / fileName, kMaxCarriedBytes);
        if (content.status == base::FileContent::Status::Missing) {
            continue;
        }
        if (content.status != base::FileContent::Status::Read || !folder) {
            return CarryOver::Failed;
        }
        return base::WriteFileAtomically(*folder / fileName, content.bytes) ? CarryOver::Copied
                                                                            : CarryOver::Failed;
    }
    return CarryOver::NothingFormer;
}

}  // namespace velmora::platform
