// base::ReadWholeFile and base::WriteFileAtomically on Windows: the counterparts of
// tests/base/atomic_file_test.cpp, with read-only attributes and files held open by
// another program where POSIX has permission bits, and TerminateProcess where it has SIGKILL.
#include <windows.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/atomic_file.h"
#include "tests/support/killed_saves.h"
#include "tests/support/test_support.h"
#include "tests/support/windows_test_support.h"

namespace velmora::base {
namespace {

using testing::ExpectKilledSavesLeaveAWholeFile;
using testing::FolderNames;
using testing::Kill;
using testing::KillRound;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;
using windows_testing::FileHolder;
using windows_testing::SiblingProgram;

DWORD attributesOf(const std::filesystem::path& path) {
    return ::GetFileAttributesW(path.c_str());
}

TEST(ReadWholeFileOnWindows, SaysWhatIsAtThePath) {
    TempDir dir;
    WriteBytes(dir / "file", "12345");
    WriteBytes(dir / "empty", "");
    WriteBytes(dir.path() / L"配置 文件.ini", "gbk");
    std::filesystem::create_directory(dir / "folder");

    using Status = FileContent::Status;
    const struct {
        std::filesystem::path path;
        std::size_t maxBytes;
        Status status;
        const char* bytes;
    } kCases[] = {
        {dir / "file", 5, Status::Read, "12345"},
        {dir / "file", 4, Status::Failed, ""},
        {dir / "empty", 0, Status::Read, ""},
        {dir.path() / L"配置 文件.ini", 3, Status::Read, "gbk"},
        {dir / "missing", 100, Status::Missing, ""},
        {dir / "missing" / "below", 100, Status::Missing, ""},
        {dir / "file" / "below", 100, Status::Missing, ""},
        {dir / "folder", 100, Status::Failed, ""},
        {L"\\\\.\\NUL", 100, Status::Failed, ""},  // a device: never read from
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.path.string());
        const FileContent read = ReadWholeFile(c.path, c.maxBytes);
        EXPECT_EQ(read.status, c.status);
        EXPECT_EQ(read.bytes, c.bytes);
    }
}

TEST(ReadWholeFileOnWindows, ReadsAFileAnotherProgramWritesAndFailsOnALockedOne) {
    TempDir dir;
    WriteBytes(dir / "delp.ini", "old");
    {
        // An editor that has the file open for writing and shares reading.
        const FileHolder editor(dir / "delp.ini", GENERIC_WRITE, FILE_SHARE_READ);
        ASSERT_TRUE(editor.held());
        EXPECT_EQ(ReadWholeFile(dir / "delp.ini", 100).bytes, "old");
    }
    const FileHolder locker(dir / "delp.ini", GENERIC_READ, 0);
    ASSERT_TRUE(locker.held());
    EXPECT_EQ(ReadWholeFile(dir / "delp.ini", 100).status, FileContent::Status::Failed);
}

TEST(WriteFileAtomicallyOnWindows, ReplacesTheContentAndLeavesNoTemporaryFile) {
    TempDir dir;
    const auto path = dir / "delp.ini";
    ASSERT_TRUE(WriteFileAtomically(path, "old"));
    ASSERT_TRUE(WriteFileAtomically(path, "new content"));
    EXPECT_EQ(ReadBytes(path), "new content");
    ASSERT_TRUE(WriteFileAtomically(path, ""));
    EXPECT_EQ(ReadBytes(path), "");
    EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"delp.ini"});
}

TEST(WriteFileAtomicallyOnWindows, WritesUnderChineseNamesAndBlanks) {
    TempDir dir;
    const auto path = dir.path() / L"下载 目录" / L"定时 关机" / L"配置.ini";
    ASSERT_TRUE(WriteFileAtomically(path, "x"));
    EXPECT_EQ(ReadBytes(path), "x");
    EXPECT_EQ(FolderNames(dir.path() / L"下载 目录" / L"定时 关机"),
              std::vector<std::string>{"配置.ini"});
}

TEST(WriteFileAtomicallyOnWindows, KeepsTheAttributesOfTheFileItReplaces) {
    const DWORD kAttributes[] = {
        FILE_ATTRIBUTE_NORMAL,
        FILE_ATTRIBUTE_ARCHIVE,
        FILE_ATTRIBUTE_HIDDEN,
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM,
        FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED,
    };
    for (const DWORD attributes : kAttributes) {
        SCOPED_TRACE(attributes);
        TempDir dir;
        const auto path = dir / "delp.ini";
        WriteBytes(path, "old");
        ASSERT_TRUE(::SetFileAttributesW(path.c_str(), attributes));
        // As the file system holds them: Wine, for one, keeps no content-indexing flag and
        // shows every file as archived.
        const DWORD before = attributesOf(path);
        ASSERT_TRUE(WriteFileAtomically(path, "new"));
        EXPECT_EQ(ReadBytes(path), "new");
        EXPECT_EQ(attributesOf(path), before);
        EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"delp.ini"});
    }
}

TEST(WriteFileAtomicallyOnWindows, GivesANewFileTheUsualAttributes) {
    TempDir dir;
    ASSERT_TRUE(WriteFileAtomically(dir / "delp.ini", "x"));
    // Not hidden, although it was written under a temporary name that starts with a dot.
    EXPECT_EQ(attributesOf(dir / "delp.ini") & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY),
              0u);
}

TEST(WriteFileAtomicallyOnWindows, CreatesMissingFolders) {
    TempDir dir;
    ASSERT_TRUE(WriteFileAtomically(dir / "a" / "b" / "delp.ini", "x"));
    EXPECT_EQ(ReadBytes(dir / "a" / "b" / "delp.ini"), "x");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a"));
}

TEST(WriteFileAtomicallyOnWindows, LeavesWhatItMayNotReplace) {
    TempDir dir;
    std::filesystem::create_directory(dir / "folder");
    EXPECT_FALSE(WriteFileAtomically(dir / "folder", "x"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));
    WriteBytes(dir / "file", "x");
    EXPECT_FALSE(WriteFileAtomically(dir / "file" / "delp.ini", "x"));
    EXPECT_FALSE(WriteFileAtomically(dir.path() / "", "x"));
    EXPECT_FALSE(WriteFileAtomically(L"\\\\.\\NUL", "x"));
    EXPECT_EQ(FolderNames(dir.path()), (std::vector<std::string>{"file", "folder"}));
}

TEST(WriteFileAtomicallyOnWindows, LeavesAReadOnlyFileAlone) {
    TempDir dir;
    const auto path = dir / "delp.ini";
    WriteBytes(path, "old");
    ASSERT_TRUE(::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    const DWORD before = attributesOf(path);
    ASSERT_NE(before & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_FALSE(WriteFileAtomically(path, "new"));
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(attributesOf(path), before);
    EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"delp.ini"});
}

TEST(WriteFileAtomicallyOnWindows, LeavesAFileAnotherProgramHoldsOpen) {
    // Windows replaces no file that is open, whatever sharing the other program allows: the
    // save fails and says so, and the file keeps its old content whole.
    const struct {
        const char* name;
        DWORD access;
        DWORD share;
    } kHolders[] = {
        {"reading, sharing reading and writing", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE},
        {"writing, sharing reading", GENERIC_WRITE, FILE_SHARE_READ},
        {"reading, sharing nothing", GENERIC_READ, 0},
        {"reading, sharing everything", GENERIC_READ,
         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE},
    };
    for (const auto& holder : kHolders) {
        SCOPED_TRACE(holder.name);
        TempDir dir;
        const auto path = dir / "delp.ini";
        WriteBytes(path, "old");
        {
            const FileHolder other(path, holder.access, holder.share);
            ASSERT_TRUE(other.held());
            EXPECT_FALSE(WriteFileAtomically(path, "new"));
            EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"delp.ini"});
        }
        EXPECT_EQ(ReadBytes(path), "old");
    }
}

TEST(WriteFileAtomicallyOnWindows, AKilledSaveLeavesTheOldFileOrTheNewOneWhole) {
    TempDir dir;
    const auto path = dir / "delp.ini";
    // Different sizes, so that a torn write could not pass for either.
    const std::string oldContent(64 << 10, 'o');
    const std::string newContent(1 << 20, 'n');
    ASSERT_TRUE(WriteFileAtomically(path, oldContent));

    std::mt19937 random(20240501);
    ExpectKilledSavesLeaveAWholeFile(path, oldContent, newContent, 60, [&](const KillRound& r) {
        std::vector<std::wstring> arguments{path.wstring(),
                                            r.newFirst ? L"new-first" : L"old-first"};
        if (r.kill == Kill::AfterASave) {
            arguments.push_back(L"hold-after");
        } else if (r.kill == Kill::BeforeAnySave) {
            arguments.push_back(L"hold-before");
        }
        SiblingProgram saver(L"velmora_save_loop.exe", arguments);
        ASSERT_TRUE(saver.started());
        ASSERT_EQ(saver.readByte(), 'r');
        if (r.kill == Kill::AfterASave) {
            ASSERT_EQ(saver.readByte(), 's');
        } else if (r.kill == Kill::AtRandom) {
            ::Sleep(static_cast<DWORD>(random() % 40));
        }
        ASSERT_TRUE(saver.kill());
    });
}

}  // namespace
}  // namespace velmora::base
