/*
 * Checks conversion between UTF-8 and wide strings and filesystem paths in both directions, that
 * input which cannot be converted turns into U+FFFD, and that a long path is not cut.
 */
#include "base/wide_text_windows.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora::base {
namespace {

TEST(WideText, ConvertsBothWays) {
    const struct {
        std::string utf8;
        std::wstring wide;
    } kCases[] = {
        {"", L""},
        {"C:\\Program Files\\velmora.exe", L"C:\\Program Files\\velmora.exe"},
        {"D:\\下载\\定时 关机\\配置.ini",
         L"D:\\\u4E0B\u8F7D\\\u5B9A\u65F6 \u5173\u673A\\\u914D\u7F6E.ini"},
        {"\xF0\x9F\x98\x80", L"\U0001F600"},  // outside the BMP: a surrogate pair
        {std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(WideFromUtf8(c.utf8), c.wide);
        EXPECT_EQ(Utf8FromWide(c.wide), c.utf8);
        EXPECT_EQ(PathFromUtf8(c.utf8).native(), c.wide);
        EXPECT_EQ(Utf8FromPath(std::filesystem::path(c.wide)), c.utf8);
    }
}

TEST(WideText, WhatCannotBeConvertedBecomesAReplacementCharacter) {
    // The literal is split so that b is not read as another hex digit of the \xFF escape.
    EXPECT_EQ(WideFromUtf8("a\xFF"
                           "b"),
              L"a\uFFFDb");
    EXPECT_EQ(WideFromUtf8("\xE9\x85"), L"\uFFFD");
    const wchar_t loneSurrogate[] = {L'a', 0xD800, L'b', 0};
    EXPECT_EQ(Utf8FromWide(loneSurrogate),
              "a\xEF\xBF\xBD"
              "b");
}

TEST(WideText, ALongPathSurvives) {
    std::string utf8 = "C:";
    std::wstring wide = L"C:";
    for (int i = 0; i < 40; ++i) {
        utf8 += "\\文件夹 folder";
        wide += L"\\\u6587\u4EF6\u5939 folder";
    }
    // Each pass adds 11 wide characters, so the path is 2 + 40 × 11 = 442 long.
    ASSERT_GT(wide.size(), 400u);
    EXPECT_EQ(WideFromUtf8(utf8), wide);
    EXPECT_EQ(Utf8FromWide(wide), utf8);
}

}  // namespace
}  // namespace velmora::base
