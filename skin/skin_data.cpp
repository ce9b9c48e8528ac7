#include "skin/skin_data.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <functional>
#include <iterator>

#include "base/utf8.h"

namespace velmora::skin {

namespace {

struct RoleName {
    std::string_view name;
    ColourRole role;
};

constexpr RoleName kRoles[] = {
    {"Window", ColourRole::Window},
    {"WindowText", ColourRole::WindowText},
    {"Base", ColourRole::Base},
    {"AlternateBase", ColourRole::AlternateBase},
    {"Text", ColourRole::Text},
    {"Button", ColourRole::Button},
    {"ButtonText", ColourRole::ButtonText},
    {"BrightText", ColourRole::BrightText},
    {"Highlight", ColourRole::Highlight},
    {"HighlightedText", ColourRole::HighlightedText},
    {"ToolTipBase", ColourRole::ToolTipBase},
    {"ToolTipText", ColourRole::ToolTipText},
    {"PlaceholderText", ColourRole::PlaceholderText},
    {"Link", ColourRole::Link},
    {"LinkVisited", ColourRole::LinkVisited},
    {"Light", ColourRole::Light},
    {"Midlight", ColourRole::Midlight},
    {"Mid", ColourRole::Mid},
    {"Dark", ColourRole::Dark},
    {"Shadow", ColourRole::Shadow},
};

constexpr std::string_view kSeparator = ": ";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// White space as Unicode counts it (the ASCII controls tab to carriage return,
// the spaces of other scripts, the line and paragraph separators).
bool IsSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// `text` (well-formed UTF-8) without white space at either end.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty()) {
        const base::Utf8Char first = base::DecodeUtf8(text, 0);
        if (!IsSpace(first.codePoint)) {
            break;
        }
        text.remove_prefix(first.length);
    }
    while (!text.empty()) {
        // The last character starts at the last byte that is not a continuation byte.
        std::size_t start = text.size() - 1;
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
            --start;
        }
        if (!IsSpace(base::DecodeUtf8(text, start).codePoint)) {
            break;
        }
        text.remove_suffix(text.size() - start);
    }
    return text;
}

std::optional<int> HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return std::nullopt;
}

// "#rrggbb", either case.
std::optional<Rgb> ColourOf(std::string_view text) {
    if (text.size() != 7 || text[0] != '#') {
        return std::nullopt;
    }
    std::uint8_t channels[3] = {};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::optional<int> high = HexDigit(text[1 + 2 * i]);
        const std::optional<int> low = HexDigit(text[2 + 2 * i]);
        if (!high || !low) {
            return std::nullopt;
        }
        channels[i] = static_cast<std::uint8_t>(*high * 16 + *low);
    }
    return Rgb{channels[0], channels[1], channels[2]};
}

// One or two decimal digits, at most `maximum`.
std::optional<int> NumberOf(std::string_view text, int maximum) {
    if (text.empty() || text.size() > 2 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    int number = 0;
    for (const char c : text) {
        number = number * 10 + (c - '0');
    }
    return number <= maximum ? std::optional<int>(number) : std::nullopt;
}

// A stop's position: a finite decimal number, in any form from_chars reads.
std::optional<double> PositionOf(std::string_view text) {
    double position = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), position);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(position)) {
        return std::nullopt;
    }
    return position;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    while (true) {
        const std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) {
            return parts;
        }
        text.remove_prefix(at + 1);
    }
}

// "#dfe3e9", or "0 #eceef2, 0.5 #e4e8ed, 1 #dfe3e9".
std::optional<Face> FaceOf(std::string_view text) {
    if (const std::optional<Rgb> solid = ColourOf(text)) {
        return Face{{0.0, *solid}};
    }
    Face stops;
    for (const std::string_view part : Split(text, ',')) {
        std::vector<std::string_view> pair;
        for (const std::string_view word : Split(Trimmed(part), ' ')) {
            if (!word.empty()) {
                pair.push_back(word);
            }
        }
        if (pair.size() != 2) {
            return std::nullopt;
        }
        const std::optional<double> position = PositionOf(pair[0]);
        const std::optional<Rgb> colour = ColourOf(pair[1]);
        if (!position || *position < 0.0 || *position > 1.0 || !colour ||
            (!stops.empty() && *position <= stops.back().position)) {
            return std::nullopt;
        }
        stops.push_back({*position, *colour});
    }
    return stops;
}

// A reader of one key's value into the skin: false when the value is out of
// form.
using Reader = std::function<bool(std::string_view value, SkinData& skin)>;

Reader Colour(std::optional<Rgb> LookData::*field) {
    return [field](std::string_view value, SkinData& skin) {
        skin.look.*field = ColourOf(value);
        return (skin.look.*field).has_value();
    };
}

Reader ColourOrNone(std::optional<Rgb> LookData::*field) {
    return [field](std::string_view value, SkinData& skin) {
        if (value == "none") {
            skin.look.*field = std::nullopt;
            return true;
        }
        skin.look.*field = ColourOf(value);
        return (skin.look.*field).has_value();
    };
}

Reader FaceReader(Face LookData::*field) {
    return [field](std::string_view value, SkinData& skin) {
        std::optional<Face> stops = FaceOf(value);
        if (stops) {
            skin.look.*field = std::move(*stops);
            return true;
        }
        return false;
    };
}

Reader Number(int LookData::*field, int maximum) {
    return [field, maximum](std::string_view value, SkinData& skin) {
        const std::optional<int> number = NumberOf(value, maximum);
        if (number) {
            skin.look.*field = *number;
        }
        return number.has_value();
    };
}

Reader Choice(bool LookData::*field, std::string_view no, std::string_view yes) {
    return [field, no, yes](std::string_view value, SkinData& skin) {
        if (value != no && value != yes) {
            return false;
        }
        skin.look.*field = value == yes;
        return true;
    };
}

Reader ReaderFor(std::string_view key) {
    if (key == "Name") {
        return [](std::string_view value, SkinData& skin) {
            skin.name = value;
            return true;
        };
    }
    if (const std::optional<ColourRole> role = ColourRoleNamed(key)) {
        return [role = *role](std::string_view value, SkinData& skin) {
            const std::optional<Rgb> colour = ColourOf(value);
            if (colour) {
                skin.colours.emplace_back(role, *colour);
            }
            return colour.has_value();
        };
    }
    const struct {
        std::string_view key;
        Reader reader;
    } kLookKeys[] = {
        {"ButtonFace", FaceReader(&LookData::buttonFace)},
        {"ButtonHoverFace", FaceReader(&LookData::buttonHoverFace)},
        {"ButtonPressedFace", FaceReader(&LookData::buttonPressedFace)},
        {"ButtonBorder", Colour(&LookData::buttonBorder)},
        {"ButtonRadius", Number(&LookData::buttonRadius, kMaximumRadius)},
        {"Edges", Choice(&LookData::raisedEdges, "flat", "raised")},
        {"BorderWidth", Number(&LookData::borderWidth, kMaximumBorderWidth)},
        {"FieldBorder", Colour(&LookData::fieldBorder)},
        {"FieldRadius", Number(&LookData::fieldRadius, kMaximumRadius)},
        {"FocusBorder", Colour(&LookData::focusBorder)},
        {"GroupFill", ColourOrNone(&LookData::groupFill)},
        {"GroupBorder", ColourOrNone(&LookData::groupBorder)},
        {"GroupRadius", Number(&LookData::groupRadius, kMaximumRadius)},
        {"GroupRule", Choice(&LookData::groupRule, "no", "yes")},
        {"GroupTitle", Colour(&LookData::groupTitle)},
    };
    for (const auto& entry : kLookKeys) {
        if (key == entry.key) {
            return entry.reader;
        }
    }
    return {};
}

std::optional<SkinData> Fail(std::string* error, std::size_t line, const std::string& why) {
    if (error != nullptr) {
        *error = "line " + std::to_string(line) + ": " + why;
    }
    return std::nullopt;
}

double Linear(std::uint8_t channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

std::optional<Rgb> SkinData::colour(ColourRole role) const {
    for (const auto& [given, value] : colours) {
        if (given == role) {
            return value;
        }
    }
    return std::nullopt;
}

std::optional<ColourRole> ColourRoleNamed(std::string_view name) {
    for (const RoleName& entry : kRoles) {
        if (name == entry.name) {
            return entry.role;
        }
    }
    return std::nullopt;
}

std::string_view ColourRoleName(ColourRole role) {
    for (const RoleName& entry : kRoles) {
        if (role == entry.role) {
            return entry.name;
        }
    }
    return {};
}

std::string ColourText(Rgb colour) {
    constexpr char kDigits[] = "0123456789abcdef";
    std::string text = "#";
    for (const std::uint8_t channel : {colour.red, colour.green, colour.blue}) {
        text += kDigits[channel >> 4];
        text += kDigits[channel & 0x0F];
    }
    return text;
}

std::optional<SkinData> ReadSkin(std::string_view bytes, std::string* error) {
    if (!base::IsUtf8(bytes)) {
        return Fail(error, 1, "not UTF-8 text");
    }
    if (bytes.starts_with(kByteOrderMark)) {
        bytes.remove_prefix(kByteOrderMark.size());
    }
    std::vector<std::string_view> lines = Split(bytes, '\n');
    for (std::string_view& line : lines) {
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
    }
    if (lines.front() != kSkinFirstLine) {
        return Fail(error, 1,
                    "not a skin: the first line must read " + std::string(kSkinFirstLine));
    }

    SkinData skin;
    std::vector<std::string_view> seen;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (Trimmed(line).empty() || line.starts_with('#')) {
            continue;
        }
        const std::size_t separator = line.find(kSeparator);
        if (separator == std::string_view::npos || separator == 0) {
            return Fail(error, i + 1, "expected \"Key: value\"");
        }
        const std::string_view key = line.substr(0, separator);
        const std::string_view value = Trimmed(line.substr(separator + kSeparator.size()));
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) {
            return Fail(error, i + 1, std::string(key) + " given twice");
        }
        seen.push_back(key);
        const Reader reader = ReaderFor(key);
        if (!reader) {
            return Fail(error, i + 1, "unknown key " + std::string(key));
        }
        if (!reader(value, skin)) {
            return Fail(error, i + 1,
                        std::string(key) + ": " + std::string(value) + " is out of form or range");
        }
    }
    return skin;
}

double RelativeLuminance(Rgb colour) {
    return 0.2126 * Linear(colour.red) + 0.7152 * Linear(colour.green) +
           0.0722 * Linear(colour.blue);
}

double ContrastRatio(Rgb a, Rgb b) {
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::vector<TextOnBackground> TextsOnBackgrounds(const SkinData& skin,
                                                 std::vector<ColourRole>* missing) {
    const auto role = [&skin, missing](ColourRole r) {
        const std::optional<Rgb> colour = skin.colour(r);
        if (!colour && missing != nullptr &&
            std::find(missing->begin(), missing->end(), r) == missing->end()) {
            missing->push_back(r);
        }
        return colour.value_or(Rgb{});
    };
    std::vector<TextOnBackground> pairs;
    const struct {
        const char* what;
        ColourRole text;
        ColourRole background;
    } kRoleTexts[] = {
        {"labels on the window", ColourRole::WindowText, ColourRole::Window},
        {"typed text in a field", ColourRole::Text, ColourRole::Base},
        {"list text on alternate rows", ColourRole::Text, ColourRole::AlternateBase},
        {"button captions, combo and date arrows", ColourRole::ButtonText, ColourRole::Button},
        {"selected text", ColourRole::HighlightedText, ColourRole::Highlight},
        {"tool tips", ColourRole::ToolTipText, ColourRole::ToolTipBase},
    };
    for (const auto& pair : kRoleTexts) {
        pairs.push_back({pair.what, role(pair.text), role(pair.background)});
    }

    const Rgb buttonText = role(ColourRole::ButtonText);
    const struct {
        const char* what;
        const Face* face;
    } kFaces[] = {
        {"caption on the button face", &skin.look.buttonFace},
        {"caption on the hovered face", &skin.look.buttonHoverFace},
        {"caption on the pressed face", &skin.look.buttonPressedFace},
    };
    for (const auto& face : kFaces) {
        for (const GradientStop& stop : *face.face) {
            pairs.push_back(
                {face.what + (" at " + std::to_string(stop.position)), buttonText, stop.colour});
        }
    }

    const Rgb title = skin.look.groupTitle.value_or(role(ColourRole::WindowText));
    pairs.push_back({"group title on the window", title, role(ColourRole::Window)});
    if (skin.look.groupFill) {
        pairs.push_back(
            {"labels in a group box", role(ColourRole::WindowText), *skin.look.groupFill});
        pairs.push_back({"group title on the group fill", title, *skin.look.groupFill});
    }
    return pairs;
}

}  // namespace velmora::skin
