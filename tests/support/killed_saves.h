// The killed-save check that Linux and Windows both run: rounds in which another process saves
// the settings file over and over, alternating two contents, and is killed; the file must be one
// content or the other, whole, every time. How the saver is started, held and killed is each
// platform's own (fork and SIGKILL, or a sibling program and TerminateProcess).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/atomic_file.h"
#include "tests/support/test_support.h"

namespace velmora::testing {

// When a round kills its saver. Most rounds kill it at a random moment of its saves. Two in ten
// hold it still first, before its first save or right after it, so that both outcomes are seen
// however slow the machine is and wherever the random kills fall.
enum class Kill { AtRandom, BeforeAnySave, AfterASave };

struct KillRound {
    int round;
    Kill kill;
    bool newFirst;  // the saver's first save writes the new content (else the old one)
};

// killSaver(const KillRound&) starts a saver, waits for it as the round's kill says, and kills
// it; it may fail the test with ASSERT_*. `path` holds oldContent on the way in.
template <typename KillSaver>
void ExpectKilledSavesLeaveAWholeFile(const std::filesystem::path& path,
                                      const std::string& oldContent, const std::string& newContent,
                                      int rounds, KillSaver killSaver) {
    int sawOld = 0;
    int sawNew = 0;
    for (int round = 0; round < rounds; ++round) {
        Kill kill = Kill::AtRandom;
        if (round % 10 == 0) {
            kill = Kill::AfterASave;
        } else if (round % 10 == 5) {
            kill = Kill::BeforeAnySave;
        }
        if (kill == Kill::BeforeAnySave) {
            ASSERT_TRUE(base::WriteFileAtomically(path, oldContent));
        }
        killSaver(KillRound{round, kill, round % 2 == 0 || kill == Kill::AfterASave});
        if (::testing::Test::HasFatalFailure()) {
            return;
        }

        const std::string now = ReadBytes(path);
        ASSERT_TRUE(now == oldContent || now == newContent)
            << "round " << round << ": " << now.size() << " bytes";
        if (kill == Kill::BeforeAnySave) {
            EXPECT_EQ(now, oldContent) << "round " << round;
        } else if (kill == Kill::AfterASave) {
            EXPECT_EQ(now, newContent) << "round " << round;
        }
        (now == oldContent ? sawOld : sawNew)++;
    }
    // The kills fell on both sides of a rename, and inside saves: a killed save leaves its
    // temporary file behind (the only litter; the settings file itself is always whole).
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 0);
    const auto folder = path.parent_path();
    EXPECT_GT(FolderNames(folder).size(), 1u);
    // Every saver is gone now: the sweep at start takes the litter away.
    EXPECT_GT(base::RemoveStaleTemporaryFiles(path), 0);
    EXPECT_EQ(FolderNames(folder), std::vector<std::string>{path.filename().string()});
}

}  // namespace velmora::testing
