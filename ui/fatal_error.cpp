/*
 * Shows an error that ends the program: the catalogue's fatal-error text with the message put in,
 * in an application-modal box with one OK button; ExitWithFatalError waits for the box, then ends
 * the process with kFatalErrorExitCode.
 */
#include "ui/fatal_error.h"

#include <cstdlib>

#include "texts/catalogue.h"

namespace velmora::ui {

QString FatalErrorText(const QString& message) {
    return QString::fromStdString(texts::Text(texts::TextId::FatalError, {message.toStdString()}));
}

std::unique_ptr<QMessageBox> MakeFatalErrorBox(const QString& message) {
    auto box = std::make_unique<QMessageBox>();
    box->setWindowTitle(QString::fromStdString(texts::Text(texts::TextId::FatalErrorTitle)));
    box->setText(FatalErrorText(message));
    // Plain text, so any markup-like characters in the message show as written instead of being
    // read as rich text.
    box->setTextFormat(Qt::PlainText);
    box->setIcon(QMessageBox::Critical);
    box->setStandardButtons(QMessageBox::Ok);
    box->setWindowModality(Qt::ApplicationModal);
    return box;
}

int ShowFatalErrorBox(const QString& message) {
    MakeFatalErrorBox(message)->exec();
    return kFatalErrorExitCode;
}

void ExitWithFatalError(const QString& message) {
    std::exit(ShowFatalErrorBox(message));
}

}  // namespace velmora::ui
