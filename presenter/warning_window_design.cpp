#include "presenter/warning_window_design.h"

namespace velmora::presenter {

namespace {

using enum WarningControlKind;
using enum FontFace;

// The labels as they were designed; the two choices in the free corners below
// the first line, clear of the seconds and their unit.
constexpr WarningControl kControls[] = {
    {kWarningCloseButton,
     GlyphButton,
     216,
     0,
     16,
     16,
     {HeavySans, 12, true},
     texts::TextId::WarningCloseGlyph,
     &WarningViewListener::closeClicked},
    {kWarningFirstLine, Label, 24, 8, 192, 24, kWarningWindowFont, {}},
    {kWarningSecondsLabel, Label, 72, 40, 48, 32, {SongSerif, 21, true}, {}},
    {kWarningUnitLabel, Label, 128, 40, 24, 32, kWarningWindowFont, texts::TextId::SecondUnit},
    {kWarningCancelButton,
     ChoiceButton,
     6,
     56,
     62,
     22,
     {Window, 12, false},
     texts::TextId::TrayCancelThis,
     &WarningViewListener::cancelClicked},
    {kWarningPostponeButton,
     ChoiceButton,
     158,
     56,
     74,
     22,
     {Window, 12, false},
     texts::TextId::TrayPostpone,
     &WarningViewListener::postponeClicked},
};

}  // namespace

std::span<const WarningControl> WarningWindowControls() {
    return kControls;
}

const WarningControl* FindWarningControl(std::string_view name) {
    for (const WarningControl& control : kControls) {
        if (control.name == name) {
            return &control;
        }
    }
    return nullptr;
}

std::string WarningControlText(const WarningControl& control) {
    return control.caption ? texts::Text(*control.caption) : std::string{};
}

}  // namespace velmora::presenter
