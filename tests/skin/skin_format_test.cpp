// Reading skins: what the library accepts, what it refuses and why, and the
// palette and contrast arithmetic the skins are checked with.

#include <ostream>
#include <string>

#include <gtest/gtest.h>
#include <QByteArray>
#include <QColor>
#include <QPalette>
#include <QString>

#include "skin/contrast.h"
#include "skin/skin_format.h"
#include "tests/skin/skin_cases.h"

// Colours as #rrggbb in failure messages.
void PrintTo(const QColor& colour, std::ostream* out) {
    *out << colour.name().toStdString();
}

namespace velmora::skin {
namespace {

// Wraps a std::string as a QByteArray for ParseSkin.
QByteArray Bytes(const std::string& text) {
    return QByteArray::fromStdString(text);
}

// A single colour reads as one stop at 0. A role or face the text leaves out comes back empty, and
// "none" for GroupFill leaves no fill.
TEST(SkinFormatTest, ReadsEveryKindOfValue) {
    const std::optional<Skin> skin = ParseSkin(Bytes(std::string(cases::kEveryKindOfValue)));
    ASSERT_TRUE(skin.has_value());
    EXPECT_EQ(skin->name, QStringLiteral("素雅 Quiet"));
    EXPECT_EQ(skin->colour(QPalette::Window), QColor(0xee, 0xf0, 0xf3));
    EXPECT_EQ(skin->colour(QPalette::WindowText), QColor(0x1e, 0x23, 0x29));
    EXPECT_FALSE(skin->colour(QPalette::Base).has_value());
    const QGradientStops face = {{0.0, QColor(0xec, 0xee, 0xf2)},
                                 {0.5, QColor(0xe0, 0xe0, 0xe0)},
                                 {1.0, QColor(0xdf, 0xe3, 0xe9)}};
    EXPECT_EQ(skin->look.buttonFace, face);
    EXPECT_EQ(skin->look.buttonPressedFace, (QGradientStops{{0.0, QColor(0xaa, 0xc0, 0xd8)}}));
    EXPECT_TRUE(skin->look.buttonHoverFace.isEmpty());
    EXPECT_EQ(skin->look.buttonRadius, 12);
    EXPECT_EQ(skin->look.borderWidth, 0);
    EXPECT_TRUE(skin->look.raisedEdges);
    EXPECT_FALSE(skin->look.groupFill.has_value());
    EXPECT_EQ(skin->look.groupBorder, QColor(0xa7, 0xb0, 0xbb));
    EXPECT_TRUE(skin->look.groupRule);
    EXPECT_EQ(skin->look.groupTitle, QColor(0x2a, 0x5f, 0x98));
}

// CRLF line ends must not leave a '\r' in names or values. A header alone, with no newline, is a
// skin with no colours.
TEST(SkinFormatTest, WindowsLineEndsAndAHeaderAlone) {
    const std::optional<Skin> crlf =
        ParseSkin(Bytes("VELMORA-SKIN 1\r\nName: x\r\nBase: #ffffff\r\n"));
    ASSERT_TRUE(crlf.has_value());
    EXPECT_EQ(crlf->name, QStringLiteral("x"));
    EXPECT_EQ(crlf->colour(QPalette::Base), QColor(Qt::white));

    const std::optional<Skin> bare = ParseSkin(Bytes("VELMORA-SKIN 1"));
    ASSERT_TRUE(bare.has_value());
    EXPECT_TRUE(bare->colours.empty());
}

TEST(SkinFormatTest, RefusesWhatIsNotASkin) {
    // Each view is built with an explicit size, so the zero byte inside the 29-byte case is kept.
    // Only the start of the error is compared, so messages may add detail after it.
    for (const cases::MalformedSkin& c : cases::kMalformedSkins) {
        SCOPED_TRACE(c.what);
        QString error;
        EXPECT_FALSE(
            ParseSkin(QByteArrayView(c.bytes.data(), static_cast<qsizetype>(c.bytes.size())),
                      &error)
                .has_value());
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.error))) << error.toStdString();
    }
}

TEST(SkinFormatTest, PaletteTakesTheSkinsColoursInEveryGroup) {
    const std::optional<Skin> skin = ParseSkin(Bytes(
        "VELMORA-SKIN 1\nWindow: #202020\nWindowText: #e0e0e0\nButton: #808080\nDark: #101010\n"));
    ASSERT_TRUE(skin.has_value());
    // The base palette is white with a distinctive Base colour, to show which roles SkinPalette
    // takes from the base.
    QPalette base(Qt::white);
    base.setColor(QPalette::Base, QColor(0x12, 0x34, 0x56));
    const QPalette palette = SkinPalette(*skin, base);

    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        EXPECT_EQ(palette.color(group, QPalette::Window), QColor(0x20, 0x20, 0x20));
        EXPECT_EQ(palette.color(group, QPalette::WindowText), QColor(0xe0, 0xe0, 0xe0));
    }
    // A role the skin leaves out keeps the base's colour.
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::Base), QColor(0x12, 0x34, 0x56));
    // Bevel shades: given ones kept, the others made from the button colour.
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::Dark), QColor(0x10, 0x10, 0x10));
    // A missing Light comes from the button colour lighter(150), and a missing Mid from
    // darker(150); the given Dark stays as written.
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::Light),
              QColor(0x80, 0x80, 0x80).lighter(150));
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::Mid), QColor(0x80, 0x80, 0x80).darker(150));
    // Disabled text: 45 % of the way from the text to its background,
    // 0xe0 - 0.45 * (0xe0 - 0x20) = 137.6.
    EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::WindowText), QColor(0x8a, 0x8a, 0x8a));
    // Only disabled text is faded; the disabled window keeps the skin's window colour.
    EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::Window), QColor(0x20, 0x20, 0x20));
}

// Black on white is checked in both orders, so the ratio must not depend on which colour comes
// first. Each ratio must land within 0.01 of the listed value.
TEST(ContrastTest, AgreesWithWcagExamples) {
    const struct {
        QColor a;
        QColor b;
        double ratio;
    } kCases[] = {
        {Qt::black, Qt::white, 21.0},
        {Qt::white, Qt::black, 21.0},
        {QColor(0x77, 0x77, 0x77), Qt::white, 4.48},  // just too light for body text
        {QColor(0x76, 0x76, 0x76), Qt::white, 4.54},  // the lightest grey that reads on white
        {QColor(0x00, 0xff, 0x00), Qt::black, 15.3},
        {QColor(0x12, 0x34, 0x56), QColor(0x12, 0x34, 0x56), 1.0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.a.name().toStdString() + " on " + c.b.name().toStdString());
        EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01);
    }
}

}  // namespace
}  // namespace velmora::skin
