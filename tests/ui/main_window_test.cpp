// The main window under the offscreen platform: its controls as designed, the
// input rules and spin buttons of the clock-time boxes, typing and pasting into
// the boxes, the action box, the clock, the tray, the animation, the keyboard
// and the end of the program. The desktop (tray, StatusNotifier, exit), the
// clock and the power backend are fakes the tests set.

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHash>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPaintEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegion>
#include <QScreen>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "persist/profile_file.h"
#include "platform/fake/fake_autostart.h"
#include "platform/fake/fake_clock.h"
#include "platform/fake/fake_power.h"
#include "presenter/input_rules.h"
#include "presenter/main_window_design.h"
#include "program_under_test.h"
#include "schedule/power_action.h"
#include "tests/support/hermetic_test_main.h"
#include "ui/animation_box.h"
#include "ui/push_button.h"
#include "ui/spin_edit.h"
#include "ui/transparent_label.h"
#include "ui/window_font.h"

using namespace std::chrono_literals;
using velmora::platform::LocalMillis;
using velmora::ui::MainWindow;

// Registering the enum lets the reason column of trayActivation_data hold it and QFETCH read it
// back.
Q_DECLARE_METATYPE(QSystemTrayIcon::ActivationReason)

namespace design = velmora::presenter;

namespace {

// Adds the time of day to midnight of the civil date, so the result keeps milliseconds:
// Local(2024, 5, 1, 8h + 5min + 9s + 250ms) is kStartLocal.
LocalMillis Local(int year, unsigned month, unsigned day, std::chrono::milliseconds timeOfDay) {
    return std::chrono::local_days{std::chrono::year{year} / month / day} + timeOfDay;
}

// 2024-05-01 08:05:09.250, 1 h 23 min 45 s after boot.
const LocalMillis kStartLocal = Local(2024, 5, 1, 8h + 5min + 9s + 250ms);
// 5'025'000 ms is 5025 s, which is 1 h 23 min 45 s. The uptime label drops the seconds, so
// controls_data expects "1 时 23 分" from it.
constexpr std::uint64_t kStartUptimeMs = 5'025'000;

// Types the text character by character as a keyboard would, including
// characters QTest::keyClicks cannot map to a key.
void Type(QWidget* target, const QString& text) {
    // Each character is sent as a press and a release with Key_unknown and the character as the
    // event text, so the box has only the text to go on. This is how full-width digits, emoji,
    // lone surrogates and control characters reach it.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

// Keys as a user presses them into target: '\b' is Backspace, every other
// character is typed (one outside ASCII as an input method sends it).
void Press(QWidget* target, const QString& keys) {
    // Backspace goes through keyClick; ASCII goes through keyClick with a char so QTest maps it to
    // a key code; anything else goes through Type.
    for (const QChar c : keys) {
        if (c == u'\b') {
            QTest::keyClick(target, Qt::Key_Backspace);
        } else if (c.unicode() < 0x80) {
            // toLatin1 is lossless here because the character is below 0x80.
            QTest::keyClick(target, c.toLatin1());
        } else {
            Type(target, QString(c));
        }
    }
}

// Counts the paint events of a window and of every widget in it, and the
// window's layout requests, from its construction on.
class PaintCounter : public QObject {
public:
    // Filters are installed only on the window and on the children it has now. A widget created
    // later is never counted, and counting starts only once the counter exists, so the tests build
    // it after the window has settled.
    explicit PaintCounter(QWidget& window) : m_window(&window) {
        window.installEventFilter(this);
        for (QWidget* child : window.findChildren<QWidget*>()) {
            child->installEventFilter(this);
        }
    }

    // QHash::value gives 0 for a widget that was never painted.
    int of(const QWidget* widget) const { return m_paints.value(widget); }

    // The names of the widgets painted, but for those given.
    template <typename... Widgets>
    QStringList others(const Widgets*... except) const {
        // Collects "name (Class)" for every painted widget not in the list passed in. An empty
        // result means only the excepted widgets were painted.
        const QList<const QWidget*> skipped{except...};
        QStringList painted;
        for (auto it = m_paints.begin(); it != m_paints.end(); ++it) {
            if (!skipped.contains(it.key())) {
                painted << it.key()->objectName() +
                               QStringLiteral(" (%1)").arg(it.key()->metaObject()->className());
            }
        }
        return painted;
    }

    // Painted regions are united, so overlapping or repeated paints count once.
    QRegion windowRegion;                           // what the window itself was asked to paint
    QHash<const QWidget*, QList<QRegion>> regions;  // each paint's, by widget
    // Counted for the window alone; clockRepaintsOnlyItsLabels expects it to stay 0.
    int layoutRequests = 0;

protected:
    // Always returns false so every widget still receives its event. Counting never changes what
    // is drawn.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            // The static_cast holds because filters are installed only on QWidgets.
            const auto* widget = static_cast<const QWidget*>(watched);
            ++m_paints[widget];
            regions[widget].push_back(static_cast<QPaintEvent*>(event)->region());
            if (widget == m_window) {
                windowRegion += static_cast<QPaintEvent*>(event)->region();
            }
        } else if (event->type() == QEvent::LayoutRequest && watched == m_window) {
            ++layoutRequests;
        }
        return false;
    }

private:
    const QWidget* m_window;
    QHash<const QWidget*, int> m_paints;
};

// Gives the text a user reads on the control. The QAbstractButton branch covers push buttons,
// radio buttons and check boxes. A combo box's items are joined with '|', and a date edit's date
// is given as ISO. Anything else, such as the animation widgets, gives an empty string, which
// matches the empty text column.
QString Text(const QWidget* w) {
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        return label->text();
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
        return edit->text();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
        return button->text();
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(w)) {
        return group->title();
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i) {
            items << combo->itemText(i);
        }
        return items.join(QLatin1Char('|'));
    }
    if (const auto* date = qobject_cast<const QDateEdit*>(w)) {
        return date->date().toString(Qt::ISODate);
    }
    return {};
}

}  // namespace

// Each test builds a fresh program through create or start. init resets the fakes and removes the
// settings file. cleanup destroys the program, so no window, timer or tray icon outlives its test.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void controls_data();
    void controls();
    void windowFrame();
    void textsFitTheirControls();
    void timersIdleUntilTheClockStarts();
    void inputRules_data();
    void inputRules();
    void spinButtons_data();
    void spinButtons();
    void spinButtonsFollowTheirBox();
    void clearButton();
    void hostileInput_data();
    void hostileInput();
    void typing_data();
    void typing();
    void pasting_data();
    void pasting();
    void writtenTextKeepsOutTypedLetters();
    void actionBoxShowsWhatRuns_data();
    void actionBoxShowsWhatRuns();
    void trayIconBeforeFirstShowAndNeverTwo();
    void minimise_data();
    void minimise();
    void startedInTheTray_data();
    void startedInTheTray();
    void trayActivation_data();
    void trayActivation();
    void trayKindRecheckedWhenMinimised();
    void trayMenuFollowsWhatIsArmed();
    void animationPlaysOnlyWhileShown_data();
    void animationPlaysOnlyWhileShown();
    void animationKeysOutTopLeftColour();
    void animationRepaintsOnlyItself();
    void animationKeepsTimeWithTheClock();
    void clockRepaintsOnlyItsLabels();
    void escape_data();
    void escape();
    void escapeInOpenDropDownOnlyClosesIt();
    void enterKeepsFocus_data();
    void enterKeepsFocus();
    void exitButton();
    void closingEndsProgram_data();
    void closingEndsProgram();
    void closingWithATaskArmedAsksFirst_data();
    void closingWithATaskArmedAsksFirst();
    void anEndingSessionAsksNothing();

private:
    // The lambdas read the fields when called, not when the shell is built. A test can therefore
    // flip m_trayAvailable or m_statusNotifier after start, and the program sees the new value on
    // its next query. exitProgram records the code instead of ending the process.
    velmora::ui::DesktopShell shell() {
        velmora::ui::DesktopShell s;
        s.systemTrayAvailable = [this] { return m_trayAvailable; };
        s.statusNotifierTray = [this] { return m_statusNotifier; };
        s.exitProgram = [this](int code) { m_exitCodes.push_back(code); };
        return s;
    }

    // The program as main() composes it, not started yet.
    MainWindow& create() {
        // Destroys any previous program first, so at most one window and tray icon exist.
        m_program.reset();
        m_program = std::make_unique<velmora::test::ProgramUnderTest>(
            m_clock, m_settingsFile, m_autostart, m_power, shell(),
            [this](const velmora::presenter::MessageBoxContent& content) {
                // Each box's text and its two captions are recorded in order. The answer comes
                // from m_answers; an empty queue answers true.
                m_boxes << QString::fromStdString(content.text);
                m_boxButtons << QString::fromStdString(content.ok + "/" + content.cancel);
                if (m_answers.empty()) {
                    return true;
                }
                const bool answer = m_answers.front();
                m_answers.pop_front();
                return answer;
            });
        // A raw pointer into the program's window. It is valid only until m_program is reset, and
        // cleanup clears it at the same time.
        m_window = m_program->window.get();
        return *m_window;
    }

    // The start-up of main(): creation sequence, the tray icon, shown centred.
    MainWindow& start() {
        // create and then the program's own start, so a test that must change state before start,
        // as startedInTheTray does, calls the two halves itself.
        create();
        m_program->start();
        return *m_window;
    }

    velmora::presenter::ProgramState& state() { return m_program->state(); }

    template <typename T = QWidget>
    T* find(const QString& name) const {
        // Returns null when no control of that name can be cast to T; callers that dereference
        // directly rely on the name existing.
        return m_window->control<T>(name);
    }

    // Tests expect exactly one icon while the program runs and none once it has asked to exit.
    QList<QSystemTrayIcon*> trayIcons() const { return m_window->findChildren<QSystemTrayIcon*>(); }

    // Uses the frame geometry, decorations included, and halves the leftover space with integer
    // division. For example, a 1920×1080 screen and a 560×430 frame give an offset of (680, 325)
    // from the screen's corner.
    QPoint centred() const {
        const QRect screen = m_window->screen()->geometry();
        const QSize outer = m_window->frameGeometry().size();
        return screen.topLeft() +
               QPoint((screen.width() - outer.width()) / 2, (screen.height() - outer.height()) / 2);
    }

    velmora::ui::AnimationSprite* sprite() const {
        // The sprite is a child of the animation box, not of the window; callers check for null.
        return find<velmora::ui::AnimationBox>(QString::fromUtf8(design::kAnimationBox))
            ->findChild<velmora::ui::AnimationSprite*>();
    }

    // Runs what the program queued for the next turn of the event loop.
    void settle() {
        // Without a program, only the posted events are flushed.
        if (m_program) {
            m_program->settle();
        } else {
            QCoreApplication::sendPostedEvents();
        }
    }

    // Brings the shown window into one of its states.
    void enterState(const QString& state) {
        // minimisedToTray needs m_trayAvailable true, as init leaves it, so that after settle the
        // window is hidden into the tray. minimisedNoTray switches the tray off first, so the
        // window stays minimised on the taskbar. hiddenFromTray hides the window without
        // minimising it.
        if (state == QLatin1String("minimisedToTray")) {
            m_window->showMinimized();
            settle();
        } else if (state == QLatin1String("hiddenFromTray")) {
            m_window->hide();
        } else if (state == QLatin1String("minimisedNoTray")) {
            m_trayAvailable = false;
            m_window->showMinimized();
            settle();
        } else {
            // Any other name fails the running test here. QCOMPARE only returns from this helper,
            // so the caller goes on.
            QCOMPARE(state, QStringLiteral("shown"));
        }
    }

    bool m_trayAvailable = true;
    bool m_statusNotifier = false;
    std::vector<int> m_exitCodes;
    // Starts at kStartLocal with the uptime kStartUptimeMs; init puts it back there before every
    // test.
    velmora::platform::FakeClock m_clock{kStartLocal, kStartUptimeMs};
    // The path lives under XDG_CONFIG_HOME, and init deletes that file so no test restores what
    // another saved.
    const velmora::persist::ProfileFile m_settingsFile{
        (qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/delp.ini")).toStdString()};
    velmora::platform::FakeAutostart m_autostart;
    velmora::platform::FakePower m_power;
    QStringList m_boxes;         // the texts of the message boxes shown
    QStringList m_boxButtons;    // their buttons' captions, "确定/取消"
    std::deque<bool> m_answers;  // the next boxes' answers; the first button when none left
    // Declared after every fake, so when the fixture is destroyed the program goes before the
    // clock, file, autostart and power it was given.
    std::unique_ptr<velmora::test::ProgramUnderTest> m_program;
    MainWindow* m_window = nullptr;
};

void MainWindowTest::init() {
    m_trayAvailable = true;
    m_statusNotifier = false;
    m_exitCodes.clear();
    // Reassigned while no program exists, since cleanup reset the previous one.
    m_clock = velmora::platform::FakeClock{kStartLocal, kStartUptimeMs};
    m_power = velmora::platform::FakePower{};
    QFile::remove(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/delp.ini"));
    m_boxes.clear();
    m_boxButtons.clear();
    m_answers.clear();
}

void MainWindowTest::cleanup() {
    m_program.reset();
    m_window = nullptr;
    // Objects the program scheduled with deleteLater are deleted now, before the next test builds
    // its own window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ---------------------------------------------------------------- layout

void MainWindowTest::controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<QString>("in");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");  // combo items joined with '|', dates ISO
    QTest::addColumn<bool>("visible");
    // Every row uses (-1, -1) except the three clock-time boxes, which name their minimum and
    // maximum.
    QTest::addColumn<QPoint>("spinRange");  // (-1, -1): no spin button

    const QString window = QString::fromUtf8(design::kMainWindowName);
    const QString group1 = QString::fromUtf8(design::kTimingGroup);
    const QString group2 = QString::fromUtf8(design::kActionGroup);
    const QString today = QStringLiteral("2024-05-01");
    // Defaults cover the common row: visible and without spin buttons. A row only spells out what
    // differs.
    struct Row {
        const char* name;
        const char* kind;
        QString in;
        QRect geometry;
        QString text;
        bool visible = true;
        QPoint spinRange = QPoint(-1, -1);
    };
    // Geometry is relative to the "in" parent. The hour box sits in the timing group at (280, 16),
    // which is (288, 112) in the window because the group is at (8, 96). Its spin buttons then
    // take x 320 to 337, and the hour unit label starts at 344. The time label drops kStartLocal's
    // 250 ms.
    const Row rows[] = {
        {design::kTimeCaptionLabel, "QLabel", window, {16, 9, 64, 32}, "当前时间："},
        {design::kTimeLabel, "QLabel", window, {80, 9, 152, 32}, "2024年5月1日8时5分9秒"},
        {design::kUptimeCaptionLabel, "QLabel", window, {272, 9, 64, 32}, "开机时长："},
        {design::kUptimeLabel, "QLabel", window, {344, 9, 88, 32}, "1 时 23 分"},
        {design::kLunarCaptionLabel, "QLabel", window, {16, 40, 64, 32}, "农历时间："},
        {design::kLunarLabel, "QLabel", window, {80, 40, 152, 32}, "甲辰年三月廿三日"},
        {design::kWeekdayCaptionLabel, "QLabel", window, {272, 41, 40, 32}, "星期："},
        {design::kWeekdayLabel, "QLabel", window, {312, 41, 40, 32}, "星期三"},
        {design::kAnimationBox, "velmora::ui::AnimationBox", window, {432, 0, 112, 88}, ""},
        {design::kAnimationObject, "velmora::ui::AnimationObject", window, {440, 0, 96, 80}, ""},
        {design::kTimingGroup, "QGroupBox", window, {8, 96, 544, 144}, "关机设定"},
        {design::kClockTimeRadio, "QRadioButton", group1, {16, 20, 24, 20}, ""},
        {design::kClockTimeCaption, "QLabel", group1, {40, 16, 72, 24}, "每日即时定时："},
        {design::kDateBox, "QDateEdit", window, {136, 112, 144, 24}, today},
        {design::kHourBox, "QLineEdit", group1, {280, 16, 32, 24}, "12", true, {0, 23}},
        {design::kHourUnitLabel, "QLabel", window, {344, 112, 16, 24}, "时"},
        {design::kMinuteBox, "QLineEdit", window, {360, 112, 32, 24}, "12", true, {0, 59}},
        {design::kMinuteUnitLabel, "QLabel", window, {416, 112, 16, 24}, "分"},
        {design::kSecondBox, "QLineEdit", window, {432, 112, 32, 24}, "12", true, {0, 59}},
        {design::kSecondUnitLabel, "QLabel", window, {488, 112, 16, 24}, "秒"},
        {design::kClearButton, "QPushButton", group1, {504, 8, 32, 32}, "时间清零"},
        {design::kAfterBootRadio, "QRadioButton", group1, {16, 56, 24, 24}, ""},
        {design::kAfterBootCaption, "QLabel", group1, {40, 56, 72, 24}, "开机后  ："},
        {design::kBootHoursBox, "QLineEdit", window, {136, 152, 80, 24}, ""},
        {design::kBootHoursUnitLabel, "QLabel", group1, {216, 56, 80, 24}, "小时（0-999）"},
        {design::kBootMinutesBox, "QLineEdit", window, {304, 152, 80, 24}, ""},
        {design::kBootMinutesUnitLabel, "QLabel", group1, {384, 56, 112, 24}, "分（0-59）后关机"},
        {design::kCountdownRadio, "QRadioButton", group1, {16, 96, 24, 24}, ""},
        {design::kCountdownCaption, "QLabel", group1, {40, 96, 80, 24}, "倒计时关机："},
        {design::kCountdownHoursBox, "QLineEdit", window, {136, 192, 64, 24}, ""},
        {design::kCountdownHoursUnitLabel, "QLabel", group1, {200, 96, 72, 24}, "小时（0-24）"},
        {design::kCountdownMinutesBox, "QLineEdit", window, {280, 192, 64, 24}, ""},
        {design::kCountdownMinutesUnitLabel, "QLabel", group1, {344, 96, 64, 24}, "分（0-59）"},
        {design::kCountdownSecondsBox, "QLineEdit", window, {410, 192, 64, 24}, ""},
        {design::kCountdownSecondsUnitLabel, "QLabel", group1, {474, 96, 64, 24}, "秒（0-59）"},
        {design::kActionGroup, "QGroupBox", window, {8, 272, 544, 96}, "电脑执行方式"},
        {design::kActionCaption, "QLabel", group2, {24, 24, 88, 24}, "电脑执行方式："},
        {design::kActionBox,
         "QComboBox",
         group2,
         {112, 24, 152, 20},
         "关机|重启|注销|强制关机|关闭显示器"},
        {design::kRepetitionCaption, "QLabel", group2, {296, 24, 80, 24}, "执行次数："},
        {design::kRepetitionBox,
         "QComboBox",
         group2,
         {368, 24, 152, 20},
         "执行一次|每日定时|每周定时"},
        {design::kWarnCheckBox, "QCheckBox", group2, {24, 56, 16, 24}, ""},
        {design::kWarnCaption, "QLabel", group2, {48, 56, 88, 24}, "关机前提示"},
        {design::kLeadCaption, "QLabel", group2, {168, 56, 96, 24}, "执行前提示时间："},
        {design::kLeadBox, "QLineEdit", window, {272, 336, 64, 24}, "30"},
        {design::kLeadUnitLabel, "QLabel", group2, {336, 56, 80, 24}, "秒（0-59）"},
        {design::kStartButton, "QPushButton", window, {8, 384, 72, 32}, "启动"},
        {design::kCancelButton, "QPushButton", window, {102, 384, 72, 32}, "取消"},
        {design::kSaveButton, "QPushButton", window, {196, 384, 72, 32}, "保存"},
        {design::kSkinButton, "QPushButton", window, {290, 384, 72, 32}, "换肤"},
        {design::kExecuteNowButton, "QPushButton", window, {384, 384, 72, 32}, "立即执行"},
        {design::kExitButton, "QPushButton", window, {480, 384, 72, 32}, "退出"},
    };
    // The design name doubles as the row name, so a failure names the control.
    for (const Row& row : rows) {
        QTest::newRow(row.name) << QString::fromUtf8(row.name) << QByteArray(row.kind) << row.in
                                << row.geometry << row.text << row.visible << row.spinRange;
    }
}

void MainWindowTest::controls() {
    QFETCH(QString, name);
    QFETCH(QByteArray, kind);
    QFETCH(QString, in);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(bool, visible);
    QFETCH(QPoint, spinRange);

    start();
    // Exactly one child may carry the name; a duplicate would make control<T> lookups ambiguous.
    const QList<QWidget*> named = m_window->findChildren<QWidget*>(name);
    QCOMPARE(named.size(), 1);
    QWidget* control = named.first();
    // Checked by class name through the meta-object; on failure the message is the control's
    // actual class.
    QVERIFY2(control->inherits(kind.constData()), control->metaObject()->className());
    QCOMPARE(control->parentWidget()->objectName(), in);
    QCOMPARE(control->geometry(), geometry);
    QCOMPARE(Text(control), text);
    QCOMPARE(control->isVisible(), visible);
    QVERIFY(control->isEnabled());

    // No label fills its own background, so the window paints behind it;
    // clockRepaintsOnlyItsLabels relies on this.
    if (const auto* label = qobject_cast<QLabel*>(control)) {
        QVERIFY(!label->autoFillBackground());
        QCOMPARE(label->alignment(), Qt::AlignLeft | Qt::AlignTop);
        QVERIFY(label->wordWrap());
    }
    if (const auto* edit = qobject_cast<QLineEdit*>(control)) {
        QVERIFY(edit->alignment() & Qt::AlignLeft);
        QVERIFY(edit->hasFrame());
    }
    if (const auto* combo = qobject_cast<QComboBox*>(control)) {
        // Its items only: no edit field that could show what does not run.
        QVERIFY(!combo->isEditable());
    }
    if (const auto* radio = qobject_cast<QRadioButton*>(control)) {
        QVERIFY(!radio->isChecked());
        QVERIFY(radio->group() != nullptr);
        QVERIFY(radio->group()->exclusive());
        // All three timing radios share one exclusive group, and none is checked at start.
        QCOMPARE(radio->group()->buttons().size(), 3);
    }
    if (const auto* check = qobject_cast<QCheckBox*>(control)) {
        QVERIFY(!check->isChecked());
    }
    if (control->objectName() == QString::fromUtf8(design::kDateBox)) {
        QVERIFY(qobject_cast<QDateEdit*>(control)->calendarPopup());
    }

    // A control with a spin range must be a SpinEdit whose buttons are siblings of the box. They
    // sit just past its right edge, 18 px wide and as tall as the box. For the hour box (280, 16,
    // 32, 24), that is (312, 16, 18, 24).
    auto* spin = qobject_cast<velmora::ui::SpinEdit*>(control);
    if (spinRange == QPoint(-1, -1)) {
        QVERIFY2(spin == nullptr, "an edit box without spin button has one");
    } else {
        QVERIFY(spin != nullptr);
        QCOMPARE(QPoint(spin->minimum(), spin->maximum()), spinRange);
        QCOMPARE(spin->spinButtons()->parentWidget(), control->parentWidget());
        QCOMPARE(spin->spinButtons()->geometry(),
                 QRect(geometry.right() + 1, geometry.top(), 18, geometry.height()));
        QVERIFY(spin->spinButtons()->isVisible());
    }

    // Nothing else covers the control: a click on its centre reaches it, even
    // where it lies on a group box it is not part of.
    if (visible && !control->testAttribute(Qt::WA_TransparentForMouseEvents)) {
        // childAt takes window coordinates, so the centre is mapped first. A descendant counts as
        // a hit because composite controls such as the combo and date boxes have inner widgets.
        QWidget* hit = m_window->childAt(control->mapTo(m_window, control->rect().center()));
        QVERIFY2(hit == control || control->isAncestorOf(hit),
                 qPrintable(hit != nullptr ? hit->objectName() + QLatin1Char(' ') +
                                                 hit->metaObject()->className()
                                           : QStringLiteral("nothing")));
    }
}

void MainWindowTest::windowFrame() {
    start();
    QCOMPARE(m_window->objectName(), QString::fromUtf8(design::kMainWindowName));
    QVERIFY(m_window->isWindow());
    // Minimum and maximum equal to the size keep the window from being resized.
    QCOMPARE(m_window->size(), QSize(MainWindow::kClientWidth, MainWindow::kClientHeight));
    QCOMPARE(m_window->minimumSize(), m_window->size());
    QCOMPARE(m_window->maximumSize(), m_window->size());
    const Qt::WindowFlags flags = m_window->windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(flags & Qt::WindowStaysOnTopHint));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Velmora 原创By: Quorin"));
    QVERIFY(!m_window->windowIcon().isNull());
    QCOMPARE(m_window->pos(), centred());

    // Every control holds its text with 8 px to spare at the right and bottom.
    QRect used;
    // Only direct children that are not hidden count. This includes the spin buttons and the group
    // boxes but not the controls inside the groups.
    for (const QWidget* child : m_window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isHidden()) {
            used |= child->geometry();
        }
    }
    // By the table, the group boxes end at x 551 (8 + 544 − 1) and the buttons' row at y 415 (384
    // + 32 − 1). The checks hold only when the client area is 9 px beyond these.
    QCOMPARE(used.right() + 1 + 8, MainWindow::kClientWidth);
    QCOMPARE(used.bottom() + 1 + 8, MainWindow::kClientHeight);

    QCOMPARE(m_window->font().pixelSize(), 12);
    const QStringList installed = QFontDatabase::families();
    // The first preferred family that is installed must be the one in use. When none is installed,
    // the family is not checked.
    for (const QString& family : velmora::ui::PreferredWindowFontFamilies()) {
        if (installed.contains(family, Qt::CaseInsensitive)) {
            QCOMPARE(QFontInfo(m_window->font()).family(), family);
            break;
        }
    }
}

void MainWindowTest::textsFitTheirControls() {
    start();
    // The longest texts the clock can put into its labels.
    find<QLabel>(QString::fromUtf8(design::kTimeLabel))
        ->setText(QStringLiteral("2024年12月31日23时59分59秒"));
    // The texts are set before the fonts are fitted, so the check sees the widest strings the
    // labels must hold.
    find<QLabel>(QString::fromUtf8(design::kUptimeLabel))->setText(QStringLiteral("1193 时 59 分"));

    const auto labels = m_window->findChildren<velmora::ui::TransparentLabel*>();
    // 24 is the number of QLabel rows in controls_data, so every label of the layout is a
    // TransparentLabel.
    QCOMPARE(labels.size(), 24);
    for (const auto* label : labels) {
        // The fitted font must fit the text both with the label's own flags and laid out on a
        // single line. Its stretch is either unset (0) or no narrower than kMinimumStretch.
        const QFont font = label->fittedFont();
        const QRect room = label->contentsRect();
        const QRect needed = QFontMetrics(font).boundingRect(
            room, velmora::ui::TransparentLabel::kTextFlags, label->text());
        QVERIFY2(room.contains(needed), qPrintable(label->objectName()));
        // Every caption of the layout stands on one line.
        const QRect oneLine =
            QFontMetrics(font).boundingRect(room, Qt::AlignLeft | Qt::AlignTop, label->text());
        QVERIFY2(room.contains(oneLine), qPrintable(label->objectName()));
        QVERIFY2(
            font.stretch() == 0 || font.stretch() >= velmora::ui::TransparentLabel::kMinimumStretch,
            qPrintable(label->objectName()));
    }
    for (const auto* button : m_window->findChildren<velmora::ui::PushButton*>()) {
        // Buttons are checked against their caption rectangle, not their whole geometry.
        const QRect room = button->captionRect();
        const QRect needed =
            QFontMetrics(button->font())
                .boundingRect(room, velmora::ui::PushButton::kCaptionFlags, button->text());
        QVERIFY2(room.contains(needed), qPrintable(button->objectName()));
    }
}

// ---------------------------------------------------------------- start-up and clock

void MainWindowTest::timersIdleUntilTheClockStarts() {
    // Before start no timer is armed, no clock reading is taken, and the time label is empty.
    create();
    QCOMPARE(m_program->timers.armed(), 0);
    QCOMPARE(state().lastClockReading, 0.0);
    QVERIFY(find<QLabel>(QString::fromUtf8(design::kTimeLabel))->text().isEmpty());

    m_program->start();
    // The clock alone: the watchers wait for a task.
    QCOMPARE(m_program->timers.armed(), 1);
    QVERIFY(state().lastClockReading != 0.0);
    QVERIFY(!find<QLabel>(QString::fromUtf8(design::kTimeLabel))->text().isEmpty());
}

// ---------------------------------------------------------------- clock-time boxes

void MainWindowTest::inputRules_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("expected");

    const QString hour = QString::fromUtf8(design::kHourBox);
    const QString minute = QString::fromUtf8(design::kMinuteBox);
    const QString second = QString::fromUtf8(design::kSecondBox);
    struct Row {
        const char* name;
        QString box;
        const char* written;
        const char* expected;
    };
    // A box's rule turns a value above its range into "0": "24" or "23.5" in the hour box. A value
    // within the tolerance of the maximum, such as "23.00000001", stays. Text with no digits,
    // negatives and text after a leading number are left alone. Full-width digits are folded: "１２"
    // becomes "12", while "２５" is out of range and becomes "0".
    const Row rows[] = {
        {"hour 0", hour, "0", "0"},
        {"hour 24", hour, "24", "0"},
        {"hour 25", hour, "25", "0"},
        {"hour 23.5", hour, "23.5", "0"},
        {"hour within tolerance of 23", hour, "23.00000001", "23.00000001"},
        {"hour no digits", hour, "abc", "abc"},
        {"hour empty", hour, "", ""},
        {"hour full-width 25", hour, "２５", "0"},
        {"hour 23", hour, "23", "23"},
        {"hour 1", hour, "1", "1"},
        {"hour 0.5", hour, "0.5", "0.5"},
        {"hour -3", hour, "-3", "-3"},
        {"hour leading number", hour, "7点", "7点"},
        {"hour full-width 12 folds", hour, "１２", "12"},
        {"minute 60", minute, "60", "0"},
        {"minute 59.5", minute, "59.5", "0"},
        {"minute 59", minute, "59", "59"},
        {"minute within tolerance of 59", minute, "59.00000001", "59.00000001"},
        {"minute 0", minute, "0", "0"},
        {"minute no digits", minute, "abc", "abc"},
        {"minute -5", minute, "-5", "-5"},
        {"second 60", second, "60", "0"},
        {"second 59.5", second, "59.5", "0"},
        {"second 59", second, "59", "59"},
        {"second full-width 60", second, "６０", "0"},
    };
    for (const Row& row : rows) {
        QTest::newRow(row.name) << row.box << QString::fromUtf8(row.written)
                                << QString::fromUtf8(row.expected);
    }
}

void MainWindowTest::inputRules() {
    QFETCH(QString, box);
    QFETCH(QString, written);
    QFETCH(QString, expected);

    start();
    auto* edit = find<QLineEdit>(box);
    // setText runs the rule too, not only typing, so a text the program writes is corrected the
    // same way.
    edit->setText(written);
    QCOMPARE(edit->text(), expected);
    // Each rule looks after its own box only.
    for (const char* other : {design::kHourBox, design::kMinuteBox, design::kSecondBox}) {
        if (QString::fromUtf8(other) != box) {
            // "12" is what the clock-time boxes hold at start; a rule that touched a neighbour
            // would change it.
            QCOMPARE(find<QLineEdit>(QString::fromUtf8(other))->text(), QStringLiteral("12"));
        }
    }

    // Typed key by key the rule runs on every keystroke: the box never holds
    // a text its rule rejects.
    edit->clear();
    // Each character is checked as it goes in. What the box ends with must be a text the rule
    // leaves unchanged, which is when the rule returns no value.
    Type(edit, written);
    const std::string typed = edit->text().toStdString();
    const bool passes = box == QString::fromUtf8(design::kHourBox)
                            ? !velmora::presenter::HourBoxRule(typed).has_value()
                            : !velmora::presenter::MinuteSecondBoxRule(typed).has_value();
    QVERIFY2(passes, typed.c_str());
}

void MainWindowTest::spinButtons_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("action");  // up / down arrow click, keyUp / keyDown
    QTest::addColumn<QString>("after");

    const QString hour = QString::fromUtf8(design::kHourBox);
    const QString minute = QString::fromUtf8(design::kMinuteBox);
    const QString second = QString::fromUtf8(design::kSecondBox);
    // Steps wrap at both ends. A start value that is not a whole number steps from its leading
    // number: "0.5" and "7点" step from 0 and 7, and "abc" counts as 0. By these rows, a start
    // outside the range, such as "-3" in the hour box or "75" in the minute box, lands on 0.
    QTest::newRow("hour 23 up wraps") << hour << "23"
                                      << "up"
                                      << "0";
    QTest::newRow("hour 0 down wraps") << hour << "0"
                                       << "down"
                                       << "23";
    QTest::newRow("hour 0.5 up") << hour << "0.5"
                                 << "up"
                                 << "1";
    QTest::newRow("hour 12 up") << hour << "12"
                                << "up"
                                << "13";
    QTest::newRow("hour 12 down") << hour << "12"
                                  << "down"
                                  << "11";
    QTest::newRow("hour leading number") << hour << "7点"
                                         << "up"
                                         << "8";
    QTest::newRow("hour -3 up out of range") << hour << "-3"
                                             << "up"
                                             << "0";
    QTest::newRow("minute 59 up wraps") << minute << "59"
                                        << "up"
                                        << "0";
    QTest::newRow("minute 0 down wraps") << minute << "0"
                                         << "down"
                                         << "59";
    QTest::newRow("minute 75 up") << minute << "75"
                                  << "up"
                                  << "0";
    QTest::newRow("minute no digits up") << minute << "abc"
                                         << "up"
                                         << "1";
    QTest::newRow("second 59 up wraps") << second << "59"
                                        << "up"
                                        << "0";
    QTest::newRow("second 30 down") << second << "30"
                                    << "down"
                                    << "29";
    QTest::newRow("second Up key wraps") << second << "59"
                                         << "keyUp"
                                         << "0";
    QTest::newRow("hour Down key wraps") << hour << "0"
                                         << "keyDown"
                                         << "23";
}

void MainWindowTest::spinButtons() {
    QFETCH(QString, box);
    QFETCH(QString, before);
    QFETCH(QString, action);
    QFETCH(QString, after);

    start();
    auto* spin = find<velmora::ui::SpinEdit>(box);
    QVERIFY(spin != nullptr);
    {
        // Set up as restored, past the box's rule: "75" in a minute box.
        const QSignalBlocker quiet(spin);
        spin->setText(before);
    }
    // Focus is moved away first, so the focus check at the end shows that a step gives the box
    // focus.
    find<QWidget>(QString::fromUtf8(design::kStartButton))->setFocus();

    if (action == QLatin1String("up")) {
        QTest::mouseClick(spin->upButton(), Qt::LeftButton);
    } else if (action == QLatin1String("down")) {
        QTest::mouseClick(spin->downButton(), Qt::LeftButton);
    } else {
        QTest::keyClick(spin, action == QLatin1String("keyUp") ? Qt::Key_Up : Qt::Key_Down);
    }
    QCOMPARE(spin->text(), after);
    // The whole stepped text is selected, so the next digit typed replaces it.
    QCOMPARE(spin->selectedText(), after);
    QCOMPARE(m_window->focusWidget(), static_cast<QWidget*>(spin));
}

void MainWindowTest::spinButtonsFollowTheirBox() {
    start();
    auto* spin = find<velmora::ui::SpinEdit>(QString::fromUtf8(design::kMinuteBox));
    spin->setText(QStringLiteral("30"));

    // A disabled box disables its buttons, and stepBy then leaves the text as it is.
    spin->setEnabled(false);
    QVERIFY(!spin->spinButtons()->isEnabled());
    spin->stepBy(+1);
    QCOMPARE(spin->text(), QStringLiteral("30"));
    spin->setEnabled(true);
    QVERIFY(spin->spinButtons()->isEnabled());

    // A hidden box hides its buttons and refuses steps as well.
    spin->hide();
    QVERIFY(!spin->spinButtons()->isVisible());
    spin->stepBy(+1);
    QCOMPARE(spin->text(), QStringLiteral("30"));
    spin->show();
    QVERIFY(spin->spinButtons()->isVisible());

    spin->move(100, 60);
    spin->resize(40, 30);
    // Moving or resizing the box moves the buttons to its new right edge: a box at (100, 60) that
    // is 40 wide puts them at x 140, as tall as the box.
    QCOMPARE(spin->spinButtons()->geometry(), QRect(140, 60, 18, 30));
    // A window hidden in the tray and shown again brings the arrows back.
    m_window->hide();
    m_window->show();
    QVERIFY(spin->spinButtons()->isVisible());
}

void MainWindowTest::clearButton() {
    start();
    auto* hour = find<QLineEdit>(QString::fromUtf8(design::kHourBox));
    auto* minute = find<QLineEdit>(QString::fromUtf8(design::kMinuteBox));
    auto* second = find<QLineEdit>(QString::fromUtf8(design::kSecondBox));
    hour->setText(QStringLiteral("5"));
    // Already "0", the minute box must get no textChanged from the clear.
    minute->setText(QStringLiteral("0"));  // already the value: left as it is
    second->setText(QStringLiteral("7"));
    QSignalSpy hourChanges(hour, &QLineEdit::textChanged);
    QSignalSpy minuteChanges(minute, &QLineEdit::textChanged);

    QTest::mouseClick(find<QPushButton>(QString::fromUtf8(design::kClearButton)), Qt::LeftButton);
    QCOMPARE(hour->text(), QStringLiteral("0"));
    QCOMPARE(minute->text(), QStringLiteral("0"));
    QCOMPARE(second->text(), QStringLiteral("0"));
    // Midnight's hour stays what was written, once: no rule takes it back.
    QStringList hourTexts;
    for (const auto& change : hourChanges) {
        hourTexts << change.first().toString();
    }
    // The hour box is changed exactly once, to "0"; a rule running again would add a second entry.
    QCOMPARE(hourTexts, (QStringList{"0"}));
    QCOMPARE(minuteChanges.size(), 0);
}

void MainWindowTest::hostileInput_data() {
    QTest::addColumn<QString>("text");
    // Empty, non-digit, huge and malformed texts, each pushed into every line edit of the window.
    QTest::newRow("empty") << QString();
    QTest::newRow("letters") << QStringLiteral("abcXYZ");
    QTest::newRow("full-width digits") << QStringLiteral("１２３．５");
    QTest::newRow("control characters") << QString::fromLatin1("\x01\x02\x7f\t\r\n\x1b", 7);
    QTest::newRow("lone surrogate") << QString(QChar(0xD800));
    QTest::newRow("emoji") << QStringLiteral("😀⏰");
    QTest::newRow("huge exponent") << QStringLiteral("1e99999");
    QTest::newRow("nan and inf") << QStringLiteral("nan inf -inf");
    QTest::newRow("signs only") << QStringLiteral("+-.e");
    QTest::newRow("10 000 digits") << QString(10'000, QLatin1Char('9'));
    QTest::newRow("10 000 letters") << QString(10'000, QLatin1Char('x'));
}

void MainWindowTest::hostileInput() {
    QFETCH(QString, text);

    start();
    const auto edits = m_window->findChildren<QLineEdit*>();
    // findChildren finds the line edits inside the combo and date boxes too, not only the window's
    // own boxes.
    QVERIFY(edits.size() >= 10);  // the window's boxes and the combo and date fields
    // Each box gets the text three ways: written, pasted over a selection and typed. Typing is
    // skipped from 100 characters up, so the 10 000-character rows stay quick.
    for (QLineEdit* edit : edits) {
        edit->setText(text);
        QApplication::clipboard()->setText(text);
        edit->selectAll();
        edit->paste();
        if (text.size() < 100) {
            edit->selectAll();
            Type(edit, text);
        }
    }
    for (auto* combo : m_window->findChildren<QComboBox*>()) {
        // Return in a combo box must not add its text as an item; the action box still has its 5
        // items at the end.
        QTest::keyClick(combo, Qt::Key_Return);
    }
    const auto hour = find<QLineEdit>(QString::fromUtf8(design::kHourBox))->text().toStdString();
    const auto minute =
        find<QLineEdit>(QString::fromUtf8(design::kMinuteBox))->text().toStdString();
    const auto second =
        find<QLineEdit>(QString::fromUtf8(design::kSecondBox))->text().toStdString();
    // After all of this, every clock-time box holds a text its rule accepts.
    QVERIFY2(!velmora::presenter::HourBoxRule(hour).has_value(), hour.c_str());
    QVERIFY2(!velmora::presenter::MinuteSecondBoxRule(minute).has_value(), minute.c_str());
    QVERIFY2(!velmora::presenter::MinuteSecondBoxRule(second).has_value(), second.c_str());
    QCOMPARE(find<QComboBox>(QString::fromUtf8(design::kActionBox))->count(), 5);
    QVERIFY(m_window->isVisible());
}

// What a user sees after typing into a box: the box holds its whole text
// selected at first, as after a click and Ctrl+A or Tab, then the keys go in.
void MainWindowTest::typing_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("keys");  // '\b' is Backspace
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("selected");  // what the next key replaces

    const QString hour = QString::fromUtf8(design::kHourBox);
    const QString minute = QString::fromUtf8(design::kMinuteBox);
    const QString second = QString::fromUtf8(design::kSecondBox);
    struct Row {
        const char* name;
        QString box;
        const char* before;
        const char* keys;
        const char* text;
        const char* selected;
    };
    const Row rows[] = {
        {"hour 0 8", hour, "12", "08", "08", ""},
        {"hour 0 stays", hour, "12", "0", "0", ""},
        {"hour 0 0 9", hour, "12", "009", "009", ""},
        {"hour 2 3", hour, "12", "23", "23", ""},
        {"hour 2 4 is corrected, selected", hour, "12", "24", "0", "0"},
        {"hour 5 9 is corrected, selected", hour, "12", "59", "0", "0"},
        {"hour the key after a correction replaces it", hour, "12", "253", "3", ""},
        {"hour 1 2 Backspace 5", hour, "12", "12\b5", "15", ""},
        {"hour emptied stays empty", hour, "12", "\b", "", ""},
        {"hour emptied then 7", hour, "12", "\b7", "7", ""},
        {"hour letters", hour, "12", "abc", "12", "12"},
        {"hour minus 3", hour, "12", "-3", "3", ""},
        {"hour decimal point", hour, "12", "1.5", "15", ""},
        {"hour full-width 0 9", hour, "12", "０９", "09", ""},
        {"minute 0 8", minute, "12", "08", "08", ""},
        {"minute 5 9", minute, "12", "59", "59", ""},
        {"minute 6 0 is corrected, selected", minute, "12", "60", "0", "0"},
        {"minute the key after a correction replaces it", minute, "12", "605", "5", ""},
        {"minute 1 2 Backspace 5", minute, "12", "12\b5", "15", ""},
        {"minute emptied stays empty", minute, "12", "\b", "", ""},
        {"minute letters", minute, "12", "abc", "12", "12"},
        {"minute minus 3", minute, "12", "-3", "3", ""},
        {"second 7 5 is corrected, selected", second, "12", "75", "0", "0"},
        {"second full-width 0 8", second, "12", "０８", "08", ""},
        {"second space and letters", second, "12", " x4", "4", ""},
        {"after-boot hours 0 8", QString::fromUtf8(design::kBootHoursBox), "", "08", "08", ""},
        {"after-boot minutes full-width", QString::fromUtf8(design::kBootMinutesBox), "", "４５",
         "45", ""},
        {"countdown hours beyond 24 stay", QString::fromUtf8(design::kCountdownHoursBox), "", "120",
         "120", ""},
        {"countdown minutes minus 3", QString::fromUtf8(design::kCountdownMinutesBox), "", "-3",
         "3", ""},
        {"countdown seconds letters", QString::fromUtf8(design::kCountdownSecondsBox), "", "abc",
         "", ""},
        {"warning lead beyond 59 stays", QString::fromUtf8(design::kLeadBox), "30", "90", "90", ""},
        {"warning lead letters and sign", QString::fromUtf8(design::kLeadBox), "30", "+x1e2", "12",
         ""},
    };
    for (const Row& row : rows) {
        QTest::newRow(row.name) << row.box << QString::fromUtf8(row.before)
                                << QString::fromUtf8(row.keys) << QString::fromUtf8(row.text)
                                << QString::fromUtf8(row.selected);
    }
}

void MainWindowTest::typing() {
    QFETCH(QString, box);
    QFETCH(QString, before);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(QString, selected);

    start();
    auto* edit = find<QLineEdit>(box);
    edit->setText(before);
    edit->setFocus();
    // Selects the whole text as a click and Ctrl+A would. The next check shows the selection
    // covers the start text.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(edit->selectedText(), before);

    Press(edit, keys);
    QCOMPARE(edit->text(), text);
    QCOMPARE(edit->selectedText(), selected);
    // Each box looks after its own text only.
    for (const char* other : {design::kHourBox, design::kMinuteBox, design::kSecondBox}) {
        if (QString::fromUtf8(other) != box) {
            // The other two clock-time boxes keep their start value "12".
            QCOMPARE(find<QLineEdit>(QString::fromUtf8(other))->text(), QStringLiteral("12"));
        }
    }
    // The spin buttons go on from what the box shows.
    if (auto* spin = qobject_cast<velmora::ui::SpinEdit*>(edit)) {
        // An empty box counts as 0. QString::toInt reads "08" as 8, so in the hour box the up
        // button is expected to give "9", as SpinStep computes from the same bounds.
        const std::int32_t shown = text.isEmpty() ? 0 : text.toInt();
        QTest::mouseClick(spin->upButton(), Qt::LeftButton);
        QCOMPARE(spin->text(), QString::number(velmora::ui::SpinStep(shown, spin->minimum(),
                                                                     spin->maximum(), +1)));
    }
}

void MainWindowTest::pasting_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("text");

    const QString hour = QString::fromUtf8(design::kHourBox);
    const QString minute = QString::fromUtf8(design::kMinuteBox);
    const QString countdown = QString::fromUtf8(design::kCountdownHoursBox);
    const QString lead = QString::fromUtf8(design::kLeadBox);
    struct Row {
        const char* name;
        QString box;
        const char* before;
        const char* clipboard;
        const char* text;
    };
    // A paste is taken whole or not at all. Any letter, sign or decimal point in it leaves the box
    // as it was. Surrounding white space is trimmed, full-width digits are folded, and the range
    // rule still runs on the result: "25" pasted into the hour box gives "0".
    const Row rows[] = {
        {"digits", minute, "30", "45", "45"},
        {"digits then letters are turned away", minute, "30", "12abc", "30"},
        {"letters then digits are turned away", lead, "30", "abc12", "30"},
        {"a sign is turned away", countdown, "", "-3", ""},
        {"a decimal point is turned away", hour, "7", "1.5", "7"},
        {"white space around is dropped", minute, "30", " 45\n", "45"},
        {"full-width digits fold", countdown, "", "１２０", "120"},
        {"out of range is corrected", hour, "7", "25", "0"},
    };
    for (const Row& row : rows) {
        QTest::newRow(row.name) << row.box << QString::fromUtf8(row.before)
                                << QString::fromUtf8(row.clipboard) << QString::fromUtf8(row.text);
    }
}

void MainWindowTest::pasting() {
    QFETCH(QString, box);
    QFETCH(QString, before);
    QFETCH(QString, clipboard);
    QFETCH(QString, text);

    start();
    auto* edit = find<QLineEdit>(box);
    edit->setText(before);
    edit->setFocus();
    QApplication::clipboard()->setText(clipboard);
    // Ctrl+A first, so the paste replaces the whole text rather than inserting at the cursor.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit->text(), text);
}

// A box may hold a text the program wrote that is not all digits, such as one
// restored from a settings file of an older release. It stays as written,
// and typing into it still cannot add a letter or a sign.
void MainWindowTest::writtenTextKeepsOutTypedLetters() {
    start();
    for (const char* name : {design::kCountdownHoursBox, design::kHourBox}) {
        auto* edit = find<QLineEdit>(QString::fromUtf8(name));
        edit->setText(QStringLiteral("1点"));
        QCOMPARE(edit->text(), QStringLiteral("1点"));
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_End);
        // Even the digit is refused while the written 点 remains, because each key's result must be
        // digits only.
        Press(edit, QStringLiteral("a-5"));
        QCOMPARE(edit->text(), QStringLiteral("1点"));
        // Backspace at the end removes 点, and then the digit "5" is accepted, giving "15".
        QTest::keyClick(edit, Qt::Key_Backspace);
        Press(edit, QStringLiteral("5"));
        QCOMPARE(edit->text(), QStringLiteral("15"));
    }
}

// ---------------------------------------------------------------- action box

// Whatever the keyboard does to the action box, 立即执行 runs the action the
// box shows.
void MainWindowTest::actionBoxShowsWhatRuns_data() {
    QTest::addColumn<QString>("keys");  // typed into the box; '\b' is Backspace
    QTest::newRow("text cleared") << QStringLiteral("\b\b");
    // The "another action's name" row types the caption of a different item, which must still not
    // change the action that runs.
    QTest::newRow("text edited") << QStringLiteral("\b\b关机吧");
    QTest::newRow("another action's name typed") << QStringLiteral("\b\b关机");
    QTest::newRow("letters") << QStringLiteral("xyz");
}

void MainWindowTest::actionBoxShowsWhatRuns() {
    QFETCH(QString, keys);

    start();
    auto* action = find<QComboBox>(QString::fromUtf8(design::kActionBox));
    action->setCurrentIndex(1);  // 重启, as restored from a save
    action->setFocus();
    // When the combo has focus, this may be the combo itself or an inner widget; the keys go to
    // whichever holds focus.
    QWidget* typedInto = m_window->focusWidget();
    QTest::keyClick(typedInto, Qt::Key_A, Qt::ControlModifier);
    Press(typedInto, keys);

    QTest::mouseClick(find<QPushButton>(QString::fromUtf8(design::kExecuteNowButton)),
                      Qt::LeftButton);
    settle();
    const QString shown = action->currentText();
    // The caption the box shows must be the caption of the action at its current index, and that
    // action must be the one requested.
    const auto shownAction = velmora::schedule::PowerActionAt(action->currentIndex());
    QVERIFY2(shownAction.has_value() &&
                 QString::fromStdString(velmora::schedule::CaptionOf(*shownAction)) == shown,
             qPrintable(QStringLiteral("the box shows ") + shown));
    // 立即执行 sends exactly one request to the power backend and shows no question first.
    QCOMPARE(m_power.requests().size(), std::size_t{1});
    QVERIFY2(m_power.requests().front().request == velmora::schedule::RequestOf(*shownAction),
             qPrintable(QStringLiteral("the box shows ") + shown));
    QVERIFY(m_boxes.isEmpty());
    QVERIFY(!action->isEditable());
}

// ---------------------------------------------------------------- tray

void MainWindowTest::trayIconBeforeFirstShowAndNeverTwo() {
    start();
    QCOMPARE(trayIcons().size(), 1);
    QVERIFY(trayIcons().first()->isVisible());
    QCOMPARE(trayIcons().first()->toolTip(), QStringLiteral("Tarnvel"));
    QVERIFY(!trayIcons().first()->icon().isNull());

    // Repeated moves, each reported as a state change, must neither create a second icon nor hide
    // the first.
    for (int i = 0; i < 5; ++i) {
        m_window->move(20 * i, 10 * i);
        m_program->presenter().windowStateChanged();
    }
    settle();
    QCOMPARE(trayIcons().size(), 1);
    QVERIFY(trayIcons().first()->isVisible());
    QCOMPARE(trayIcons().first()->toolTip(), QStringLiteral("Tarnvel"));
}

void MainWindowTest::minimise_data() {
    QTest::addColumn<bool>("trayAtStart");
    QTest::addColumn<bool>("trayWhenMinimised");
    QTest::addColumn<bool>("hidden");
    // The window hides only when a tray is available at the moment it is minimised. Whether one
    // existed at start does not matter.
    QTest::newRow("tray") << true << true << true;
    QTest::newRow("no tray: stays minimised in the taskbar") << true << false << false;
    QTest::newRow("tray came up after start") << false << true << true;
}

void MainWindowTest::minimise() {
    QFETCH(bool, trayAtStart);
    QFETCH(bool, trayWhenMinimised);
    QFETCH(bool, hidden);

    m_trayAvailable = trayAtStart;
    start();
    // The shell's lambda reads the field when called, so this change between start and minimising
    // stands for a tray that appears or vanishes.
    m_trayAvailable = trayWhenMinimised;
    m_window->showMinimized();
    settle();
    QCOMPARE(m_window->isVisible(), !hidden);
    QVERIFY(m_window->isMinimized());
    // An icon exists in every row, even when there was no tray at start.
    QCOMPARE(trayIcons().size(), 1);
    QVERIFY(trayIcons().first()->isVisible());
}

void MainWindowTest::startedInTheTray_data() {
    QTest::addColumn<bool>("tray");
    QTest::newRow("a tray: hidden in it") << true;
    QTest::newRow("no tray: minimised in the taskbar") << false;
}

// Started by the logon entry: the window does not show and take the keyboard.
void MainWindowTest::startedInTheTray() {
    QFETCH(bool, tray);
    m_trayAvailable = tray;
    create();
    // Set between create and start, because start reads it. With a tray the window stays hidden;
    // without one it is shown minimised. It never becomes active.
    state().startInTray = true;
    m_program->start();
    settle();
    QCOMPARE(m_window->isVisible(), !tray);
    QCOMPARE(m_window->isMinimized(), !tray);
    QVERIFY(!m_window->isActiveWindow());
    QCOMPARE(trayIcons().size(), 1);
}

void MainWindowTest::trayActivation_data() {
    QTest::addColumn<bool>("statusNotifier");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QSystemTrayIcon::ActivationReason>("reason");
    QTest::addColumn<bool>("visibleAfter");

    const auto doubleClick = QSystemTrayIcon::DoubleClick;
    const auto click = QSystemTrayIcon::Trigger;
    const auto rightClick = QSystemTrayIcon::Context;
    const auto middleClick = QSystemTrayIcon::MiddleClick;
    // With the old tray kind only a double-click toggles the window; a click, right-click or
    // middle-click leaves it as it was. With a StatusNotifier tray, activating with a click
    // toggles and the menu request does nothing. A double-click on a window minimised without a
    // tray hides it.
    QTest::newRow("double-click hides a shown window") << false << "shown" << doubleClick << false;
    QTest::newRow("double-click brings back a minimised one")
        << false << "minimisedToTray" << doubleClick << true;
    QTest::newRow("double-click brings back a hidden one")
        << false << "hiddenFromTray" << doubleClick << true;
    QTest::newRow("double-click hides a window minimised without tray")
        << false << "minimisedNoTray" << doubleClick << false;
    QTest::newRow("click on shown") << false << "shown" << click << true;
    QTest::newRow("click on hidden") << false << "minimisedToTray" << click << false;
    QTest::newRow("right click on shown") << false << "shown" << rightClick << true;
    QTest::newRow("right click on hidden") << false << "hiddenFromTray" << rightClick << false;
    QTest::newRow("middle click on hidden") << false << "hiddenFromTray" << middleClick << false;
    QTest::newRow("StatusNotifier: activate hides") << true << "shown" << click << false;
    QTest::newRow("StatusNotifier: activate brings back")
        << true << "minimisedToTray" << click << true;
    QTest::newRow("StatusNotifier: menu does nothing")
        << true << "hiddenFromTray" << rightClick << false;
    QTest::newRow("StatusNotifier: menu on shown") << true << "shown" << rightClick << true;
}

void MainWindowTest::trayActivation() {
    QFETCH(bool, statusNotifier);
    QFETCH(QString, state);
    QFETCH(QSystemTrayIcon::ActivationReason, reason);
    QFETCH(bool, visibleAfter);

    m_statusNotifier = statusNotifier;
    start();
    // Moving the window off centre tells the two cases apart: a window brought back from hidden is
    // centred again, while one that stays visible keeps its position.
    m_window->move(centred() + QPoint(-100, 37));  // off centre
    enterState(state);
    const bool wasVisible = m_window->isVisible();
    const QPoint before = m_window->pos();

    QCOMPARE(trayIcons().size(), 1);
    // The icon's signal is emitted directly, as the tray would deliver a click.
    emit trayIcons().first()->activated(reason);
    settle();
    QCOMPARE(m_window->isVisible(), visibleAfter);
    if (visibleAfter && !wasVisible) {
        // Back at normal size, centred.
        QVERIFY(!m_window->isMinimized());
        QCOMPARE(m_window->size(), QSize(MainWindow::kClientWidth, MainWindow::kClientHeight));
        QCOMPARE(m_window->pos(), centred());
    } else if (visibleAfter) {
        QCOMPARE(m_window->pos(), before);
    }
    QCOMPARE(trayIcons().size(), 1);
}

void MainWindowTest::trayKindRecheckedWhenMinimised() {
    // The program started before the panel: Qt made an icon for the old kind
    // of tray. A StatusNotifier panel is up by the time the window is minimised.
    m_statusNotifier = false;
    start();
    // Kept to show that the icon is replaced, not reused, when the window is minimised.
    QSystemTrayIcon* first = m_window->trayIcon();
    m_statusNotifier = true;
    m_window->showMinimized();
    settle();
    QVERIFY(!m_window->isVisible());
    QCOMPARE(trayIcons().size(), 1);
    QVERIFY(trayIcons().first() != first);
    QCOMPARE(trayIcons().first(), m_window->trayIcon());

    // No settle: the new icon's activation shows the window straight away.
    emit m_window->trayIcon()->activated(QSystemTrayIcon::Trigger);
    QVERIFY(m_window->isVisible());
}

// ---------------------------------------------------------------- animation

void MainWindowTest::animationPlaysOnlyWhileShown_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("running");
    QTest::newRow("shown") << "shown" << true;
    QTest::newRow("minimised to the tray") << "minimisedToTray" << false;
    QTest::newRow("hidden from the tray") << "hiddenFromTray" << false;
    QTest::newRow("minimised without tray") << "minimisedNoTray" << false;
}

void MainWindowTest::animationPlaysOnlyWhileShown() {
    QFETCH(QString, state);
    QFETCH(bool, running);

    start();
    auto* copy = sprite();
    QVERIFY(copy != nullptr);
    // The sprite is 90 tall at y 5 in a box 88 tall, so its bottom rows are clipped.
    // animationRepaintsOnlyItself compares only the visible part.
    QCOMPARE(copy->pos(), QPoint(5, 5));
    QCOMPARE(copy->size(), QSize(100, 90));
    QVERIFY(copy->isVisible());

    enterState(state);
    QCOMPARE(copy->isPlaying(), running);

    // Back on the screen, it plays again.
    emit m_window->trayIcon()->activated(QSystemTrayIcon::DoubleClick);
    if (!m_window->isVisible()) {
        emit m_window->trayIcon()->activated(QSystemTrayIcon::DoubleClick);
    }
    QVERIFY(m_window->isVisible());
    QVERIFY(copy->isPlaying());
}

void MainWindowTest::animationKeysOutTopLeftColour() {
    // The picture as it is stored: every frame and how long it stays.
    QImageReader reader(QStringLiteral(":/animation.gif"));
    std::vector<QImage> source;
    std::vector<int> delays;
    // The stored frames and their delays, read straight from the resource and converted to ARGB32
    // for pixel comparison.
    for (QImage image = reader.read(); !image.isNull(); image = reader.read()) {
        source.push_back(image.convertToFormat(QImage::Format_ARGB32));
        delays.push_back(reader.nextImageDelay());
    }
    QVERIFY(source.size() > 2);

    start();
    auto* copy = sprite();
    QVERIFY(copy != nullptr);
    // Paused, so only the explicit advance calls below move the frames.
    copy->setPlaying(false);
    // One loop: each frame decoded on its first showing.
    while (!copy->allFramesDecoded()) {
        copy->advance();
    }
    // The end of the picture was met reading the last frame or the one after it.
    if (copy->currentFrame() != 0) {
        QCOMPARE(copy->currentFrame(), copy->decodedFrames() - 1);
        copy->advance();
    }
    QCOMPARE(copy->currentFrame(), 0);  // and it starts over

    // Each frame shown is a stored one, keyed, standing for the stored frames
    // up to the next shown one; the loop keeps its length.
    std::size_t first = 0;
    int loopMs = 0;
    for (int frame = 0; frame < copy->decodedFrames(); ++frame) {
        QVERIFY(first < source.size());
        const QImage& original = source[first];
        const QImage shown = copy->frameImage(frame).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(shown.size(), original.size());
        const QRgb key = original.pixel(0, 0);
        int keyed = 0;
        for (int y = 0; y < original.height(); ++y) {
            for (int x = 0; x < original.width(); ++x) {
                if (original.pixel(x, y) == key) {
                    QCOMPARE(qAlpha(shown.pixel(x, y)), 0);
                    ++keyed;
                } else {
                    QCOMPARE(shown.pixel(x, y), original.pixel(x, y));
                }
            }
        }
        QVERIFY(keyed > 0);
        const int duration = copy->frameDuration(frame);
        int covered = 0;
        while (covered < duration && first < source.size()) {
            covered += delays[first++];
        }
        QCOMPARE(covered, duration);
        if (first < source.size()) {
            QVERIFY(duration >= velmora::ui::AnimationSprite::kMinimumFrameMs);
        }
        loopMs += duration;
    }
    // Every stored frame is used, and the loop lasts exactly as long as the stored delays added
    // together.
    QCOMPARE(first, source.size());
    QCOMPARE(loopMs, std::accumulate(delays.begin(), delays.end(), 0));

    // The second loop shows the frames decoded in the first: the picture is
    // not read again.
    const int decoded = copy->decodedFrames();
    // Another full loop reads nothing more and ends back on frame 0.
    for (int step = 0; step < decoded; ++step) {
        copy->advance();
        QVERIFY(copy->allFramesDecoded());
        QCOMPARE(copy->decodedFrames(), decoded);
    }
    QCOMPARE(copy->currentFrame(), 0);
}

void MainWindowTest::animationRepaintsOnlyItself() {
    start();
    // Waiting for exposure and flushing the events first keeps the first paints of the window out
    // of the counts.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    auto* copy = sprite();
    QVERIFY(copy != nullptr);
    copy->setPlaying(false);
    QCoreApplication::processEvents();

    PaintCounter paints(*m_window);
    constexpr int kFrames = 5;
    for (int frame = 0; frame < kFrames; ++frame) {
        // Each advance must cause exactly one paint of the sprite and none of any other widget.
        // processEvents after each step keeps the paints from merging.
        copy->advance();
        QCoreApplication::processEvents();
    }
    QCOMPARE(paints.of(copy), kFrames);
    QVERIFY2(paints.others(copy).isEmpty(), qPrintable(paints.others(copy).join(", ")));
    // While the sand runs only the part of the picture that changes is drawn.
    bool partial = false;
    for (const QRegion& region : paints.regions.value(copy)) {
        // At least one of those paints covers less than the sprite's rectangle.
        partial = partial || region.boundingRect() != copy->rect();
    }
    QVERIFY(partial);

    // What is on the screen is the whole current frame over the window's
    // background (a keyed pixel shows the window's colour), not a patchwork:
    // as much of it as its box lets show.
    const QRect shown = copy->visibleRegion().boundingRect();
    QVERIFY(!shown.isEmpty());
    const QImage expected = copy->grab(shown).toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint at = copy->mapTo(m_window, shown.topLeft());
    // The screen grab at the same window position must equal the sprite's own rendering.
    const QImage onScreen =
        m_window->screen()
            ->grabWindow(m_window->winId(), at.x(), at.y(), shown.width(), shown.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    QCOMPARE(onScreen, expected);
    const QImage frame = copy->frameImage(copy->currentFrame());
    // The frame's top-left pixel is keyed to transparent, so in the rendering it shows the
    // window's palette colour.
    QCOMPARE(qAlpha(frame.pixel(0, 0)), 0);
    QCOMPARE(expected.pixelColor(0, 0), m_window->palette().color(QPalette::Window));
}

void MainWindowTest::animationKeepsTimeWithTheClock() {
    start();
    auto* copy = sprite();
    QVERIFY(copy != nullptr);
    QVERIFY(copy->isPlaying());
    // Until its first picture is on the screen the start-up has decoded that
    // picture alone, and the clock moves nothing.
    QCOMPARE(copy->decodedFrames(), 1);
    m_window->showClock("2024年12月31日23时59分57秒", "1193 时 57 分");
    QCOMPARE(copy->currentFrame(), 0);
    QCOMPARE(copy->decodedFrames(), 1);
    QVERIFY(!copy->isBeating());
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QCoreApplication::processEvents();
    // Playing on its own, whatever the program's clock did meanwhile.
    copy->setPlaying(false);
    // Pausing and playing again leaves it not beating; only a tick of the clock starts that.
    copy->setPlaying(true);
    QVERIFY(!copy->isBeating());

    // A tick of the clock shows the next frame at once, in the tick's own
    // wakeup; a second tick right after it (a late one) shows no other.
    const int before = copy->currentFrame();
    // The first tick advances a frame at once and starts beating. An identical tick right after it
    // leaves the frame where it is.
    m_window->showClock("2024年12月31日23时59分58秒", "1193 时 58 分");
    QVERIFY(copy->isBeating());
    const int onTheTick = copy->currentFrame();
    QVERIFY(onTheTick != before);
    m_window->showClock("2024年12月31日23时59分58秒", "1193 时 58 分");
    QCOMPARE(copy->currentFrame(), onTheTick);
    // The window moved or restored: still playing, it keeps its time.
    copy->setPlaying(true);
    QVERIFY(copy->isBeating());

    // Paused, the clock moves nothing; playing again, each frame lasts its own
    // time until the next tick.
    copy->setPlaying(false);
    QVERIFY(!copy->isBeating());
    m_window->showClock("2024年12月31日23时59分59秒", "1193 时 59 分");
    QCOMPARE(copy->currentFrame(), onTheTick);
    QVERIFY(!copy->isBeating());
    copy->setPlaying(true);
    QVERIFY(!copy->isBeating());
    m_window->showClock("2025年1月1日0时0分0秒", "1194 时 0 分");
    QVERIFY(copy->isBeating());
    QVERIFY(copy->currentFrame() != onTheTick);
}

void MainWindowTest::clockRepaintsOnlyItsLabels() {
    start();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // The animation is paused and pending paints are flushed, so only the clock's updates are
    // counted.
    sprite()->setPlaying(false);
    QCoreApplication::processEvents();
    auto* time = find<QLabel>(QString::fromUtf8(design::kTimeLabel));
    auto* uptime = find<QLabel>(QString::fromUtf8(design::kUptimeLabel));

    PaintCounter paints(*m_window);
    m_window->showClock("2024年12月31日23时59分58秒", "1193 时 58 分");
    QCoreApplication::processEvents();
    m_window->showClock("2024年12月31日23时59分59秒", "1193 时 59 分");
    QCoreApplication::processEvents();

    // Two showClock calls repaint each of the two clock labels twice.
    QCOMPARE(paints.of(time), 2);
    QCOMPARE(paints.of(uptime), 2);
    // Nothing else: not even the lunar date's label, which shares a row with
    // the time's. The window draws the background under the labels, which
    // have none of their own, and lays nothing out again.
    const QStringList others = paints.others(time, uptime, m_window);
    QVERIFY2(others.isEmpty(), qPrintable(others.join(", ")));
    const QRegion labels = QRegion(time->geometry()) + uptime->geometry();
    QVERIFY(!paints.windowRegion.isEmpty());
    // Whatever the window painted lies within the two labels' rectangles.
    QCOMPARE(paints.windowRegion.subtracted(labels), QRegion());
    QCOMPARE(paints.layoutRequests, 0);
}

// ---------------------------------------------------------------- keyboard and end

void MainWindowTest::escape_data() {
    QTest::addColumn<QString>("focus");
    // A line edit, a spin box, a combo box, a button and a check box: Esc ends the program from
    // any of them.
    for (const char* name : {design::kBootHoursBox, design::kHourBox, design::kActionBox,
                             design::kStartButton, design::kWarnCheckBox}) {
        QTest::newRow(name) << QString::fromUtf8(name);
    }
}

void MainWindowTest::escape() {
    QFETCH(QString, focus);

    start();
    QWidget* control = find<QWidget>(focus);
    control->setFocus();
    QTest::keyClick(control, Qt::Key_Escape);
    settle();
    // With no task armed, Esc hides the window, removes the tray icon and reports exit code 0
    // once, asking nothing.
    QVERIFY(!m_window->isVisible());
    QVERIFY(trayIcons().isEmpty());
    QCOMPARE(m_exitCodes, std::vector<int>{0});
}

void MainWindowTest::escapeInOpenDropDownOnlyClosesIt() {
    start();
    auto* combo = find<QComboBox>(QString::fromUtf8(design::kRepetitionBox));
    combo->setFocus();
    combo->showPopup();
    QVERIFY(combo->view()->isVisible());
    // The key goes to the open list view, which closes it; the window stays and no exit is
    // reported.
    QTest::keyClick(combo->view(), Qt::Key_Escape);
    settle();
    QVERIFY(!combo->view()->isVisible());
    QVERIFY(m_window->isVisible());
    QVERIFY(m_exitCodes.empty());
}

void MainWindowTest::enterKeepsFocus_data() {
    QTest::addColumn<QString>("focus");
    for (const char* name : {design::kBootHoursBox, design::kHourBox, design::kLeadBox,
                             design::kActionBox, design::kDateBox}) {
        QTest::newRow(name) << QString::fromUtf8(name);
    }
}

void MainWindowTest::enterKeepsFocus() {
    QFETCH(QString, focus);

    start();
    QWidget* control = find<QWidget>(focus);
    control->setFocus();
    // Taken after setFocus, so for a composite control it is whichever inner widget holds focus.
    QWidget* focused = m_window->focusWidget();
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // Writes an edit text into the combo box, so Return cannot be seen to add an item.
        combo->setEditText(QStringLiteral("输入"));
    }
    // Both the main Return key and the keypad Enter key are sent to the same widget.
    QTest::keyClick(focused, Qt::Key_Return);
    QTest::keyClick(focused, Qt::Key_Enter);
    settle();
    QCOMPARE(m_window->focusWidget(), focused);
    QVERIFY(m_window->isVisible());
    // A drop-down keeps its list as it is.
    QCOMPARE(find<QComboBox>(QString::fromUtf8(design::kActionBox))->count(), 5);
}

void MainWindowTest::exitButton() {
    start();
    QTest::mouseClick(find<QPushButton>(QString::fromUtf8(design::kExitButton)), Qt::LeftButton);
    // The exit button reports exit code 0, just as Esc does.
    QCOMPARE(m_exitCodes, std::vector<int>{0});
}

void MainWindowTest::closingEndsProgram_data() {
    QTest::addColumn<bool>("otherWindowOpen");
    QTest::newRow("main window alone") << false;
    // A warning window counting down, say: it goes with the program, and nothing
    // armed fires later from a program the user can no longer see.
    QTest::newRow("another window still open") << true;
}

void MainWindowTest::closingEndsProgram() {
    QFETCH(bool, otherWindowOpen);

    start();
    // A plain top-level window stays open while the main window closes; the exit is still
    // reported.
    QWidget other;
    if (otherWindowOpen) {
        other.show();
    }
    m_window->close();
    settle();
    QVERIFY(!m_window->isVisible());
    QVERIFY(trayIcons().isEmpty());
    QCOMPARE(m_exitCodes, std::vector<int>{0});
    // A move of the closed window must not bring the tray icon back.
    m_program->presenter().windowStateChanged();
    QVERIFY(trayIcons().isEmpty());
}

void MainWindowTest::closingWithATaskArmedAsksFirst_data() {
    QTest::addColumn<bool>("byEscape");  // else the close button or Alt+F4
    QTest::newRow("close") << false;
    QTest::newRow("Esc") << true;
}

void MainWindowTest::closingWithATaskArmedAsksFirst() {
    QFETCH(bool, byEscape);

    start();
    // Arms a one-off countdown of 10 minutes from 08:05:09, which ends at 08:15:09, the time
    // quoted in the question below.
    find<QRadioButton>(QString::fromUtf8(design::kCountdownRadio))->setChecked(true);
    find<QLineEdit>(QString::fromUtf8(design::kCountdownMinutesBox))->setText(QStringLiteral("10"));
    QTest::mouseClick(find<QPushButton>(QString::fromUtf8(design::kStartButton)), Qt::LeftButton);
    QVERIFY(m_program->presenter().schedule().onceRunning());
    // Esc is sent to the start button so that the key reaches the window through a focused
    // control.
    const auto close = [this, byEscape] {
        if (byEscape) {
            QTest::keyClick(find<QPushButton>(QString::fromUtf8(design::kStartButton)),
                            Qt::Key_Escape);
        } else {
            m_window->close();
        }
        settle();
    };

    // The first question is answered with the second button; the window, the task and the tray
    // icon all stay.
    m_answers = {false};  // 取消
    close();
    QCOMPARE(m_boxes, QStringList{"已启动的任务（关机，5月1日 08:15:09）将被取消。确定退出吗？"});
    // The captions are recorded as ok + "/" + cancel.
    QCOMPARE(m_boxButtons, QStringList{"退出/取消"});
    QVERIFY(m_window->isVisible());
    QVERIFY(m_exitCodes.empty());
    QVERIFY(m_program->presenter().schedule().onceRunning());
    QCOMPARE(trayIcons().size(), 1);

    // The queue is now empty, so the second question is answered true: the window hides, the icon
    // goes and the exit code is 0.
    close();  // 退出
    QCOMPARE(m_boxes.size(), 2);
    QVERIFY(!m_window->isVisible());
    QVERIFY(trayIcons().isEmpty());
    QCOMPARE(m_exitCodes, std::vector<int>{0});
}

// The session manager ends the session: Qt sends the application Quit, which
// closes every window. The program ends without a question.
void MainWindowTest::anEndingSessionAsksNothing() {
    start();
    find<QRadioButton>(QString::fromUtf8(design::kCountdownRadio))->setChecked(true);
    find<QLineEdit>(QString::fromUtf8(design::kCountdownMinutesBox))->setText(QStringLiteral("10"));
    QTest::mouseClick(find<QPushButton>(QString::fromUtf8(design::kStartButton)), Qt::LeftButton);
    QVERIFY(m_program->presenter().schedule().onceRunning());

    QEvent quit(QEvent::Quit);
    // The application itself gets Quit, as the session manager causes. No question is asked, even
    // with the countdown armed.
    QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
    settle();
    QVERIFY(m_boxes.isEmpty());
    QCOMPARE(m_exitCodes, std::vector<int>{0});
    QVERIFY(!m_window->isVisible());
    QVERIFY(trayIcons().isEmpty());
}

// The tray icon's menu is filled as it opens, from what is armed then, and its
// entries reach the presenter.
void MainWindowTest::trayMenuFollowsWhatIsArmed() {
    start();
    QMenu* menu = m_window->trayMenu();
    QVERIFY(menu != nullptr);
    // The menu held by the window is the one attached to the tray icon.
    QCOMPARE(trayIcons().first()->contextMenu(), menu);
    const auto entries = [menu] {
        QStringList texts;
        // Separators are skipped. Disabled entries get an "(off) " prefix, so the expected lists
        // show which entries can be chosen.
        for (const QAction* action : menu->actions()) {
            if (!action->isSeparator()) {
                texts << (action->isEnabled() ? QString() : QStringLiteral("(off) ")) +
                             action->text();
            }
        }
        return texts;
    };
    // The menu is filled only when aboutToShow fires, so emitting it stands for the user opening
    // the menu.
    emit menu->aboutToShow();
    QCOMPARE(entries(), (QStringList{"显示主窗口", "退出"}));

    find<QRadioButton>(QString::fromUtf8(design::kCountdownRadio))->setChecked(true);
    find<QLineEdit>(QString::fromUtf8(design::kCountdownMinutesBox))->setText(QStringLiteral("10"));
    QTest::mouseClick(find<QPushButton>(QString::fromUtf8(design::kStartButton)), Qt::LeftButton);
    QVERIFY(m_program->presenter().schedule().onceRunning());
    // The tooltip names the action, its time and what remains; it goes back to the plain tooltip
    // once the task is cancelled.
    QCOMPARE(trayIcons().first()->toolTip(), QStringLiteral("关机 于 5月1日 08:15:09，还有 10分"));
    emit menu->aboutToShow();
    // With a task armed there are five entries: the task's line cannot be chosen, and cancel and
    // postpone entries sit before exit.
    QCOMPARE(entries(), (QStringList{"显示主窗口", "(off) 关机 于 5月1日 08:15:09", "取消本次",
                                     "推迟5分钟", "退出"}));
    for (QAction* action : menu->actions()) {
        // The entry is found by its caption and triggered as a click on it would.
        if (action->text() == QStringLiteral("取消本次")) {
            action->trigger();
        }
    }
    QVERIFY(!m_program->presenter().schedule().onceRunning());
    QCOMPARE(trayIcons().first()->toolTip(), QStringLiteral("Tarnvel"));
}

VELMORA_HERMETIC_WIDGET_TEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
