#include "ui/message_box.h"

#include <QPushButton>
#include <QString>

namespace velmora::ui {

namespace {

QString Text(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QMessageBox::Icon IconOf(presenter::BoxStyle style) {
    switch (style) {
        case presenter::BoxStyle::Exclamation:
        case presenter::BoxStyle::ExclamationOkCancel:
            return QMessageBox::Warning;
        case presenter::BoxStyle::Information:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

}  // namespace

std::unique_ptr<QMessageBox> MakeMessageBox(const presenter::MessageBoxContent& content) {
    auto box = std::make_unique<QMessageBox>();
    box->setWindowTitle(Text(content.title));
    box->setText(Text(content.text));
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::ApplicationModal);
    box->setIcon(IconOf(content.style));
    // Buttons of our own rather than standard ones: a standard button's text
    // comes from Qt's translations, in the system's language.
    QPushButton* ok = box->addButton(Text(content.ok), QMessageBox::AcceptRole);
    if (presenter::HasCancel(content.style)) {
        box->setEscapeButton(box->addButton(Text(content.cancel), QMessageBox::RejectRole));
    }
    box->setDefaultButton(ok);
    return box;
}

bool ShowMessageBox(const presenter::MessageBoxContent& content) {
    const auto box = MakeMessageBox(content);
    box->exec();
    // A box with one button has it as its escape button too.
    return box->clickedButton() == box->defaultButton();
}

}  // namespace velmora::ui
