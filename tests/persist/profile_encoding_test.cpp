#include "persist/profile_encoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "persist/gbk.h"

namespace velmora::persist {
namespace {

using namespace std::string_literals;

std::string G(std::string_view utf8) {
    return Utf8ToGbk(utf8);
}

// UTF-16 of an ASCII or BMP text given as UTF-8, with the mark.
std::string Utf16(std::u16string_view text, bool littleEndian) {
    std::string out = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        out += littleEndian ? std::string{low, high} : std::string{high, low};
    }
    return out;
}

constexpr std::string_view kOursUtf8 = "[配置1]\r\n配置=8\r\n";

TEST(ProfileEncoding, TellsWhatAnEditorSavedFromWhatTheProgramWrote) {
    const struct {
        const char* name;
        std::string bytes;
        ProfileEncoding expected;
    } kCases[] = {
        {"the program's own GBK", G(kOursUtf8), ProfileEncoding::kGbk},
        {"UTF-8 with the mark", "\xEF\xBB\xBF"s + std::string(kOursUtf8), ProfileEncoding::kUtf8},
        {"UTF-8 without the mark", std::string(kOursUtf8), ProfileEncoding::kUtf8},
        {"UTF-8 with LF line ends, blanks around the header", "\n  [ 配置12 ]\t\nx=1\n"s,
         ProfileEncoding::kUtf8},
        {"UTF-16 LE with the mark", Utf16(u"[配置1]\r\n配置=8\r\n", true),
         ProfileEncoding::kUtf16Le},
        {"UTF-16 BE with the mark", Utf16(u"[配置1]\r\n配置=8\r\n", false),
         ProfileEncoding::kUtf16Be},
        {"pure ASCII", "[Mail]\r\nMAPI=1\r\n"s, ProfileEncoding::kGbk},
        {"an empty file", ""s, ProfileEncoding::kGbk},
        // GBK "小" (D0 A1) is also the UTF-8 of "С": without our sections the file stays GBK.
        {"GBK that is also UTF-8, without our sections", G("[小]\r\n小=小\r\n"),
         ProfileEncoding::kGbk},
        {"GBK that is also UTF-8 beside GBK sections of ours",
         G("[小]\r\n小=小\r\n") + G(kOursUtf8), ProfileEncoding::kGbk},
        // The UTF-8 bytes of 配置 read as GBK are 閰嶇疆: a header of those is ours in UTF-8.
        {"UTF-8 of 配置 that is also GBK", G("[閰嶇疆1]\r\n閰嶇疆=8\r\n"), ProfileEncoding::kUtf8},
        {"UTF-8 naming 配置 only in a value", "[Mail]\r\nx=[配置1]\r\n"s, ProfileEncoding::kGbk},
        {"UTF-8 with 配置 but no number", "[配置]\r\nx=1\r\n"s, ProfileEncoding::kGbk},
        {"UTF-8 with 配置 and more than a number", "[配置1a]\r\nx=1\r\n"s, ProfileEncoding::kGbk},
        {"a UTF-8 header of ours in a file that is not UTF-8",
         std::string(kOursUtf8) + "x=\xFF\r\n", ProfileEncoding::kGbk},
        // An editor's UTF-8 file that an older version appended its GBK sections to.
        {"the mark, then UTF-8 and GBK sections",
         "\xEF\xBB\xBF"s + std::string(kOursUtf8) + G(kOursUtf8), ProfileEncoding::kGbk},
        {"the mark, then GBK", "\xEF\xBB\xBF" + G(kOursUtf8), ProfileEncoding::kGbk},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DetectProfileEncoding(c.bytes), c.expected);
    }
}

TEST(ProfileEncoding, GivesGbkAndKeepsGbkBytesAsTheyAre) {
    const std::string gbk = G(kOursUtf8);
    const struct {
        const char* name;
        std::string bytes;
        std::optional<std::string> expected;
    } kCases[] = {
        {"GBK", gbk, gbk},
        {"GBK with bytes that are not GBK", gbk + "x=\xFF\x81\r\n", gbk + "x=\xFF\x81\r\n"},
        {"the mark before GBK stays", "\xEF\xBB\xBF" + gbk, "\xEF\xBB\xBF" + gbk},
        {"UTF-8 with the mark, which goes", "\xEF\xBB\xBF"s + std::string(kOursUtf8), gbk},
        {"UTF-8", std::string(kOursUtf8), gbk},
        {"UTF-8 with a character GBK lacks", std::string(kOursUtf8) + "x=😀\r\n", gbk + "x=?\r\n"},
        // In the program's own texts they stand for bytes that are not GBK (gbk.h); in an
        // editor's they are characters without a GBK form.
        {"UTF-8 with the private-use characters of single bytes",
         std::string(kOursUtf8) + "x=\xEF\x9E\x80\xEF\x9F\xBF\xEF\x9F\xBE\r\n", gbk + "x=???\r\n"},
        {"UTF-16 LE", Utf16(u"[配置1]\r\n配置=8\r\n", true), gbk},
        {"UTF-16 BE", Utf16(u"[配置1]\r\n配置=8\r\n", false), gbk},
        {"UTF-16 with a pair of surrogates", Utf16(u"[配置1]\r\n配置=\U0001F600\r\n", true),
         G("[配置1]\r\n配置=?\r\n")},
        {"UTF-16 without a line end", Utf16(u"[a]", false), "[a]"s},
        {"just the UTF-16 mark", "\xFF\xFE"s, ""s},
        // Neither: left as it is, and told.
        {"UTF-16 of an odd size", Utf16(u"[a]", true) + "x", std::nullopt},
        {"UTF-16 with a lone high surrogate", Utf16(u"[a]\xD800", true), std::nullopt},
        {"UTF-16 with a high surrogate before a letter", Utf16(u"[a]\xD800x", true), std::nullopt},
        {"UTF-16 with a lone low surrogate", Utf16(u"[a]\xDC00x", false), std::nullopt},
        {"UTF-32 LE", "\xFF\xFE\0\0[\0\0\0"s, std::nullopt},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProfileBytesToGbk(c.bytes), c.expected);
    }
}

}  // namespace
}  // namespace velmora::persist
