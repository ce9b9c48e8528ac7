/*
 * Checks the UTF-8 helpers against each other: IsUtf8 over whole strings, DecodeUtf8 one character
 * at a given byte offset with a status of complete, truncated or invalid, and AppendUtf8 by a
 * round trip through DecodeUtf8 and against fixed byte sequences.
 */
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora::base {
namespace {

using namespace std::string_view_literals;

TEST(Utf8, TellsUtf8FromOtherBytes) {
    EXPECT_TRUE(IsUtf8(""));
    EXPECT_TRUE(IsUtf8("/opt/我的 程序/velmora"));
    EXPECT_FALSE(IsUtf8("/opt/\xC5\xE4"));     // GBK
    EXPECT_FALSE(IsUtf8("\xED\xA0\x80"));      // a surrogate
    EXPECT_FALSE(IsUtf8("\xF4\x90\x80\x80"));  // above U+10FFFF
}

TEST(Utf8, DecodesOneCharacterAtAPosition) {
    // Each row names its case for SCOPED_TRACE; the zero-byte row uses the sv literal so that its
    // view keeps the NUL as one byte of length instead of ending at it.
    const struct {
        const char* name;
        std::string_view text;
        std::size_t pos;
        Utf8Status status;
        char32_t codePoint;
        std::size_t length;
    } kCases[] = {
        {"ASCII", "a", 0, Utf8Status::kComplete, U'a', 1},
        {"a zero byte", "\0"sv, 0, Utf8Status::kComplete, 0, 1},
        {"two bytes", "\xC2\xA9", 0, Utf8Status::kComplete, 0xA9, 2},
        {"three bytes after ASCII", "x配", 1, Utf8Status::kComplete, 0x914D, 3},
        {"four bytes", "😀", 0, Utf8Status::kComplete, 0x1F600, 4},
        {"the last code point", "\xF4\x8F\xBF\xBF", 0, Utf8Status::kComplete, 0x10FFFF, 4},
        {"the first above the surrogates", "\xEE\x80\x80", 0, Utf8Status::kComplete, 0xE000, 3},
        {"cut short after the lead", "\xE9", 0, Utf8Status::kTruncated, 0, 0},
        {"cut short after two of three", "\xE9\x85", 0, Utf8Status::kTruncated, 0, 0},
        {"cut short after three of four", "\xF0\x9F\x98", 0, Utf8Status::kTruncated, 0, 0},
        {"a lone continuation byte", "\x80", 0, Utf8Status::kInvalid, 0, 0},
        {"ASCII where a continuation belongs", "\xE9\x41\x8D", 0, Utf8Status::kInvalid, 0, 0},
        {"an overlong slash", "\xC0\xAF", 0, Utf8Status::kInvalid, 0, 0},
        {"an overlong three-byte form", "\xE0\x80\xAF", 0, Utf8Status::kInvalid, 0, 0},
        {"an overlong four-byte form", "\xF0\x80\x80\xAF", 0, Utf8Status::kInvalid, 0, 0},
        {"a surrogate", "\xED\xA0\x80", 0, Utf8Status::kInvalid, 0, 0},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 0, Utf8Status::kInvalid, 0, 0},
        {"a lead that never starts a character", "\xF8\x88\x80\x80\x80", 0, Utf8Status::kInvalid, 0,
         0},
        {"GBK", "\xC5\xE4", 0, Utf8Status::kInvalid, 0, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const Utf8Char decoded = DecodeUtf8(c.text, c.pos);
        EXPECT_EQ(decoded.status, c.status);
        // Only complete decodes are checked for code point and length; the truncated and invalid
        // rows hold zeros that are never compared.
        if (c.status == Utf8Status::kComplete) {
            EXPECT_EQ(decoded.codePoint, c.codePoint);
            EXPECT_EQ(decoded.length, c.length);
        }
    }
}

// Below 0x800 every code point is encoded and decoded; from 0x800 on the loop steps by 97 (0x800,
// 0x861, 0x8C2, ...), so the exact length boundaries above it are checked by kEdges instead.
TEST(Utf8, EncodesWhatItDecodes) {
    // Every code point but the surrogates, at the edges of each length and in between.
    for (char32_t c = 0; c <= 0x10FFFF; c += (c < 0x800 ? 1 : 97)) {
        // Surrogates have no valid UTF-8 form, as the first test shows, so they cannot round-trip.
        if (c >= 0xD800 && c <= 0xDFFF) {
            continue;
        }
        SCOPED_TRACE(static_cast<unsigned long>(c));
        std::string text;
        AppendUtf8(text, c);
        const Utf8Char decoded = DecodeUtf8(text, 0);
        // ASSERT ends the whole test on the first failure, so a broken encoder reports one code
        // point rather than thousands.
        ASSERT_EQ(decoded.status, Utf8Status::kComplete);
        EXPECT_EQ(decoded.codePoint, c);
        // The decoded length must cover the whole appended text, so AppendUtf8 wrote exactly one
        // character and nothing after it.
        EXPECT_EQ(decoded.length, text.size());
    }
    const struct {
        char32_t codePoint;
        std::string_view utf8;
    } kEdges[] = {
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xF781, "\xEF\x9E\x81"},  // the settings file's escape of byte 0x81
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& edge : kEdges) {
        std::string text;
        AppendUtf8(text, edge.codePoint);
        EXPECT_EQ(text, edge.utf8);
    }
}

}  // namespace
}  // namespace velmora::base
