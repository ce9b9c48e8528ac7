#pragma once

#include <QLineEdit>
#include <QString>
#include <QValidator>

namespace velmora::ui {

// Writes an edit box's text so that its text-changed event fires exactly once,
// before this returns, even when the text does not change: the input rules hang
// on that event, and code that restores a box expects them to have run.
// QLineEdit::setText alone stays silent for an unchanged text.
void WriteEditText(QLineEdit& edit, const QString& text);

// Lets an edit box take decimal digits only, from the keyboard, an input method
// or a paste. Full-width digits fold to ASCII as they come in ("１２" gives
// "12") and white space around a pasted number is dropped; any other character
// (a sign, a decimal point, a letter) turns the whole keystroke or paste away
// and the box keeps its text. A text the program writes with other characters
// in it (one restored from an older settings file) is kept as written, and the
// user's edits of it are held to digits all the same.
class DigitsValidator : public QValidator {
    Q_OBJECT

public:
    // Validates the texts of `edit`, which owns it.
    explicit DigitsValidator(QLineEdit& edit);

    State validate(QString& input, int& pos) const override;

private:
    const QLineEdit& m_edit;
};

// Gives the box a DigitsValidator of its own.
void AcceptDigitsOnly(QLineEdit& edit);

}  // namespace velmora::ui
