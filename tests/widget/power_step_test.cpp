// The power actions as the main window runs them: the action combo box, the
// warning when it names no action, the execute-now button, and a watcher's
// action with its retries while the session manager is busy, against a fake
// power backend. The retries run on a timer that the tests fire themselves:
// no test waits for the five seconds between them.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "app/desktop_shell.h"
#include "app/main_window.h"
#include "app/power_step.h"
#include "app/program_state.h"
#include "app/schedule_step.h"
#include "app/services.h"
#include "app/startup_steps.h"
#include "hermetic_test_main.h"
#include "persist/profile_file.h"
#include "platform/fake/fake_autostart.h"
#include "platform/fake/fake_clock.h"
#include "platform/fake/fake_power.h"
#include "platform/power.h"
#include "schedule/power_action.h"

using namespace std::chrono;
using velmora::app::MainWindow;
using velmora::app::TimedPowerAction;
using velmora::platform::FakePower;
using velmora::platform::PowerRequest;
using velmora::platform::PowerResult;
using velmora::schedule::PowerActionOutcome;

namespace {

// One message box as the Services box callback received it; whole-value equality lets a test
// compare the exact list of boxes shown, in order.
struct Box {
    QString text;
    QString title;
    int style;
    bool operator==(const Box&) const = default;
};

const Box kNoActionWarning{QStringLiteral("请选择电脑执行方式！"), QStringLiteral("警告框！"), 48};
// The busy text comes from BusyText(), so this expectation follows whatever wording the program
// itself uses for a busy session manager.
const Box kBusyWarning{velmora::app::BusyText(), QStringLiteral("警告框！"), 48};
const Box kNoDisplayOffWarning{QStringLiteral("无法关闭显示器：当前桌面不支持此操作"),
                               QStringLiteral("警告框！"), 48};

// The timers timersRunning reports, in this order. Tests that arm the schedule expect all three
// running, so the first is already active once start() returns; armSchedule only starts the other
// two.
const char* const kTimers[] = {"时钟1实施显示时间", "时钟2倒计时", "时钟次数1"};

}  // namespace

// Lets QTest data columns and QFETCH carry PowerRequest and PowerResult values.
Q_DECLARE_METATYPE(PowerRequest)
Q_DECLARE_METATYPE(PowerResult)

class PowerStepTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void selectedItemDecides_data();
    void selectedItemDecides();
    void noActionWarnsThenFocusesTheBox_data();
    void noActionWarnsThenFocusesTheBox();
    void warningWaitsForTheEventLoop();
    void executeNowActsAtOnceAndLeavesTheScheduleArmed_data();
    void executeNowActsAtOnceAndLeavesTheScheduleArmed();
    void refusedRequestChangesNothing();
    void executeNowSaysWhatCannotBeDoneNow_data();
    void executeNowSaysWhatCannotBeDoneNow();
    void timedActionTellsWhatWentWrong_data();
    void timedActionTellsWhatWentWrong();
    void busySessionManagerIsAskedAgainEveryFiveSeconds_data();
    void busySessionManagerIsAskedAgainEveryFiveSeconds();
    void busyForAMinuteGoesToTheSystemWithoutIt_data();
    void busyForAMinuteGoesToTheSystemWithoutIt();
    void aRefusalWhileRetryingEndsTheRetries();
    void closingTheWindowEndsTheRetries();
    void theWatchersFireThroughTheRetries();
    void cancelEndsTheRetries_data();
    void cancelEndsTheRetries();

private:
    // Builds the window as the program would, but with neither tray available, so timed notices
    // fall back to boxes. Exit requests are recorded in m_exitCodes instead of ending the process.
    // The creation sequence runs before the program handlers are connected.
    MainWindow& start() {
        velmora::app::DesktopShell shell;
        shell.systemTrayAvailable = [] { return false; };
        shell.statusNotifierTray = [] { return false; };
        shell.exitProgram = [this](int code) { m_exitCodes.push_back(code); };
        m_window = std::make_unique<MainWindow>(*m_state, m_clock, shell);
        m_window->runCreationSequence();
        velmora::app::ConnectProgramHandlers(*m_window, m_services);
        m_window->showCentred();
        return *m_window;
    }
    // The action choice: selectedItemDecides_data lists which index leads to which request, from 0
    // for PowerOff to 4 for DisplayOff.
    QComboBox* actionBox() const { return m_window->control<QComboBox>(QStringLiteral("组合框1")); }
    QTimer* timer(const char* name) const {
        return m_window->control<QTimer>(QString::fromUtf8(name));
    }
    // Runs what was queued for the next turn of the event loop.
    static void settle() { QCoreApplication::sendPostedEvents(); }

    // Looked up by object name among the window's children each time. It is null until a busy
    // answer first schedules a retry, and again once the window that owns it is destroyed.
    QTimer* retryTimer() const {
        return m_window->findChild<QTimer*>(QStringLiteral("会话管理器重试"));
    }
    bool retrying() const {
        const QTimer* timer = retryTimer();
        return timer != nullptr && timer->isActive();
    }
    // The five seconds to the next retry pass: its timer fires, as the event
    // loop would run it. False when no retry was waiting.
    bool nextRetry() {
        // A missing or stopped timer means no pass is pending. Stopping it first means the real
        // timer cannot also fire later. The handler may start it again, which is how retrying()
        // sees a further pass.
        QTimer* timer = retryTimer();
        if (timer == nullptr || !timer->isActive()) {
            return false;
        }
        timer->stop();
        // Emits the signal directly, so the five-second wait never happens in real time.
        QMetaObject::invokeMethod(timer, "timeout");
        settle();
        return true;
    }
    // The watchers' way in, telling into m_notices rather than the tray.
    void fireTimed() {
        // The notifier lambda collects each notice text in m_notices, so tests can compare notices
        // without a tray or a box.
        TimedPowerAction::Fire(*m_window, m_services,
                               [this](const QString& text) { m_notices.append(text); });
        settle();
    }
    // Wraps each request as non-interactive, the form every watcher-fired request takes in
    // FakePower's record.
    static std::vector<FakePower::Request> timed(std::vector<PowerRequest> requests) {
        std::vector<FakePower::Request> made;
        for (const PowerRequest request : requests) {
            made.push_back({request, false});
        }
        return made;
    }

    // Two watchers armed, the way a started schedule leaves them.
    void armSchedule() {
        // The 1000 ms intervals do not matter here: tests only check that these timers stay active
        // or stop.
        timer("时钟2倒计时")->start(1000);
        timer("时钟次数1")->start(1000);
    }
    // One flag per name in kTimers, in the same order, so two snapshots compare element by
    // element.
    std::vector<bool> timersRunning() const {
        std::vector<bool> running;
        for (const char* name : kTimers) {
            running.push_back(timer(name)->isActive());
        }
        return running;
    }

    // init deletes this file before every test. A test that must save nothing checks that it is
    // still absent afterwards.
    const QString m_settingsPath =
        qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/delp.ini");
    const velmora::persist::ProfileFile m_file{m_settingsPath.toStdString()};
    velmora::platform::FakeClock m_clock{
        velmora::platform::LocalMillis{local_days{2024y / May / 1}.time_since_epoch()} + 9h,
        3'600'000};
    velmora::platform::FakeAutostart m_autostart;
    FakePower m_power;
    QList<Box> m_boxes;
    QStringList m_notices;
    std::vector<int> m_exitCodes;
    // Every box the program shows goes through this callback instead of a real dialog. It records
    // the box and answers 0 at once.
    velmora::app::Services m_services{m_clock,
                                      m_file,
                                      m_autostart,
                                      m_power,
                                      "/opt/velmora/velmora",
                                      [this](const QString& text, const QString& title, int style) {
                                          m_boxes.append({text, title, style});
                                          return 0;
                                      }};
    std::unique_ptr<velmora::app::ProgramState> m_state;
    std::unique_ptr<MainWindow> m_window;
};

// Runs before each test and data row. It gives each a fresh power fake, empty records and new
// program state. The window is only created when the test calls start().
void PowerStepTest::init() {
    QFile::remove(m_settingsPath);
    m_power = FakePower{};
    m_boxes.clear();
    m_notices.clear();
    m_exitCodes.clear();
    m_state = std::make_unique<velmora::app::ProgramState>();
}

// Leftover notice boxes are top-level widgets that the window does not own, so they are deleted
// here. Otherwise a later test's visible-box search could find them. Flushing DeferredDelete
// destroys whatever was handed to deleteLater before the next test starts.
void PowerStepTest::cleanup() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMessageBox*>(widget)) {
            delete widget;
        }
    }
    m_window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void PowerStepTest::selectedItemDecides_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<PowerRequest>("request");
    QTest::newRow("关机") << 0 << PowerRequest::PowerOff;
    QTest::newRow("重启") << 1 << PowerRequest::Reboot;
    QTest::newRow("注销") << 2 << PowerRequest::LogOff;
    QTest::newRow("强制关机") << 3 << PowerRequest::ForcedPowerOff;
    QTest::newRow("关闭显示器") << 4 << PowerRequest::DisplayOff;
}

void PowerStepTest::selectedItemDecides() {
    QFETCH(int, index);
    QFETCH(PowerRequest, request);

    start();
    actionBox()->setCurrentIndex(index);
    // Both paths must be accepted. The watcher path (false) runs first, then the interactive one,
    // so the fake's record holds the same request twice with the flag in that order.
    for (const bool interactive : {false, true}) {
        QCOMPARE(velmora::app::RunPowerAction(*m_window, m_services, interactive),
                 PowerActionOutcome::Accepted);
    }
    // Any warning is posted to the event loop, so the check for no boxes is only meaningful after
    // this flush.
    settle();
    QCOMPARE(m_power.requests(),
             (std::vector<FakePower::Request>{{request, false}, {request, true}}));
    QVERIFY(m_boxes.isEmpty());
}

void PowerStepTest::noActionWarnsThenFocusesTheBox_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("itemText");  // replaces the selected item's text unless null
    QTest::addColumn<QString>("typedText");
    // Four rows: no selection at all, the selected item's text replaced, the selected item's text
    // made empty, and text typed into the edit field with nothing selected.
    QTest::newRow("nothing selected") << -1 << QString() << QString();
    QTest::newRow("an item's text changed") << 0 << QStringLiteral("关机了") << QString();
    QTest::newRow("an item's text emptied") << 2 << QStringLiteral("") << QString();
    // The edit field is not an item: typing an action's name selects nothing.
    QTest::newRow("typed, not selected") << -1 << QString() << QStringLiteral("关机");
}

void PowerStepTest::noActionWarnsThenFocusesTheBox() {
    QFETCH(int, index);
    QFETCH(QString, itemText);
    QFETCH(QString, typedText);

    start();
    armSchedule();
    QComboBox* box = actionBox();
    box->setCurrentIndex(index);
    // A null QString means "leave the item alone". The emptied-text row uses a non-null empty
    // literal, so it still passes this check and sets the item's text.
    if (!itemText.isNull()) {
        box->setItemText(index, itemText);
    }
    if (!typedText.isEmpty()) {
        box->setEditText(typedText);
    }
    // Focus is moved away first, so the later focus check proves the warning itself returns focus
    // to the combo box.
    m_window->control<QWidget>(QStringLiteral("按钮执行"))->setFocus();
    const std::vector<bool> running = timersRunning();

    QCOMPARE(velmora::app::RunPowerAction(*m_window, m_services, false),
             PowerActionOutcome::NoSuchAction);
    settle();
    QCOMPARE(m_boxes, QList<Box>{kNoActionWarning});
    QVERIFY(m_power.requests().empty());
    // The focus may land on the editable combo box's own line edit, which is a child of the box,
    // so either counts.
    QVERIFY(box->isAncestorOf(m_window->focusWidget()) || m_window->focusWidget() == box);
    QCOMPARE(timersRunning(), running);
    // The warning does not select an item for the user. The index stays as the row set it,
    // including -1.
    QCOMPARE(box->currentIndex(), index);
}

// A watcher calls RunPowerAction from its tick: the warning must not hold the
// tick inside a message box's event loop.
void PowerStepTest::warningWaitsForTheEventLoop() {
    start();
    actionBox()->setCurrentIndex(-1);
    QCOMPARE(velmora::app::RunPowerAction(*m_window, m_services, false),
             PowerActionOutcome::NoSuchAction);
    // Straight after the call no box exists yet: the warning was queued. This is how a watcher's
    // tick returns without waiting inside a modal loop.
    QVERIFY(m_boxes.isEmpty());
    settle();
    QCOMPARE(m_boxes.size(), 1);
}

void PowerStepTest::executeNowActsAtOnceAndLeavesTheScheduleArmed_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<PowerRequest>("request");
    QTest::newRow("关机") << 0 << PowerRequest::PowerOff;
    QTest::newRow("关闭显示器") << 4 << PowerRequest::DisplayOff;
}

void PowerStepTest::executeNowActsAtOnceAndLeavesTheScheduleArmed() {
    QFETCH(int, index);
    QFETCH(PowerRequest, request);

    start();
    actionBox()->setCurrentIndex(index);
    armSchedule();
    // Both fields get a known value, so comparing against the copy taken next proves the click
    // left them untouched.
    m_state->scheduleTarget.joinedText = "2024050110150";
    m_state->settingsSlots[5] = "2024050110150";
    const velmora::app::ProgramState before = *m_state;

    // mouseClick goes through the button's normal event handling, as a user's click would.
    QTest::mouseClick(m_window->control<QPushButton>(QStringLiteral("按钮保存立即执行")),
                      Qt::LeftButton);
    settle();

    // Exactly one request, flagged interactive, because someone is at the window to authenticate.
    QCOMPARE(m_power.requests(), (std::vector<FakePower::Request>{{request, true}}));
    QVERIFY(m_boxes.isEmpty());
    // The armed watchers keep running: executing now does not replace or cancel the schedule.
    QCOMPARE(timersRunning(), (std::vector<bool>{true, true, true}));
    QCOMPARE(m_state->scheduleTarget.joinedText, before.scheduleTarget.joinedText);
    QCOMPARE(m_state->settingsSlots, before.settingsSlots);
    QVERIFY(!QFileInfo::exists(m_settingsPath));  // nothing saved
    // The display off (or a power-off still under way) leaves the program running.
    QVERIFY(m_window->isVisible());
    QVERIFY(m_exitCodes.empty());
}

void PowerStepTest::refusedRequestChangesNothing() {
    start();
    actionBox()->setCurrentIndex(1);
    armSchedule();
    // A refusing fake answers every request with a refusal. The click must neither retry nor warn
    // about it.
    m_power.setRefusing(true);

    QTest::mouseClick(m_window->control<QPushButton>(QStringLiteral("按钮保存立即执行")),
                      Qt::LeftButton);
    settle();

    QCOMPARE(m_power.requests(),
             (std::vector<FakePower::Request>{{PowerRequest::Reboot, true}}));  // not retried
    QVERIFY(m_boxes.isEmpty());                                                 // silently
    QCOMPARE(timersRunning(), (std::vector<bool>{true, true, true}));
    QCOMPARE(actionBox()->currentIndex(), 1);
    QVERIFY(m_window->isVisible());
    QVERIFY(m_exitCodes.empty());
}

// Only what the user can do something about gets a box: trying again later,
// or knowing that this desktop has no display-off. A refusal stays silent.
void PowerStepTest::executeNowSaysWhatCannotBeDoneNow_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<PowerResult>("answer");
    QTest::addColumn<QList<Box>>("boxes");
    // Only two kinds of answer produce a box: Unsupported for DisplayOff, and Busy for the three
    // session-manager actions. Unsupported for PowerOff, Refused and Taken stay silent.
    QTest::newRow("关闭显示器, no way here")
        << 4 << PowerResult::Unsupported << QList<Box>{kNoDisplayOffWarning};
    QTest::newRow("关机, session manager busy")
        << 0 << PowerResult::Busy << QList<Box>{kBusyWarning};
    QTest::newRow("重启, session manager busy")
        << 1 << PowerResult::Busy << QList<Box>{kBusyWarning};
    QTest::newRow("注销, session manager busy")
        << 2 << PowerResult::Busy << QList<Box>{kBusyWarning};
    QTest::newRow("关闭显示器, refused") << 4 << PowerResult::Refused << QList<Box>{};
    QTest::newRow("关机, refused") << 0 << PowerResult::Refused << QList<Box>{};
    QTest::newRow("关机, no logind") << 0 << PowerResult::Unsupported << QList<Box>{};
    QTest::newRow("关闭显示器, taken") << 4 << PowerResult::Taken << QList<Box>{};
}

void PowerStepTest::executeNowSaysWhatCannotBeDoneNow() {
    QFETCH(int, index);
    QFETCH(PowerResult, answer);
    QFETCH(QList<Box>, boxes);

    start();
    actionBox()->setCurrentIndex(index);
    armSchedule();
    m_power.setAnswer(answer);

    QTest::mouseClick(m_window->control<QPushButton>(QStringLiteral("按钮保存立即执行")),
                      Qt::LeftButton);
    settle();

    // Even a Busy answer is asked only once here, because retries belong to the timed path, not
    // the button.
    QCOMPARE(m_power.requests().size(), std::size_t{1});  // asked once, not retried
    QVERIFY(m_power.requests().front().interactive);
    QCOMPARE(m_boxes, boxes);
    // The interactive path never starts the retry timer, whatever the answer.
    QVERIFY(!retrying());
    QCOMPARE(timersRunning(), (std::vector<bool>{true, true, true}));
    QCOMPARE(actionBox()->currentIndex(), index);
}

void PowerStepTest::timedActionTellsWhatWentWrong_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<PowerResult>("answer");
    QTest::addColumn<QStringList>("notices");
    QTest::newRow("关闭显示器, no way here")
        << 4 << PowerResult::Unsupported
        << QStringList{QStringLiteral("无法关闭显示器：当前桌面不支持此操作")};
    QTest::newRow("关闭显示器, refused")
        << 4 << PowerResult::Refused << QStringList{TimedPowerAction::refusedText()};
    QTest::newRow("关机, refused")
        << 0 << PowerResult::Refused << QStringList{TimedPowerAction::refusedText()};
    QTest::newRow("强制关机, no logind")
        << 3 << PowerResult::Unsupported << QStringList{TimedPowerAction::refusedText()};
    QTest::newRow("重启, taken") << 1 << PowerResult::Taken << QStringList{};
}

void PowerStepTest::timedActionTellsWhatWentWrong() {
    QFETCH(int, index);
    QFETCH(PowerResult, answer);
    QFETCH(QStringList, notices);

    // The tray's words for a refusal, whichever path told it.
    start();
    actionBox()->setCurrentIndex(index);
    m_power.setAnswer(answer);
    // Goes through the same entry point the watchers use. Its notices land in m_notices.
    fireTimed();

    QCOMPARE(m_power.requests().size(), std::size_t{1});
    QVERIFY(!m_power.requests().front().interactive);  // nobody is there to authenticate
    QCOMPARE(m_notices, notices);
    QVERIFY(m_boxes.isEmpty());  // a watcher never waits in a box
    QVERIFY(!retrying());
}

void PowerStepTest::busySessionManagerIsAskedAgainEveryFiveSeconds_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<PowerRequest>("request");
    QTest::newRow("关机") << 0 << PowerRequest::PowerOff;
    QTest::newRow("重启") << 1 << PowerRequest::Reboot;
    QTest::newRow("注销") << 2 << PowerRequest::LogOff;
}

void PowerStepTest::busySessionManagerIsAskedAgainEveryFiveSeconds() {
    QFETCH(int, index);
    QFETCH(PowerRequest, request);

    start();
    actionBox()->setCurrentIndex(index);
    m_power.script({PowerResult::Busy, PowerResult::Busy, PowerResult::Busy});
    fireTimed();
    // Fire returned at once, with the retry waiting on its timer.
    QCOMPARE(m_power.requests(), timed({request}));
    QCOMPARE(m_notices, QStringList{TimedPowerAction::retryingText()});
    QVERIFY(retrying());
    // A single-shot precise timer of 5000 ms: each pass arms it once more, instead of a repeating
    // timer ticking by itself.
    QCOMPARE(retryTimer()->interval(), 5000);
    QVERIFY(retryTimer()->isSingleShot());
    QCOMPARE(retryTimer()->timerType(), Qt::PreciseTimer);

    // Retries one and two use the last two scripted Busy answers. The third gets the fake's answer
    // once its script runs out, which the comment below calls taken, and it schedules no further
    // pass.
    for (int retry = 1; retry <= 3; ++retry) {
        QVERIFY2(nextRetry(), qPrintable(QStringLiteral("retry %1").arg(retry)));
    }
    // Busy twice more, then taken at the third retry, fifteen seconds on.
    QCOMPARE(m_power.requests(), timed({request, request, request, request}));
    QVERIFY(!retrying());
    // After success no timer is pending, so nextRetry reports false.
    QVERIFY(!nextRetry());
    // Success adds no notice: the retrying notice from the first Busy answer is the only one.
    QCOMPARE(m_notices, QStringList{TimedPowerAction::retryingText()});
    QVERIFY(m_boxes.isEmpty());
}

void PowerStepTest::busyForAMinuteGoesToTheSystemWithoutIt_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<PowerRequest>("request");
    QTest::addColumn<PowerRequest>("bypass");
    QTest::addColumn<PowerResult>("bypassAnswer");
    QTest::addColumn<QString>("notice");
    // Each row pairs a request with the forced form it falls back to after a minute of Busy
    // answers. The answer to that forced request decides the second notice.
    QTest::newRow("关机, taken") << 0 << PowerRequest::PowerOff << PowerRequest::ForcedPowerOff
                                 << PowerResult::Taken << TimedPowerAction::bypassedText();
    QTest::newRow("重启, taken") << 1 << PowerRequest::Reboot << PowerRequest::ForcedReboot
                                 << PowerResult::Taken << TimedPowerAction::bypassedText();
    QTest::newRow("注销, taken") << 2 << PowerRequest::LogOff << PowerRequest::ForcedLogOff
                                 << PowerResult::Taken << TimedPowerAction::bypassedText();
    QTest::newRow("关机, refused") << 0 << PowerRequest::PowerOff << PowerRequest::ForcedPowerOff
                                   << PowerResult::Refused << TimedPowerAction::bypassRefusedText();
}

void PowerStepTest::busyForAMinuteGoesToTheSystemWithoutIt() {
    QFETCH(int, index);
    QFETCH(PowerRequest, request);
    QFETCH(PowerRequest, bypass);
    QFETCH(PowerResult, bypassAnswer);
    QFETCH(QString, notice);

    start();
    actionBox()->setCurrentIndex(index);
    m_power.setAnswer(PowerResult::Busy);
    fireTimed();
    int retries = 0;
    std::chrono::milliseconds waited{0};
    // Counts passes and adds up each interval the timer was given. The cap of 20 stops the loop if
    // the retries never end.
    while (retrying()) {
        waited += retryTimer()->intervalAsDuration();
        // After kRetries - 1 passes, the next pass is the last one. It gets Busy for its own
        // request and bypassAnswer for the forced request it then sends. With twelve passes of
        // 5000 ms, that adds up to the 60,000 ms checked below.
        if (retries == TimedPowerAction::kRetries - 1) {
            m_power.script({PowerResult::Busy, bypassAnswer});  // the last retry, and the bypass
        }
        QVERIFY(nextRetry());
        QVERIFY2(++retries <= 20, "the retries never end");
    }
    QCOMPARE(retries, 12);
    QCOMPARE(waited, std::chrono::milliseconds(60'000));
    // Thirteen plain requests (the first and twelve retries), then the forced one, all
    // non-interactive.
    std::vector<PowerRequest> expected(13, request);  // the first request and 12 retries
    expected.push_back(bypass);
    QCOMPARE(m_power.requests(), timed(expected));
    QCOMPARE(m_notices, (QStringList{TimedPowerAction::retryingText(), notice}));
    QVERIFY(m_boxes.isEmpty());
}

void PowerStepTest::aRefusalWhileRetryingEndsTheRetries() {
    start();
    actionBox()->setCurrentIndex(0);
    // Busy for the fire and the first retry, then Refused on the second retry. So retrying stops
    // after two passes, with no forced request.
    m_power.script({PowerResult::Busy, PowerResult::Busy, PowerResult::Refused});
    fireTimed();
    QVERIFY(nextRetry());
    QVERIFY(nextRetry());
    QVERIFY(!retrying());
    QCOMPARE(m_power.requests(),
             timed({PowerRequest::PowerOff, PowerRequest::PowerOff, PowerRequest::PowerOff}));
    // The refusal adds the refused notice after the retrying notice.
    QCOMPARE(m_notices,
             (QStringList{TimedPowerAction::retryingText(), TimedPowerAction::refusedText()}));
}

// The program ends (退出, or the window closed): no request follows it.
void PowerStepTest::closingTheWindowEndsTheRetries() {
    start();
    actionBox()->setCurrentIndex(0);
    m_power.setAnswer(PowerResult::Busy);
    fireTimed();
    // A QPointer clears itself when the timer is destroyed. Destroying the window deletes the
    // timer as its child, so no pending timeout can send another request.
    QPointer<QTimer> timer = retryTimer();
    QVERIFY(timer && timer->isActive());
    m_window.reset();
    QVERIFY(timer.isNull());
    QCOMPARE(m_power.requests().size(), std::size_t{1});
}

// The once-watcher's action at its target goes through the same retries, and
// without a tray its notices come as boxes that do not wait.
void PowerStepTest::theWatchersFireThroughTheRetries() {
    start();
    actionBox()->setCurrentIndex(1);
    // A countdown of 0 hours, 0 minutes and 1 second on the once-watcher.
    m_window->control<QRadioButton>(QStringLiteral("单选框倒计时关机"))->setChecked(true);
    m_window->control<QComboBox>(QStringLiteral("组合框2"))->setCurrentIndex(0);  // 执行一次
    m_window->control<QLineEdit>(QStringLiteral("编辑框倒计时"))->setText(QStringLiteral("0"));
    m_window->control<QLineEdit>(QStringLiteral("编辑框倒计分"))->setText(QStringLiteral("0"));
    m_window->control<QLineEdit>(QStringLiteral("编辑框倒计秒"))->setText(QStringLiteral("1"));
    m_window->control<QPushButton>(QStringLiteral("按钮执行"))->click();
    // Scripted after the click, so only the watcher's first request answers Busy. The retry then
    // gets the fake's answer once the script runs out.
    m_power.script({PowerResult::Busy});
    auto* schedule = m_window->findChild<velmora::app::ScheduleController*>();
    // If start was refused, the failure message shows the text of the first box that explains why.
    QVERIFY2(schedule != nullptr && schedule->onceRunning(),
             qPrintable(m_boxes.isEmpty() ? QString() : m_boxes.front().text));
    // Ticks at most three seconds in the same order as a real second, stopping as soon as the
    // first request arrives.
    for (int second = 0; second < 3 && m_power.requests().empty(); ++second) {
        m_clock.advance(1s);
        m_window->clockTick();
        if (schedule->onceRunning()) {
            schedule->onceTick();
        }
        settle();
    }
    QCOMPARE(m_power.requests(), timed({PowerRequest::Reboot}));
    QVERIFY(retrying());
    // With no tray, the retrying notice appears as a visible message box that does not wait. The
    // loop keeps the last visible one it finds.
    QMessageBox* notice = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
            notice = box;
        }
    }
    QVERIFY(notice != nullptr);
    QCOMPARE(notice->text(), TimedPowerAction::retryingText());
    // The retry receives the answer that follows the script. A single pass ends the retries, with
    // a second Reboot request.
    QVERIFY(nextRetry());
    QCOMPARE(m_power.requests(), timed({PowerRequest::Reboot, PowerRequest::Reboot}));
    QVERIFY(!retrying());
}

void PowerStepTest::cancelEndsTheRetries_data() {
    // The repetition index in the repetition combo box: 0 for once, 1 for daily.
    QTest::addColumn<int>("repetition");
    QTest::newRow("once") << 0;
    QTest::newRow("daily") << 1;
}

// 取消 while a timed action waits for a busy session manager: the user has the
// last word, so no later retry and no request without the session manager follow.
void PowerStepTest::cancelEndsTheRetries() {
    QFETCH(int, repetition);
    start();
    actionBox()->setCurrentIndex(0);
    // An hour of 23 with the clock at 09:00 puts the target later the same day, so starting the
    // task is accepted, as the check on an empty box list confirms.
    m_window->control<QRadioButton>(QStringLiteral("单选框定时"))->setChecked(true);
    m_window->control<QLineEdit>(QStringLiteral("编辑框时"))->setText(QStringLiteral("23"));
    m_window->control<QComboBox>(QStringLiteral("组合框2"))->setCurrentIndex(repetition);
    m_window->control<QPushButton>(QStringLiteral("按钮执行"))->click();
    QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.isEmpty() ? QString() : m_boxes.front().text));
    m_power.setAnswer(PowerResult::Busy);
    // Starts the retries directly instead of waiting until 23:00.
    fireTimed();
    QVERIFY(retrying());

    m_window->control<QPushButton>(QStringLiteral("按钮取消"))->click();
    settle();
    // Deleted objects are flushed as well, so a retry timer removed with deleteLater is really
    // gone before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!retrying());
    QVERIFY(!nextRetry());
    // Only the fire's own request: cancelling sent neither a retry nor a forced request.
    QCOMPARE(m_power.requests().size(), std::size_t{1});
}

VELMORA_HERMETIC_WIDGET_TEST_MAIN(PowerStepTest)
#include "power_step_test.moc"
