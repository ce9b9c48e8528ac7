#pragma once

// Skins for the plain reader's tests and the Qt side's: one with every kind of
// value, and bytes that are no skin with the start of the reason the reader gives.

#include <string_view>

namespace velmora::skin::cases {

// A colour in each case, a gradient, numbers, a keyword, none, a flag, a name
// outside ASCII, a comment and an empty line.
inline constexpr std::string_view kEveryKindOfValue =
    "VELMORA-SKIN 1\n"
    "# a comment, and an empty line\n"
    "\n"
    "Name: 素雅 Quiet\n"
    "Window: #EEF0F3\n"
    "WindowText: #1e2329\n"
    "ButtonFace: 0 #eceef2, 0.5 #e0e0e0, 1 #dfe3e9\n"
    "ButtonPressedFace: #aac0d8\n"
    "ButtonRadius: 12\n"
    "BorderWidth: 0\n"
    "Edges: raised\n"
    "GroupFill: none\n"
    "GroupBorder: #a7b0bb\n"
    "GroupRule: yes\n"
    "GroupTitle: #2a5f98\n";

struct MalformedSkin {
    const char* what;
    std::string_view bytes;
    const char* error;
};

inline constexpr MalformedSkin kMalformedSkins[] = {
    {"nothing", "", "line 1: not a skin"},
    {"another header", "VELMORA-SKIN 2\nName: x\n", "line 1: not a skin"},
    {"header with blanks", " VELMORA-SKIN 1\n", "line 1: not a skin"},
    {"not UTF-8", "VELMORA-SKIN 1\nName: \xff\xfe\n", "line 1: not UTF-8"},
    {"no separator", "VELMORA-SKIN 1\nWindow #ffffff\n", "line 2: expected"},
    {"no key", "VELMORA-SKIN 1\n: #ffffff\n", "line 2: expected"},
    {"unknown key", "VELMORA-SKIN 1\n\nColour: #ffffff\n", "line 3: unknown key Colour"},
    {"key in lower case", "VELMORA-SKIN 1\nwindow: #ffffff\n", "line 2: unknown key window"},
    {"repeated key", "VELMORA-SKIN 1\nBase: #ffffff\nBase: #000000\n", "line 3: Base given twice"},
    {"short colour", "VELMORA-SKIN 1\nBase: #fff\n", "line 2: Base: #fff"},
    {"colour by name", "VELMORA-SKIN 1\nBase: white\n", "line 2: Base: white"},
    {"colour with alpha", "VELMORA-SKIN 1\nBase: #ffffffff\n", "line 2: Base"},
    {"none for a role", "VELMORA-SKIN 1\nBase: none\n", "line 2: Base"},
    {"none for a border", "VELMORA-SKIN 1\nButtonBorder: none\n", "line 2: ButtonBorder"},
    {"radius too large", "VELMORA-SKIN 1\nButtonRadius: 13\n", "line 2: ButtonRadius"},
    {"negative radius", "VELMORA-SKIN 1\nFieldRadius: -1\n", "line 2: FieldRadius"},
    {"border too wide", "VELMORA-SKIN 1\nBorderWidth: 4\n", "line 2: BorderWidth"},
    {"edges unknown", "VELMORA-SKIN 1\nEdges: round\n", "line 2: Edges"},
    {"rule unknown", "VELMORA-SKIN 1\nGroupRule: true\n", "line 2: GroupRule"},
    {"stops falling", "VELMORA-SKIN 1\nButtonFace: 1 #ffffff, 0 #000000\n", "line 2: ButtonFace"},
    {"stop past 1", "VELMORA-SKIN 1\nButtonFace: 0 #ffffff, 1.5 #000000\n", "line 2: ButtonFace"},
    {"stop without position", "VELMORA-SKIN 1\nButtonFace: #ffffff, #000000\n",
     "line 2: ButtonFace"},
    {"stop without colour", "VELMORA-SKIN 1\nButtonFace: 0 #ffffff, 1\n", "line 2: ButtonFace"},
    // A stop's position must be a number: "nan" is not one, though it compares
    // false with every bound.
    {"stop at nan", "VELMORA-SKIN 1\nButtonFace: nan #ffffff, 1 #000000\n", "line 2: ButtonFace"},
    {"stop at infinity", "VELMORA-SKIN 1\nButtonFace: 0 #ffffff, inf #000000\n",
     "line 2: ButtonFace"},
    {"a zero byte in a colour", std::string_view("VELMORA-SKIN 1\nBase: #ffff\0f\n", 29),
     "line 2: Base"},
    {"truncated UTF-8", "VELMORA-SKIN 1\nName: \xe9\x85", "line 1: not UTF-8"},
    {"UTF-8 surrogate", "VELMORA-SKIN 1\nName: \xed\xa0\x80\n", "line 1: not UTF-8"},
};

}  // namespace velmora::skin::cases
