// The bad settings files that only POSIX can make: a named pipe, a file its owner may not
// read. tests/windows/bad_file_windows_test.cpp has Windows' own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "persist/gbk.h"
#include "persist/profile_file.h"
#include "tests/persist/unreadable_check.h"
#include "tests/support/test_support.h"

namespace velmora::persist {
namespace {

using testing::ReadBytes;
using testing::RunUnprivileged;
using testing::TempDir;
using testing::WriteBytes;

std::string G(std::string_view utf8) {
    return Utf8ToGbk(utf8);
}

TEST(BadFiles, APipeAtTheSettingsPathNeitherBlocksNorIsReplaced) {
    TempDir dir;
    const ProfileFile file(dir / "delp.ini");
    ASSERT_EQ(::mkfifo(file.path().c_str(), 0600), 0);
    EXPECT_EQ(checkUnreadable(file), "");
    EXPECT_TRUE(std::filesystem::is_fifo(file.path()));
}

TEST(BadFiles, AnUnreadableFileIsNotReplaced) {
    // Root reads every file whatever its mode, so the check runs as an unprivileged user.
    const std::string failure = RunUnprivileged([]() -> std::string {
        TempDir dir;
        const ProfileFile file(dir / "delp.ini");
        const std::string before = G("[配置1]\r\n配置=8\r\n");
        WriteBytes(file.path(), before);
        if (::chmod(file.path().c_str(), 0200) != 0) {
            return "chmod failed";
        }
        std::string result = checkUnreadable(file);
        ::chmod(file.path().c_str(), 0600);
        if (result.empty() && ReadBytes(file.path()) != before) {
            result = "the file changed";
        }
        return result;
    });
    if (failure.starts_with("skip: ")) {
        GTEST_SKIP() << failure;
    }
    EXPECT_EQ(failure, "");
}

}  // namespace
}  // namespace velmora::persist
