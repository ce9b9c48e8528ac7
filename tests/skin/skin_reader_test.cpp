// The skin reader without a toolkit (skin/skin_data.h): the 33 shipped skins,
// read from their files, are skins whose every text reads; what the reader
// refuses, and why; the values it reads. Built on Linux and for Windows (run
// under Wine), where the Win32 skinning library reads skins through it.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "skin/skin_data.h"
#include "tests/skin/skin_cases.h"

namespace velmora::skin {

// Colours as #rrggbb in failure messages.
void PrintTo(const Rgb& colour, std::ostream* out) {
    *out << ColourText(colour);
}

namespace {

// The shipped skins are numbered 1 to kSkinCount; the parameter range and the distinctness loop
// both take it from here.
constexpr int kSkinCount = 33;

// Skin `number`'s file as the program carries it (ui/skins/skinNN.vskin).
std::string SkinFile(int number) {
    // With %02d, skin 7 becomes "/skin07.vskin" and skin 33 becomes "/skin33.vskin"; 32 bytes hold
    // the name for any int.
    char name[32];
    std::snprintf(name, sizeof name, "/skin%02d.vskin", number);
    std::ifstream file(std::string(VELMORA_SKINS_DIR) + name, std::ios::binary);
    // EXPECT, not ASSERT, because the helper returns a value: on a file that did not open, the
    // read below gives an empty string and the caller goes on with it.
    EXPECT_TRUE(file.is_open()) << VELMORA_SKINS_DIR << name;
    // Binary mode keeps \r\n and a byte-order mark as they are in the file; the reader deals with
    // both itself (see LineEndsMarksAndWhiteSpace).
    return std::string(std::istreambuf_iterator<char>(file), {});
}

class ShippedSkinTest : public ::testing::TestWithParam<int> {};

// A shipped skin passes when it reads, has a name, and gives every colour role that
// TextsOnBackgrounds asks for, and when each text it pairs with a background reaches
// kReadableContrast.
TEST_P(ShippedSkinTest, IsASkinWhoseEveryTextReads) {
    std::string error;
    const std::optional<SkinData> skin = ReadSkin(SkinFile(GetParam()), &error);
    ASSERT_TRUE(skin.has_value()) << error;
    EXPECT_FALSE(skin->name.empty());
    std::vector<ColourRole> missing;
    // Each role in `missing` is its own failure, so one run names all the roles a skin leaves out,
    // not just the first.
    const std::vector<TextOnBackground> pairs = TextsOnBackgrounds(*skin, &missing);
    for (const ColourRole role : missing) {
        ADD_FAILURE() << "the skin gives no colour for " << ColourRoleName(role);
    }
    for (const TextOnBackground& pair : pairs) {
        EXPECT_GE(ContrastRatio(pair.text, pair.background), kReadableContrast)
            << pair.what << ": " << ColourText(pair.text) << " on " << ColourText(pair.background);
    }
}

// Range is half-open, so kSkinCount + 1 gives 1..33; the name generator gives skin1 to skin33 in
// place of index numbers.
INSTANTIATE_TEST_SUITE_P(Skins, ShippedSkinTest, ::testing::Range(1, kSkinCount + 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "skin" + std::to_string(info.param);
                         });

// insert().second is false when the value was already there, so a skin that repeats an earlier
// name, or the same window, button and highlight colours, fails.
TEST(ShippedSkinsTest, ThirtyThreeDistinctSkins) {
    std::set<std::string> names;
    std::set<std::tuple<std::string, std::string, std::string>> schemes;
    for (int number = 1; number <= kSkinCount; ++number) {
        SCOPED_TRACE(number);
        const std::optional<SkinData> skin = ReadSkin(SkinFile(number));
        ASSERT_TRUE(skin.has_value());
        EXPECT_TRUE(names.insert(skin->name).second) << "name used twice";
        // A role the skin lacks counts as Rgb{}, so two skins lacking the same role compare alike
        // in it.
        const auto colour = [&skin](ColourRole role) {
            return ColourText(skin->colour(role).value_or(Rgb{}));
        };
        EXPECT_TRUE(schemes
                        .insert({colour(ColourRole::Window), colour(ColourRole::Button),
                                 colour(ColourRole::Highlight)})
                        .second)
            << "same window, button and accent colours as an earlier skin";
    }
}

// Only the start of the message is fixed, so the reader may add detail after it.
TEST(SkinReaderTest, RefusesWhatIsNotASkin) {
    for (const cases::MalformedSkin& c : cases::kMalformedSkins) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(ReadSkin(c.bytes, &error).has_value());
        EXPECT_TRUE(error.starts_with(c.error)) << error;
    }
}

TEST(SkinReaderTest, ReadsEveryKindOfValue) {
    const std::optional<SkinData> skin = ReadSkin(cases::kEveryKindOfValue);
    ASSERT_TRUE(skin.has_value());
    EXPECT_EQ(skin->name, "素雅 Quiet");
    EXPECT_EQ(skin->colour(ColourRole::Window), (Rgb{0xee, 0xf0, 0xf3}));
    EXPECT_EQ(skin->colour(ColourRole::WindowText), (Rgb{0x1e, 0x23, 0x29}));
    // An absent role is an empty optional, not a default colour.
    EXPECT_FALSE(skin->colour(ColourRole::Base).has_value());
    // A face is a list of stops, each a position then a colour, here at 0, 0.5 and 1.
    EXPECT_EQ(
        skin->look.buttonFace,
        (Face{{0.0, {0xec, 0xee, 0xf2}}, {0.5, {0xe0, 0xe0, 0xe0}}, {1.0, {0xdf, 0xe3, 0xe9}}}));
    EXPECT_EQ(skin->look.buttonPressedFace, (Face{{0.0, {0xaa, 0xc0, 0xd8}}}));
    EXPECT_TRUE(skin->look.buttonHoverFace.empty());
    EXPECT_EQ(skin->look.buttonRadius, 12);
    EXPECT_EQ(skin->look.borderWidth, 0);
    EXPECT_TRUE(skin->look.raisedEdges);
    EXPECT_FALSE(skin->look.groupFill.has_value());
    EXPECT_EQ(skin->look.groupBorder, (Rgb{0xa7, 0xb0, 0xbb}));
    EXPECT_TRUE(skin->look.groupRule);
    EXPECT_EQ(skin->look.groupTitle, (Rgb{0x2a, 0x5f, 0x98}));
}

TEST(SkinReaderTest, LineEndsMarksAndWhiteSpace) {
    const struct {
        const char* what;
        std::string_view bytes;
        const char* name;
    } kCases[] = {
        {"Windows line ends", "VELMORA-SKIN 1\r\nName: x\r\nBase: #ffffff\r\n", "x"},
        {"a byte-order mark", "\xEF\xBB\xBFVELMORA-SKIN 1\nName: x\n", "x"},
        {"tabs and spaces around a value", "VELMORA-SKIN 1\nName: \t x y \t\n", "x y"},
        // U+3000, the ideographic space, is white space too.
        {"wide spaces around a value", "VELMORA-SKIN 1\nName: \xE3\x80\x80素雅\xE3\x80\x80\n",
         "素雅"},
        {"a line of white space only", "VELMORA-SKIN 1\n \t\xE3\x80\x80\nName: x\n", "x"},
        {"the header alone", "VELMORA-SKIN 1", ""},
    };
    // The last case shows that the header alone, with no line end and no Name, reads as a skin
    // with an empty name.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        std::string error;
        const std::optional<SkinData> skin = ReadSkin(c.bytes, &error);
        ASSERT_TRUE(skin.has_value()) << error;
        EXPECT_EQ(skin->name, c.name);
    }
}

TEST(SkinReaderTest, RoleNamesBothWays) {
    // The cast walks every value from 0 to Shadow, so this holds only while the roles are numbered
    // without gaps and Shadow is the last.
    for (int i = 0; i <= static_cast<int>(ColourRole::Shadow); ++i) {
        const auto role = static_cast<ColourRole>(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(ColourRoleNamed(ColourRoleName(role)), role);
    }
    // Names match exactly: "window" names no role, though the skin files write Window.
    EXPECT_FALSE(ColourRoleNamed("window").has_value());
    EXPECT_FALSE(ColourRoleNamed("").has_value());
}

// A skin with two roles, one button face of two stops and a group fill, so most roles are missing.
TEST(SkinReaderTest, TextsOnBackgroundsNameWhatTheSkinLeavesOut) {
    const std::optional<SkinData> skin = ReadSkin(
        "VELMORA-SKIN 1\nWindow: #ffffff\nWindowText: #000000\nButtonFace: 0 #101010, 1 #202020\n"
        "GroupFill: #eeeeee\n");
    ASSERT_TRUE(skin.has_value());
    std::vector<ColourRole> missing;
    const std::vector<TextOnBackground> pairs = TextsOnBackgrounds(*skin, &missing);
    // Six role pairs, two face stops, the title on the window and two in the group.
    EXPECT_EQ(pairs.size(), 6u + 2u + 3u);
    EXPECT_EQ(pairs.front().text, (Rgb{0, 0, 0}));
    EXPECT_EQ(pairs.front().background, (Rgb{0xff, 0xff, 0xff}));
    EXPECT_EQ(missing.size(), 9u) << "all roles but Window and WindowText";
}

// WCAG's ratio is (L1 + 0.05) / (L2 + 0.05), with the lighter colour's luminance on top: black and
// white give 1.05 / 0.05 = 21 in either order, and a colour on itself gives 1.
TEST(ContrastTest, AgreesWithWcagExamples) {
    const struct {
        Rgb a;
        Rgb b;
        double ratio;
    } kCases[] = {
        {{0, 0, 0}, {255, 255, 255}, 21.0},          {{255, 255, 255}, {0, 0, 0}, 21.0},
        {{0x77, 0x77, 0x77}, {255, 255, 255}, 4.48},  // just too light for body text
        {{0x76, 0x76, 0x76}, {255, 255, 255}, 4.54},  // the lightest grey that reads on white
        {{0x00, 0xff, 0x00}, {0, 0, 0}, 15.3},       {{0x12, 0x34, 0x56}, {0x12, 0x34, 0x56}, 1.0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(ColourText(c.a) + " on " + ColourText(c.b));
        EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01);
    }
}

}  // namespace
}  // namespace velmora::skin
