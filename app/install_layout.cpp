#include "app/install_layout.h"

#include <string>
#include <system_error>
#include <vector>

#include <QString>

#include "ui/skin_library_file.h"
#include "ui/skin_library_loader.h"

namespace velmora::app {

std::optional<std::filesystem::path> InstalledSkinLibrary(
    const std::filesystem::path& programFolder) {
    if (programFolder.empty()) {
        return std::nullopt;
    }
    // VELMORA_PRIVATE_LIBDIR_FROM_BINDIR: "../lib/velmora" or the like, from
    // CMake's install folders.
    const std::filesystem::path library =
        (programFolder / VELMORA_PRIVATE_LIBDIR_FROM_BINDIR / ui::kSkinLibraryName)
            .lexically_normal();
    std::error_code error;
    if (!std::filesystem::is_regular_file(library, error)) {
        return std::nullopt;
    }
    return library;
}

std::unique_ptr<ui::SkinLibrary> InstalledSkinLibraryLoader(const std::filesystem::path& library) {
    return std::make_unique<ui::SkinLibraryLoader>(std::vector<std::string>{library.string()},
                                                   QString::fromLatin1(ui::kSkinLibraryName),
                                                   ui::ReportSkinLibraryFailure);
}

}  // namespace velmora::app
