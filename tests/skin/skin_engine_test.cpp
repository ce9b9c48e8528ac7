// The skinning library itself (libvelmora-skin.so as built), loaded as the
// program loads it: what attaching a skin does to the program's windows, what
// no skin does, the glass effect, and that no skin moves or resizes a control.

#include <memory>
#include <optional>

#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyle>
#include <QTest>

#include "skin/contrast.h"
#include "skin/skin_format.h"
#include "skin/velmora_skin.h"
#include "tests/support/hermetic_test_main.h"
#include "ui/desktop_shell.h"
#include "ui/main_window.h"
#include "ui/skin_library_loader.h"
#include "ui/skins.h"
#include "ui/warning_window.h"

using velmora::skin::ContrastRatio;
using velmora::skin::ParseSkin;
using velmora::skin::Skin;

namespace {

// qFatal ends the whole run, because the rows and comparisons that call this cannot go on without
// a parsed skin.
Skin SkinNumber(int number) {
    const std::optional<Skin> skin = ParseSkin(velmora::ui::SkinBytes(number));
    if (!skin) {
        qFatal("skin %d does not parse", number);
    }
    return *skin;
}

// Every colour the skin gives, in the application's palette.
bool PaletteIsTheSkins(const QPalette& palette, const Skin& skin) {
    // Compares only the Active group, and only the roles the skin gives; roles it leaves out are
    // not checked.
    for (const auto& [role, colour] : skin.colours) {
        if (palette.color(QPalette::Active, role) != colour) {
            return false;
        }
    }
    return true;
}

// A shell in which both tray queries report no tray and exiting does nothing, so MainWindow can be
// built under test without ending the process.
velmora::ui::DesktopShell NoDesktop() {
    velmora::ui::DesktopShell shell;
    shell.systemTrayAvailable = [] { return false; };
    shell.statusNotifierTray = [] { return false; };
    shell.exitProgram = [](int) {};
    return shell;
}

}  // namespace

// Qt Test runs the private slots in order, calling init before each test and cleanup after it; a
// slot with a _data partner runs once per row.
class SkinEngineTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void aSkinColoursEveryWindowAndALaterOneReplacesIt();
    void noSkinRestoresTheDefaultLook_data();
    void noSkinRestoresTheDefaultLook();
    void keepsNothingOfTheCallersBytes();
    void paintsControlsAsTheLookSays_data();
    void paintsControlsAsTheLookSays();
    void glassOnOrdinaryFramedWindowsOnly();
    void aWindowWithItsOwnBackgroundKeepsItReadably_data();
    void aWindowWithItsOwnBackgroundKeepsItReadably();
    void noSkinMovesResizesOrRefontsAControl();

private:
    // The size is passed as an int. processEvents lets events queued by the change be handled
    // before the test looks at styles and palettes.
    void attach(int number) {
        const QByteArray bytes = velmora::ui::SkinBytes(number);
        m_library->attach(bytes.constData(), static_cast<int>(bytes.size()));
        QCoreApplication::processEvents();
    }
    // A null pointer with size 0 is how the program asks for no skin.
    void attachNothing() {
        m_library->attach(nullptr, 0);
        QCoreApplication::processEvents();
    }
    // A window that goes at the end of the test.
    template <typename W>
    W* keep(std::unique_ptr<W> window) {
        // The fixture keeps ownership and cleanup destroys the window; the raw pointer stays valid
        // only until then.
        W* kept = window.get();
        m_windows.push_back(std::move(window));
        return kept;
    }
    // The test treats "skinned" as the application style being a QProxyStyle.
    // noSkinRestoresTheDefaultLook checks that the default style is not one.
    bool skinned() const { return qobject_cast<QProxyStyle*>(QApplication::style()) != nullptr; }

    std::unique_ptr<velmora::ui::SkinLibraryLoader> m_library;
    // Captured in initTestCase, before the library is loaded, so they are the platform's own look.
    QPalette m_defaultPalette;
    QString m_defaultStyle;
    std::vector<std::unique_ptr<QWidget>> m_windows;
};

void SkinEngineTest::initTestCase() {
    m_defaultPalette = QApplication::palette();
    m_defaultStyle = QApplication::style()->name();
    // The loader is given the built library's path and a file name. Any message it reports becomes
    // a test failure.
    m_library = std::make_unique<velmora::ui::SkinLibraryLoader>(
        std::vector<std::string>{VELMORA_SKIN_LIBRARY}, QStringLiteral("libvelmora-skin.so"),
        [](const QString& message) { QFAIL(qPrintable(message)); });
}

void SkinEngineTest::init() {
    // Each test starts with glass off and no skin, so the tests do not depend on the order in
    // which they run.
    m_library->setGlass(0);
    attachNothing();
}

void SkinEngineTest::cleanup() {
    m_windows.clear();
}

void SkinEngineTest::aSkinColoursEveryWindowAndALaterOneReplacesIt() {
    // Shown before any skin is attached, to check that windows already open take each later skin
    // too.
    QWidget* earlier = keep(std::make_unique<QWidget>());
    earlier->show();
    // The order 8, 26, 1 moves from one skin straight to another, not only from no skin to a skin.
    for (const int number : {8, 26, 1}) {
        attach(number);
        QWidget* later = keep(std::make_unique<QWidget>());
        later->show();
        QCoreApplication::processEvents();
        QVERIFY2(skinned(), "drawn by the skin's style");
        QVERIFY(PaletteIsTheSkins(QApplication::palette(), SkinNumber(number)));
        QVERIFY(PaletteIsTheSkins(earlier->palette(), SkinNumber(number)));
        QVERIFY(PaletteIsTheSkins(later->palette(), SkinNumber(number)));
    }
}

void SkinEngineTest::noSkinRestoresTheDefaultLook_data() {
    QTest::addColumn<QByteArray>("bytes");
    // Rows cover a null pointer, a size of zero with data present, a negative size, bytes of
    // another format, and a skin the reader refuses because "red" is a colour given by name.
    QTest::addColumn<int>("size");  // -1: all of bytes
    QTest::addColumn<bool>("null");
    QTest::newRow("no data") << QByteArray() << 0 << true;
    QTest::newRow("data of no bytes") << QByteArray("VELMORA-SKIN 1") << 0 << false;
    QTest::newRow("a negative size") << QByteArray("VELMORA-SKIN 1") << -5 << false;
    QTest::newRow("not a skin") << QByteArray("PK\x03\x04 some archive") << -1 << false;
    QTest::newRow("a skin with a fault")
        << QByteArray("VELMORA-SKIN 1\nWindow: red\n") << -1 << false;
}

void SkinEngineTest::noSkinRestoresTheDefaultLook() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, size);
    QFETCH(bool, null);
    // Skin 32 is attached first, so refused input must undo a skin rather than merely leave none.
    attach(32);
    QVERIFY(skinned());
    // null selects nullptr; a size of -1 selects the whole array.
    m_library->attach(null ? nullptr : bytes.constData(),
                      size == -1 ? static_cast<int>(bytes.size()) : size);
    QCoreApplication::processEvents();
    QVERIFY(!skinned());
    QCOMPARE(QApplication::style()->name(), m_defaultStyle);
    QCOMPARE(QApplication::palette(), m_defaultPalette);
}

void SkinEngineTest::keepsNothingOfTheCallersBytes() {
    auto bytes = std::make_unique<QByteArray>(velmora::ui::SkinBytes(20));
    m_library->attach(bytes->constData(), static_cast<int>(bytes->size()));
    // The caller frees its buffer as soon as the call returns; drawing comes
    // later.
    bytes->fill('x');
    bytes.reset();
    // The buffer has been overwritten with 'x' and freed before this window exists, so its
    // exposure and grab paint only after the caller's bytes are gone.
    QWidget* window = keep(std::make_unique<QPushButton>(QStringLiteral("换肤")));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->grab();
    QVERIFY(PaletteIsTheSkins(QApplication::palette(), SkinNumber(20)));
}

// The points are in the control's own coordinates. On the 72 by 32 button, x 0 lies on the border
// and (36, 16) at the centre; (40, 12) is the centre of the 80 by 24 field; (100, 60) lies inside
// the 280 by 140 group, below its title.
void SkinEngineTest::paintsControlsAsTheLookSays_data() {
    QTest::addColumn<int>("skin");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QColor>("colour");
    // Skin 26: a black face inside a white border 2 px wide.
    QTest::newRow("high contrast face") << 26 << "button" << QPoint(36, 16) << QColor(0, 0, 0);
    QTest::newRow("high contrast border")
        << 26 << "button" << QPoint(0, 16) << QColor(255, 255, 255);
    // Skin 25: raised edges, light along the top.
    QTest::newRow("raised edge") << 25 << "button" << QPoint(36, 0) << QColor(0xec, 0xec, 0xec);
    // Skin 3: edit fields on their base colour.
    QTest::newRow("field base") << 3 << "field" << QPoint(40, 12) << QColor(0xff, 0xfb, 0xf2);
    // Skin 8: the group box's fill.
    QTest::newRow("group fill") << 8 << "group" << QPoint(100, 60) << QColor(0xf6, 0xf7, 0xf9);
}

void SkinEngineTest::paintsControlsAsTheLookSays() {
    QFETCH(int, skin);
    QFETCH(QString, control);
    QFETCH(QPoint, at);
    QFETCH(QColor, colour);
    attach(skin);
    QWidget* window = keep(std::make_unique<QWidget>());
    window->resize(300, 200);
    QWidget* widget = nullptr;
    if (control == QLatin1StringView("button")) {
        widget = new QPushButton(QString(), window);
        widget->setGeometry(10, 10, 72, 32);
    } else if (control == QLatin1StringView("field")) {
        widget = new QLineEdit(window);
        widget->setGeometry(10, 10, 80, 24);
    } else {
        widget = new QGroupBox(QStringLiteral("关机设定"), window);
        widget->setGeometry(10, 10, 280, 140);
    }
    // Without the focus: a focused control wears the focus colour.
    widget->setFocusPolicy(Qt::NoFocus);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QImage image = widget->grab().toImage();
    // The point is scaled by the device pixel ratio, so on a 2x screen (36, 16) reads pixel (72,
    // 32). Comparing name() values compares #rrggbb only, so alpha is ignored.
    QCOMPARE(image.pixelColor(at * image.devicePixelRatio()).name(), colour.name());
}

void SkinEngineTest::glassOnOrdinaryFramedWindowsOnly() {
    auto make = [this](Qt::WindowFlags flags) -> QWidget& {
        return *keep(std::make_unique<QWidget>(nullptr, flags));
    };
    QWidget& plain = make(Qt::Window);
    QWidget& dialog = make(Qt::Dialog);
    QWidget& tool = make(Qt::Tool | Qt::FramelessWindowHint);
    QWidget& frameless = make(Qt::Window | Qt::FramelessWindowHint);
    // Given an opacity of its own before glass is turned on. The value is read back because Qt
    // stores it in steps, so 0.5 may not return exactly.
    QWidget& ownOpacity = make(Qt::Window);
    ownOpacity.setWindowOpacity(0.5);
    const double own = ownOpacity.windowOpacity();
    for (QWidget* window : {&plain, &dialog, &tool, &frameless, &ownOpacity}) {
        window->show();
    }

    // Glass must reach windows already shown and windows made afterwards. Dialogs, tools,
    // frameless windows and windows with their own opacity must stay as they were.
    m_library->setGlass(1);
    QWidget& later = make(Qt::Window);
    later.show();
    // Qt keeps an opacity in 256 steps.
    const double step = 1.0 / 255;
    QVERIFY(qAbs(plain.windowOpacity() - velmora::skin::kGlassOpacity) < step);
    QVERIFY(qAbs(later.windowOpacity() - velmora::skin::kGlassOpacity) < step);
    QCOMPARE(dialog.windowOpacity(), 1.0);
    QCOMPARE(tool.windowOpacity(), 1.0);
    QCOMPARE(frameless.windowOpacity(), 1.0);
    QCOMPARE(ownOpacity.windowOpacity(), own);

    // Turning glass off must put glassed windows back to full opacity and leave the window's own
    // 0.5 (as stored) untouched.
    m_library->setGlass(0);
    QCOMPARE(plain.windowOpacity(), 1.0);
    QCOMPARE(later.windowOpacity(), 1.0);
    QCOMPARE(ownOpacity.windowOpacity(), own);
}

void SkinEngineTest::aWindowWithItsOwnBackgroundKeepsItReadably_data() {
    QTest::addColumn<int>("skin");
    QTest::addColumn<bool>("skinsTextReads");
    for (int number = 1; number <= velmora::ui::kSkinCount; ++number) {
        // Dereferences without a check, relying on every skin giving WindowText, as SkinDataTest
        // requires. Each row records whether that colour reaches 4.5 on pure green.
        const QColor text = *SkinNumber(number).colour(QPalette::WindowText);
        QTest::addRow("skin %d", number)
            << number << (ContrastRatio(text, QColor(0, 255, 0)) >= 4.5);
    }
    // Skin 0 stands for attaching nothing.
    QTest::newRow("no skin") << 0 << true;
}

void SkinEngineTest::aWindowWithItsOwnBackgroundKeepsItReadably() {
    QFETCH(int, skin);
    QFETCH(bool, skinsTextReads);
    // The warning window: pure green, and its texts in whatever the skin gives.
    QWidget* warning = keep(std::make_unique<velmora::ui::WarningWindow>(
        QStringLiteral("关机"), QStringLiteral("30"), QIcon()));
    // A window that chose its text colour as well keeps both.
    QWidget* chosen = keep(std::make_unique<QWidget>());
    // Both colours are chosen before any skin is attached; the skin must not override either.
    QPalette colours = chosen->palette();
    colours.setColor(QPalette::Window, QColor(0x40, 0x40, 0x40));
    colours.setColor(QPalette::WindowText, QColor(0xff, 0xcc, 0x00));
    chosen->setPalette(colours);
    auto* chosenLabel = new QLabel(QStringLiteral("秒"), chosen);

    if (skin == 0) {
        attachNothing();
    } else {
        attach(skin);
    }
    warning->show();
    chosen->show();
    QCoreApplication::processEvents();

    const auto* firstLine = warning->findChild<QLabel*>(velmora::presenter::kWarningFirstLine);
    QVERIFY(firstLine != nullptr);
    const QColor green(0, 255, 0);
    QCOMPARE(warning->palette().color(QPalette::Window), green);
    const QColor text = firstLine->palette().color(QPalette::WindowText);
    // Whatever the skin, the warning's text must read on green.
    QVERIFY2(ContrastRatio(text, green) >= 4.5, qPrintable(text.name()));
    // Only when the skin's own text already reads on green must that exact colour be used;
    // otherwise any readable colour passes.
    if (skin != 0 && skinsTextReads) {
        QCOMPARE(text, *SkinNumber(skin).colour(QPalette::WindowText));
    }
    QCOMPARE(chosenLabel->palette().color(QPalette::WindowText), QColor(0xff, 0xcc, 0x00));
    QCOMPARE(chosen->palette().color(QPalette::Window), QColor(0x40, 0x40, 0x40));
}

void SkinEngineTest::noSkinMovesResizesOrRefontsAControl() {
    // A fixed date, no desktop tray, and a message-box handler that always answers true, so the
    // window builds the same way on every run.
    auto window = std::make_unique<velmora::ui::MainWindow>(
        QDate(2024, 5, 1), NoDesktop(),
        [](const velmora::presenter::MessageBoxContent&) { return true; });
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    struct Placed {
        QWidget* widget;
        QRect geometry;
        QFont font;
    };
    std::vector<Placed> before;
    // Records the geometry and font of every child visible within the window.
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // The controls on show; a combo box's hidden list is laid out anew
        // when it opens.
        if (widget->isVisibleTo(window.get())) {
            before.push_back({widget, widget->geometry(), widget->font()});
        }
    }
    // Requires more than 40 controls, so the test fails if the window came up nearly empty instead
    // of passing with little to compare.
    QVERIFY(before.size() > 40);

    // Twice round, so that a change between skins shows as well as the first.
    for (int round = 0; round < 2; ++round) {
        for (int number = 1; number <= velmora::ui::kSkinCount; ++number) {
            attach(number);
            // Grabbing forces layout and painting under the new skin before geometries and fonts
            // are compared.
            window->grab();
            for (const Placed& placed : before) {
                // Names the skin number, the control's class and its object name, so a failure
                // points at one control.
                const QString what =
                    QStringLiteral("skin %1, %2 %3")
                        .arg(number)
                        .arg(QLatin1StringView(placed.widget->metaObject()->className()),
                             placed.widget->objectName());
                QVERIFY2(placed.widget->geometry() == placed.geometry, qPrintable(what));
                QVERIFY2(placed.widget->font() == placed.font, qPrintable(what));
            }
        }
    }
}

VELMORA_HERMETIC_WIDGET_TEST_MAIN(SkinEngineTest)
#include "skin_engine_test.moc"
