// The bad settings files of Windows, counterparts of tests/persist/bad_file_posix_test.cpp:
// a file another program holds locked, a read-only file.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "persist/gbk.h"
#include "persist/profile_file.h"
#include "tests/persist/unreadable_check.h"
#include "tests/support/test_support.h"
#include "tests/support/windows_test_support.h"

namespace velmora::persist {
namespace {

using testing::FolderNames;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;
using windows_testing::FileHolder;

TEST(BadFilesOnWindows, ALockedFileIsNeitherReadNorReplaced) {
    TempDir dir;
    const ProfileFile file(dir / "delp.ini");
    const std::string before = Utf8ToGbk("[配置1]\r\n配置=8\r\n");
    WriteBytes(file.path(), before);
    {
        const FileHolder locker(file.path(), GENERIC_READ | GENERIC_WRITE, 0);
        ASSERT_TRUE(locker.held());
        EXPECT_EQ(checkUnreadable(file), "");
    }
    EXPECT_EQ(ReadBytes(file.path()), before);
    EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"delp.ini"});
}

TEST(BadFilesOnWindows, AReadOnlyFileIsReadButNotReplaced) {
    TempDir dir;
    const ProfileFile file(dir / "delp.ini");
    const std::string before = Utf8ToGbk("[配置1]\r\n配置=8\r\n");
    WriteBytes(file.path(), before);
    ASSERT_TRUE(::SetFileAttributesW(file.path().c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(file.readValue("配置1", "配置"), "8");
    EXPECT_FALSE(file.writeValue("配置1", "配置", "9"));
    EXPECT_EQ(ReadBytes(file.path()), before);
    EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"delp.ini"});
}

}  // namespace
}  // namespace velmora::persist
