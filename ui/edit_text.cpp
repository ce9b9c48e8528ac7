#include "ui/edit_text.h"

#include <algorithm>
#include <string>

#include "base/texts.h"

namespace velmora::ui {

void WriteEditText(QLineEdit& edit, const QString& text) {
    if (edit.text() == text) {
        emit edit.textChanged(text);
        return;
    }
    edit.setText(text);
}

DigitsValidator::DigitsValidator(QLineEdit& edit) : QValidator(&edit), m_edit(edit) {
}

QValidator::State DigitsValidator::validate(QString& input, int& pos) const {
    // Qt's own validators leave full-width digits, which Chinese input methods
    // type, as they are; the program folds them as it reads numbers.
    const QString folded = QString::fromStdString(base::FoldFullWidth(input.toStdString()));
    const QString digits = folded.trimmed();
    const bool allDigits =
        folded.size() == input.size() &&
        std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!allDigits) {
        // QLineEdit undoes a rejected edit only when the text before it was
        // acceptable. A text the program wrote (setText leaves the box
        // unmodified) is let through as unfinished, so that the user's next
        // edit that adds a letter goes back to it instead of staying.
        return m_edit.isModified() ? Invalid : Intermediate;
    }
    const auto leadingSpace =
        std::find_if_not(folded.begin(), folded.end(), [](QChar c) { return c.isSpace(); }) -
        folded.begin();
    pos = static_cast<int>(std::clamp<qsizetype>(pos - leadingSpace, 0, digits.size()));
    input = digits;
    return Acceptable;
}

void AcceptDigitsOnly(QLineEdit& edit) {
    edit.setValidator(new DigitsValidator(edit));
}

}  // namespace velmora::ui
