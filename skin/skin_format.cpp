#include "skin/skin_format.h"

#include <cmath>
#include <string>

namespace velmora::skin {

namespace {

// Ours and Qt's, in the order of ColourRole.
constexpr QPalette::ColorRole kQtRoles[] = {
    QPalette::Window,
    QPalette::WindowText,
    QPalette::Base,
    QPalette::AlternateBase,
    QPalette::Text,
    QPalette::Button,
    QPalette::ButtonText,
    QPalette::BrightText,
    QPalette::Highlight,
    QPalette::HighlightedText,
    QPalette::ToolTipBase,
    QPalette::ToolTipText,
    QPalette::PlaceholderText,
    QPalette::Link,
    QPalette::LinkVisited,
    QPalette::Light,
    QPalette::Midlight,
    QPalette::Mid,
    QPalette::Dark,
    QPalette::Shadow,
};
static_assert(std::size(kQtRoles) == static_cast<std::size_t>(ColourRole::Shadow) + 1);

QGradientStops ToStops(const Face& face) {
    QGradientStops stops;
    for (const GradientStop& stop : face) {
        stops.append({stop.position, ToQColor(stop.colour)});
    }
    return stops;
}

std::optional<QColor> ToQColor(const std::optional<Rgb>& colour) {
    return colour ? std::optional<QColor>(ToQColor(*colour)) : std::nullopt;
}

// A colour of `from` moved `share` (0 to 1) of the way to `to`.
QColor Mix(const QColor& from, const QColor& to, double share) {
    const auto channel = [share](int a, int b) {
        return static_cast<int>(std::lround(a + (b - a) * share));
    };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()));
}

}  // namespace

QColor ToQColor(Rgb colour) {
    return QColor(colour.red, colour.green, colour.blue);
}

Rgb ToRgb(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return Rgb{static_cast<std::uint8_t>(rgb.red()), static_cast<std::uint8_t>(rgb.green()),
               static_cast<std::uint8_t>(rgb.blue())};
}

QPalette::ColorRole QtRole(ColourRole role) {
    return kQtRoles[static_cast<std::size_t>(role)];
}

std::optional<QColor> Skin::colour(QPalette::ColorRole role) const {
    for (const auto& [given, value] : colours) {
        if (given == role) {
            return value;
        }
    }
    return std::nullopt;
}

std::optional<QPalette::ColorRole> RoleNamed(QStringView name) {
    const std::optional<ColourRole> role = ColourRoleNamed(name.toUtf8().toStdString());
    return role ? std::optional<QPalette::ColorRole>(QtRole(*role)) : std::nullopt;
}

std::optional<Skin> ParseSkin(QByteArrayView bytes, QString* error) {
    std::string why;
    const std::optional<SkinData> data =
        ReadSkin(std::string_view(bytes.data(), static_cast<std::size_t>(bytes.size())), &why);
    if (!data) {
        if (error != nullptr) {
            *error = QString::fromStdString(why);
        }
        return std::nullopt;
    }
    Skin skin;
    skin.name = QString::fromStdString(data->name);
    for (const auto& [role, colour] : data->colours) {
        skin.colours.emplace_back(QtRole(role), ToQColor(colour));
    }
    const LookData& look = data->look;
    skin.look = SkinLook{
        .buttonFace = ToStops(look.buttonFace),
        .buttonHoverFace = ToStops(look.buttonHoverFace),
        .buttonPressedFace = ToStops(look.buttonPressedFace),
        .buttonBorder = ToQColor(look.buttonBorder),
        .buttonRadius = look.buttonRadius,
        .raisedEdges = look.raisedEdges,
        .borderWidth = look.borderWidth,
        .fieldBorder = ToQColor(look.fieldBorder),
        .fieldRadius = look.fieldRadius,
        .focusBorder = ToQColor(look.focusBorder),
        .groupFill = ToQColor(look.groupFill),
        .groupBorder = ToQColor(look.groupBorder),
        .groupRadius = look.groupRadius,
        .groupRule = look.groupRule,
        .groupTitle = ToQColor(look.groupTitle),
    };
    return skin;
}

QPalette SkinPalette(const Skin& skin, const QPalette& base) {
    QPalette palette = base;
    for (const auto& [role, colour] : skin.colours) {
        palette.setColor(role, colour);
    }
    // The bevel shades a style draws edges with, as QPalette's own constructor
    // derives them from a button colour.
    const QColor button = palette.color(QPalette::Active, QPalette::Button);
    const struct {
        QPalette::ColorRole role;
        QColor derived;
    } kShades[] = {
        {QPalette::Light, button.lighter(150)}, {QPalette::Midlight, button.lighter(115)},
        {QPalette::Mid, button.darker(150)},    {QPalette::Dark, button.darker(200)},
        {QPalette::Shadow, button.darker(300)},
    };
    for (const auto& shade : kShades) {
        if (!skin.colour(shade.role)) {
            palette.setColor(shade.role, shade.derived);
        }
    }
    // Disabled controls still show their text, faintly: 45 % of the way to the
    // background.
    const struct {
        QPalette::ColorRole text;
        QPalette::ColorRole background;
    } kTexts[] = {
        {QPalette::WindowText, QPalette::Window},
        {QPalette::Text, QPalette::Base},
        {QPalette::ButtonText, QPalette::Button},
    };
    for (const auto& pair : kTexts) {
        palette.setColor(QPalette::Disabled, pair.text,
                         Mix(palette.color(QPalette::Active, pair.text),
                             palette.color(QPalette::Active, pair.background), 0.45));
    }
    return palette;
}

}  // namespace velmora::skin
