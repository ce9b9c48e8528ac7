#include <windows.h>

#include <optional>

#include "base/utf8.h"
#include "persist/gbk.h"

namespace velmora::persist {

namespace {

constexpr UINT kCodePage936 = 936;

bool isPrivateUse(char32_t c) {
    return c >= 0xE000 && c <= 0xF8FF;
}

// The character code page 936 gives for one or two bytes, or nothing when it gives none,
// more than one, or a private-use one (glibc's converter has no character there: see gbk.h).
std::optional<char32_t> decode936(const char* bytes, int length) {
    wchar_t wide[2] = {};
    const int count =
        ::MultiByteToWideChar(kCodePage936, MB_ERR_INVALID_CHARS, bytes, length, wide, 2);
    if (count != 1 || isPrivateUse(wide[0])) {
        return std::nullopt;
    }
    return wide[0];
}

// The bytes code page 936 has for a character, exactly (no look-alike of a best fit), or
// nothing. Code page 936 has nothing outside the Basic Multilingual Plane.
std::optional<std::string> encode936(char32_t c) {
    if (c > 0xFFFF || isPrivateUse(c)) {
        return std::nullopt;
    }
    const wchar_t wide = static_cast<wchar_t>(c);
    char bytes[4] = {};
    BOOL usedDefault = FALSE;
    const int length = ::WideCharToMultiByte(kCodePage936, WC_NO_BEST_FIT_CHARS, &wide, 1, bytes,
                                             sizeof bytes, nullptr, &usedDefault);
    if (length <= 0 || usedDefault) {
        return std::nullopt;
    }
    return std::string(bytes, static_cast<std::size_t>(length));
}

}  // namespace

// One system call per character above ASCII: settings texts are short, and the code page's
// own tables stay the system's.

std::string GbkToUtf8(std::string_view gbk) {
    std::string out;
    out.reserve(gbk.size() + gbk.size() / 2);
    std::size_t i = 0;
    while (i < gbk.size()) {
        const auto byte = static_cast<unsigned char>(gbk[i]);
        if (byte < 0x80) {
            out += static_cast<char>(byte);
            ++i;
            continue;
        }
        // A single byte (the euro sign), else a two-byte character, else the escape.
        std::optional<char32_t> c = decode936(gbk.data() + i, 1);
        std::size_t used = 1;
        if (!c && i + 1 < gbk.size()) {
            c = decode936(gbk.data() + i, 2);
            used = 2;
        }
        if (!c) {
            c = kGbkEscapeBase + byte;
            used = 1;
        }
        base::AppendUtf8(out, *c);
        i += used;
    }
    return out;
}

std::string Utf8ToGbk(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const base::Utf8Char sequence = base::DecodeUtf8(utf8, i);
        if (sequence.status != base::Utf8Status::kComplete) {
            out += '?';
            ++i;
            continue;
        }
        const char32_t c = sequence.codePoint;
        i += sequence.length;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c >= kGbkEscapeBase + 0x80 && c <= kGbkEscapeBase + 0xFF) {
            out += static_cast<char>(c - kGbkEscapeBase);
        } else if (const std::optional<std::string> bytes = encode936(c)) {
            out += *bytes;
        } else {
            out += '?';
        }
    }
    return out;
}

}  // namespace velmora::persist
