#include "ui/main_window_layout.h"

#include <string_view>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QStringList>

#include "presenter/main_window_design.h"
#include "texts/catalogue.h"
#include "ui/animation_box.h"
#include "ui/edit_text.h"
#include "ui/push_button.h"
#include "ui/spin_edit.h"
#include "ui/transparent_label.h"

namespace velmora::ui {

namespace {

using presenter::Container;
using presenter::ControlKind;
using presenter::ControlPlace;

constexpr const char* kAnimationPicture = ":/animation.gif";

// The range of the program's date-time values.
const QDate kFirstDate(100, 1, 1);
const QDate kLastDate(9999, 12, 31);

QDateEdit* MakeDateBox(QDate today, QWidget* parent) {
    auto* box = new QDateEdit(parent);
    box->setDateRange(kFirstDate, kLastDate);
    box->setDisplayFormat(QString::fromStdString(texts::Text(texts::TextId::DateBoxFormat)));
    box->setCalendarPopup(true);
    box->setDate(today);
    return box;
}

QWidget* MakeControl(const ControlPlace& place, QDate today, QWidget* parent) {
    const QString text = QString::fromStdString(presenter::ControlText(place));
    switch (place.kind) {
        case ControlKind::Label:
            return new TransparentLabel(text, parent);
        case ControlKind::GroupBox:
            return new QGroupBox(text, parent);
        case ControlKind::RadioButton:
            return new QRadioButton(parent);
        case ControlKind::DateBox:
            return MakeDateBox(today, parent);
        case ControlKind::EditBox: {
            auto* edit = new QLineEdit(text, parent);
            edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            // Every edit box of the window holds a count: a sign, a decimal
            // point or a letter typed there would only be read as another
            // number.
            AcceptDigitsOnly(*edit);
            return edit;
        }
        case ControlKind::SpinEditBox: {
            auto* edit = new SpinEdit(place.spinMinimum, place.spinMaximum, parent);
            edit->setText(text);
            edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            AcceptDigitsOnly(*edit);
            return edit;
        }
        case ControlKind::ComboBox: {
            auto* combo = new QComboBox(parent);
            // A list to choose from, without an edit field: a typed text would
            // show one thing while the selected item, which is what runs, is
            // another.
            combo->setEditable(false);
            for (const std::string& item : presenter::ControlItems(place)) {
                combo->addItem(QString::fromStdString(item));
            }
            // The selection is made by the settings start-up step.
            combo->setCurrentIndex(-1);
            return combo;
        }
        case ControlKind::CheckBox:
            return new QCheckBox(parent);
        case ControlKind::PushButton:
            return new PushButton(text, parent);
        case ControlKind::AnimationBox:
            return new AnimationBox(parent);
        case ControlKind::AnimationObject: {
            auto* object = new AnimationObject(QString::fromUtf8(kAnimationPicture), parent);
            object->hide();  // shown by the creation sequence
            return object;
        }
    }
    return nullptr;
}

}  // namespace

void BuildMainWindowControls(QWidget& window, QDate today) {
    QWidget* group1 = nullptr;
    QWidget* group2 = nullptr;
    auto* radioGroup = new QButtonGroup(&window);
    radioGroup->setExclusive(true);

    for (const ControlPlace& place : presenter::MainWindowControls()) {
        QWidget* parent = place.in == Container::Group1   ? group1
                          : place.in == Container::Group2 ? group2
                                                          : &window;
        QWidget* control = MakeControl(place, today, parent);
        control->setObjectName(QString::fromUtf8(place.name));
        control->setGeometry(place.left, place.top, place.width, place.height);
        if (place.kind == ControlKind::Label) {
            // A label of fixed size asks nobody to lay the window out again
            // when its text changes, as the clock's do every second.
            control->setFixedSize(place.width, place.height);
        }
        if (std::string_view{place.name} == presenter::GroupBoxName(Container::Group1)) {
            group1 = control;
        } else if (std::string_view{place.name} == presenter::GroupBoxName(Container::Group2)) {
            group2 = control;
        }
        if (auto* radio = qobject_cast<QRadioButton*>(control)) {
            radioGroup->addButton(radio);
        }
    }

    // The window's own controls that lie over a group box must be drawn, and
    // take clicks, above it, whatever the order of the table; a spin edit's
    // arrows are window children too.
    const auto windowChildren = window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : windowChildren) {
        if (qobject_cast<QGroupBox*>(child) == nullptr) {
            child->raise();
        }
    }
}

}  // namespace velmora::ui
