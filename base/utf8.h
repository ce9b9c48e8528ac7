#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora::base {

// The program's one UTF-8 decoder. Texts are UTF-8 inside the program; the settings file's
// GBK conversion (persist/gbk.h), the full-width fold (base/texts.h) and the logon entry's
// check all read characters through it, so they agree on what a character is.

enum class Utf8Status {
    kComplete,   // a well-formed character
    kTruncated,  // a valid start that the end of the text cuts short
    kInvalid,    // anything else that is not a whole character
};

struct Utf8Char {
    Utf8Status status = Utf8Status::kInvalid;
    char32_t codePoint = 0;  // valid when complete
    std::size_t length = 0;  // bytes, valid when complete
};

// Reads the character that starts at text[pos] (pos < text.size()) by the rules of
// well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
//
//   DecodeUtf8("a", 0)            -> {kComplete, U+0061, 1}
//   DecodeUtf8("配", 0)           -> {kComplete, U+914D, 3}
//   DecodeUtf8("\xE9\x85", 0)     -> {kTruncated}
//   DecodeUtf8("\xED\xA0\x80", 0) -> {kInvalid}   (a surrogate)
Utf8Char DecodeUtf8(std::string_view text, std::size_t pos);

// Whether the whole text is well-formed UTF-8 as DecodeUtf8 reads it.
bool IsUtf8(std::string_view text);

// Appends the UTF-8 form of code point c (at most U+10FFFF, not a surrogate).
void AppendUtf8(std::string& out, char32_t c);

}  // namespace velmora::base
