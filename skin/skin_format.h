#pragma once

#include <optional>
#include <utility>
#include <vector>

#include <QByteArrayView>
#include <QColor>
#include <QGradientStops>
#include <QPalette>
#include <QString>

#include "skin/skin_data.h"

namespace velmora::skin {

// How a skin draws controls beyond their palette colours. A value left out is
// taken from the palette (faces from Button, button and field borders from Mid,
// the group title from WindowText), or is none (group fill and border), or 0
// (radii), or 1 (border width).
struct SkinLook {
    QGradientStops buttonFace;         // top to bottom; one stop: a solid face
    QGradientStops buttonHoverFace;    // under the pointer
    QGradientStops buttonPressedFace;  // held down, or checked
    std::optional<QColor> buttonBorder;
    int buttonRadius = 0;
    // Raised and sunken 3-D edges drawn from the palette's bevel shades, in
    // place of flat borders, on buttons and edit fields.
    bool raisedEdges = false;
    int borderWidth = 1;  // of the flat borders
    std::optional<QColor> fieldBorder;
    int fieldRadius = 0;
    std::optional<QColor> focusBorder;  // a button or field holding the focus
    std::optional<QColor> groupFill;
    std::optional<QColor> groupBorder;  // none: no border
    int groupRadius = 0;
    bool groupRule = false;  // only a rule along the top, in groupBorder
    std::optional<QColor> groupTitle;
};

// A skin as the Qt library draws it: what ReadSkin (skin/skin_data.h, where
// the format is described) reads, in Qt's types.
struct Skin {
    QString name;
    std::vector<std::pair<QPalette::ColorRole, QColor>> colours;  // in the order given
    SkinLook look;

    // The colour the skin gives `role`, if it gives one.
    std::optional<QColor> colour(QPalette::ColorRole role) const;
};

// The skin in `bytes`, or nothing with the reason in *error (when error is not
// null), naming the line at fault: "line 3: unknown key Colour".
std::optional<Skin> ParseSkin(QByteArrayView bytes, QString* error = nullptr);

// The role named `name` ("WindowText"), if the format knows it; and Qt's role
// for one of ours.
std::optional<QPalette::ColorRole> RoleNamed(QStringView name);
QPalette::ColorRole QtRole(ColourRole role);

// The same colour in the other type.
QColor ToQColor(Rgb colour);
Rgb ToRgb(const QColor& colour);

// `base` with the skin's colours in all three colour groups. The bevel shades
// (Light, Midlight, Mid, Dark, Shadow) the skin leaves out are made from its
// Button colour, and disabled texts are drawn part of the way to their
// backgrounds, so a skin need not list them.
QPalette SkinPalette(const Skin& skin, const QPalette& base);

}  // namespace velmora::skin
