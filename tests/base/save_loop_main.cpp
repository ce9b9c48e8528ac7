// Saves two contents in turn into one file for ever, for the interrupted-save test to kill:
//
//   velmora_save_loop.exe <file> new-first|old-first [hold-before|hold-after]
//
// Writes "r" to its output once it is ready to save. hold-before then waits without saving;
// hold-after makes one save, writes "s" and waits. The contents are those of the test.
#include <windows.h>

#include <filesystem>
#include <string>

#include "base/atomic_file.h"

namespace {

bool say(const char* byte) {
    DWORD written = 0;
    return ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), byte, 1, &written, nullptr) &&
           written == 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3 && argc != 4) {
        return 2;
    }
    const std::filesystem::path path(argv[1]);
    const bool newFirst = std::wstring(argv[2]) == L"new-first";
    const std::wstring hold = argc == 4 ? argv[3] : L"";
    const std::string oldContent(64 << 10, 'o');
    const std::string newContent(1 << 20, 'n');
    if (!say("r")) {
        return 1;
    }
    if (hold == L"hold-before") {
        ::Sleep(INFINITE);
    }
    for (int i = 0;; ++i) {
        velmora::base::WriteFileAtomically(path,
                                           (i % 2 == 0) == newFirst ? newContent : oldContent);
        if (hold == L"hold-after") {
            say("s");
            ::Sleep(INFINITE);
        }
    }
}
