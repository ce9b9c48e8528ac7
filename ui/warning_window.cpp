#include "ui/warning_window.h"

#include <algorithm>
#include <utility>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPalette>
#include <QPushButton>
#include <QScreen>

#include "presenter/warning_presenter.h"
#include "texts/catalogue.h"
#include "ui/push_button.h"
#include "ui/transparent_label.h"
#include "ui/window_font.h"

namespace velmora::ui {

namespace {

constexpr int kCloseButtonPixelSize = 12;
constexpr int kSecondsPixelSize = 21;
constexpr int kCaptionPixelSize = 14;
const QColor kBackground(0, 255, 0);

struct Placement {
    const char* name;
    int left, top, width, height;
};
constexpr Placement kCloseButtonPlace{WarningWindow::kCloseButton, 216, 0, 16, 16};
constexpr Placement kFirstLinePlace{WarningWindow::kFirstLine, 24, 8, 192, 24};
constexpr Placement kSecondsPlace{WarningWindow::kSecondsLabel, 72, 40, 48, 32};
constexpr Placement kUnitPlace{WarningWindow::kUnitLabel, 128, 40, 24, 32};
// In the free corners below the first line, clear of the seconds and their unit.
constexpr Placement kCancelPlace{WarningWindow::kCancelButton, 6, 56, 62, 22};
constexpr Placement kPostponePlace{WarningWindow::kPostponeButton, 158, 56, 74, 22};
constexpr int kChoicePixelSize = 12;
// The buttons are flat plates of a deep shade of the window's green with white
// captions (7.4 : 1; white on the window's own green would be 1.4 : 1, too
// faint to read) and a pale green edge; the one with the keyboard gets a white
// edge, and a pressed one darkens.
const QColor kChoiceFill(0, 100, 0);
const QColor kChoicePressed(0, 70, 0);
const QColor kChoiceText(255, 255, 255);
const QColor kChoiceEdge(170, 255, 170);

QString ChoiceStyle() {
    return QStringLiteral(
               "QPushButton { background-color: %1; color: %2; border: 1px solid %3;"
               " border-radius: 3px; padding: 0px; }"
               "QPushButton:focus { border: 1px solid %2; }"
               "QPushButton:pressed { background-color: %4; }")
        .arg(kChoiceFill.name(), kChoiceText.name(), kChoiceEdge.name(), kChoicePressed.name());
}

template <typename Control>
Control* Place(Control* control, const Placement& place) {
    control->setObjectName(QString::fromUtf8(place.name));
    control->setGeometry(place.left, place.top, place.width, place.height);
    return control;
}

QFont FontOf(const QStringList& families, int pixelSize, bool bold) {
    QFont font = QGuiApplication::font();
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

}  // namespace

QRegion WarningWindow::roundedOutline(QSize size) {
    const int w = size.width();
    const int h = size.height();
    const int d = std::min(w / 5, h / 5);
    if (d <= 0) {
        return QRegion(0, 0, w, h);
    }
    const int r = d / 2;
    // Two bands make the cross of the rectangle less its corners; an ellipse in
    // each corner rounds it off.
    QRegion outline = QRegion(r, 0, w - 2 * r, h) + QRegion(0, r, w, h - 2 * r);
    for (const QPoint corner :
         {QPoint(0, 0), QPoint(w - d, 0), QPoint(0, h - d), QPoint(w - d, h - d)}) {
        outline += QRegion(QRect(corner, QSize(d, d)), QRegion::Ellipse);
    }
    return outline;
}

QStringList WarningWindow::closeButtonFamilies() {
    return {QStringLiteral("Arial Black"), QStringLiteral("Arial"),
            QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"),
            QStringLiteral("DejaVu Sans")};
}

QStringList WarningWindow::secondsFamilies() {
    // The Song faces of Windows first, then the Ming and Song serif faces of
    // Linux; the window's own faces last, for a machine with no serif CJK face.
    QStringList families = {QStringLiteral("SimSun"),
                            QStringLiteral("宋体"),
                            QStringLiteral("NSimSun"),
                            QStringLiteral("AR PL UMing CN"),
                            QStringLiteral("Noto Serif CJK SC"),
                            QStringLiteral("Source Han Serif SC"),
                            QStringLiteral("AR PL SungtiL GB")};
    for (const QString& family : PreferredWindowFontFamilies()) {
        if (!families.contains(family)) {
            families.append(family);
        }
    }
    return families;
}

QFont WarningWindow::closeButtonFont() {
    return FontOf(closeButtonFamilies(), kCloseButtonPixelSize, true);
}

QFont WarningWindow::secondsFont() {
    return FontOf(secondsFamilies(), kSecondsPixelSize, true);
}

QFont WarningWindow::captionFont() {
    QFont font = WindowFont();
    font.setPixelSize(kCaptionPixelSize);
    return font;
}

WarningWindow::WarningWindow(const QIcon& icon, presenter::WarningViewListener* listener)
    // A tool window stays out of the taskbar. It is kept above the other
    // windows, full-screen ones too: a warning under another window or a panel
    // warns nobody. Whether it takes the keyboard is decided as it shows.
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_listener(listener) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("提示窗口"));
    setWindowTitle(QString::fromStdString(texts::Text(texts::TextId::WarningWindowTitle)));
    if (!icon.isNull()) {
        setWindowIcon(icon);
    }
    setFixedSize(kWidth, kHeight);
    setFont(captionFont());
    QPalette colours = palette();
    colours.setColor(QPalette::Window, kBackground);
    setPalette(colours);
    setAutoFillBackground(true);
    setMask(roundedOutline(size()));

    auto* closeButton = Place(new PushButton(QStringLiteral("X"), this), kCloseButtonPlace);
    closeButton->setFlat(true);
    closeButton->setFont(closeButtonFont());
    connect(closeButton, &QPushButton::clicked, this, &WarningWindow::reportCloseClicked);

    m_firstLine = Place(new TransparentLabel(QString(), this), kFirstLinePlace);
    m_secondsLabel = Place(new TransparentLabel(QString(), this), kSecondsPlace);
    m_secondsLabel->setFont(secondsFont());
    Place(
        new TransparentLabel(QString::fromStdString(texts::Text(texts::TextId::SecondUnit)), this),
        kUnitPlace);

    // Reachable with Tab once the user is in the window, but never the default
    // button: a Return meant for another window must not cancel or put off.
    const auto choice = [this](const QString& text, const Placement& place) {
        auto* button = Place(new QPushButton(text, this), place);
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setFocusPolicy(Qt::TabFocus);
        button->setFlat(true);
        button->setStyleSheet(ChoiceStyle());
        QFont font = captionFont();
        font.setPixelSize(kChoicePixelSize);
        button->setFont(font);
        return button;
    };
    connect(
        choice(QString::fromStdString(texts::Text(texts::TextId::TrayCancelThis)), kCancelPlace),
        &QPushButton::clicked, this, &WarningWindow::reportCancelClicked);
    connect(
        choice(QString::fromStdString(texts::Text(texts::TextId::TrayPostpone)), kPostponePlace),
        &QPushButton::clicked, this, &WarningWindow::reportPostponeClicked);
}

WarningWindow::WarningWindow(const QString& actionText, const QString& leadText, const QIcon& icon)
    : WarningWindow(icon) {
    setFirstLine(presenter::WarningFirstLine(actionText.toStdString()));
    setSecondsText(leadText.toStdString());
}

WarningWindow::~WarningWindow() {
    // Deleted while still open (its factory going, say): the count must not go
    // on driving a window that is no more.
    if (presenter::WarningViewListener* listener = takeListener()) {
        listener->closedBySystem();
    }
}

schedule::DesktopArea WarningWindow::workArea() const {
    const QScreen* on = screen();
    if (on == nullptr) {
        on = QGuiApplication::primaryScreen();
    }
    if (on == nullptr) {
        return {};
    }
    // Where the desktop does not tell the panels' room (no _NET_WORKAREA), the
    // available geometry is the whole screen.
    const QRect area = on->availableGeometry();
    return {area.x(), area.y(), area.width(), area.height()};
}

presenter::ViewSize WarningWindow::outerSize() const {
    const QRect frame = frameGeometry();
    return {frame.width(), frame.height()};
}

int WarningWindow::top() const {
    return pos().y();
}

void WarningWindow::place(int left, int top) {
    move(left, top);
}

void WarningWindow::moveTop(int top) {
    move(pos().x(), top);
}

void WarningWindow::setAlpha(int alpha) {
    m_alpha = alpha;
    setWindowOpacity(alpha / 255.0);
}

void WarningWindow::setFirstLine(const std::string& text) {
    m_firstLine->setText(QString::fromStdString(text));
}

void WarningWindow::setSecondsText(const std::string& text) {
    m_secondsLabel->setText(QString::fromStdString(text));
}

bool WarningWindow::activeWindowIsOurs() const {
    return QGuiApplication::focusWindow() != nullptr;
}

void WarningWindow::showWindow(bool activate) {
    // Without it the window manager gives a new window the keyboard.
    setAttribute(Qt::WA_ShowWithoutActivating, !activate);
    show();
    if (activate) {
        activateWindow();
    }
}

void WarningWindow::bringForward(bool activate) {
    raise();
    if (activate) {
        activateWindow();
    }
}

void WarningWindow::closeWindow() {
    // Asked for: nothing to report. The close event runs all the same and
    // WA_DeleteOnClose deletes the window on the next turn of the event loop,
    // not under the caller's feet.
    m_listener = nullptr;
    close();
}

void WarningWindow::reportCloseClicked() {
    if (m_listener != nullptr) {
        m_listener->closeClicked();
    }
}

void WarningWindow::reportCancelClicked() {
    if (m_listener != nullptr) {
        m_listener->cancelClicked();
    }
}

void WarningWindow::reportPostponeClicked() {
    if (m_listener != nullptr) {
        m_listener->postponeClicked();
    }
}

presenter::WarningViewListener* WarningWindow::takeListener() {
    return std::exchange(m_listener, nullptr);
}

void WarningWindow::closeEvent(QCloseEvent* event) {
    // The system closing the window (Alt+F4): the count stops there and the
    // window goes (WA_DeleteOnClose).
    event->accept();
    if (presenter::WarningViewListener* listener = takeListener()) {
        listener->closedBySystem();
    }
}

void WarningWindow::keyPressEvent(QKeyEvent* event) {
    // Esc is the way out a user tries first: it means "not this time", as the
    // button does, and must never end anything else (the window, whose count
    // would stop, or the program, whose task would go with it).
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        reportCancelClicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

void WarningWindow::resizeEvent(QResizeEvent* event) {
    setMask(roundedOutline(size()));
    QWidget::resizeEvent(event);
}

WarningWindowFactory::WarningWindowFactory(QIcon icon, SkinStep skinStep)
    : m_icon(std::move(icon)), m_skinStep(std::move(skinStep)) {
}

WarningWindowFactory::~WarningWindowFactory() {
    // At once, not on the next turn of the event loop, which may never come
    // when the program is ending. A window still open tells its presenter it
    // went.
    delete m_window.data();
}

presenter::WarningView& WarningWindowFactory::makeView(presenter::WarningViewListener& listener) {
    auto* window = new WarningWindow(m_icon, &listener);
    m_window = window;
    if (m_skinStep) {
        m_skinStep(*window);
    }
    return *window;
}

}  // namespace velmora::ui
