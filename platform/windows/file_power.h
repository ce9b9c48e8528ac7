#pragma once

#include <filesystem>
#include <string_view>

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
// that cannot be written is Refused. Only the test program velmora-test.exe
// links this: the shipped program cannot be told to use it.
class FilePower final : public Power {
public:
    explicit FilePower(std::filesystem::path log) : m_log(std::move(log)) {}
    PowerResult request(PowerRequest request, bool interactive) override;

private:
    std::filesystem::path m_log;
};

// The request's name as FilePower writes it: "PowerOff", "Reboot", ...
std::string_view PowerRequestName(PowerRequest request);

}  // namespace velmora::platform
