// The test helpers that need Windows: temporary folders.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "tests/support/system_gbk.h"
#include "tests/support/test_support.h"

namespace velmora::testing {

namespace {

// GetTempPathW returns the length without the terminator, or the size it needs when the buffer is
// too short, so a length above MAX_PATH means no path was written.
std::filesystem::path tempRoot() {
    wchar_t buffer[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, buffer);
    if (length == 0 || length > MAX_PATH) {
        std::abort();
    }
    return std::filesystem::path(std::wstring(buffer, length));
}

// Removes a folder and all it holds, read-only files too, whatever the length of the paths
// (`folder` in the \\?\ form). Win32 itself: std::filesystem loses its way in paths beyond
// MAX_PATH.
void removeTree(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    const HANDLE search = ::FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            // Skipping . and .. keeps the recursion inside the folder.
            if (name == L"." || name == L"..") {
                continue;
            }
            // Attributes are cleared first because a read-only file or folder cannot be deleted;
            // folders are emptied by recursion and then removed.
            const std::wstring path = folder + L"\\" + name;
            ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                removeTree(path);
            } else {
                ::DeleteFileW(path.c_str());
            }
        } while (::FindNextFileW(search, &entry));
        ::FindClose(search);
    }
    ::RemoveDirectoryW(folder.c_str());
}

}  // namespace

TempDir::TempDir() {
    const std::filesystem::path root = tempRoot();
    // The name joins the process id, the tick count and the attempt; a name already taken moves on
    // to the next attempt, and any other error stops the loop and aborts.
    for (unsigned attempt = 0; attempt < 1000; ++attempt) {
        const std::wstring name = L"velmora-test-" + std::to_wstring(::GetCurrentProcessId()) +
                                  L"-" + std::to_wstring(::GetTickCount64()) + L"-" +
                                  std::to_wstring(attempt);
        if (::CreateDirectoryW((root / name).c_str(), nullptr)) {
            m_path = root / name;
            return;
        }
        if (::GetLastError() != ERROR_ALREADY_EXISTS) {
            break;
        }
    }
    std::abort();
}

TempDir::~TempDir() {
    removeTree(L"\\\\?\\" + m_path.wstring());
}

}  // namespace velmora::testing

namespace velmora::oracle {

std::optional<std::string> SystemGbkCharacter(unsigned code) {
    const char in[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    wchar_t wide[2] = {};
    // MB_ERR_INVALID_CHARS makes a code with no character in code page 936 fail with 0 instead of
    // turning into a default character; wide has room for a surrogate pair.
    const int wideLength = ::MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, in, 2, wide, 2);
    char out[8] = {};
    const int length = wideLength > 0 ? ::WideCharToMultiByte(CP_UTF8, 0, wide, wideLength, out,
                                                              sizeof out, nullptr, nullptr)
                                      : 0;
    return length > 0 ? std::optional<std::string>(std::string(out, length)) : std::nullopt;
}

}  // namespace velmora::oracle
