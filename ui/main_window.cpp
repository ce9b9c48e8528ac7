#include "ui/main_window.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>
#include <utility>

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyleOptionFrame>

#include "presenter/main_window_design.h"
#include "presenter/tray_menu.h"
#include "texts/catalogue.h"
#include "ui/animation_box.h"
#include "ui/edit_text.h"
#include "ui/main_window_layout.h"
#include "ui/message_box.h"
#include "ui/skins.h"
#include "ui/spin_edit.h"
#include "ui/window_font.h"

// The pictures are compiled into the window library; a static library's
// resources are registered only when something names them.
static void InitResources() {
    Q_INIT_RESOURCE(main_window);
}

namespace velmora::ui {

namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// Connects a box's input rule so that it runs on every change of the box's
// text, nested inside the write that changed it. The rule's own write fires it
// once more, and the text it wrote passes. The correction is left selected, so
// the next key typed replaces it rather than joining it: "0" then "8" in the
// hour box gives 8, where a caret behind the corrected "1" would give 18.
void ConnectRule(QLineEdit* box, presenter::InputRule rule) {
    QObject::connect(box, &QLineEdit::textChanged, box, [box, rule](const QString& text) {
        if (const auto corrected = rule(text.toStdString())) {
            WriteEditText(*box, QString::fromStdString(*corrected));
            box->selectAll();
        }
    });
}

using presenter::BoxName;
using presenter::ModeName;

// Selects item `index` as a list box does: an index past the last item
// selects the last one, a negative index none. (QComboBox itself treats an
// index past the end as no selection.)
void SelectComboIndex(QComboBox& combo, int index) {
    combo.setCurrentIndex(index < 0 ? -1 : std::min(index, combo.count() - 1));
}

}  // namespace

QString MainWindow::programIcon() {
    return QStringLiteral(":/velmora.png");
}

template <typename T>
T* MainWindow::requireControl(const char* name) const {
    T* found = control<T>(QString::fromUtf8(name));
    if (found == nullptr) {
        throw std::runtime_error(std::string("main window control missing: ") + name);
    }
    return found;
}

MainWindow::MainWindow(QDate today, DesktopShell shell, MessageBox messageBox, Skins* skins,
                       QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      m_shell(std::move(shell)),
      m_messageBox(std::move(messageBox)),
      m_skins(skins) {
    InitResources();
    setObjectName(QString::fromUtf8(presenter::kMainWindowName));
    setFixedSize(kClientWidth, kClientHeight);
    setWindowIcon(QIcon(programIcon()));
    setFont(WindowFont());

    BuildMainWindowControls(*this, today);
    m_animationBox = requireControl<AnimationBox>(presenter::kAnimationBox);
    m_animationObject = requireControl<AnimationObject>(presenter::kAnimationObject);
    m_timeLabel = requireControl<QLabel>(presenter::kTimeLabel);
    m_uptimeLabel = requireControl<QLabel>(presenter::kUptimeLabel);
    // The time's label shares its last row with the lunar date's label below
    // it. Its one line of text never reaches that row; left out of the
    // label's contents, a new time every second repaints the time alone.
    m_timeLabel->setContentsMargins(0, 0, 0, 1);

    connectInputRules();
    connectControls();
    QCoreApplication::instance()->installEventFilter(this);
}

MainWindow::~MainWindow() = default;

void MainWindow::connectInputRules() {
    // The boxes take digits only (BuildMainWindowControls); those with a rule
    // in the design run it too. The warning-lead box has none: the rest of the
    // program accepts any number of seconds there, whatever its "0-59" hint
    // says.
    for (const presenter::ControlPlace& place : presenter::MainWindowControls()) {
        if (place.rule != nullptr) {
            ConnectRule(requireControl<QLineEdit>(place.name), place.rule);
        }
    }
}

void MainWindow::connectControls() {
    for (const presenter::ButtonName& button : presenter::ListenerButtons()) {
        connect(requireControl<QPushButton>(button.name), &QPushButton::clicked, this,
                [this, handler = button.handler] {
                    if (m_listener != nullptr) {
                        (m_listener->*handler)();
                    }
                });
    }
}

presenter::MainForm MainWindow::readForm() const {
    presenter::MainForm form;
    for (const ModeName& mode : presenter::ModeRadios()) {
        const auto* radio = control<QAbstractButton>(QString::fromUtf8(mode.name));
        if (radio != nullptr && radio->isChecked()) {
            form.mode = mode.mode;
            break;
        }
    }
    if (const auto* box = control<QDateEdit>(QString::fromUtf8(presenter::kDateBox))) {
        const QDate date = box->date();
        form.date = base::MakeDateTime(date.year(), date.month(), date.day(), 0, 0, 0);
    }
    for (const BoxName& box : presenter::MainFormBoxes()) {
        if (const auto* edit = control<QLineEdit>(QString::fromUtf8(box.name))) {
            form.*box.text = edit->text().toStdString();
        }
    }
    const auto* repetition = control<QComboBox>(QString::fromUtf8(presenter::kRepetitionBox));
    form.repetition = repetition != nullptr ? repetition->currentIndex() : -1;
    const auto* action = control<QComboBox>(QString::fromUtf8(presenter::kActionBox));
    form.action = action != nullptr ? action->currentIndex() : -1;
    const auto* warn = control<QAbstractButton>(QString::fromUtf8(presenter::kWarnCheckBox));
    form.warn = warn != nullptr && warn->isChecked();
    return form;
}

void MainWindow::applyForm(const presenter::MainForm& form) {
    if (auto* combo = control<QComboBox>(QString::fromUtf8(presenter::kRepetitionBox))) {
        SelectComboIndex(*combo, form.repetition);
    }
    if (auto* combo = control<QComboBox>(QString::fromUtf8(presenter::kActionBox))) {
        SelectComboIndex(*combo, form.action);
    }
    if (auto* warn = control<QCheckBox>(QString::fromUtf8(presenter::kWarnCheckBox))) {
        warn->setChecked(form.warn);
    }
    // The date box holds a day: a value that also names a time of day keeps
    // the day only.
    if (auto* box = control<QDateEdit>(QString::fromUtf8(presenter::kDateBox))) {
        box->setDate(
            QDate(base::YearOf(form.date), base::MonthOf(form.date), base::DayOf(form.date)));
    }
    for (const BoxName& box : presenter::MainFormBoxes()) {
        if (auto* edit = control<QLineEdit>(QString::fromUtf8(box.name))) {
            if (edit->text().toStdString() != form.*box.text) {
                WriteEditText(*edit, Text(form.*box.text));
            }
        }
    }
    for (const ModeName& mode : presenter::ModeRadios()) {
        if (auto* radio = control<QRadioButton>(QString::fromUtf8(mode.name))) {
            if (form.mode == mode.mode) {
                radio->setChecked(true);
            }
        }
    }
}

void MainWindow::setCaption(const std::string& caption) {
    setWindowTitle(Text(caption));
}

void MainWindow::showClock(const std::string& timeText, const std::string& uptimeText) {
    // Nothing is drawn while the window is hidden; the texts are cheap to set
    // and keep the labels right for the moment it comes back.
    m_timeLabel->setText(Text(timeText));
    m_uptimeLabel->setText(Text(uptimeText));
    // The clock ticks once a second: the hourglass's frames keep time with it,
    // one of them repainted with the labels in this same wakeup.
    m_animationBox->beat(1000);
}

void MainWindow::showCalendar(const std::string& lunarText, const std::string& weekdayText) {
    if (auto* lunar = control<QLabel>(QString::fromUtf8(presenter::kLunarLabel))) {
        lunar->setText(Text(lunarText));
    }
    if (auto* weekday = control<QLabel>(QString::fromUtf8(presenter::kWeekdayLabel))) {
        weekday->setText(Text(weekdayText));
    }
}

bool MainWindow::ask(const presenter::MessageBoxContent& content) {
    return m_messageBox(content);
}

void MainWindow::notify(const std::string& text, const std::string& title) {
    if (m_tray != nullptr && m_tray->isVisible() && QSystemTrayIcon::isSystemTrayAvailable()) {
        m_tray->showMessage(Text(title), Text(text), QSystemTrayIcon::Information);
        return;
    }
    // No tray to show it: a box that does not wait, so the ticks go on.
    // Still a window of its own, but the main window's: unanswered, it goes with it.
    auto box =
        MakeMessageBox(presenter::PlainMessageBox(text, title, presenter::BoxStyle::Information));
    box->setParent(this, box->windowFlags());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box.release()->open();
}

void MainWindow::focus(presenter::FocusTarget target) {
    if (auto* widget = control<QWidget>(QString::fromUtf8(presenter::FocusControlName(target)))) {
        widget->setFocus();
    }
}

bool MainWindow::isShown() const {
    return isVisible();
}

bool MainWindow::isMinimised() const {
    return isMinimized();
}

void MainWindow::centreOnScreen() {
    const QScreen* shownOn = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    if (shownOn == nullptr) {
        return;
    }
    const QRect area = shownOn->geometry();
    const QSize outer = frameGeometry().size();
    move(area.x() + (area.width() - outer.width()) / 2,
         area.y() + (area.height() - outer.height()) / 2);
}

void MainWindow::showCentred() {
    centreOnScreen();
    show();
    // Once shown, the frame the window system adds may be known; centre the
    // whole window, frame included.
    centreOnScreen();
    // Under X11 the window manager reports its frame only after mapping; the
    // first move that comes with a known frame centres the window once more.
    m_centreWhenFramed = frameGeometry().size() == size();
}

void MainWindow::showMinimised() {
    centreOnScreen();
    showMinimized();
}

void MainWindow::hideWindow() {
    hide();
}

void MainWindow::showRestored() {
    // Restored before it is mapped, so the window does not first come back as
    // an icon.
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    show();
    centreOnScreen();
    raise();
    activateWindow();
}

void MainWindow::bringForward() {
    raise();
    activateWindow();
}

bool MainWindow::trayAvailable() const {
    return m_shell.systemTrayAvailable();
}

void MainWindow::putTrayIcon(const std::string& toolTip) {
    if (m_tray != nullptr && isMinimized() &&
        m_shell.statusNotifierTray() != m_trayIsStatusNotifier) {
        // Qt picks the tray protocol when an icon object is made; a panel of
        // the other kind has come up since, so only a new object reaches it.
        removeTrayIcon();
    }
    if (m_tray == nullptr) {
        makeTrayIcon();
    }
    // Refreshing the one icon in place: Qt re-registers it with a tray that
    // restarts, and sending the picture again on every move while the window is
    // dragged would be wasted work.
    if (m_tray->toolTip() != Text(toolTip)) {
        m_tray->setToolTip(Text(toolTip));
    }
    if (!m_tray->isVisible()) {
        m_tray->show();
    }
}

void MainWindow::makeTrayIcon() {
    m_trayIsStatusNotifier = m_shell.statusNotifierTray();
    // The window's icon, decoded once at start-up.
    m_tray = new QSystemTrayIcon(windowIcon(), this);
    connect(m_tray, &QSystemTrayIcon::activated, this, &MainWindow::trayActivated);
    if (m_trayMenu == nullptr) {
        m_trayMenu = new QMenu(this);
        m_trayMenu->setObjectName(QString::fromUtf8(presenter::kTrayMenuName));
        // Filled just before it shows, from what is armed at that moment.
        connect(m_trayMenu, &QMenu::aboutToShow, this, [this] {
            if (m_listener != nullptr) {
                m_listener->trayMenuAboutToShow();
            }
        });
        setTrayMenu(presenter::TrayMenu{});
    }
    m_tray->setContextMenu(m_trayMenu);
}

void MainWindow::setTrayTip(const std::string& toolTip) {
    if (m_tray != nullptr && m_tray->toolTip() != Text(toolTip)) {
        m_tray->setToolTip(Text(toolTip));
    }
}

void MainWindow::setTrayMenu(const presenter::TrayMenu& menu) {
    if (m_trayMenu == nullptr) {
        return;
    }
    m_trayMenu->clear();
    for (const presenter::TrayMenuLine& line : presenter::TrayMenuLines(menu)) {
        if (line.kind == presenter::TrayEntryKind::Separator) {
            m_trayMenu->addSeparator();
            continue;
        }
        QAction* action = m_trayMenu->addAction(Text(line.text));
        action->setEnabled(line.enabled);
        if (line.enabled) {
            connect(action, &QAction::triggered, this, [this, choice = line.choice] {
                if (m_listener != nullptr) {
                    m_listener->trayMenuChosen(choice);
                }
            });
        }
    }
}

void MainWindow::removeTrayIcon() {
    if (m_tray == nullptr) {
        return;
    }
    m_tray->hide();
    // Possibly inside the icon's own signal: let it finish before it goes.
    m_tray->setParent(nullptr);
    m_tray->deleteLater();
    m_tray = nullptr;
}

void MainWindow::trayActivated(QSystemTrayIcon::ActivationReason reason) {
    if (m_listener == nullptr) {
        return;
    }
    // A StatusNotifier tray reports the left click as Trigger and never sends
    // a double-click; elsewhere a Trigger also precedes every double-click.
    if (reason == QSystemTrayIcon::DoubleClick) {
        m_listener->trayClicked(presenter::TrayClick::Double, m_trayIsStatusNotifier);
    } else if (reason == QSystemTrayIcon::Trigger) {
        m_listener->trayClicked(presenter::TrayClick::Single, m_trayIsStatusNotifier);
    }
}

void MainWindow::setAnimationRunning(bool running) {
    if (running && !m_animationStarted) {
        // The picture's copy is put in its box the first time it is to run.
        m_animationBox->show();
        m_animationObject->show();
        m_animationBox->addCopy(*m_animationObject, QPoint(kAnimationCopyLeft, kAnimationCopyTop));
        // The template draws nothing: under the box, a frame of the copy
        // repaints the copy alone.
        m_animationObject->stackUnder(m_animationBox);
        m_animationStarted = true;
    }
    m_animationBox->setPlaying(m_animationStarted && running);
}

void MainWindow::startSkinning() {
    if (m_skins != nullptr) {
        m_skins->startSkinning();
    }
}

void MainWindow::applySkin(int number) {
    if (m_skins != nullptr) {
        m_skins->applySkin(number);
    }
}

void MainWindow::exitProgram(int code) {
    m_exiting = true;
    m_shell.exitProgram(code);
}

void MainWindow::stateChanged() {
    if (m_listener != nullptr) {
        m_listener->windowStateChanged();
    }
}

void MainWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        stateChanged();
    }
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (m_centreWhenFramed && frameGeometry().size() != size()) {
        m_centreWhenFramed = false;
        centreOnScreen();
    }
    stateChanged();
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    stateChanged();
}

void MainWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    stateChanged();
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // Reaches the window only when the focused control did not use the key.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    // Enter and Return are left alone: they never move the focus.
    QWidget::keyPressEvent(event);
}

void MainWindow::paintEvent(QPaintEvent* event) {
    // The sunken edge around the client area.
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.rect = rect();
    frame.state |= QStyle::State_Sunken;
    frame.lineWidth = 1;
    frame.frameShape = QFrame::StyledPanel;
    // Most repaints are of a label inside the window: the edge is not among
    // them, and the style's drawing of it, clipped away, costs more than the
    // label's.
    const int edge = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, this) + 1;
    if (rect().adjusted(edge, edge, -edge, -edge).contains(event->region().boundingRect())) {
        return;
    }
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, this);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The presenter decides: the program ends (exitProgram) or the window stays.
    if (!m_exiting && m_listener != nullptr) {
        m_listener->closeRequested();
    }
    event->setAccepted(m_exiting || m_listener == nullptr);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // The session manager's end of the session (and any other quit the system
    // asks for) reaches the application as Quit, which then closes every
    // window: the program ends first, without a question that would hold the
    // session up.
    // Every event of the application passes here: the type is checked first.
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance() && !m_exiting &&
        m_listener != nullptr) {
        m_listener->sessionEnding();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace velmora::ui
