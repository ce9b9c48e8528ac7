// The file that keeps skipped and put-off occurrences across a restart.

#include "persist/occurrence_changes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/atomic_file.h"
#include "base/date_time.h"
#include "schedule/target_moment.h"
#include "tests/support/test_support.h"

namespace velmora::persist {
namespace {

using schedule::RepeatKind;
using schedule::RepeatTask;

const RepeatTask kDaily{RepeatKind::Daily, base::MakeDateTime(2024, 5, 1, 0, 0, 0), 22, 30, 0};

TEST(OccurrenceChanges, ComeBackForTheirOwnTaskOnly) {
    const std::vector<OccurrenceChange> changes = {{100, std::nullopt}, {200, 500}};
    const std::string text = FormatOccurrenceChanges(kDaily, changes);
    EXPECT_EQ(ParseOccurrenceChanges(text, kDaily), changes);

    const struct {
        const char* name;
        RepeatTask task;
    } kOthers[] = {
        {"weekly", {RepeatKind::Weekly, kDaily.date, 22, 30, 0}},
        {"another time", {RepeatKind::Daily, kDaily.date, 22, 31, 0}},
        {"another day", {RepeatKind::Daily, base::MakeDateTime(2024, 5, 2, 0, 0, 0), 22, 30, 0}},
    };
    for (const auto& other : kOthers) {
        SCOPED_TRACE(other.name);
        EXPECT_TRUE(ParseOccurrenceChanges(text, other.task).empty());
    }
}

TEST(OccurrenceChanges, UnreadableLinesAndForeignTextsAreLeftOut) {
    const std::string task =
        "task daily " + std::to_string(schedule::SecondsOf(kDaily.date)) + " 22 30 0";
    const struct {
        const char* name;
        std::string text;
        std::vector<OccurrenceChange> changes;
    } kCases[] = {
        {"crlf lines", "velmora occurrences 1\r\n" + task + "\r\nskip 7\r\n", {{7, std::nullopt}}},
        {"garbled lines",
         "velmora occurrences 1\n" + task + "\nskip x\nmove 1\nmove 1 2 3\nskip 8\nhop 9\n",
         {{8, std::nullopt}}},
        {"no header", task + "\nskip 7\n", {}},
        {"no task line", "velmora occurrences 1\nskip 7\n", {}},
        {"empty", "", {}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseOccurrenceChanges(c.text, kDaily), c.changes);
    }
}

TEST(OccurrenceChanges, AreBounded) {
    std::vector<OccurrenceChange> many;
    for (int i = 0; i < 100; ++i) {
        many.push_back({i, std::nullopt});
    }
    const std::string text = FormatOccurrenceChanges(kDaily, many);
    EXPECT_LE(text.size(), kOccurrenceFileMaxBytes);
    const auto read = ParseOccurrenceChanges(text, kDaily);
    ASSERT_EQ(read.size(), kMaxOccurrenceChanges);
    EXPECT_EQ(read.back().regular, static_cast<std::int64_t>(kMaxOccurrenceChanges) - 1);

    velmora::testing::TempDir dir;
    const std::filesystem::path path = OccurrenceChangesPath(dir / "delp.ini");
    ASSERT_TRUE(base::WriteFileAtomically(
        path, FormatOccurrenceChanges(kDaily, many) + std::string(kOccurrenceFileMaxBytes, '#')));
    EXPECT_TRUE(LoadOccurrenceChanges(path, kDaily).empty());  // too large: not read
}

TEST(OccurrenceChanges, LiveInAFileOfTheirOwnBesideTheSettings) {
    velmora::testing::TempDir dir;
    const std::filesystem::path path = OccurrenceChangesPath(dir / "delp.ini");
    EXPECT_EQ(path, dir / "velmora-occurrences.txt");
    EXPECT_TRUE(LoadOccurrenceChanges(path, kDaily).empty());

    const std::vector<OccurrenceChange> changes = {{300, 360}};
    ASSERT_TRUE(SaveOccurrenceChanges(path, kDaily, changes));
    EXPECT_EQ(LoadOccurrenceChanges(path, kDaily), changes);
    ASSERT_TRUE(SaveOccurrenceChanges(path, kDaily, {}));  // none left: the file goes
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_TRUE(SaveOccurrenceChanges(path, kDaily, changes));
    EXPECT_TRUE(ClearOccurrenceChanges(path));
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace velmora::persist
