// The sweep of the temporary files that interrupted saves leave behind, and the name rule it
// shares with the saves. POSIX: dead processes come from fork().

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/atomic_file.h"
#include "base/temporary_files.h"
#include "tests/support/test_support.h"

namespace velmora::base {
namespace {

using testing::FolderNames;
using testing::TempDir;
using testing::WriteBytes;

// The id of a process that has ended and been reaped: no process runs under it (until the
// system hands it out again, which takes a full turn of the id space).
unsigned long DeadPid() {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return static_cast<unsigned long>(child);
}

std::string Temp(unsigned long pid, unsigned long n, std::string_view file = "delp.ini") {
    return TemporaryFileName<char>(file, pid, n);
}

TEST(TemporaryFileName, NamesTheSavingProcessAndOnlyItsOwnNamesMatch) {
    EXPECT_EQ(Temp(4242, 7), ".delp.ini.tmp-4242-7");
    const struct {
        const char* name;
        std::optional<unsigned long> owner;
    } kCases[] = {
        {".delp.ini.tmp-4242-7", 4242},
        {".delp.ini.tmp-1-0", 1},
        {".delp.ini.tmp-4242-", std::nullopt},
        {".delp.ini.tmp--7", std::nullopt},
        {".delp.ini.tmp-4242", std::nullopt},
        {".delp.ini.tmp-4242-7-1", std::nullopt},
        {".delp.ini.tmp-4242-7.bak", std::nullopt},
        {".delp.ini.tmp-42a2-7", std::nullopt},
        {".delp.ini.tmp-+42-7", std::nullopt},
        {"delp.ini.tmp-4242-7", std::nullopt},
        {".DELP.INI.tmp-4242-7", std::nullopt},
        {".other.ini.tmp-4242-7", std::nullopt},
        {".delp.ini.tmp-99999999999999999999999-7", std::nullopt},  // no pid is that large
        {"delp.ini", std::nullopt},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TemporaryFileOwner<char>(c.name, "delp.ini"), c.owner);
    }
}

TEST(RemoveStaleTemporaryFiles, RemovesOnlyTheFilesOfProcessesThatNoLongerRun) {
    TempDir dir;
    const auto path = dir / "delp.ini";
    const unsigned long dead = DeadPid();
    const unsigned long self = static_cast<unsigned long>(::getpid());
    const unsigned long parent = static_cast<unsigned long>(::getppid());
    WriteBytes(path, "[配置1]\r\n配置=8\r\n");
    const std::vector<std::string> gone = {Temp(dead, 0), Temp(dead, 13)};
    const std::vector<std::string> kept = {
        "delp.ini",
        Temp(self, 0),               // a save of this process may be under way
        Temp(parent, 2),             // another process that runs
        Temp(dead, 1, "other.ini"),  // another file's
        Temp(dead, 1) + ".bak",      // another name
        "delp.ini.tmp-" + std::to_string(dead) + "-1",
        Temp(0, 1),  // no process has id 0
    };
    for (const std::string& name : gone) {
        WriteBytes(dir / name, "half a save");
    }
    for (const std::string& name : kept) {
        if (name != "delp.ini") {
            WriteBytes(dir / name, "not ours to remove");
        }
    }
    // A folder of the name is nothing a save left.
    const std::string folder = Temp(dead, 5);
    std::filesystem::create_directory(dir / folder);

    EXPECT_EQ(RemoveStaleTemporaryFiles(path), 2);
    std::vector<std::string> expected = kept;
    expected.push_back(folder);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderNames(dir.path()), expected);
    EXPECT_EQ(testing::ReadBytes(path), "[配置1]\r\n配置=8\r\n");
    // Nothing stale is left: a second sweep removes nothing.
    EXPECT_EQ(RemoveStaleTemporaryFiles(path), 0);
}

TEST(RemoveStaleTemporaryFiles, SweepsBesideTheFileALinkPointsTo) {
    TempDir dir;
    std::filesystem::create_directory(dir / "dotfiles");
    const auto target = dir / "dotfiles" / "delp.ini";
    WriteBytes(target, "x");
    std::filesystem::create_directory(dir / "config");
    std::filesystem::create_symlink(target, dir / "config" / "delp.ini");
    const std::string stale = Temp(DeadPid(), 0);
    WriteBytes(dir / "dotfiles" / stale, "half a save");

    EXPECT_EQ(RemoveStaleTemporaryFiles(dir / "config" / "delp.ini"), 1);
    EXPECT_EQ(FolderNames(dir / "dotfiles"), std::vector<std::string>{"delp.ini"});
}

TEST(RemoveStaleTemporaryFiles, SweepsNothingThroughALinkOfAnotherUser) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "giving a link to another user takes root";
    }
    TempDir dir;
    std::filesystem::create_directory(dir / "elsewhere");
    const auto target = dir / "elsewhere" / "delp.ini";
    WriteBytes(target, "x");
    const auto link = dir / "delp.ini";
    std::filesystem::create_symlink(target, link);
    ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);
    const std::string stale = Temp(DeadPid(), 0);
    WriteBytes(dir / "elsewhere" / stale, "someone's file");

    EXPECT_EQ(RemoveStaleTemporaryFiles(link), 0);
    EXPECT_EQ(FolderNames(dir / "elsewhere"), (std::vector<std::string>{stale, "delp.ini"}));
}

TEST(RemoveStaleTemporaryFiles, AMissingFolderRemovesNothing) {
    TempDir dir;
    EXPECT_EQ(RemoveStaleTemporaryFiles(dir / "absent" / "delp.ini"), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "absent"));
}

}  // namespace
}  // namespace velmora::base
