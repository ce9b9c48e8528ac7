// What a settings write gives the folders it creates, in POSIX modes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "persist/profile_file.h"
#include "tests/support/test_support.h"

namespace velmora::persist {
namespace {

using testing::FolderNames;
using testing::TempDir;

TEST(ProfileFile, TheFirstWriteCreatesTheFolderForTheUserOnly) {
    TempDir dir;
    const ProfileFile file(dir / "home" / ".config" / "delp.ini");
    ASSERT_TRUE(file.writeValue("配置1", "配置", "8"));
    EXPECT_EQ(file.readValue("配置1", "配置"), "8");
    for (const auto& folder : {dir / "home", dir / "home" / ".config"}) {
        struct stat info {};
        ASSERT_EQ(::stat(folder.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
    }
    EXPECT_EQ(FolderNames(dir / "home" / ".config"), std::vector<std::string>{"delp.ini"});
}

}  // namespace
}  // namespace velmora::persist
