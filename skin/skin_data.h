#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The skin format read into plain values, without any window toolkit: the one
// reader of skins. The Qt library converts what it returns into Qt's types
// (skin/skin_format.h); the Win32 library (winskin/) draws from it directly.
//
// A skin is UTF-8 text, lines ending in LF or CRLF:
//
//   VELMORA-SKIN 1                  the first line, exactly
//   Name: 素雅 Quiet                then "Key: value" lines in any order;
//   Window: #eef0f3                 empty lines and lines starting with "#"
//   ButtonFace: 0 #eceef2, 1 #dfe3e9    are skipped
//   ButtonRadius: 4
//
// Keys:
// - Name: free text.
// - The colour roles, by the names of ColourRole below (Window, WindowText,
//   Base, AlternateBase, Text, Button, ButtonText, BrightText, Highlight,
//   HighlightedText, ToolTipBase, ToolTipText, PlaceholderText, Link,
//   LinkVisited, Light, Midlight, Mid, Dark, Shadow): an #rrggbb colour. A role
//   left out keeps the toolkit's default colour.
// - ButtonFace, ButtonHoverFace, ButtonPressedFace: a colour, or gradient stops
//   "position colour" separated by commas, positions from 0 (top) to 1
//   (bottom) in rising order.
// - ButtonBorder, FieldBorder, FocusBorder, GroupTitle: a colour.
// - GroupFill, GroupBorder: a colour or "none".
// - ButtonRadius, FieldRadius, GroupRadius: 0 to 12 pixels; BorderWidth: 0 to
//   3 pixels. Nothing in a skin changes a size: controls keep their places,
//   sizes and fonts.
// - Edges: "flat" or "raised"; GroupRule: "yes" or "no".
// Anything else (a wrong first line, a line without ": ", an unknown or
// repeated key, a value out of form or range, bytes that are not UTF-8) makes
// the bytes no skin.

namespace velmora::skin {

// An sRGB colour, 8 bits a channel.
struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// One stop of a button face: a position from 0 (top) to 1 (bottom).
struct GradientStop {
    double position = 0.0;
    Rgb colour;

    friend bool operator==(const GradientStop&, const GradientStop&) = default;
};

// Top to bottom, positions rising; one stop is a solid face, none is no face.
using Face = std::vector<GradientStop>;

// The roles a skin colours, named as Qt names its palette's roles.
enum class ColourRole {
    Window,
    WindowText,
    Base,
    AlternateBase,
    Text,
    Button,
    ButtonText,
    BrightText,
    Highlight,
    HighlightedText,
    ToolTipBase,
    ToolTipText,
    PlaceholderText,
    Link,
    LinkVisited,
    Light,
    Midlight,
    Mid,
    Dark,
    Shadow,
};

// How a skin draws controls beyond their role colours. A value left out is
// taken from the roles (faces from Button, button and field borders from Mid,
// the group title from WindowText), or is none (group fill and border), or 0
// (radii), or 1 (border width).
struct LookData {
    Face buttonFace;
    Face buttonHoverFace;    // under the pointer
    Face buttonPressedFace;  // held down, or checked
    std::optional<Rgb> buttonBorder;
    int buttonRadius = 0;
    // Raised and sunken 3-D edges drawn from the bevel shades, in place of flat
    // borders, on buttons and edit fields.
    bool raisedEdges = false;
    int borderWidth = 1;  // of the flat borders
    std::optional<Rgb> fieldBorder;
    int fieldRadius = 0;
    std::optional<Rgb> focusBorder;  // a button or field holding the focus
    std::optional<Rgb> groupFill;
    std::optional<Rgb> groupBorder;  // none: no border
    int groupRadius = 0;
    bool groupRule = false;  // only a rule along the top, in groupBorder
    std::optional<Rgb> groupTitle;
};

struct SkinData {
    std::string name;                                 // UTF-8
    std::vector<std::pair<ColourRole, Rgb>> colours;  // in the order given
    LookData look;

    // The colour the skin gives `role`, if it gives one.
    std::optional<Rgb> colour(ColourRole role) const;
};

inline constexpr std::string_view kSkinFirstLine = "VELMORA-SKIN 1";
inline constexpr int kMaximumRadius = 12;
inline constexpr int kMaximumBorderWidth = 3;

// The skin in `bytes`, or nothing with the reason in *error (when error is not
// null), naming the line at fault: "line 3: unknown key Colour". A byte-order
// mark before the first line is skipped.
std::optional<SkinData> ReadSkin(std::string_view bytes, std::string* error = nullptr);

// The role named `name` ("WindowText"), if the format knows it; and a role's
// name.
std::optional<ColourRole> ColourRoleNamed(std::string_view name);
std::string_view ColourRoleName(ColourRole role);

// "#1e2329".
std::string ColourText(Rgb colour);

// The contrast ratio of two colours as WCAG 2 defines it, from 1 (the same
// luminance) to 21 (black on white); the order does not matter. Text needs
// kReadableContrast against its background to read well.
double ContrastRatio(Rgb a, Rgb b);
inline constexpr double kReadableContrast = 4.5;

// WCAG 2's relative luminance of an sRGB colour, 0 (black) to 1 (white).
double RelativeLuminance(Rgb colour);

// A text drawn on a background in a skin: what it is, and the two colours.
struct TextOnBackground {
    std::string what;
    Rgb text;
    Rgb background;
};

// Every pair of a text and the background it is drawn on in the program's
// windows, from the skin's own colours: window labels, field text, list rows,
// button captions on every stop of every face, selected text, tool tips, group
// titles and labels in filled group boxes. A role these need that the skin
// leaves out is named in *missing (when not null): the default colour might
// not suit the skin's others.
std::vector<TextOnBackground> TextsOnBackgrounds(const SkinData& skin,
                                                 std::vector<ColourRole>* missing = nullptr);

}  // namespace velmora::skin
