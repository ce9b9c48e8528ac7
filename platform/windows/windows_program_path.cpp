#include "platform/program_location.h"

namespace velmora::platform {

ProgramLocation SplitProgramPath(const std::string& fullPath) {
    // Windows takes either separator.
    const auto cut = fullPath.find_last_of("\\/");
    if (cut == std::string::npos) {
        return {"", fullPath};
    }
    // A program in a drive's root keeps "C:\" as its folder: "C:" alone would mean the drive's
    // working folder.
    const bool driveRoot = cut == 2 && fullPath[1] == ':';
    return {fullPath.substr(0, driveRoot ? cut + 1 : cut), fullPath.substr(cut + 1)};
}

}  // namespace velmora::platform
