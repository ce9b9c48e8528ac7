#include "base/atomic_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "tests/support/killed_saves.h"
#include "tests/support/test_support.h"

namespace velmora::base {
namespace {

using testing::ExpectKilledSavesLeaveAWholeFile;
using testing::FolderNames;
using testing::Kill;
using testing::KillRound;
using testing::ReadBytes;
using testing::RunInChild;
using testing::RunUnprivileged;
using testing::TempDir;
using testing::WriteBytes;

mode_t modeOf(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(ReadWholeFile, SaysWhatIsAtThePath) {
    TempDir dir;
    WriteBytes(dir / "file", "12345");
    WriteBytes(dir / "empty", "");
    std::filesystem::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    std::filesystem::create_symlink("file", dir / "link");
    std::filesystem::create_symlink("nowhere", dir / "dangling");

    using Status = FileContent::Status;
    const struct {
        const char* name;
        std::size_t maxBytes;
        Status status;
        const char* bytes;
    } kCases[] = {
        {"file", 5, Status::Read, "12345"},       {"file", 4, Status::Failed, ""},
        {"empty", 0, Status::Read, ""},           {"link", 100, Status::Read, "12345"},
        {"missing", 100, Status::Missing, ""},    {"dangling", 100, Status::Missing, ""},
        {"file/below", 100, Status::Missing, ""}, {"folder", 100, Status::Failed, ""},
        {"pipe", 100, Status::Failed, ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const FileContent read = ReadWholeFile(dir / c.name, c.maxBytes);
        EXPECT_EQ(read.status, c.status);
        EXPECT_EQ(read.bytes, c.bytes);
    }
}

TEST(WriteFileAtomically, ReplacesTheContentAndLeavesNoTemporaryFile) {
    TempDir dir;
    const auto path = dir / "delp.ini";
    ASSERT_TRUE(WriteFileAtomically(path, "old"));
    ASSERT_TRUE(WriteFileAtomically(path, "new content"));
    EXPECT_EQ(ReadBytes(path), "new content");
    ASSERT_TRUE(WriteFileAtomically(path, ""));
    EXPECT_EQ(ReadBytes(path), "");
    EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"delp.ini"});
}

TEST(WriteFileAtomically, KeepsThePermissionsOfTheFileItReplaces) {
    const mode_t kModes[] = {0600, 0640, 0604, 0660, 0755};
    for (const mode_t mode : kModes) {
        SCOPED_TRACE(mode);
        TempDir dir;
        const auto path = dir / "delp.ini";
        WriteBytes(path, "old");
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        ASSERT_TRUE(WriteFileAtomically(path, "new"));
        EXPECT_EQ(modeOf(path), mode);
    }
}

TEST(WriteFileAtomically, GivesANewFileTheUsualPermissions) {
    TempDir dir;
    const mode_t saved = ::umask(027);
    const bool written = WriteFileAtomically(dir / "delp.ini", "x");
    ::umask(saved);
    ASSERT_TRUE(written);
    EXPECT_EQ(modeOf(dir / "delp.ini"), 0640u);
}

TEST(WriteFileAtomically, CreatesMissingFoldersForTheUserOnly) {
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ASSERT_TRUE(WriteFileAtomically(dir / "a" / "b" / "delp.ini", "x"));
    EXPECT_EQ(ReadBytes(dir / "a" / "b" / "delp.ini"), "x");
    EXPECT_EQ(modeOf(dir / "a"), 0700u);
    EXPECT_EQ(modeOf(dir / "a" / "b"), 0700u);
    EXPECT_EQ(modeOf(dir.path()), 0755u);  // an existing folder is left as it is
}

TEST(WriteFileAtomically, ReplacesTheFileALinkPointsTo) {
    TempDir dir;
    std::filesystem::create_directory(dir / "dotfiles");
    WriteBytes(dir / "dotfiles" / "delp.ini", "old");
    std::filesystem::create_symlink("dotfiles/delp.ini", dir / "delp.ini");
    ASSERT_TRUE(WriteFileAtomically(dir / "delp.ini", "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "delp.ini"));
    EXPECT_EQ(ReadBytes(dir / "dotfiles" / "delp.ini"), "new");
    EXPECT_EQ(FolderNames(dir / "dotfiles"), std::vector<std::string>{"delp.ini"});
}

// Settings kept elsewhere and linked into place, the way dotfile managers do it, and links
// that would send a save where it does not belong. `before` lays the folder out; the save
// goes to `path`; `landed` is where "new" must be afterwards (nothing when refused).
struct LinkCase {
    const char* name;
    std::function<void(const std::filesystem::path&)> before;
    const char* path;
    const char* landed;  // nullptr: refused, and nothing changed
};

void checkLinkCase(const LinkCase& c) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    c.before(dir.path());
    const auto layout = [&] {
        std::vector<std::string> entries;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
            entries.push_back(entry.path().string());
            if (!entry.is_symlink() && entry.is_regular_file()) {
                entries.back() += "=" + ReadBytes(entry.path());
            }
        }
        std::sort(entries.begin(), entries.end());
        return entries;
    };
    const std::vector<std::string> before = layout();
    EXPECT_EQ(SaveTargetIsUsersOwn(dir / c.path), c.landed != nullptr);
    EXPECT_EQ(WriteFileAtomically(dir / c.path, "new"), c.landed != nullptr);
    if (c.landed == nullptr) {
        EXPECT_EQ(layout(), before);
        return;
    }
    EXPECT_EQ(ReadBytes(dir / c.landed), "new");
    EXPECT_FALSE(std::filesystem::is_symlink(dir / c.landed));
    // The links stay links, and no temporary file is left anywhere.
    for (const std::string& entry : layout()) {
        EXPECT_EQ(entry.find(".tmp-"), std::string::npos) << entry;
    }
}

void link(const std::filesystem::path& dir, const char* to, const char* at) {
    std::filesystem::create_symlink(to, dir / at);
}

void folder(const std::filesystem::path& dir, const char* name) {
    std::filesystem::create_directories(dir / name);
}

TEST(WriteFileAtomically, WritesThroughTheUsersLinksAndNeverThroughOthers) {
    const LinkCase kCases[] = {
        {"a link to a link into another folder",
         [](const auto& d) {
             folder(d, "config");
             folder(d, "dotfiles/velmora");
             WriteBytes(d / "dotfiles/velmora/delp.ini", "old");
             link(d, "../dotfiles/velmora/delp.ini", "dotfiles/delp.ini");
             link(d, "../dotfiles/delp.ini", "config/delp.ini");
         },
         "config/delp.ini", "dotfiles/velmora/delp.ini"},
        {"an absolute link",
         [](const auto& d) {
             folder(d, "config");
             folder(d, "elsewhere");
             WriteBytes(d / "elsewhere/delp.ini", "old");
             std::filesystem::create_symlink(d / "elsewhere/delp.ini", d / "config/delp.ini");
         },
         "config/delp.ini", "elsewhere/delp.ini"},
        {"a link to a file not yet there, in a folder of the user's",
         [](const auto& d) {
             folder(d, "config");
             folder(d, "dotfiles");
             link(d, "../dotfiles/delp.ini", "config/delp.ini");
         },
         "config/delp.ini", "dotfiles/delp.ini"},
        {"a link into a folder that is missing",
         [](const auto& d) {
             folder(d, "config");
             link(d, "../dotfiles/delp.ini", "config/delp.ini");
         },
         "config/delp.ini", nullptr},
        {"a loop of links",
         [](const auto& d) {
             link(d, "b", "a");
             link(d, "a", "b");
         },
         "a", nullptr},
        {"the settings folder a link of the user's to a folder",
         [](const auto& d) {
             folder(d, "dotfiles/config");
             link(d, "dotfiles/config", "config");
         },
         "config/delp.ini", "dotfiles/config/delp.ini"},
        {"missing folders below a linked folder",
         [](const auto& d) {
             folder(d, "dotfiles");
             link(d, "dotfiles", "home");
         },
         "home/config/delp.ini", "dotfiles/config/delp.ini"},
        {"the settings folder a dangling link",
         [](const auto& d) {
             folder(d, "home");
             link(d, "../elsewhere/config", "home/config");
         },
         "home/config/delp.ini", nullptr},
        {"a folder above the settings folder a dangling link",
         [](const auto& d) { link(d, "nowhere", "home"); }, "home/config/delp.ini", nullptr},
    };
    for (const LinkCase& c : kCases) {
        checkLinkCase(c);
    }
}

// Links and files that belong to another user: only root can make them here (nobody's).
TEST(WriteFileAtomically, RefusesLinksAndLinkedFilesOfAnotherUser) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "giving files to another user takes root";
    }
    constexpr uid_t kNobody = 65534;
    const auto giveAway = [](const std::filesystem::path& path) {
        ASSERT_EQ(::lchown(path.c_str(), kNobody, kNobody), 0) << path;
    };
    const LinkCase kCases[] = {
        {"the link another user's",
         [&](const auto& d) {
             folder(d, "config");
             folder(d, "elsewhere");
             WriteBytes(d / "elsewhere/delp.ini", "old");
             link(d, "../elsewhere/delp.ini", "config/delp.ini");
             giveAway(d / "config/delp.ini");
         },
         "config/delp.ini", nullptr},
        {"the second link of two another user's",
         [&](const auto& d) {
             folder(d, "config");
             folder(d, "elsewhere");
             WriteBytes(d / "elsewhere/delp.ini", "old");
             link(d, "delp.ini", "elsewhere/link");
             link(d, "../elsewhere/link", "config/delp.ini");
             giveAway(d / "elsewhere/link");
         },
         "config/delp.ini", nullptr},
        {"the linked file another user's",
         [&](const auto& d) {
             folder(d, "config");
             folder(d, "elsewhere");
             WriteBytes(d / "elsewhere/delp.ini", "old");
             link(d, "../elsewhere/delp.ini", "config/delp.ini");
             giveAway(d / "elsewhere/delp.ini");
         },
         "config/delp.ini", nullptr},
        {"the linked file's folder another user's",
         [&](const auto& d) {
             folder(d, "config");
             folder(d, "elsewhere");
             WriteBytes(d / "elsewhere/delp.ini", "old");
             link(d, "../elsewhere/delp.ini", "config/delp.ini");
             giveAway(d / "elsewhere");
         },
         "config/delp.ini", nullptr},
        {"the settings folder a link of another user's",
         [&](const auto& d) {
             folder(d, "elsewhere");
             link(d, "elsewhere", "config");
             giveAway(d / "config");
         },
         "config/delp.ini", nullptr},
        {"a missing settings folder below a link of another user's",
         [&](const auto& d) {
             folder(d, "elsewhere");
             link(d, "elsewhere", "home");
             giveAway(d / "home");
         },
         "home/config/delp.ini", nullptr},
        // Without links nothing changes: a file the user may replace is replaced.
        {"no link, the file another user's",
         [&](const auto& d) {
             WriteBytes(d / "delp.ini", "old");
             giveAway(d / "delp.ini");
         },
         "delp.ini", "delp.ini"},
    };
    for (const LinkCase& c : kCases) {
        checkLinkCase(c);
    }
}

TEST(WriteFileAtomically, LeavesWhatItMayNotReplace) {
    TempDir dir;
    std::filesystem::create_directory(dir / "folder");
    EXPECT_FALSE(WriteFileAtomically(dir / "folder", "x"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));
    WriteBytes(dir / "file", "x");
    EXPECT_FALSE(WriteFileAtomically(dir / "file" / "delp.ini", "x"));
    EXPECT_FALSE(WriteFileAtomically(dir.path() / "", "x"));
    EXPECT_EQ(FolderNames(dir.path()), (std::vector<std::string>{"file", "folder"}));
}

TEST(WriteFileAtomically, LeavesAReadOnlyFileAndAReadOnlyFolderAlone) {
    const std::string failure = RunUnprivileged([]() -> std::string {
        TempDir dir;
        WriteBytes(dir / "read-only", "old");
        ::chmod((dir / "read-only").c_str(), 0444);
        if (WriteFileAtomically(dir / "read-only", "new") ||
            ReadBytes(dir / "read-only") != "old") {
            return "a read-only file was replaced";
        }
        std::filesystem::create_directory(dir / "locked");
        WriteBytes(dir / "locked" / "delp.ini", "old");
        ::chmod((dir / "locked").c_str(), 0555);
        if (WriteFileAtomically(dir / "locked" / "delp.ini", "new") ||
            ReadBytes(dir / "locked" / "delp.ini") != "old") {
            return "a file in a read-only folder was replaced";
        }
        if (FolderNames(dir / "locked") != std::vector<std::string>{"delp.ini"}) {
            return "something was left in the read-only folder";
        }
        return {};
    });
    if (failure.starts_with("skip: ")) {
        GTEST_SKIP() << failure;
    }
    EXPECT_EQ(failure, "");
}

TEST(WriteFileAtomically, AFullDiskLeavesTheOldFile) {
    // A file size limit makes writes fail part way, as a full disk does.
    TempDir dir;
    const auto path = dir / "delp.ini";
    WriteBytes(path, "old");
    const std::string failure = RunInChild([&]() -> std::string {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, RLIM_INFINITY};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return "setrlimit failed";
        }
        return WriteFileAtomically(path, std::string(100000, 'n')) ? "the write succeeded" : "";
    });
    EXPECT_EQ(failure, "");
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"delp.ini"});
}

TEST(WriteFileAtomically, AKilledSaveLeavesTheOldFileOrTheNewOneWhole) {
    TempDir dir;
    const auto path = dir / "delp.ini";
    // Different sizes, so that a torn write could not pass for either.
    const std::string oldContent(64 << 10, 'o');
    const std::string newContent(1 << 20, 'n');
    ASSERT_TRUE(WriteFileAtomically(path, oldContent));

    std::mt19937 random(20240501);
    ExpectKilledSavesLeaveAWholeFile(path, oldContent, newContent, 150, [&](const KillRound& r) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            // Only system calls from here on: the child must never return into the test.
            if (::write(ready[1], "r", 1) != 1) {
                ::_exit(1);
            }
            if (r.kill == Kill::BeforeAnySave) {
                ::pause();
            }
            for (int i = 0;; ++i) {
                WriteFileAtomically(path, (i % 2 == 0) == r.newFirst ? newContent : oldContent);
                if (r.kill == Kill::AfterASave) {
                    if (::write(ready[1], "s", 1) != 1) {
                        ::_exit(1);
                    }
                    ::pause();
                }
            }
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        if (r.kill == Kill::AfterASave) {
            ASSERT_EQ(::read(ready[0], &byte, 1), 1);
            ASSERT_EQ(byte, 's');
        } else if (r.kill == Kill::AtRandom) {
            ::usleep(static_cast<useconds_t>(random() % 4000));
        }
        ::close(ready[0]);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
    });
}

}  // namespace
}  // namespace velmora::base
