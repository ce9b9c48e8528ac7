// The sweep of stale temporary files on Windows: processes that ended (their id gone, or
// only a handle still holding it) lose their files; a running one keeps them.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/atomic_file.h"
#include "base/temporary_files.h"
#include "tests/support/test_support.h"
#include "tests/support/windows_test_support.h"

namespace velmora::base {
namespace {

using testing::FolderNames;
using testing::TempDir;
using testing::WriteBytes;

// A helper program started without arguments: it ends at once. `keepHandle` holds its
// handle open, so that its id stays taken although it no longer runs.
struct EndedProcess {
    DWORD pid = 0;
    HANDLE handle = nullptr;
    explicit EndedProcess(bool keepHandle) {
        std::wstring command = windows_testing::QuoteArgument(
            (windows_testing::TestProgramFolder() / L"velmora_save_loop.exe").wstring());
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &info)) {
            return;
        }
        ::WaitForSingleObject(info.hProcess, INFINITE);
        ::CloseHandle(info.hThread);
        pid = info.dwProcessId;
        if (keepHandle) {
            handle = info.hProcess;
        } else {
            ::CloseHandle(info.hProcess);
        }
    }
    ~EndedProcess() {
        if (handle != nullptr) {
            ::CloseHandle(handle);
        }
    }
    EndedProcess(const EndedProcess&) = delete;
    EndedProcess& operator=(const EndedProcess&) = delete;
};

std::wstring Temp(unsigned long pid, unsigned long n, std::wstring_view file = L"设置 一.ini") {
    return TemporaryFileName<wchar_t>(file, pid, n);
}

std::string Utf8(const std::wstring& name) {
    const std::u8string text = std::filesystem::path(name).u8string();
    return std::string(text.begin(), text.end());
}

TEST(RemoveStaleTemporaryFilesOnWindows, RemovesOnlyTheFilesOfProcessesThatNoLongerRun) {
    TempDir dir;
    const std::filesystem::path path = dir.path() / L"设置 一.ini";
    const EndedProcess gone(false);
    const EndedProcess held(true);
    ASSERT_NE(gone.pid, 0u);
    ASSERT_NE(held.pid, 0u);
    WriteBytes(path, "[a]\r\n");
    const std::vector<std::wstring> stale = {Temp(gone.pid, 0), Temp(gone.pid, 9),
                                             Temp(held.pid, 1)};
    const std::vector<std::wstring> kept = {
        Temp(::GetCurrentProcessId(), 0),  // a save of this process may be under way
        Temp(gone.pid, 1, L"delp.ini"),    // another file's
        Temp(gone.pid, 1) + L".bak",       // another name
    };
    for (const auto& name : stale) {
        WriteBytes(dir.path() / name, "half a save");
    }
    for (const auto& name : kept) {
        WriteBytes(dir.path() / name, "not ours to remove");
    }
    // Hidden, as a save that carried a hidden file's attributes leaves it.
    ::SetFileAttributesW((dir.path() / stale[1]).c_str(), FILE_ATTRIBUTE_HIDDEN);

    EXPECT_EQ(RemoveStaleTemporaryFiles(path), 3);
    std::vector<std::string> expected = {Utf8(path.filename().wstring())};
    for (const auto& name : kept) {
        expected.push_back(Utf8(name));
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderNames(dir.path()), expected);
    EXPECT_EQ(RemoveStaleTemporaryFiles(path), 0);
}

}  // namespace
}  // namespace velmora::base
