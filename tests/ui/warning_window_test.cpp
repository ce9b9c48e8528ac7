// The warning window on a 1920 x 1080 offscreen screen: its look, the view's
// calls as the window shows them, what it reports (its close button, closing by
// the system), and the opener's promises with the real window: its timeline on
// virtual time, it returns at once, one window at a time, the rest of the
// program stays usable. The timeline's every step and wait is the presenter's,
// tested in tests/presenter/warning_presenter_test.cpp.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "platform/fake/fake_clock.h"
#include "presenter/fake/fake_timers.h"
#include "presenter/warning_presenter.h"
#include "tests/support/hermetic_test_main.h"
#include "ui/push_button.h"
#include "ui/qt_timers.h"
#include "ui/transparent_label.h"
#include "ui/warning_window.h"

using velmora::presenter::WarningViewListener;
using velmora::ui::WarningWindow;
using namespace std::chrono_literals;

namespace {

constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;
constexpr int kRestTop = 956;
// A second screen right of the first.
constexpr int kSecondWidth = 1280;
constexpr int kSecondHeight = 1024;

QIcon TestIcon() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    return QIcon(pixmap);
}

std::vector<WarningWindow*> OpenWarningWindows() {
    std::vector<WarningWindow*> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<WarningWindow*>(widget)) {
            found.push_back(window);
        }
    }
    return found;
}

// Lets Qt delete what asked to be deleted, and nothing else: no timer runs.
void DeleteClosedWindows() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString LabelText(const WarningWindow& window, const char* name) {
    return window.findChild<QLabel*>(QString::fromUtf8(name))->text();
}

QString SecondsText(const WarningWindow& window) {
    return LabelText(window, velmora::presenter::kWarningSecondsLabel);
}

QPushButton* CloseButton(const WarningWindow& window) {
    return window.findChild<QPushButton*>(
        QString::fromUtf8(velmora::presenter::kWarningCloseButton));
}

// The warning windows as the program runs them: Qt's windows, made by the
// factory, their lives run by the presenter.
class WarningWindowOpener {
public:
    using SkinStep = velmora::ui::WarningWindowFactory::SkinStep;

    WarningWindowOpener(QIcon icon, SkinStep skinStep, velmora::presenter::Timers& timers)
        : m_windows(std::move(icon), std::move(skinStep)), m_presenter(m_windows, timers) {}

    void open(const QString& actionText, std::chrono::milliseconds untilAction) {
        m_presenter.open(actionText.toStdString(), untilAction);
    }
    void close() { m_presenter.close(); }
    void setChoices(std::function<void()> cancel, std::function<void()> postpone) {
        m_presenter.setChoices(std::move(cancel), std::move(postpone));
    }
    // The open window, or nullptr once it has closed (even before Qt has
    // deleted it).
    WarningWindow* window() const {
        return m_presenter.isOpen() ? m_windows.lastWindow() : nullptr;
    }

private:
    velmora::ui::WarningWindowFactory m_windows;
    velmora::presenter::WarningPresenter m_presenter;
};

// What a window reports, in order.
class RecordingListener final : public WarningViewListener {
public:
    void closeClicked() override { reports << QStringLiteral("close clicked"); }
    void cancelClicked() override { reports << QStringLiteral("cancel clicked"); }
    void postponeClicked() override { reports << QStringLiteral("postpone clicked"); }
    void closedBySystem() override { reports << QStringLiteral("closed by system"); }

    QStringList reports;
};

// The contrast ratio of two colours, 1 to 21, from their relative luminance
// in sRGB (the ratio legibility guidelines use).
double Contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A family name without the foundry Qt adds when two foundries share it:
// "Nimbus Sans [URW]" is Nimbus Sans.
QString WithoutFoundry(QString family) {
    const qsizetype bracket = family.indexOf(QLatin1String(" ["));
    if (bracket >= 0) {
        family.truncate(bracket);
    }
    return family.toLower();
}

// The first family of `preferred` that this machine has; empty when none.
QString FirstInstalled(const QStringList& preferred) {
    QStringList installed;
    for (const QString& family : QFontDatabase::families()) {
        installed << WithoutFoundry(family);
    }
    for (const QString& family : preferred) {
        if (installed.contains(family.toLower())) {
            return family.toLower();
        }
    }
    return {};
}

}  // namespace

class WarningWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void screenIsTheOneTheTestsAssume();
    void choiceButtonsReportAndStayClearOfTheLabels();
    void takesTheKeyboardOnlyWhenTold();
    void choiceButtonsAreReadableOnTheGreen();
    void choiceButtonsByKeyboardTabAndSpaceNeverEnter();
    void frame();
    void controls_data();
    void controls();
    void fonts();
    void outline_data();
    void outline();
    void greenBackground();
    void showsWhatItIsTold();
    void closeButtonReportsTheClickAndDecidesNothing();
    void closedOrDeletedFromOutsideReportsOnce_data();
    void closedOrDeletedFromOutsideReportsOnce();
    void slidesInFromBelowTheBottomRightCorner();
    void countsDownAndGoes_data();
    void countsDownAndGoes();
    void closeButtonSlidesOutAndTheCountHolds();
    void closeButtonDuringTheSlideIn();
    void openReturnsAtOnceAndLeavesTheRestUsable();
    void oneAtATime();
    void skinStepRunsOncePerWindowBeforeItShows();
    void closedByTheSystemEndsQuietly();
    void escDoesNotClose();
    void escIsCancelThisOccurrence();
    void workAreaIsThatOfTheScreenItIsOn();
    void openerTakesAStillOpenWindowWithIt();
    void openerRunsOnQtTimers();

private:
    // Opens a window through the opener, on virtual time, and returns it after
    // its first step.
    WarningWindow* open(const QString& action = QStringLiteral("关机"),
                        const QString& lead = QStringLiteral("30"));
    // Moves virtual time on by one slide step, or by `span`.
    void step(std::chrono::milliseconds span = 50ms) { m_timers.advance(span); }
    // Runs the rest of the slide-in.
    void slideIn();

    velmora::platform::FakeClock m_clock;
    velmora::presenter::FakeTimers m_timers{m_clock};
    std::unique_ptr<WarningWindowOpener> m_opener;
};

void WarningWindowTest::initTestCase() {
    // The offscreen platform cannot raise, clip or fade a window and says so at
    // every step; the tests read those states from the widget instead.
    static QtMessageHandler testLog = nullptr;
    testLog = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (!message.startsWith(QLatin1String("This plugin does not support"))) {
                testLog(type, context, message);
            }
        });
}

void WarningWindowTest::cleanup() {
    m_opener.reset();
    DeleteClosedWindows();
    QVERIFY(OpenWarningWindows().empty());
    QCOMPARE(m_timers.armed(), 0);
}

WarningWindow* WarningWindowTest::open(const QString& action, const QString& lead) {
    if (!m_opener) {
        m_opener = std::make_unique<WarningWindowOpener>(TestIcon(),
                                                         WarningWindowOpener::SkinStep{}, m_timers);
    }
    // The lead's whole seconds left to the action.
    m_opener->open(action, std::chrono::seconds{lead.toInt()});
    return m_opener->window();
}

void WarningWindowTest::slideIn() {
    // The opener made the first of the 31 steps.
    for (int i = 2; i <= 31; ++i) {
        step();
    }
}

void WarningWindowTest::screenIsTheOneTheTestsAssume() {
    QCOMPARE(QGuiApplication::primaryScreen()->geometry(),
             QRect(0, 0, kScreenWidth, kScreenHeight));
}

void WarningWindowTest::frame() {
    const QIcon icon = TestIcon();
    WarningWindow window(QStringLiteral("关机"), QStringLiteral("30"), icon);
    QCOMPARE(window.size(), QSize(239, 85));
    QCOMPARE(window.minimumSize(), window.size());
    QCOMPARE(window.maximumSize(), window.size());
    const Qt::WindowFlags flags = window.windowFlags();
    QCOMPARE(window.windowType(), Qt::Tool);  // no taskbar entry
    QVERIFY(flags & Qt::FramelessWindowHint);
    QVERIFY(flags & Qt::WindowStaysOnTopHint);  // kept above other windows and panels
    QCOMPARE(window.windowTitle(), QStringLiteral("提示！"));
    QCOMPARE(window.windowIcon().cacheKey(), icon.cacheKey());
    QVERIFY(window.testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(window.windowModality(), Qt::NonModal);
    QCOMPARE(window.alpha(), 255);  // opaque until the first step
    QVERIFY(!window.isVisible());   // until showWindow(true)

    // What the presenter places it by.
    QCOMPARE(window.outerSize().width, 239);
    QCOMPARE(window.outerSize().height, 85);
    QCOMPARE(window.workArea(),
             (velmora::schedule::DesktopArea{0, 0, kScreenWidth, kScreenHeight}));
}

void WarningWindowTest::controls_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("lead");
    QTest::addColumn<QString>("firstLine");
    QTest::newRow("shut down, 30") << "关机"
                                   << "30"
                                   << "距离 关机 还有";
    QTest::newRow("display off, 2.5") << "关闭显示器"
                                      << "2.5"
                                      << "距离 关闭显示器 还有";
    QTest::newRow("restart, full-width 30") << "重启"
                                            << "３０"
                                            << "距离 重启 还有";
    QTest::newRow("no action, no lead") << ""
                                        << ""
                                        << "距离  还有";
}

void WarningWindowTest::controls() {
    QFETCH(QString, action);
    QFETCH(QString, lead);
    QFETCH(QString, firstLine);
    WarningWindow window(action, lead, QIcon());

    const struct {
        const char* name;
        QRect geometry;
        QString text;
    } kControls[] = {
        {velmora::presenter::kWarningCloseButton, QRect(216, 0, 16, 16), QStringLiteral("X")},
        {velmora::presenter::kWarningFirstLine, QRect(24, 8, 192, 24), firstLine},
        {velmora::presenter::kWarningSecondsLabel, QRect(72, 40, 48, 32), lead},
        {velmora::presenter::kWarningUnitLabel, QRect(128, 40, 24, 32), QStringLiteral("秒")},
    };
    for (const auto& c : kControls) {
        const QString name = QString::fromUtf8(c.name);
        auto* control = window.findChild<QWidget*>(name);
        QVERIFY2(control != nullptr, qPrintable(name));
        QCOMPARE(control->parentWidget(), &window);
        QCOMPARE(control->geometry(), c.geometry);
        if (auto* button = qobject_cast<QPushButton*>(control)) {
            QVERIFY(qobject_cast<velmora::ui::PushButton*>(button) != nullptr);
            QVERIFY(button->isFlat());
            QCOMPARE(button->text(), c.text);
        } else {
            auto* label = qobject_cast<velmora::ui::TransparentLabel*>(control);
            QVERIFY2(label != nullptr, qPrintable(name));
            QVERIFY(!label->autoFillBackground());
            QCOMPARE(label->text(), c.text);
        }
    }
}

void WarningWindowTest::fonts() {
    WarningWindow window(QStringLiteral("关机"), QStringLiteral("30"), QIcon());
    const auto font = [&](const char* name) {
        return window.findChild<QWidget*>(QString::fromUtf8(name))->font();
    };
    const QFont close = font(velmora::presenter::kWarningCloseButton);
    QCOMPARE(close.pixelSize(), 12);
    QVERIFY(close.bold());
    const QFont seconds = font(velmora::presenter::kWarningSecondsLabel);
    QCOMPARE(seconds.pixelSize(), 21);
    QVERIFY(seconds.bold());
    for (const char* name :
         {velmora::presenter::kWarningFirstLine, velmora::presenter::kWarningUnitLabel}) {
        QCOMPARE(font(name).pixelSize(), 14);
        QVERIFY(!font(name).bold());
    }

    // Each resolves to the first face of its list this machine has.
    const struct {
        QFont font;
        QStringList preferred;
    } kFaces[] = {
        {close, WarningWindow::closeButtonFamilies()},
        {seconds, WarningWindow::secondsFamilies()},
    };
    for (const auto& face : kFaces) {
        const QString expected = FirstInstalled(face.preferred);
        if (!expected.isEmpty()) {
            QCOMPARE(WithoutFoundry(QFontInfo(face.font).family()), expected);
        }
    }
}

void WarningWindowTest::outline_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("inside");
    // d = min(239 / 5, 85 / 5) = 17: the corner ellipses are 17 x 17.
    const QSize design(239, 85);
    QTest::newRow("top left corner") << design << QPoint(0, 0) << false;
    QTest::newRow("top right corner") << design << QPoint(238, 0) << false;
    QTest::newRow("bottom left corner") << design << QPoint(0, 84) << false;
    QTest::newRow("bottom right corner") << design << QPoint(238, 84) << false;
    QTest::newRow("diagonal, just outside the arc") << design << QPoint(1, 1) << false;
    QTest::newRow("diagonal, far inside the arc") << design << QPoint(5, 5) << true;
    QTest::newRow("bottom right, just outside") << design << QPoint(237, 83) << false;
    QTest::newRow("top edge past the corner") << design << QPoint(17, 0) << true;
    QTest::newRow("left edge past the corner") << design << QPoint(0, 17) << true;
    QTest::newRow("right edge, middle") << design << QPoint(238, 42) << true;
    QTest::newRow("bottom edge, middle") << design << QPoint(119, 84) << true;
    QTest::newRow("close button") << design << QPoint(224, 8) << true;
    // d = min(100 / 5, 20 / 5) = 4: a small window keeps small corners.
    QTest::newRow("flat window, corner") << QSize(100, 20) << QPoint(0, 0) << false;
    QTest::newRow("flat window, near the corner") << QSize(100, 20) << QPoint(4, 0) << true;
    QTest::newRow("no corners below 5 px") << QSize(100, 4) << QPoint(0, 0) << true;
}

void WarningWindowTest::outline() {
    QFETCH(QSize, size);
    QFETCH(QPoint, point);
    QFETCH(bool, inside);
    const QRegion outline = WarningWindow::roundedOutline(size);
    QCOMPARE(outline.contains(point), inside);
    QCOMPARE(outline.boundingRect(), QRect(QPoint(0, 0), size));

    WarningWindow window(QStringLiteral("关机"), QStringLiteral("30"), QIcon());
    QCOMPARE(window.mask(), WarningWindow::roundedOutline(window.size()));
}

void WarningWindowTest::greenBackground() {
    WarningWindow window(QStringLiteral("关机"), QStringLiteral("30"), QIcon());
    const QImage image = window.grab().toImage();
    // Points no control covers (the choice buttons take the lower corners).
    for (const QPoint point : {QPoint(10, 45), QPoint(140, 80), QPoint(160, 50)}) {
        QCOMPARE(image.pixelColor(point), QColor(0, 255, 0));
    }
    // Something is drawn on it: the seconds and the "X".
    const auto greenOnly = [&](const QRect& area) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (image.pixelColor(x, y) != QColor(0, 255, 0)) {
                    return false;
                }
            }
        }
        return true;
    };
    QVERIFY(!greenOnly(QRect(72, 40, 48, 32)));
    QVERIFY(!greenOnly(QRect(216, 0, 16, 16)));
}

void WarningWindowTest::showsWhatItIsTold() {
    RecordingListener listener;
    QPointer<WarningWindow> window = new WarningWindow(TestIcon(), &listener);
    const auto drop = qScopeGuard([&] { delete window.data(); });
    QCOMPARE(SecondsText(*window), QString());
    QCOMPARE(LabelText(*window, velmora::presenter::kWarningFirstLine), QString());
    QCOMPARE(LabelText(*window, velmora::presenter::kWarningUnitLabel), QStringLiteral("秒"));

    window->setFirstLine("距离 关闭显示器 还有");
    window->setSecondsText("３０");
    QCOMPARE(LabelText(*window, velmora::presenter::kWarningFirstLine),
             QStringLiteral("距离 关闭显示器 还有"));
    QCOMPARE(SecondsText(*window), QStringLiteral("３０"));

    window->place(1681, kScreenHeight);
    QVERIFY(!window->isVisible());  // placed first, so it never shows elsewhere
    window->showWindow(true);
    QVERIFY(window->isVisible());
    QCOMPARE(window->pos(), QPoint(1681, kScreenHeight));
    QCOMPARE(window->frameGeometry().right(), kScreenWidth - 1);
    QCOMPARE(window->top(), kScreenHeight);

    window->moveTop(kRestTop);
    QCOMPARE(window->pos(), QPoint(1681, kRestTop));
    QCOMPARE(window->top(), kRestTop);
    // Moved by someone else, it says where it is.
    window->move(1681, 500);
    QCOMPARE(window->top(), 500);

    const struct {
        int alpha;
        double opacity;
    } kAlphas[] = {{163, 163 / 255.0}, {253, 253 / 255.0}, {3, 3 / 255.0}, {255, 1.0}};
    for (const auto& a : kAlphas) {
        window->setAlpha(a.alpha);
        QCOMPARE(window->alpha(), a.alpha);
        QCOMPARE(window->windowOpacity(), a.opacity);
    }

    // Closed when asked: hidden at once, deleted on the next turn, and nothing
    // reported, since the one who asked knows.
    window->closeWindow();
    QVERIFY(!window->isVisible());
    QVERIFY(!window.isNull());
    DeleteClosedWindows();
    QVERIFY(window.isNull());
    QCOMPARE(listener.reports, QStringList());
}

// 取消本次 and 推迟5分钟: in the window's free corners, clear of every label and
// of the close button, reachable with Tab but never the default button, so a
// Return meant for another window cannot set them off; a click only reports.
void WarningWindowTest::choiceButtonsReportAndStayClearOfTheLabels() {
    RecordingListener listener;
    QPointer<WarningWindow> window = new WarningWindow(TestIcon(), &listener);
    const auto drop = qScopeGuard([&] { delete window.data(); });
    window->place(1681, kRestTop);
    window->setFirstLine("距离 关机 还有");
    window->setSecondsText("30");
    window->showWindow(true);

    const struct {
        const char* name;
        const char* text;
        const char* report;
    } kButtons[] = {{velmora::presenter::kWarningCancelButton, "取消本次", "cancel clicked"},
                    {velmora::presenter::kWarningPostponeButton, "推迟5分钟", "postpone clicked"}};
    for (const auto& b : kButtons) {
        auto* button = window->findChild<QPushButton*>(QString::fromUtf8(b.name));
        QVERIFY2(button != nullptr, b.name);
        QCOMPARE(button->text(), QString::fromUtf8(b.text));
        QVERIFY(window->rect().contains(button->geometry()));
        QVERIFY(window->mask().contains(button->geometry()));
        for (const char* other :
             {velmora::presenter::kWarningCloseButton, velmora::presenter::kWarningFirstLine,
              velmora::presenter::kWarningSecondsLabel, velmora::presenter::kWarningUnitLabel}) {
            const auto* widget = window->findChild<QWidget*>(QString::fromUtf8(other));
            QVERIFY2(!button->geometry().intersects(widget->geometry()), other);
        }
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
        QCOMPARE(button->focusPolicy(), Qt::TabFocus);
        // The caption fits its button.
        QVERIFY(QFontMetrics(button->font()).horizontalAdvance(button->text()) < button->width());

        listener.reports.clear();
        QTest::keyClick(window.data(), Qt::Key_Return);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(listener.reports, QStringList{QString::fromUtf8(b.report)});
    }
    QVERIFY(window->isVisible());  // the view decides nothing
}

// The buttons as drawn: a plate of their own whose caption reads at 4.5 : 1 or
// better (what legible small text needs), in a shade of the window's green, and
// the one with the keyboard visibly marked.
void WarningWindowTest::choiceButtonsAreReadableOnTheGreen() {
    WarningWindow window(QStringLiteral("关机"), QStringLiteral("30"), TestIcon());
    window.place(1681, kRestTop);
    window.showWindow(true);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const QColor background = window.palette().color(QPalette::Window);
    for (const char* name :
         {velmora::presenter::kWarningCancelButton, velmora::presenter::kWarningPostponeButton}) {
        auto* button = window.findChild<QPushButton*>(QString::fromUtf8(name));
        QVERIFY2(button->isFlat(), name);
        button->clearFocus();
        const QImage plain = button->grab().toImage();
        // The plate, inside the edge; the caption's strokes, its farthest pixels.
        const QColor fill = plain.pixelColor(3, plain.height() / 2);
        double caption = 1.0;
        for (int y = 0; y < plain.height(); ++y) {
            for (int x = 2; x < plain.width() - 2; ++x) {
                caption = std::max(caption, Contrast(plain.pixelColor(x, y), fill));
            }
        }
        QVERIFY2(caption >= 4.5, qPrintable(QStringLiteral("%1: %2 : 1 on %3")
                                                .arg(QString::fromUtf8(name))
                                                .arg(caption)
                                                .arg(fill.name())));
        // The window's hue, darker: green leads, and the plate stands out.
        QVERIFY2(fill.green() > fill.red() && fill.green() > fill.blue(), qPrintable(fill.name()));
        QVERIFY(Contrast(fill, background) >= 3.0);

        button->setFocus(Qt::TabFocusReason);
        const QImage focused = button->grab().toImage();
        QVERIFY2(
            focused.pixelColor(0, plain.height() / 2) != plain.pixelColor(0, plain.height() / 2),
            name);
    }
}

// Shown for a user typing in another program, the window comes up without
// taking the keyboard from it; shown or brought forward for one in ours, it
// becomes the active window.
void WarningWindowTest::takesTheKeyboardOnlyWhenTold() {
    QWidget mainWindow;  // the program's own window, active
    mainWindow.show();
    mainWindow.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&mainWindow));

    QPointer<WarningWindow> window = new WarningWindow(TestIcon());
    const auto drop = qScopeGuard([&] { delete window.data(); });
    QVERIFY(window->activeWindowIsOurs());
    window->place(1681, kRestTop);
    window->showWindow(false);
    QVERIFY(window->isVisible());
    QVERIFY(window->testAttribute(Qt::WA_ShowWithoutActivating));
    QVERIFY(mainWindow.isActiveWindow());
    window->bringForward(false);
    QVERIFY(mainWindow.isActiveWindow());

    window->bringForward(true);
    QVERIFY(QTest::qWaitForWindowActive(window.data()));

    // Shown again to take it, it does. (Another program's window having the
    // keyboard takes a real desktop: tests/e2e/test_warning_focus.py.)
    window->hide();
    mainWindow.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&mainWindow));
    window->showWindow(true);
    QVERIFY(!window->testAttribute(Qt::WA_ShowWithoutActivating));
    QVERIFY(QTest::qWaitForWindowActive(window.data()));
    QVERIFY(window->activeWindowIsOurs());
}

// Once the user is in the window: Tab goes from 取消本次 to 推迟5分钟 and back,
// Space presses the one that has the focus, and Return or Enter presses
// neither, so a keystroke meant for another window can never cancel or put off.
void WarningWindowTest::choiceButtonsByKeyboardTabAndSpaceNeverEnter() {
    RecordingListener listener;
    QPointer<WarningWindow> window = new WarningWindow(TestIcon(), &listener);
    const auto drop = qScopeGuard([&] { delete window.data(); });
    window->place(1681, kRestTop);
    window->showWindow(true);
    QVERIFY(QTest::qWaitForWindowActive(window.data()));
    auto* cancel = window->findChild<QPushButton*>(
        QString::fromUtf8(velmora::presenter::kWarningCancelButton));
    auto* postpone = window->findChild<QPushButton*>(
        QString::fromUtf8(velmora::presenter::kWarningPostponeButton));
    QWindow* handle = window->windowHandle();

    cancel->setFocus(Qt::TabFocusReason);
    QVERIFY(cancel->hasFocus());
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(handle, key);
        QTest::keyClick(handle, key, Qt::KeypadModifier);
    }
    QCOMPARE(listener.reports, QStringList());

    QTest::keyClick(handle, Qt::Key_Tab);
    QVERIFY(postpone->hasFocus());
    QTest::keyClick(handle, Qt::Key_Return);
    QTest::keyClick(handle, Qt::Key_Space);
    QCOMPARE(listener.reports, QStringList{QStringLiteral("postpone clicked")});

    QTest::keyClick(handle, Qt::Key_Backtab);
    QVERIFY(cancel->hasFocus());
    QTest::keyClick(handle, Qt::Key_Space);
    QCOMPARE(listener.reports,
             (QStringList{QStringLiteral("postpone clicked"), QStringLiteral("cancel clicked")}));
}

void WarningWindowTest::closeButtonReportsTheClickAndDecidesNothing() {
    RecordingListener listener;
    QPointer<WarningWindow> window = new WarningWindow(TestIcon(), &listener);
    const auto drop = qScopeGuard([&] { delete window.data(); });
    window->place(1681, kRestTop);
    window->setSecondsText("2");
    window->showWindow(true);

    for (int click = 1; click <= 2; ++click) {
        QTest::mouseClick(CloseButton(*window), Qt::LeftButton);
        QCOMPARE(listener.reports.size(), click);
    }
    QCOMPARE(listener.reports, QStringList(2, QStringLiteral("close clicked")));
    // The view moves nothing of itself: sliding out is the presenter's.
    QCOMPARE(window->pos(), QPoint(1681, kRestTop));
    QCOMPARE(window->alpha(), 255);
    QCOMPARE(SecondsText(*window), QStringLiteral("2"));
    QVERIFY(window->isVisible());

    // A window with no listener has a button that does nothing.
    WarningWindow alone(QStringLiteral("关机"), QStringLiteral("30"), QIcon());
    alone.show();
    QTest::mouseClick(CloseButton(alone), Qt::LeftButton);
    QVERIFY(alone.isVisible());
}

void WarningWindowTest::closedOrDeletedFromOutsideReportsOnce_data() {
    QTest::addColumn<bool>("deleted");
    QTest::newRow("closed by the window manager") << false;
    QTest::newRow("deleted while open") << true;
}

void WarningWindowTest::closedOrDeletedFromOutsideReportsOnce() {
    QFETCH(bool, deleted);
    RecordingListener listener;
    QPointer<WarningWindow> window = new WarningWindow(TestIcon(), &listener);
    const auto drop = qScopeGuard([&] { delete window.data(); });
    window->showWindow(true);
    if (deleted) {
        delete window.data();
    } else {
        // What the window manager's close (Alt+F4) does: a close request from
        // the platform window.
        QVERIFY(window->windowHandle()->close());
        QVERIFY(!window->isVisible());
        QCOMPARE(listener.reports, QStringList{QStringLiteral("closed by system")});
        // It goes on its own, and its deletion reports nothing more.
        DeleteClosedWindows();
    }
    QVERIFY(window.isNull());
    QCOMPARE(listener.reports, QStringList{QStringLiteral("closed by system")});
}

void WarningWindowTest::slidesInFromBelowTheBottomRightCorner() {
    WarningWindow* window = open();
    QVERIFY(window != nullptr);
    QVERIFY(window->isVisible());
    // Placed with its top on the screen's bottom edge and its right edge on the
    // right edge, then the first step of the slide-in made at once.
    QCOMPARE(window->frameGeometry().left(), kScreenWidth - 239);
    QCOMPARE(window->frameGeometry().right(), kScreenWidth - 1);
    QCOMPARE(window->pos(), QPoint(1681, kScreenHeight - 4));
    QCOMPARE(window->alpha(), 163);
    QCOMPARE(m_timers.armed(), 1);

    for (int i = 2; i <= 31; ++i) {
        step(49ms);  // each step 50 ms after the one before
        QCOMPARE(window->pos().y(), kScreenHeight - 4 * (i - 1));
        step(1ms);
        QCOMPARE(window->pos(), QPoint(1681, kScreenHeight - 4 * i));
        QCOMPARE(window->alpha(), 160 + 3 * i);
        // 30 s were left: 29 from a second on, with the 21st step.
        QCOMPARE(SecondsText(*window), i < 21 ? QStringLiteral("30") : QStringLiteral("29"));
    }
    QCOMPARE(window->pos().y(), kRestTop);
    QCOMPARE(window->alpha(), 253);
    QCOMPARE(window->windowOpacity(), 253 / 255.0);
    QCOMPARE(window->frameGeometry().bottom() + 1, kScreenHeight - 39);
}

void WarningWindowTest::countsDownAndGoes_data() {
    QTest::addColumn<int>("untilMs");         // left to the action as the window opens
    QTest::addColumn<QStringList>("labels");  // as it opens, then each change
    QStringList thirty;
    for (int n = 30; n >= 0; --n) {
        thirty << QString::number(n);
    }
    QTest::newRow("30 s") << 30'000 << thirty;
    QTest::newRow("2.5 s") << 2'500 << QStringList{"3", "2", "1", "0"};
    QTest::newRow("1 ms") << 1 << QStringList{"1", "0"};
    QTest::newRow("nothing left") << 0 << QStringList{"0"};
}

// The label shows the whole seconds left to the action, drops as each whole
// second is reached, shows 0 when the action is due, and the window goes a
// second later.
void WarningWindowTest::countsDownAndGoes() {
    QFETCH(int, untilMs);
    QFETCH(QStringList, labels);
    if (!m_opener) {
        m_opener = std::make_unique<WarningWindowOpener>(TestIcon(),
                                                         WarningWindowOpener::SkinStep{}, m_timers);
    }
    m_opener->open(QStringLiteral("关机"), std::chrono::milliseconds{untilMs});
    QPointer<WarningWindow> window = m_opener->window();
    QVERIFY(window != nullptr);
    QCOMPARE(SecondsText(*window), labels.front());

    std::chrono::milliseconds now{0};
    for (qsizetype i = 1; i < labels.size(); ++i) {
        const std::chrono::milliseconds due{untilMs - 1000 * labels[i].toInt()};
        step(due - now - 1ms);
        QCOMPARE(SecondsText(*window), labels[i - 1]);
        step(1ms);
        QCOMPARE(SecondsText(*window), labels[i]);
        QCOMPARE(m_timers.armed(), 1);
        QVERIFY(window->isVisible());
        now = due;
    }
    // A second after the action: gone.
    step(std::chrono::milliseconds{untilMs + 1000} - now - 1ms);
    QVERIFY(window->isVisible());
    step(1ms);
    QVERIFY(!window->isVisible());
    QCOMPARE(m_timers.armed(), 0);
    QCOMPARE(m_opener->window(), nullptr);
    DeleteClosedWindows();
    QVERIFY(window.isNull());
    QCOMPARE(m_opener->window(), nullptr);
}

void WarningWindowTest::closeButtonSlidesOutAndTheCountHolds() {
    QPointer<WarningWindow> window = open(QStringLiteral("关机"), QStringLiteral("3"));
    slideIn();
    step();
    QCOMPARE(SecondsText(*window), QStringLiteral("2"));
    step(250ms);

    QTest::mouseClick(CloseButton(*window), Qt::LeftButton);
    QCOMPARE(window->pos().y(), kRestTop + 4);
    QCOMPARE(window->alpha(), 249);

    for (int i = 2; i <= 85; ++i) {
        step();  // the round's wait is dropped: a step every 50 ms
        QCOMPARE(window->pos().y(), kRestTop + 4 * i);
        QCOMPARE(window->alpha(), i <= 42 ? 255 - 6 * i : 255);
        QCOMPARE(SecondsText(*window), QStringLiteral("2"));
    }
    QCOMPARE(window->windowOpacity(), 1.0);  // turned opaque again, out of sight
    QVERIFY(window->isVisible());            // neither hidden nor gone

    // The count goes on from where it stood, every round of it.
    step();
    QCOMPARE(SecondsText(*window), QStringLiteral("1"));
    step(1000ms);
    QCOMPARE(SecondsText(*window), QStringLiteral("0"));
    QVERIFY(window->isVisible());
    step(1000ms);
    QVERIFY(!window->isVisible());
    DeleteClosedWindows();
    QVERIFY(window.isNull());
}

void WarningWindowTest::closeButtonDuringTheSlideIn() {
    QPointer<WarningWindow> window = open(QStringLiteral("关机"), QStringLiteral("1"));
    for (int i = 2; i <= 10; ++i) {
        step();
    }
    QCOMPARE(window->pos().y(), kScreenHeight - 40);
    QTest::mouseClick(CloseButton(*window), Qt::LeftButton);
    for (int i = 2; i <= 85; ++i) {
        step();
    }
    QCOMPARE(window->pos().y(), kScreenHeight - 40 + 340);
    // The slide-in goes on from far below and ends out of sight.
    for (int i = 11; i <= 31; ++i) {
        step();
        QCOMPARE(window->alpha(), 160 + 3 * i);
    }
    QCOMPARE(window->pos().y(), kScreenHeight + 216);
    // The count held with it: 0 came with the 21st step, and the window goes
    // a second of the count later.
    QCOMPARE(SecondsText(*window), QStringLiteral("0"));
    step(499ms);
    QVERIFY(window->isVisible());
    step(1ms);
    DeleteClosedWindows();
    QVERIFY(window.isNull());
}

void WarningWindowTest::openReturnsAtOnceAndLeavesTheRestUsable() {
    // Another window of the program, standing in for the main window.
    QWidget other;
    auto* button = new QPushButton(QStringLiteral("取消"), &other);
    other.show();
    QSignalSpy clicks(button, &QPushButton::clicked);

    // open() must not run the event loop: a posted call is still waiting when
    // it returns. The call goes with `other` should a check fail before it
    // has run: it must not write into a test that has returned.
    bool loopRan = false;
    QTimer::singleShot(0, &other, [&] { loopRan = true; });
    WarningWindow* window = open();
    QVERIFY(!loopRan);
    QVERIFY(window->isVisible());
    QCOMPARE(window->pos().y(), kScreenHeight - 4);  // its first step made
    QCOMPARE(m_timers.armed(), 1);                   // the rest of its life is on its timer

    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicks.count(), 1);
    QVERIFY(window->isVisible());
    QTRY_VERIFY(loopRan);  // and the event loop goes on as usual
}

void WarningWindowTest::oneAtATime() {
    QWidget other;
    other.show();
    WarningWindow* window = open(QStringLiteral("关机"), QStringLiteral("30"));
    for (int i = 2; i <= 5; ++i) {
        step();
    }
    const QPoint pos = window->pos();
    other.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &other);

    open(QStringLiteral("重启"), QStringLiteral("10"));
    QCOMPARE(m_opener->window(), window);
    QCOMPARE(OpenWarningWindows().size(), std::size_t{1});
    // Left as it was: place, alpha, texts and where its count stands.
    QCOMPARE(window->pos(), pos);
    QCOMPARE(window->alpha(), 160 + 3 * 5);
    QCOMPARE(SecondsText(*window), QStringLiteral("30"));
    QCOMPARE(window->findChild<QLabel*>(QString::fromUtf8(velmora::presenter::kWarningFirstLine))
                 ->text(),
             QStringLiteral("距离 关机 还有"));
    // Brought forward.
    QTRY_COMPARE(QApplication::activeWindow(), window);

    // Once it has gone, the next warning opens a new window, also before Qt
    // has deleted the old one.
    QPointer<WarningWindow> old = window;
    window->close();
    WarningWindow* next = open(QStringLiteral("重启"), QStringLiteral("10"));
    QVERIFY(next != nullptr);
    QVERIFY(next != old);
    QVERIFY(next->isVisible());
    QCOMPARE(SecondsText(*next), QStringLiteral("10"));
    QCOMPARE(next->pos(), QPoint(1681, kScreenHeight - 4));
    DeleteClosedWindows();
    QVERIFY(old.isNull());
    QCOMPARE(OpenWarningWindows(), std::vector<WarningWindow*>{next});
}

void WarningWindowTest::skinStepRunsOncePerWindowBeforeItShows() {
    std::vector<QWidget*> skinned;
    bool visibleWhenSkinned = true;
    m_opener = std::make_unique<WarningWindowOpener>(
        TestIcon(),
        [&](QWidget& window) {
            skinned.push_back(&window);
            visibleWhenSkinned = window.isVisible();
        },
        m_timers);
    WarningWindow* window = open();
    QCOMPARE(skinned, std::vector<QWidget*>{window});
    QVERIFY(!visibleWhenSkinned);
    open();  // brought forward, not skinned again
    QCOMPARE(skinned.size(), std::size_t{1});
}

void WarningWindowTest::closedByTheSystemEndsQuietly() {
    QWidget other;
    other.show();
    QPointer<WarningWindow> window = open();
    slideIn();
    step();
    step(1000ms);
    QCOMPARE(SecondsText(*window), QStringLiteral("28"));

    // What the window manager's close (Alt+F4) does: a close request from the
    // platform window.
    QVERIFY(window->windowHandle()->close());
    QVERIFY(!window->isVisible());
    QCOMPARE(m_timers.armed(), 0);
    QCOMPARE(m_opener->window(), nullptr);  // gone, though Qt deletes it later
    step(60s);                              // the count stopped: nothing more happens to it
    QCOMPARE(SecondsText(*window), QStringLiteral("28"));
    QVERIFY(!window->isVisible());
    DeleteClosedWindows();
    QVERIFY(window.isNull());
    QCOMPARE(m_opener->window(), nullptr);
    QVERIFY(other.isVisible());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void WarningWindowTest::escDoesNotClose() {
    WarningWindow* window = open();
    QTest::keyClick(window, Qt::Key_Escape);
    QVERIFY(window->isVisible());
    QCOMPARE(m_opener->window(), window);
}

// Esc, wherever the keyboard is in the window, is 取消本次: reported as that
// button's click, and nothing else (no close, no report of a close).
void WarningWindowTest::escIsCancelThisOccurrence() {
    RecordingListener listener;
    QPointer<WarningWindow> window = new WarningWindow(TestIcon(), &listener);
    const auto drop = qScopeGuard([&] { delete window.data(); });
    window->place(1681, kRestTop);
    window->showWindow(true);
    QVERIFY(QTest::qWaitForWindowActive(window.data()));
    QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
    QCOMPARE(listener.reports, QStringList{QStringLiteral("cancel clicked")});
    for (const char* name :
         {velmora::presenter::kWarningCancelButton, velmora::presenter::kWarningPostponeButton,
          velmora::presenter::kWarningCloseButton}) {
        auto* button = window->findChild<QPushButton*>(QString::fromUtf8(name));
        button->setFocus(Qt::OtherFocusReason);
        QVERIFY2(button->hasFocus(), name);
        listener.reports.clear();
        QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
        QCOMPARE(listener.reports, QStringList{QStringLiteral("cancel clicked")});
    }
    QVERIFY(window->isVisible());
    // Esc with a modifier is not Esc.
    listener.reports.clear();
    QTest::keyClick(window->windowHandle(), Qt::Key_Escape, Qt::ShiftModifier);
    QCOMPARE(listener.reports, QStringList());

    // Through the opener, it is the choice the program gave for 取消本次, which
    // closes the window itself.
    int cancels = 0;
    int postpones = 0;
    open();
    m_opener->setChoices(
        [&] {
            ++cancels;
            m_opener->close();
        },
        [&] { ++postpones; });
    QPointer<WarningWindow> warning = m_opener->window();
    QTest::keyClick(warning.data(), Qt::Key_Escape);
    QCOMPARE(cancels, 1);
    QCOMPARE(postpones, 0);
    QCOMPARE(m_opener->window(), nullptr);
    DeleteClosedWindows();
    QVERIFY(warning.isNull());
}

// The window rests on the screen it is on: the work area it reports is that
// screen's, in the desktop's coordinates.
void WarningWindowTest::workAreaIsThatOfTheScreenItIsOn() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    QCOMPARE(screens.size(), 2);
    WarningWindow window(QStringLiteral("关机"), QStringLiteral("30"), QIcon());
    QCOMPARE(window.workArea(),
             (velmora::schedule::DesktopArea{0, 0, kScreenWidth, kScreenHeight}));
    window.move(kScreenWidth + 100, 200);
    QCOMPARE(window.screen(), screens.at(1));
    QCOMPARE(window.workArea(),
             (velmora::schedule::DesktopArea{kScreenWidth, 0, kSecondWidth, kSecondHeight}));
    // Placed there, it goes where it is told, in the same coordinates.
    window.place(kScreenWidth + kSecondWidth - 239, kSecondHeight);
    QCOMPARE(window.pos(), QPoint(kScreenWidth + kSecondWidth - 239, kSecondHeight));
    QCOMPARE(window.top(), kSecondHeight);
    window.moveTop(kSecondHeight - 124);
    QCOMPARE(window.pos(), QPoint(kScreenWidth + kSecondWidth - 239, kSecondHeight - 124));
}

void WarningWindowTest::openerTakesAStillOpenWindowWithIt() {
    QPointer<WarningWindow> window = open();
    QVERIFY(!window.isNull());
    m_opener.reset();
    QVERIFY(window.isNull());
    QCOMPARE(m_timers.armed(), 0);
}

void WarningWindowTest::openerRunsOnQtTimers() {
    // On the program's timers its steps come from Qt's event loop. One slide step
    // of 50 ms is all this waits for.
    velmora::ui::QtTimers qtTimers;
    WarningWindowOpener opener(TestIcon(), {}, qtTimers);
    opener.open(QStringLiteral("关机"), std::chrono::seconds{30});
    QPointer<WarningWindow> window = opener.window();
    QVERIFY(window != nullptr);
    QCOMPARE(window->pos().y(), kScreenHeight - 4);
    QTRY_VERIFY(window->pos().y() < kScreenHeight - 4);
    // However many steps a loaded machine let pass, each moved and faded it.
    const int steps = (kScreenHeight - window->pos().y()) / 4;
    QCOMPARE(window->alpha(), 160 + 3 * steps);
}

// As VELMORA_HERMETIC_WIDGET_TEST_MAIN, on an offscreen screen of 1920 x 1080,
// the primary one, and one of 1280 x 1024 right of it.
int main(int argc, char* argv[]) {
    QTemporaryDir home;
    if (!velmora::test::PrepareHermeticEnvironment(home)) {
        return 1;
    }
    const QString config = home.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) {
        return 1;
    }
    file.write(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": 1920,
                    "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
                   {"name": "second", "x": 1920, "y": 0, "width": 1280,
                    "height": 1024, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    velmora::test::SetVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen:configfile=") + config);

    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QLocale::setDefault(QLocale::c());
    velmora::test::QuietOffscreenTray();
    WarningWindowTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "warning_window_test.moc"
