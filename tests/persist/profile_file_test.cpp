#include "persist/profile_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "persist/gbk.h"
#include "tests/persist/unreadable_check.h"
#include "tests/support/test_support.h"

namespace velmora::persist {
namespace {

using testing::FolderNames;
using testing::ReadBytes;
using testing::TempDir;
using testing::TestData;
using testing::WriteBytes;

// One write of the settings save: the value of key 配置 in section 配置<slot>.
struct SlotWrite {
    int slot;
    const char* value;
};

// A save with 执行一次 into a file without our settings: the repeat record (16 to 19) and both
// markers, then slots 1 to 15, then the record's date and hour cleared.
const std::vector<SlotWrite> kFirstSaveRunOnce = {
    {16, "2024年5月1日"},
    {17, "22"},
    {18, "30"},
    {19, "0"},
    {20, "0"},
    {21, "0"},
    {1, "8"},
    {2, "0"},
    {3, "1"},
    {4, "真"},
    {5, "30"},
    {6, ""},
    {7, "2024年5月1日"},
    {8, "22"},
    {9, "30"},
    {10, "0"},
    {11, "2"},
    {12, "0"},
    {13, "1"},
    {14, "0"},
    {15, "0"},
    {16, "0"},
    {17, "0"},
};

// The first start of a repeating task: slots 1 to 15, the repeat record, the task's marker.
std::vector<SlotWrite> firstStartRepeating(const char* repetition, int markerSlot) {
    return {
        {1, "8"},
        {2, repetition},
        {3, "1"},
        {4, "真"},
        {5, "30"},
        {6, ""},
        {7, "2024年5月1日"},
        {8, "22"},
        {9, "30"},
        {10, "0"},
        {11, "2"},
        {12, "0"},
        {13, "1"},
        {14, "0"},
        {15, "0"},
        {16, "2024年5月1日"},
        {17, "22"},
        {18, "30"},
        {19, "0"},
        {markerSlot, repetition},
    };
}

std::string section(int slot) {
    return "配置" + std::to_string(slot);
}

TEST(ProfileFile, SavesComeOutByteForByte) {
    const struct {
        const char* name;
        const char* before;  // a file in tests/data, or none
        std::vector<SlotWrite> writes;
        const char* golden;
    } kCases[] = {
        {"first save, run once", nullptr, kFirstSaveRunOnce, "profile_example.ini"},
        {"first start, daily", nullptr, firstStartRepeating("1", 20),
         "profile_daily_first_start.ini"},
        {"first start, weekly", nullptr, firstStartRepeating("2", 21),
         "profile_weekly_first_start.ini"},
        {"among other programs' sections", "profile_foreign_sections_before.ini", kFirstSaveRunOnce,
         "profile_foreign_sections_after.ini"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string golden = TestData(c.golden);
        TempDir dir;

        // As the profile service does it: every write reads and replaces the file.
        const ProfileFile oneByOne(dir / "one-by-one" / "delp.ini");
        if (c.before != nullptr) {
            std::filesystem::create_directory(dir / "one-by-one");
            WriteBytes(oneByOne.path(), TestData(c.before));
        }
        for (const SlotWrite& write : c.writes) {
            ASSERT_TRUE(oneByOne.writeValue(section(write.slot), "配置", write.value));
        }
        EXPECT_EQ(ReadBytes(oneByOne.path()), golden);

        // All writes on one loaded document and a single save give the same bytes.
        const ProfileFile batch(dir / "batch.ini");
        if (c.before != nullptr) {
            WriteBytes(batch.path(), TestData(c.before));
        }
        auto document = batch.load();
        ASSERT_TRUE(document.has_value());
        for (const SlotWrite& write : c.writes) {
            ASSERT_TRUE(document->setValue(section(write.slot), "配置", write.value));
        }
        ASSERT_TRUE(batch.save(*document));
        EXPECT_EQ(ReadBytes(batch.path()), golden);
    }
}

TEST(ProfileFile, ReadsTheExampleFile) {
    TempDir dir;
    const ProfileFile file(dir / "delp.ini");
    WriteBytes(file.path(), TestData("profile_example.ini"));

    const std::vector<std::string> expectedNames = {
        "配置16", "配置17", "配置18", "配置19", "配置20", "配置21", "配置1",
        "配置2",  "配置3",  "配置4",  "配置5",  "配置6",  "配置7",  "配置8",
        "配置9",  "配置10", "配置11", "配置12", "配置13", "配置14", "配置15",
    };
    EXPECT_EQ(file.readSectionNames(), expectedNames);

    const struct {
        int slot;
        const char* value;
    } kSlots[] = {{1, "8"},  {3, "1"},  {4, "真"},  {6, ""},   {7, "2024年5月1日"},
                  {8, "22"}, {16, "0"}, {18, "30"}, {21, "0"}, {22, ""}};
    for (const auto& c : kSlots) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(file.readValue(section(c.slot), "配置"), c.value);
    }
}

// The example's file as editors save it: Notepad's UTF-8 (with and without the mark) and
// its UTF-16 LE and BE, all with CRLF.
constexpr const char* kExampleSavedByEditors[] = {
    "profile_example_utf8_bom.ini",
    "profile_example_utf8.ini",
    "profile_example_utf16le.ini",
    "profile_example_utf16be.ini",
};

TEST(ProfileFile, ReadsAFileAnEditorSavedAndWritesItBackInGbk) {
    const std::string golden = TestData("profile_example.ini");
    for (const char* name : kExampleSavedByEditors) {
        SCOPED_TRACE(name);
        TempDir dir;
        const ProfileFile file(dir / "delp.ini");
        WriteBytes(file.path(), TestData(name));
        EXPECT_FALSE(file.unreadable());

        const std::vector<std::string> names = file.readSectionNames();
        ASSERT_EQ(names.size(), 21u);
        EXPECT_EQ(names[0], "配置16");
        EXPECT_EQ(file.readValue("配置4", "配置"), "真");
        EXPECT_EQ(file.readValue("配置7", "配置"), "2024年5月1日");
        // Reading leaves the file as the editor saved it.
        EXPECT_EQ(ReadBytes(file.path()), TestData(name));

        // The same values written again: the whole file in GBK, each section once, the
        // bytes of the program's own file.
        auto document = file.load();
        ASSERT_TRUE(document.has_value());
        for (const SlotWrite& write : kFirstSaveRunOnce) {
            ASSERT_TRUE(document->setValue(section(write.slot), "配置", write.value));
        }
        ASSERT_TRUE(file.save(*document));
        EXPECT_EQ(ReadBytes(file.path()), golden);

        // One-shot writes of new values, too.
        WriteBytes(file.path(), TestData(name));
        ASSERT_TRUE(file.writeValue("配置1", "配置", "3"));
        ASSERT_TRUE(file.writeValue("配置22", "配置", "新"));
        std::string expected = golden;
        const std::string oldSlot1 = Utf8ToGbk("[配置1]\r\n配置=8\r\n");
        expected.replace(expected.find(oldSlot1), oldSlot1.size(),
                         Utf8ToGbk("[配置1]\r\n配置=3\r\n"));
        expected += Utf8ToGbk("[配置22]\r\n配置=新\r\n");
        EXPECT_EQ(ReadBytes(file.path()), expected);
    }
}

TEST(ProfileFile, AUtf16FileThatDoesNotDecodeIsLeftAlone) {
    const std::string kFiles[] = {
        TestData("profile_example_utf16le.ini") + "x",         // an odd size
        TestData("profile_example_utf16be.ini") + "\xD8\x00",  // a lone surrogate at the end
    };
    for (const std::string& bytes : kFiles) {
        TempDir dir;
        const ProfileFile file(dir / "delp.ini");
        WriteBytes(file.path(), bytes);
        EXPECT_TRUE(file.unreadable());
        EXPECT_EQ(checkUnreadable(file), "");
        EXPECT_EQ(ReadBytes(file.path()), bytes);
        EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"delp.ini"});
    }
}

TEST(ProfileFile, ReadingAMissingFileCreatesNothing) {
    TempDir dir;
    const ProfileFile file(dir / "config" / "delp.ini");
    EXPECT_EQ(file.readValue("配置1", "配置"), "");
    EXPECT_TRUE(file.readSectionNames().empty());
    const auto document = file.load();
    ASSERT_TRUE(document.has_value());
    EXPECT_EQ(document->bytes(), "");
    EXPECT_TRUE(FolderNames(dir.path()).empty());
}

TEST(ProfileFile, ARefusedValueLeavesTheFileAlone) {
    TempDir dir;
    const ProfileFile file(dir / "delp.ini");
    WriteBytes(file.path(), "[a]\r\nk=1\r\n");
    EXPECT_FALSE(file.writeValue("a", "k", "two\nlines"));
    EXPECT_EQ(ReadBytes(file.path()), "[a]\r\nk=1\r\n");
}

}  // namespace
}  // namespace velmora::persist
