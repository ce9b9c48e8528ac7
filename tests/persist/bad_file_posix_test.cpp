// The bad settings files that only POSIX can make: a named pipe, a file its owner may not
// read, links of another user's. bad_file_windows_test.cpp has Windows' own.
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

// A link another user put in place of the settings file, or of its folder, could send our
// save anywhere the user may write: it is neither read nor written through, and said to be
// unreadable, so that the start tells it. A link of the user's own is followed.
TEST(BadFiles, ALinkOfAnotherUserIsNeitherReadNorWrittenThrough) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "giving a link to another user takes root";
    }
    const std::string before = G("[配置1]\r\n配置=8\r\n");
    const struct {
        const char* name;
        const char* path;  // the settings file's
        const char* link;  // the link made, to "elsewhere/delp.ini" or "elsewhere"
        bool linkToFolder;
    } kCases[] = {
        {"the settings file", "config/delp.ini", "config/delp.ini", false},
        {"the settings folder", "config/delp.ini", "config", true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        for (const bool foreign : {false, true}) {
            SCOPED_TRACE(foreign ? "another user's link" : "the user's link");
            TempDir dir;
            std::filesystem::create_directories(dir / "elsewhere");
            std::filesystem::create_directories((dir / c.link).parent_path());
            WriteBytes(dir / "elsewhere" / "delp.ini", before);
            std::filesystem::create_symlink(
                c.linkToFolder ? dir / "elsewhere" : dir / "elsewhere" / "delp.ini", dir / c.link);
            if (foreign) {
                ASSERT_EQ(::lchown((dir / c.link).c_str(), 65534, 65534), 0);
            }
            const ProfileFile file(dir / c.path);
            EXPECT_EQ(file.unreadable(), foreign);
            if (foreign) {
                EXPECT_EQ(checkUnreadable(file), "");
                EXPECT_EQ(ReadBytes(dir / "elsewhere" / "delp.ini"), before);
            } else {
                EXPECT_EQ(file.readValue("配置1", "配置"), "8");
                EXPECT_TRUE(file.writeValue("配置1", "配置", "9"));
                EXPECT_EQ(ReadBytes(dir / "elsewhere" / "delp.ini"), G("[配置1]\r\n配置=9\r\n"));
                EXPECT_TRUE(std::filesystem::is_symlink(dir / c.link));
            }
        }
    }
}

}  // namespace
}  // namespace velmora::persist
