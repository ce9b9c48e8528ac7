#pragma once

#include <filesystem>

#include "base/posted_calls_windows.h"
#include "platform/power.h"

namespace velmora::platform {

// Power requests written to a file instead of made: for the end-to-end tests of
// the Windows program, where a real ExitWindowsEx would end every process of the
// Wine prefix. Each request appends one line,
//
//   PowerOff 1765561503.004 0
//
// the request's name, the moment it was made as seconds since 1970-01-01 UTC
// with milliseconds (the system's own clock, which the test reads too) and 1
// when the user asked for it just now (interactive). Every request is Taken; one
// that cannot be written is Refused; either is told on the next turn of the
// message loop, as the real backend does. Only the test program velmora-test.exe
// links this: the shipped program cannot be told to use it.
class FilePower final : public Power {
public:
    explicit FilePower(std::filesystem::path log) : m_log(std::move(log)) {}
    void request(PowerRequest request, bool interactive, PowerProgress progress) override;

private:
    PowerResult write(PowerRequest request, bool interactive);

    std::filesystem::path m_log;
    base::PostedCalls m_posted;
};

}  // namespace velmora::platform
