#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "ui/skin_library.h"

namespace velmora::app {

// The skinning library installed with the program: for a program in
// PREFIX/bin, PREFIX/lib/velmora/libvelmora-skin.so (the folders as the build
// installs them, VELMORA_PRIVATE_LIBDIR), when that file is there. Nothing for
// a program run from its build folder or copied into a folder of its own, nor
// for an empty programFolder.
std::optional<std::filesystem::path> InstalledSkinLibrary(
    const std::filesystem::path& programFolder);

// The loader for that library: it loads this one file, and a failure ends the
// program with the fatal error box as for the copy beside the program. An
// installed program uses it and writes nothing into its own folder, which is
// the system's (/usr/bin) and, for root, writable.
std::unique_ptr<ui::SkinLibrary> InstalledSkinLibraryLoader(const std::filesystem::path& library);

}  // namespace velmora::app
