// The test helpers that need Windows: temporary folders.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "tests/unit/support/system_gbk.h"
#include "tests/unit/support/test_support.h"

namespace velmora::testing {

namespace {

// Asks for the temp path with a buffer one wider than MAX_PATH. A return of zero means failure and
// a return above MAX_PATH means the buffer was too small; either way the process aborts.
std::filesystem::path tempRoot() {
    wchar_t buffer[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, buffer);
    if (length == 0 || length > MAX_PATH) {
        std::abort();
    }
    // The returned length excludes the terminating null, so the path carries no stray null
    // character.
    return std::filesystem::path(std::wstring(buffer, length));
}

}  // namespace

TempDir::TempDir() {
    const std::filesystem::path root = tempRoot();
    // Names combine process id, tick count and attempt number. Only ERROR_ALREADY_EXISTS retries;
    // any other failure, or 1000 collisions, aborts.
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
    // Tests make files read-only; take the attribute away so all can go.
    std::error_code error;
    // Any error ends the walk early, but remove_all still runs.
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        ::SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    std::filesystem::remove_all(m_path, error);
}

}  // namespace velmora::testing

namespace velmora::oracle {

// Splits code into high byte then low byte (0xB0A1 gives 0xB0, 0xA1), decodes them strictly as
// code page 936, then re-encodes to UTF-8; an invalid pair yields nullopt.
std::optional<std::string> SystemGbkCharacter(unsigned code) {
    const char in[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    wchar_t wide[2] = {};
    const int wideLength = ::MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, in, 2, wide, 2);
    char out[8] = {};
    const int length = wideLength > 0 ? ::WideCharToMultiByte(CP_UTF8, 0, wide, wideLength, out,
                                                              sizeof out, nullptr, nullptr)
                                      : 0;
    return length > 0 ? std::optional<std::string>(std::string(out, length)) : std::nullopt;
}

}  // namespace velmora::oracle
