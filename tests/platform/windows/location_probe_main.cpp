// Prints where it runs from, as platform::CurrentProgramLocation finds it, in UTF-8:
//
//   <folder>\n<file name>\n
//
// The program-location test copies it into awkward folders and runs it there.
#include <windows.h>

#include <string>

#include "platform/program_location.h"

int main() {
    const auto location = velmora::platform::CurrentProgramLocation();
    if (!location) {
        return 1;
    }
    const std::string text = location->folder + "\n" + location->fileName + "\n";
    DWORD written = 0;
    return ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), text.data(),
                       static_cast<DWORD>(text.size()), &written, nullptr) &&
                   written == text.size()
               ? 0
               : 1;
}
