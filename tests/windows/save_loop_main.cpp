// Saves two contents in turn into one file for ever, for the interrupted-save test to kill:
//
//   velmora_save_loop.exe <file> new-first|old-first
//
// Writes "r" to its output once it starts saving. The contents are those of the test.
#include <windows.h>

#include <filesystem>
#include <string>

#include "base/atomic_file.h"

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        return 2;
    }
    const std::filesystem::path path(argv[1]);
    const bool newFirst = std::wstring(argv[2]) == L"new-first";
    const std::string oldContent(64 << 10, 'o');
    const std::string newContent(1 << 20, 'n');
    DWORD written = 0;
    if (!::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), "r", 1, &written, nullptr)) {
        return 1;
    }
    for (int i = 0;; ++i) {
        velmora::base::WriteFileAtomically(path,
                                           (i % 2 == 0) == newFirst ? newContent : oldContent);
    }
}
