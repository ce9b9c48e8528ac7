#include <windows.h>

#include <string>

#include "base/wide_text_windows.h"
#include "platform/program_location.h"

namespace velmora::platform {

std::optional<ProgramLocation> CurrentProgramLocation() {
    // GetModuleFileNameW cuts a path that does not fit and says nothing more than that it
    // filled the buffer: grow it until the path fits, up to the longest path Windows has.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return std::nullopt;
        }
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        if (path.size() >= 32768) {
            return std::nullopt;
        }
        path.resize(path.size() * 2);
    }
    return SplitProgramPath(base::Utf8FromWide(path));
}

}  // namespace velmora::platform
