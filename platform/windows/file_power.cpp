#include "platform/windows/file_power.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <utility>

namespace velmora::platform {

PowerResult FilePower::write(PowerRequest request, bool interactive) {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    // 100 ns steps since 1601-01-01; 11644473600 s lie between 1601 and 1970.
    const unsigned long long ticks =
        (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    const unsigned long long ms = ticks / 10000ULL - 11644473600000ULL;
    char line[96];
    const int length = std::snprintf(line, sizeof line, "%s %llu.%03llu %d\n",
                                     std::string(PowerRequestName(request)).c_str(), ms / 1000,
                                     ms % 1000, interactive ? 1 : 0);
    HANDLE file = CreateFileW(m_log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return PowerResult::Refused;
    }
    DWORD written = 0;
    const bool ok = WriteFile(file, line, static_cast<DWORD>(length), &written, nullptr) &&
                    written == static_cast<DWORD>(length);
    CloseHandle(file);
    return ok ? PowerResult::Taken : PowerResult::Refused;
}

void FilePower::request(PowerRequest request, bool interactive, PowerProgress progress) {
    const PowerResult result = write(request, interactive);
    if (progress.done) {
        m_posted.post([done = std::move(progress.done), result] { done(result); });
    }
}

}  // namespace velmora::platform
