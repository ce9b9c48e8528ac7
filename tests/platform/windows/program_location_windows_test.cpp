// The program's own place on Windows: paths split at Windows' separators, and the running
// program's file found wherever it lies, as UTF-8.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/wide_text_windows.h"
#include "platform/program_location.h"
#include "tests/support/test_support.h"
#include "tests/support/windows_test_support.h"

namespace velmora::platform {
namespace {

using velmora::testing::TempDir;
using velmora::windows_testing::ChildProcess;
using velmora::windows_testing::TestProgramFolder;

TEST(SplitProgramPathOnWindows, CutsAtTheLastSeparatorOfEitherKind) {
    const struct {
        const char* path;
        const char* folder;
        const char* file;
    } kCases[] = {
        {"C:\\Program Files\\Velmora\\velmora.exe", "C:\\Program Files\\Velmora", "velmora.exe"},
        {"D:\\下载\\定时 关机\\定时关机.exe", "D:\\下载\\定时 关机", "定时关机.exe"},
        {"C:/Tools/velmora.exe", "C:/Tools", "velmora.exe"},
        {"C:\\Tools/bin\\velmora.exe", "C:\\Tools/bin", "velmora.exe"},
        {"C:\\velmora.exe", "C:\\", "velmora.exe"},  // the root keeps its separator
        {"\\\\server\\share\\velmora.exe", "\\\\server\\share", "velmora.exe"},
        {"\\\\?\\C:\\long\\velmora.exe", "\\\\?\\C:\\long", "velmora.exe"},
        {"velmora.exe", "", "velmora.exe"},
        {"C:\\Tools\\", "C:\\Tools", ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.path);
        const ProgramLocation location = SplitProgramPath(c.path);
        EXPECT_EQ(location.folder, c.folder);
        EXPECT_EQ(location.fileName, c.file);
    }
}

TEST(CurrentProgramLocationOnWindows, NamesThisTestProgram) {
    const auto location = CurrentProgramLocation();
    ASSERT_TRUE(location.has_value());
    EXPECT_EQ(location->fileName, "velmora_platform_windows_tests.exe");
    EXPECT_EQ(base::PathFromUtf8(location->folder), TestProgramFolder());
}

// A folder made of `parts` below `root`, created.
std::filesystem::path makeFolder(const std::filesystem::path& root,
                                 const std::vector<std::wstring>& parts) {
    std::filesystem::path folder = root;
    for (const std::wstring& part : parts) {
        folder /= part;
        ::CreateDirectoryW(folder.c_str(), nullptr);
    }
    return folder;
}

// The longest folder name below `folder` that leaves a program path of MAX_PATH - 1
// characters, the longest a program can be started from, with `fileName` in it.
std::wstring longestName(const std::filesystem::path& folder, const std::wstring& fileName) {
    const std::size_t used = folder.wstring().size() + 1 + 1 + fileName.size();
    return std::wstring(MAX_PATH - 1 - used, L'长');
}

TEST(CurrentProgramLocationOnWindows, FindsTheProgramInAnyFolder) {
    TempDir dir;
    const struct {
        const char* name;
        std::vector<std::wstring> folders;
        std::wstring fileName;
    } kCases[] = {
        {"blanks", {L"Program Files", L" My  Tools"}, L"velmora.exe"},
        {"Chinese", {L"下载", L"定时 关机"}, L"定时关机.exe"},
        {"characters a shell would take", {L"a&b;c%PATH%d^e!f'g(x86)h#i,j=k"}, L"v m.exe"},
        // Windows starts no program from a longer path (Wine neither); in UTF-8 this one is
        // three times as long.
        {"as long as a program path can be",
         {L"长路径", longestName(dir.path() / L"长路径", L"长.exe")},
         L"长.exe"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path folder = makeFolder(dir.path(), c.folders);
        const std::filesystem::path program = folder / c.fileName;
        ASSERT_LT(program.wstring().size(), static_cast<std::size_t>(MAX_PATH));
        const std::wstring source = (TestProgramFolder() / L"velmora_location_probe.exe").wstring();
        ASSERT_TRUE(::CopyFileW(source.c_str(), program.c_str(), TRUE));

        ChildProcess probe(program, {});
        ASSERT_TRUE(probe.started()) << "error " << ::GetLastError();
        const std::string output = probe.readAll();
        EXPECT_EQ(probe.wait(), 0u);
        EXPECT_EQ(output,
                  base::Utf8FromPath(folder) + "\n" + base::Utf8FromWide(c.fileName) + "\n");
    }
    EXPECT_EQ((dir.path() / L"长路径" / longestName(dir.path() / L"长路径", L"长.exe") / L"长.exe")
                  .wstring()
                  .size(),
              static_cast<std::size_t>(MAX_PATH - 1));
}

}  // namespace
}  // namespace velmora::platform
