#include "ui/transparent_label.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

namespace velmora::ui {

namespace {
constexpr int kStretchStep = 5;
constexpr int kOneLineFlags = Qt::AlignLeft | Qt::AlignTop;

bool Fits(const QFont& font, const QRect& room, const QString& text, int flags) {
    const QRect needed = QFontMetrics(font).boundingRect(room, flags, text);
    return room.contains(needed);
}

// Whether every digit of the font is as wide as the others, as in nearly every
// face: then a text whose digits change (the clock's) lays out as before.
bool TabularDigits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(QLatin1Char('0'));
    for (char digit = '1'; digit <= '9'; ++digit) {
        if (metrics.horizontalAdvance(QLatin1Char(digit)) != width) {
            return false;
        }
    }
    return true;
}

QString DigitsAsZero(const QString& text, bool tabularDigits) {
    if (!tabularDigits) {
        return text;
    }
    QString shape = text;
    for (QChar& character : shape) {
        if (character >= QLatin1Char('1') && character <= QLatin1Char('9')) {
            character = QLatin1Char('0');
        }
    }
    return shape;
}
}  // namespace

TransparentLabel::TransparentLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setAutoFillBackground(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
}

QFont TransparentLabel::fittedFont() const {
    if (!m_fitted.valid || m_fitted.font != font()) {
        m_fitted.font = font();
        m_fitted.tabularDigits = TabularDigits(font());
        m_fitted.valid = false;
    }
    const QRect room = contentsRect();
    const QString shape = DigitsAsZero(text(), m_fitted.tabularDigits);
    if (!m_fitted.valid || m_fitted.shape != shape || m_fitted.room != room) {
        m_fitted.fitted = computeFittedFont();
        m_fitted.shape = shape;
        m_fitted.room = room;
        m_fitted.valid = true;
    }
    return m_fitted.fitted;
}

QFont TransparentLabel::computeFittedFont() const {
    const QRect room = contentsRect();
    if (text().isEmpty()) {
        return font();
    }
    // Every caption of the layout was drawn to stand on one line; a line broken
    // in the middle of a date ("…59" / "秒") reads worse than a slightly
    // narrower face. So: one line as it is, then one line condensed, then
    // wrapped as it is, then wrapped condensed.
    for (const int flags : {kOneLineFlags, kTextFlags}) {
        if (Fits(font(), room, text(), flags)) {
            return font();
        }
        QFont condensed = font();
        for (int stretch = 100 - kStretchStep; stretch >= kMinimumStretch;
             stretch -= kStretchStep) {
            condensed.setStretch(stretch);
            if (Fits(condensed, room, text(), flags)) {
                return condensed;
            }
        }
    }
    return font();
}

void TransparentLabel::paintEvent(QPaintEvent* event) {
    const QFont drawn = fittedFont();
    if (drawn == font()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setFont(drawn);
    // Word wrap stays on: a condensed text that fits on one line is drawn on
    // one line anyway.
    style()->drawItemText(&painter, contentsRect(), kTextFlags, palette(), isEnabled(), text(),
                          foregroundRole());
}

}  // namespace velmora::ui
