#include "persist/profile_encoding.h"

#include <cstddef>
#include <utility>

#include "base/utf8.h"
#include "persist/gbk.h"

namespace velmora::persist {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";
constexpr std::string_view kSettingsPrefixUtf8 = "\xE9\x85\x8D\xE7\xBD\xAE";  // 配置

std::string_view trimBlanks(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool isSettingsSectionName(std::string_view name) {
    if (!name.starts_with(kSettingsPrefixUtf8) || name.size() == kSettingsPrefixUtf8.size()) {
        return false;
    }
    for (const char c : name.substr(kSettingsPrefixUtf8.size())) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// Whether a line of the UTF-8 text is a header "[配置<number>]". In UTF-8 no byte of a
// character above ASCII is a '[' or ']', so the bytes can be searched directly.
bool hasSettingsHeaderUtf8(std::string_view text) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = trimBlanks(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.starts_with('[')) {
            continue;
        }
        const std::size_t close = line.find(']');
        if (close != std::string_view::npos &&
            isSettingsSectionName(trimBlanks(line.substr(1, close - 1)))) {
            return true;
        }
    }
    return false;
}

// UTF-16 to UTF-8, or nothing when the text does not decode or holds a zero character. Our
// own: the standard's converters are deprecated, and iconv is not on Windows.
std::optional<std::string> utf16ToUtf8(std::string_view bytes, bool littleEndian) {
    if (bytes.size() % 2 != 0) {
        return std::nullopt;
    }
    const auto unitAt = [&](std::size_t i) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        return littleEndian ? char32_t(first | (second << 8)) : char32_t((first << 8) | second);
    };
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        char32_t c = unitAt(i);
        if (c == 0 || (c >= 0xDC00 && c <= 0xDFFF)) {
            return std::nullopt;
        }
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 2 >= bytes.size()) {
                return std::nullopt;
            }
            const char32_t low = unitAt(i + 2);
            if (low < 0xDC00 || low > 0xDFFF) {
                return std::nullopt;
            }
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        }
        base::AppendUtf8(out, c);
    }
    return out;
}

// An editor's text in GBK. The private-use characters that stand for single bytes in the
// program's own texts (gbk.h) are ordinary characters here, without a GBK form: they become
// '?' like the others, so that the written file holds GBK characters only.
std::string textToGbk(std::string_view utf8) {
    constexpr char32_t kFirstEscape = kGbkEscapeBase + 0x80;
    constexpr char32_t kLastEscape = kGbkEscapeBase + 0xFF;
    if (utf8.find("\xEF\x9E") == std::string_view::npos &&
        utf8.find("\xEF\x9F") == std::string_view::npos) {
        return Utf8ToGbk(utf8);
    }
    std::string cleaned;
    cleaned.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const base::Utf8Char c = base::DecodeUtf8(utf8, i);
        const std::size_t length = c.status == base::Utf8Status::kComplete ? c.length : 1;
        if (c.status == base::Utf8Status::kComplete && c.codePoint >= kFirstEscape &&
            c.codePoint <= kLastEscape) {
            cleaned += '?';
        } else {
            cleaned.append(utf8.substr(i, length));
        }
        i += length;
    }
    return Utf8ToGbk(cleaned);
}

}  // namespace

ProfileEncoding DetectProfileEncoding(std::string_view bytes) {
    if (bytes.starts_with(kUtf16LeMark)) {
        return ProfileEncoding::kUtf16Le;
    }
    if (bytes.starts_with(kUtf16BeMark)) {
        return ProfileEncoding::kUtf16Be;
    }
    if (bytes.starts_with(kUtf8Mark)) {
        return base::IsUtf8(bytes.substr(kUtf8Mark.size())) ? ProfileEncoding::kUtf8
                                                            : ProfileEncoding::kGbk;
    }
    // The header scan first: it is cheap, and most files (GBK ones) stop there.
    return hasSettingsHeaderUtf8(bytes) && base::IsUtf8(bytes) ? ProfileEncoding::kUtf8
                                                               : ProfileEncoding::kGbk;
}

std::optional<std::string> ProfileBytesToGbk(std::string bytes) {
    std::string_view text = bytes;
    switch (DetectProfileEncoding(text)) {
        case ProfileEncoding::kGbk:
            return bytes;
        case ProfileEncoding::kUtf8:
            if (text.starts_with(kUtf8Mark)) {
                text.remove_prefix(kUtf8Mark.size());
            }
            return textToGbk(text);
        case ProfileEncoding::kUtf16Le:
        case ProfileEncoding::kUtf16Be: {
            const bool littleEndian = text.starts_with(kUtf16LeMark);
            const std::optional<std::string> utf8 =
                utf16ToUtf8(text.substr(kUtf16LeMark.size()), littleEndian);
            if (!utf8) {
                return std::nullopt;
            }
            return textToGbk(*utf8);
        }
    }
    return std::nullopt;
}

}  // namespace velmora::persist
