// Our profile engine beside Windows' own profile service (here Wine's), under code page 936:
// on the files the program reads and writes, both must read the same values, and a write
// must give the same bytes, so that our files and the service's are interchangeable.
//
// Where they part, on files no version of the program writes (Wine 8):
// - reading: Wine ends a line at a lone CR too; it reads a file with a UTF-8 byte-order mark
//   as UTF-8 also when GBK follows the mark (we read that as GBK); a UTF-8 file without the
//   mark as GBK (we read it as UTF-8 when it holds our sections); it reads keys above the first
//   section header as a section named ""; it ends a value at a zero byte; it shows bytes that are
//   not GBK and the user-defined areas as private-use characters (we keep them, gbk.h).
// - writing: Wine rewrites the whole file: every line end becomes CRLF, "key = v" becomes
//   "key=v", blank lines before the next section go, a value loses its leading blanks. We
//   change only the value's own bytes.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/wide_text_windows.h"
#include "persist/gbk.h"
#include "persist/profile_document.h"
#include "persist/profile_encoding.h"
#include "tests/support/test_support.h"

namespace velmora::persist {
namespace {

using base::Utf8FromWide;
using base::WideFromUtf8;
using velmora::testing::ReadBytes;
using velmora::testing::TempDir;
using velmora::testing::WriteBytes;

std::string G(std::string_view utf8) {
    return Utf8ToGbk(utf8);
}

class ProfileService : public ::testing::Test {
protected:
    void SetUp() override {
        // ctest runs this program with a Chinese locale, which gives Wine code page 936.
        ASSERT_EQ(::GetACP(), 936u) << "the ANSI code page must be 936 for this comparison";
    }

    std::string serviceValue(const std::string& file, std::string_view section,
                             std::string_view key) {
        WriteBytes(m_path, file);
        std::wstring value(kMaxValueBytes + 1, L'\0');
        const DWORD length = ::GetPrivateProfileStringW(
            WideFromUtf8(section).c_str(), WideFromUtf8(key).c_str(), L"", value.data(),
            static_cast<DWORD>(value.size()), m_path.c_str());
        value.resize(length);
        return Utf8FromWide(value);
    }

    std::string serviceWrite(const std::string& file, std::string_view section,
                             std::string_view key, std::string_view value) {
        ::DeleteFileW(m_path.c_str());
        if (!file.empty()) {
            WriteBytes(m_path, file);
        }
        ::WritePrivateProfileStringW(WideFromUtf8(section).c_str(), WideFromUtf8(key).c_str(),
                                     WideFromUtf8(value).c_str(), m_path.c_str());
        // Wine keeps a cache of the file: this writes it out.
        ::WritePrivateProfileStringW(nullptr, nullptr, nullptr, m_path.c_str());
        return ReadBytes(m_path);
    }

    TempDir m_dir;
    std::filesystem::path m_path = m_dir / "delp.ini";
};

TEST_F(ProfileService, ReadsTheSameValues) {
    // A character whose second GBK byte is ']': a section name the service, which reads
    // characters, and our engine, which reads GBK, must both see whole.
    const std::string bracketTrail = GbkToUtf8("\xC5\x5D");
    const struct {
        const char* name;
        std::string file;
        std::string section;
        const char* key;
    } kCases[] = {
        {"a slot", G("[配置1]\r\n配置=8\r\n"), "配置1", "配置"},
        {"blanks around", G("[配置1]\r\n 配置 =  8  \r\n"), "配置1", "配置"},
        {"double quotes", G("[配置1]\r\n配置=\" 8 \"\r\n"), "配置1", "配置"},
        {"single quotes", G("[配置1]\r\n配置='8'\r\n"), "配置1", "配置"},
        {"one quotation mark", G("[配置1]\r\n配置=\"8\r\n"), "配置1", "配置"},
        {"unlike quotes", G("[配置1]\r\n配置=\"8'\r\n"), "配置1", "配置"},
        {"LF line ends", G("[配置1]\n配置=8\n"), "配置1", "配置"},
        {"no line end at the end", G("[配置1]\r\n配置=8"), "配置1", "配置"},
        {"letters in another case", "[Abc]\r\nKey=1\r\n", "aBC", "kEY"},
        {"the first of two sections", G("[配置1]\r\n配置=8\r\n[配置1]\r\n配置=9\r\n"), "配置1",
         "配置"},
        {"only the second section has it", G("[配置1]\r\nx=8\r\n[配置1]\r\n配置=9\r\n"), "配置1",
         "配置"},
        {"the first of two keys", G("[配置1]\r\n配置=8\r\n配置=9\r\n"), "配置1", "配置"},
        {"a comment line", G("[配置1]\r\n;配置=7\r\n配置=8\r\n"), "配置1", "配置"},
        {"'=' in the value", G("[配置1]\r\n配置=a=b\r\n"), "配置1", "配置"},
        {"an empty value", G("[配置1]\r\n配置=\r\n"), "配置1", "配置"},
        {"text after the header", G("[配置1] x\r\n配置=8\r\n"), "配置1", "配置"},
        {"blanks in the header", G("  [ 配置1 ]\r\n配置=8\r\n"), "配置1", "配置"},
        {"a header without ']' after", G("[配置1]\r\n配置=8\r\n[配置2\r\n配置=9\r\n"), "配置1",
         "配置"},
        {"a line without '='", G("[配置1]\r\n配置\r\n"), "配置1", "配置"},
        {"a blank inside the key", G("[配置1]\r\n配 置=8\r\n"), "配置1", "配 置"},
        {"tabs", "[a]\r\n\tk\t=\t1\t\r\n", "a", "k"},
        {"']' as a second byte", "[" + G(bracketTrail) + "]\r\nk=1\r\n", bracketTrail, "k"},
        {"'\\' as a second byte", "[a]\r\nk=\xC5\x5C\r\n", "a", "k"},
        {"the euro sign", "[a]\r\nk=\x80\r\n", "a", "k"},
        {"a long Chinese value",
         G("[a]\r\nk=") + G(std::string(3000, 'x')) + G("关闭显示器") + "\r\n", "a", "k"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProfileDocument(c.file).value(c.section, c.key),
                  serviceValue(c.file, c.section, c.key));
    }
}

// The files an editor saves, with a byte-order mark: the service and our reading (the file
// as ProfileFile gives it to the engine) find the same values.
TEST_F(ProfileService, ReadsFilesAnEditorSavedTheSame) {
    const std::string utf8 =
        "[配置1]\r\n配置=8\r\n[配置7]\r\n 配置 = 2024年5月1日\r\n[Mail]\r\nk=é\r\n";
    std::string utf16le = "\xFF\xFE";
    std::string utf16be = "\xFE\xFF";
    for (const wchar_t unit : WideFromUtf8(utf8)) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        utf16le += {low, high};
        utf16be += {high, low};
    }
    const struct {
        const char* name;
        std::string file;
    } kFiles[] = {
        {"UTF-8 with the mark", "\xEF\xBB\xBF" + utf8},
        {"UTF-16 LE", utf16le},
        {"UTF-16 BE", utf16be},
    };
    const std::pair<const char*, const char*> kLookups[] = {
        {"配置1", "配置"}, {"配置7", "配置"}, {"Mail", "k"}, {"配置2", "配置"}};
    for (const auto& c : kFiles) {
        SCOPED_TRACE(c.name);
        const std::optional<std::string> gbk = ProfileBytesToGbk(c.file);
        ASSERT_TRUE(gbk.has_value());
        const ProfileDocument document(*gbk);
        for (const auto& [section, key] : kLookups) {
            SCOPED_TRACE(section);
            EXPECT_EQ(document.value(section, key), serviceValue(c.file, section, key));
        }
        EXPECT_EQ(document.value("配置7", "配置"), "2024年5月1日");
    }
}

TEST_F(ProfileService, WritesTheSameBytesIntoTheFilesTheProgramWrites) {
    const struct {
        const char* name;
        std::string file;
        const char* section;
        const char* key;
        const char* value;
    } kCases[] = {
        {"into no file", "", "配置1", "配置", "8"},
        {"a value in place", G("[配置1]\r\n配置=8\r\n[配置2]\r\n配置=0\r\n"), "配置1", "配置", "9"},
        {"a new section at the end", G("[配置1]\r\n配置=8\r\n"), "配置2", "配置", "0"},
        {"after a last line without a line end", G("[配置1]\r\n配置=8"), "配置2", "配置", "0"},
        {"beside comments", G("; x\r\n[配置1]\r\n;c\r\n配置=8\r\n"), "配置1", "配置", "9"},
        {"a new key in a section", G("[配置1]\r\nx=1\r\n[配置2]\r\n"), "配置1", "配置", "9"},
        {"a Chinese value", "", "配置4", "配置", "关闭显示器"},
        {"an empty value", G("[配置5]\r\n配置=30\r\n"), "配置5", "配置", ""},
        {"quotation marks", "", "a", "k", "\"v\""},
        {"a section in another case", "[ABC]\r\nKEY=1\r\n", "abc", "key", "2"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ProfileDocument document(c.file);
        ASSERT_TRUE(document.setValue(c.section, c.key, c.value));
        EXPECT_EQ(document.bytes(), serviceWrite(c.file, c.section, c.key, c.value));
    }
}

}  // namespace
}  // namespace velmora::persist
