// The start and cancel buttons and the watchers, in the real program's window
// with its real steps, driven second by second by a fake clock.

#include <chrono>
#include <memory>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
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
#include "schedule/repeat_task.h"
#include "ui/message_box.h"

using namespace std::chrono;
using velmora::app::MainWindow;
using velmora::app::ScheduleController;
using velmora::platform::FakePower;
using velmora::platform::LocalMillis;
using velmora::platform::PowerRequest;

namespace {

// One message box as the Services callback received it; compared whole, so text, title and style
// must all match.
struct Box {
    QString text;
    QString title;
    int style;
    bool operator==(const Box&) const = default;
};

// Builds a local time from a calendar date plus a time of day; for example, May 1 with 10h gives
// 2024-05-01 10:00:00.
LocalMillis Local(year_month_day date, milliseconds timeOfDay) {
    return LocalMillis{local_days{date}.time_since_epoch()} + timeOfDay;
}

// 2024-05-01 10:00:00.250, a Wednesday; the machine has run for an hour.
const LocalMillis kStart = Local(2024y / May / 1, 10h + 250ms);
// The program path given to Services; dailyTaskSurvivesARestart checks that the autostart fake
// holds an entry for exactly this path.
const char* const kProgram = "/opt/velmora/velmora";

}  // namespace

class ScheduleStepTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void countdownFiresOnceAtItsSecond();
    void refusalsShowTheirBoxAndArmNothing_data();
    void refusalsShowTheirBoxAndArmNothing();
    void warningOpensBeforeTheAction();
    void dailyTaskSurvivesARestart();
    void cancelledDailyTaskStaysCancelledAfterARestart();
    void cancelWithNothingRepeatingSaysSo();
    void answeringCancelToTheQuestionKeepsTheTask();
    void missedTargetIsToldNotFired();
    void refusedRequestIsTold();
    void repeatingTaskFiresAtItsArmedTimeWhenTheSaveFails_data();
    void repeatingTaskFiresAtItsArmedTimeWhenTheSaveFails();
    void recordWithoutATimeIsNotRearmed_data();
    void recordWithoutATimeIsNotRearmed();
    void restartedTaskRunsTheActionAndWarningItWasStartedWith();
    void saveNeitherArmsNorCancelsARepeatingTask();
    void repetitionOnlyWithAClockTime_data();
    void repetitionOnlyWithAClockTime();
    void refusedStartLeavesNothingOnDisk();

private:
    // The start-up of main(): the real steps and handlers on fake services.
    MainWindow& start() {
        // Each call makes new state and a new window, so a second call within a test acts as a
        // restart that reads only what the settings file holds. Here the creation hooks come from
        // Services, and the handlers are connected before the creation sequence runs.
        m_state = std::make_unique<velmora::app::ProgramState>();
        velmora::app::DesktopShell shell;
        shell.systemTrayAvailable = [] { return false; };
        shell.statusNotifierTray = [] { return false; };
        shell.exitProgram = [](int) {};
        m_window.reset();
        m_window = std::make_unique<MainWindow>(*m_state, m_clock, shell,
                                                velmora::app::ProgramCreationHooks(m_services));
        velmora::app::ConnectProgramHandlers(*m_window, m_services);
        m_window->runCreationSequence();
        m_window->positionChanged();
        m_window->showCentred();
        return *m_window;
    }
    // Dereferences the lookup directly, so it assumes start() has already built a window that
    // holds a ScheduleController.
    ScheduleController& schedule() const { return *m_window->findChild<ScheduleController*>(); }
    template <typename T = QWidget>
    T* find(const char* name) const {
        return m_window->control<T>(QString::fromUtf8(name));
    }
    void type(const char* box, const char* text) { find<QLineEdit>(box)->setText(text); }
    void click(const char* button) { find<QPushButton>(button)->click(); }

    // One second passes: the clock ticks, then each running watcher.
    void second() {
        m_clock.advance(1s);
        m_window->clockTick();
        if (schedule().onceRunning()) {
            schedule().onceTick();
        }
        if (schedule().repeatRunning()) {
            schedule().repeatTick();
        }
        QCoreApplication::sendPostedEvents();
    }
    void seconds(int n) {
        for (int i = 0; i < n; ++i) {
            second();
        }
    }
    // The record a watcher leaves after count power-offs: each one PowerOff and non-interactive.
    std::vector<FakePower::Request> powerOffs(int count) const {
        return std::vector<FakePower::Request>(count, {PowerRequest::PowerOff, false});
    }
    // Reads key 配置N in section 配置, the same numbering writeSettings uses, so slot(20) is the fifth
    // item of a repeat record.
    QString slot(int number) const {
        return QString::fromStdString(m_file.readValue("配置" + std::to_string(number), "配置"));
    }
    QMessageBox* openNotice() const {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                return box;
            }
        }
        return nullptr;
    }
    // Only the seconds box is filled; the countdown's hour and minute boxes keep whatever they
    // held.
    void countdown(const char* seconds) {
        find<QRadioButton>("单选框倒计时关机")->setChecked(true);
        type("编辑框倒计秒", seconds);
    }
    // The clock-time boxes and the repetition: 1 daily, 2 weekly.
    void clockTime(const char* hour, const char* minute, const char* second, int repetition) {
        find<QRadioButton>("单选框定时")->setChecked(true);
        type("编辑框时", hour);
        type("编辑框时分", minute);
        type("编辑框时秒", second);
        // The repetition index also accepts 0, which runs the task only once.
        find<QComboBox>("组合框2")->setCurrentIndex(repetition);
    }
    // A settings file as an earlier session left it: skin 8, 关机, no warning, and the
    // repeat record in slots 16 to 21.
    void writeSettings(const std::vector<std::string>& repeatRecord) {
        m_file.writeValue("配置1", "配置", "8");
        m_file.writeValue("配置2", "配置", "1");
        m_file.writeValue("配置3", "配置", "0");
        m_file.writeValue("配置4", "配置", "假");
        m_file.writeValue("配置5", "配置", "30");
        m_file.writeValue("配置7", "配置", "2024年5月1日");
        for (std::size_t i = 0; i < repeatRecord.size(); ++i) {
            m_file.writeValue("配置" + std::to_string(16 + i), "配置", repeatRecord[i]);
        }
    }
    // The notices shown as boxes that do not wait (there is no tray here), oldest first.
    QStringList notices() const {
        QStringList texts;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                texts.append(box->text());
            }
        }
        return texts;
    }
    // Ticks until the clock reaches the moment (its second, 250 ms in), every `step`;
    // the watchers decide by crossing, so a step of a few seconds misses nothing.
    void runUntil(LocalMillis until, milliseconds step = 1s) {
        until += 250ms;
        while (m_clock.localNow() < until) {
            m_clock.advance(std::min(step, until - m_clock.localNow()));
            m_window->clockTick();
            if (schedule().onceRunning()) {
                schedule().onceTick();
            }
            if (schedule().repeatRunning()) {
                schedule().repeatTick();
            }
            QCoreApplication::sendPostedEvents();
        }
    }
    static LocalMillis OnMay(unsigned day, milliseconds timeOfDay) {
        return Local(2024y / May / std::chrono::day{day}, timeOfDay);
    }

    const QString m_settingsPath =
        qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/delp.ini");
    const velmora::persist::ProfileFile m_file{m_settingsPath.toStdString()};
    velmora::platform::FakeClock m_clock{kStart, 3'600'000};
    velmora::platform::FakeAutostart m_autostart;
    FakePower m_power;
    QList<Box> m_boxes;
    // The answer the box callback returns, so a test can answer a question box with Cancel instead
    // of OK.
    int m_answer = velmora::ui::kResultOk;
    velmora::app::Services m_services{m_clock,
                                      m_file,
                                      m_autostart,
                                      m_power,
                                      kProgram,
                                      [this](const QString& text, const QString& title, int style) {
                                          m_boxes.append({text, title, style});
                                          return m_answer;
                                      }};
    std::unique_ptr<velmora::app::ProgramState> m_state;
    std::unique_ptr<MainWindow> m_window;
};

// A folder at the settings path is removed as well, since the save-failure test makes one there.
// The clock goes back to the start time with its hour of uptime. State and window are created by
// start().
void ScheduleStepTest::init() {
    QFile::remove(m_settingsPath);
    QDir(m_settingsPath).removeRecursively();
    m_clock = velmora::platform::FakeClock{kStart, 3'600'000};
    m_autostart = velmora::platform::FakeAutostart{};
    m_power = FakePower{};
    m_boxes.clear();
    m_answer = velmora::ui::kResultOk;
}

// Notice boxes are top-level widgets the window does not own, so they are deleted before the
// window. The DeferredDelete flush then destroys anything queued with deleteLater.
void ScheduleStepTest::cleanup() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMessageBox*>(widget)) {
            delete widget;
        }
    }
    m_window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void ScheduleStepTest::countdownFiresOnceAtItsSecond() {
    start();
    // From 10:00:00.250 a three-second countdown targets 10:00:03.
    countdown("3");
    click("按钮执行");
    QVERIFY(m_boxes.isEmpty());
    QVERIFY(find<QTimer>("时钟2倒计时")->isActive());
    QVERIFY(!find<QTimer>("时钟次数1")->isActive());

    seconds(2);
    QVERIFY(m_power.requests().empty());
    second();  // 10:00:03
    QCOMPARE(m_power.requests(), powerOffs(1));
    QVERIFY(!find<QTimer>("时钟2倒计时")->isActive());
    // Five more seconds bring no second request: the countdown fires only once.
    seconds(5);
    QCOMPARE(m_power.requests(), powerOffs(1));
    // The joined target text, which the settings file keeps, was refreshed.
    QCOMPARE(m_state->scheduleTarget.joinedText, std::string("2024年5月1日1003"));
}

void ScheduleStepTest::refusalsShowTheirBoxAndArmNothing_data() {
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<QString>("expectedTitle");
    QTest::addColumn<QString>("focus");
    // With no radio chosen, the row sets no edit box and expects no particular focus.
    QTest::newRow("no mode") << ""
                             << ""
                             << ""
                             << "还未设定任何关机方式！请选择后再尝试！"
                             << "提示框"
                             << "";
    QTest::newRow("countdown of nothing") << "单选框倒计时关机"
                                          << "编辑框倒计秒"
                                          << ""
                                          << "倒计时时间必须大于0"
                                          << "错误提示！"
                                          << "";
    // Zero hours after boot lies before the hour the fake machine has already run, so the program
    // refuses it and moves focus to the hour box.
    QTest::newRow("after boot before the machine started") << "单选框开机后定时"
                                                           << "编辑框开机后时"
                                                           << "0"
                                                           << "开机后小时不得小于启动时间"
                                                           << "错误提示"
                                                           << "编辑框开机后时";
    // An hour of 9 is earlier than the clock's 10:00 today.
    QTest::newRow("clock time earlier today") << "单选框定时"
                                              << "编辑框时"
                                              << "9"
                                              << "时间不能小于当前时间"
                                              << "错误提示！"
                                              << "";
}

void ScheduleStepTest::refusalsShowTheirBoxAndArmNothing() {
    QFETCH(QString, radio);
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, expectedText);
    QFETCH(QString, expectedTitle);
    QFETCH(QString, focus);
    start();
    // One tick before the click, so the window's clock display has run at least once.
    second();
    if (!radio.isEmpty()) {
        m_window->control<QRadioButton>(radio)->setChecked(true);
        m_window->control<QLineEdit>(box)->setText(text);
    }
    click("按钮执行");
    QCOMPARE(m_boxes, (QList<Box>{{expectedText, expectedTitle, velmora::ui::kStyleExclamation}}));
    QVERIFY(!find<QTimer>("时钟2倒计时")->isActive());
    QVERIFY(!find<QTimer>("时钟次数1")->isActive());
    // An empty date text shows no target was recorded for a refused start.
    QVERIFY(m_state->scheduleTarget.dateText.empty());
    if (!focus.isEmpty()) {
        QCOMPARE(m_window->focusWidget(), m_window->control<QWidget>(focus));
    }
}

void ScheduleStepTest::warningOpensBeforeTheAction() {
    start();
    // A five-second countdown from 10:00:00.250 targets 10:00:05; a two-second warning should open
    // at 10:00:03.
    countdown("5");
    find<QCheckBox>("选择框关机提示")->setChecked(true);
    type("编辑框关机提示秒", "2");
    click("按钮执行");
    seconds(2);
    // warningOpener().window() stays null until the warning is opened.
    QVERIFY(schedule().warningOpener().window() == nullptr);
    second();  // 10:00:03, two seconds before the target
    QVERIFY(schedule().warningOpener().window() != nullptr);
    QVERIFY(m_power.requests().empty());
    seconds(2);  // the action follows at its own second while the window shows
    QCOMPARE(m_power.requests(), powerOffs(1));
}

void ScheduleStepTest::dailyTaskSurvivesARestart() {
    start();
    // A daily task at 10:01:00 while the clock reads 10:00:00.250.
    find<QRadioButton>("单选框定时")->setChecked(true);
    type("编辑框时", "10");
    type("编辑框时分", "1");
    type("编辑框时秒", "0");
    find<QComboBox>("组合框2")->setCurrentIndex(1);
    click("按钮执行");
    QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.value(0).text));
    QVERIFY(m_autostart.exists(kProgram));
    QCOMPARE(m_autostart.entries().size(), std::size_t{1});
    // Slot 20 holds record item 4 and slot 21 item 5; after the daily start they read 1 and 0.
    QCOMPARE(slot(20), QStringLiteral("1"));
    QCOMPARE(slot(21), QStringLiteral("0"));
    QVERIFY(find<QTimer>("时钟次数1")->isActive());

    // The program ends before the time and starts again at logon.
    start();
    QVERIFY(m_state->settingsFoundAtStart);
    QCOMPARE(find<QComboBox>("组合框2")->currentIndex(), 1);
    QVERIFY(find<QTimer>("时钟次数1")->isActive());
    // After the restart 59 ticks reach 10:00:59.250, and the next tick crosses 10:01:00.
    seconds(59);
    QVERIFY(m_power.requests().empty());
    second();  // 10:01:00
    QCOMPARE(m_power.requests(), powerOffs(1));
    QVERIFY(find<QTimer>("时钟次数1")->isActive());  // tomorrow again

    // Jumps to one second before the next day's 10:01:00, so a single tick crosses it.
    m_clock.setLocal(Local(2024y / May / 2, 10h + 59s + 250ms));
    second();
    QCOMPARE(m_power.requests(), powerOffs(2));
}

void ScheduleStepTest::cancelledDailyTaskStaysCancelledAfterARestart() {
    start();
    find<QRadioButton>("单选框定时")->setChecked(true);
    type("编辑框时", "22");
    find<QComboBox>("组合框2")->setCurrentIndex(1);
    click("按钮执行");
    QVERIFY(find<QTimer>("时钟次数1")->isActive());

    click("按钮取消");
    // Cancelling a repeating task asks first. The callback answers OK, so the task, its autostart
    // entry and slots 20 and 21 are all cleared.
    QCOMPARE(m_boxes, (QList<Box>{{QStringLiteral("是否取消每日定时任务？"),
                                   QStringLiteral("信息提示!"), velmora::ui::kStyleOkCancel}}));
    QVERIFY(!find<QTimer>("时钟次数1")->isActive());
    QVERIFY(m_autostart.entries().empty());
    QCOMPARE(slot(20), QStringLiteral("0"));
    QCOMPARE(slot(21), QStringLiteral("0"));

    start();
    QVERIFY(!find<QTimer>("时钟次数1")->isActive());
    // Five ticks from 21:59:58 cross 22:00:00, the cancelled task's time, without any request.
    m_clock.setLocal(Local(2024y / May / 1, 21h + 59min + 58s));
    seconds(5);
    QVERIFY(m_power.requests().empty());
}

void ScheduleStepTest::cancelWithNothingRepeatingSaysSo() {
    start();
    countdown("30");
    click("按钮执行");
    click("按钮取消");
    // With no repeating task, cancelling needs no question and shows only an information box.
    QCOMPARE(m_boxes, (QList<Box>{{QStringLiteral("电脑所执行操作已被取消!"),
                                   QStringLiteral("信息提示!"), velmora::ui::kStyleInformation}}));
    QVERIFY(!find<QTimer>("时钟2倒计时")->isActive());
    seconds(40);
    QVERIFY(m_power.requests().empty());
}

void ScheduleStepTest::answeringCancelToTheQuestionKeepsTheTask() {
    start();
    find<QRadioButton>("单选框定时")->setChecked(true);
    type("编辑框时", "22");
    // Index 2 is weekly; the Cancel answer below keeps it, so slot 21 still reads 2.
    find<QComboBox>("组合框2")->setCurrentIndex(2);
    click("按钮执行");
    m_answer = velmora::ui::kResultCancel;
    click("按钮取消");
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY(find<QTimer>("时钟次数1")->isActive());
    QCOMPARE(m_autostart.entries().size(), std::size_t{1});
    QCOMPARE(slot(21), QStringLiteral("2"));
}

void ScheduleStepTest::missedTargetIsToldNotFired() {
    start();
    countdown("10");
    click("按钮执行");
    seconds(2);
    // After two ticks the clock jumps two hours, far past the ten-second target, so the next tick
    // finds the target already passed.
    m_clock.setLocal(m_clock.localNow() + 2h);  // the machine slept through it
    second();
    QVERIFY(m_power.requests().empty());
    QVERIFY(!find<QTimer>("时钟2倒计时")->isActive());
    // No tray here, so the notice comes as a box that does not wait.
    QMessageBox* notice = openNotice();
    QVERIFY(notice != nullptr);
    QCOMPARE(notice->text(), ScheduleController::missedText());
    QCOMPARE(notice->windowTitle(), QStringLiteral("信息提示!"));
}

void ScheduleStepTest::refusedRequestIsTold() {
    start();
    // Set before the start, so the watcher's only request is refused and the refusal notice
    // follows.
    m_power.setRefusing(true);
    countdown("1");
    click("按钮执行");
    second();
    QCOMPARE(m_power.requests(), powerOffs(1));
    QMessageBox* notice = openNotice();
    QVERIFY(notice != nullptr);
    QCOMPARE(notice->text(), velmora::app::TimedPowerAction::refusedText());
}

void ScheduleStepTest::repeatingTaskFiresAtItsArmedTimeWhenTheSaveFails_data() {
    QTest::addColumn<bool>("earlierRecord");
    // Nothing saved yet: the empty record reads as midnight.
    QTest::newRow("no file") << false;
    // A daily task for 09:00 was saved in an earlier session.
    QTest::newRow("an earlier record") << true;
}

void ScheduleStepTest::repeatingTaskFiresAtItsArmedTimeWhenTheSaveFails() {
    QFETCH(bool, earlierRecord);
    if (earlierRecord) {
        // An earlier daily record for 09:00:00, with items 4 and 5 reading 1 and 0.
        writeSettings({"2024年4月30日", "9", "0", "0", "1", "0"});
    }
    start();
    // The settings cannot be written from now on: the path is a folder.
    QFile::remove(m_settingsPath);
    // The settings path becomes a folder, so every later write fails. The check after the click
    // shows it was still a folder then.
    QVERIFY(QDir().mkpath(m_settingsPath));

    // A daily task at 10:01:00.
    clockTime("10", "1", "0", 1);
    click("按钮执行");
    QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.value(0).text));
    // The task runs in this session, and the user learns it will not survive a restart.
    QCOMPARE(notices(), QStringList{ScheduleController::notKeptText(
                            velmora::schedule::RepeatKind::Daily, /*saved=*/false)});
    QVERIFY(QFileInfo(m_settingsPath).isDir());

    // The watcher still fires at 10:01:00 on May 1, although nothing could be saved.
    runUntil(OnMay(1, 10h + 0min + 59s));
    QVERIFY(m_power.requests().empty());
    second();  // 10:01:00
    QCOMPARE(m_power.requests(), powerOffs(1));
    // Neither midnight nor 09:00 the next day fire: only 10:01 again.
    runUntil(OnMay(2, 10h + 0min + 59s), 20s);
    QCOMPARE(m_power.requests(), powerOffs(1));
    second();
    QCOMPARE(m_power.requests(), powerOffs(2));
    // The folder is removed here and again by init, so the next test can write its settings file.
    QDir(m_settingsPath).removeRecursively();
}

void ScheduleStepTest::recordWithoutATimeIsNotRearmed_data() {
    // Items 1 to 3 are the hour, minute and second; item 5 is the repetition, where 2 reads as
    // weekly.
    QTest::addColumn<QStringList>("record");
    QTest::newRow("empty hour, minute and second")
        << QStringList{"2024年4月30日", "", "", "", "1", "0"};
    QTest::newRow("empty minute") << QStringList{"2024年4月30日", "22", "", "0", "1", "0"};
    QTest::newRow("letters") << QStringList{"2024年4月30日", "abc", "0", "0", "1", "0"};
    QTest::newRow("weekly without a date") << QStringList{"", "22", "0", "0", "0", "2"};
}

void ScheduleStepTest::recordWithoutATimeIsNotRearmed() {
    QFETCH(QStringList, record);
    std::vector<std::string> texts;
    for (const QString& text : record) {
        texts.push_back(text.toStdString());
    }
    writeSettings(texts);
    start();
    QVERIFY(!find<QTimer>("时钟次数1")->isActive());
    QCoreApplication::sendPostedEvents();
    // The expected notice depends on the kind taken from the record's last item.
    const auto kind = record[5] == "2" ? velmora::schedule::RepeatKind::Weekly
                                       : velmora::schedule::RepeatKind::Daily;
    QCOMPARE(notices(), QStringList{ScheduleController::brokenRecordText(kind)});
    // Midnight, which an empty time would read as, passes without an action.
    m_clock.setLocal(Local(2024y / May / 1, 23h + 59min + 58s));
    seconds(5);
    QVERIFY(m_power.requests().empty());
    // The file is left as it is: the user may still cancel the recorded task.
    QCOMPARE(slot(20), record[4]);
}

void ScheduleStepTest::restartedTaskRunsTheActionAndWarningItWasStartedWith() {
    // Settings found at start: an earlier session saved 关机 without a warning.
    writeSettings({"0", "0", "0", "0", "0", "0"});
    start();
    QVERIFY(m_state->settingsFoundAtStart);
    // A daily task at 10:01:00, with a ten-second warning below.
    clockTime("10", "1", "0", 1);
    find<QComboBox>("组合框1")->setCurrentIndex(4);  // 关闭显示器
    find<QCheckBox>("选择框关机提示")->setChecked(true);
    type("编辑框关机提示秒", "10");
    click("按钮执行");
    QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.value(0).text));

    // The restart must restore both the action index and the warning box from what the start
    // saved.
    start();  // the next logon
    QCOMPARE(find<QComboBox>("组合框1")->currentIndex(), 4);
    QVERIFY(find<QCheckBox>("选择框关机提示")->isChecked());
    // 10:00:50 is ten seconds before the target, when the ten-second warning opens.
    runUntil(OnMay(1, 10h + 0min + 50s));
    QVERIFY(schedule().warningOpener().window() != nullptr);
    runUntil(OnMay(1, 10h + 1min + 0s));
    // The restored action is DisplayOff, sent non-interactively, instead of the PowerOff the
    // earlier session saved.
    QCOMPARE(m_power.requests(),
             (std::vector<FakePower::Request>{{PowerRequest::DisplayOff, false}}));
}

void ScheduleStepTest::saveNeitherArmsNorCancelsARepeatingTask() {
    // A save with 每日定时 chosen arms nothing, now or after a restart.
    start();
    clockTime("10", "1", "0", 1);
    // A save with a daily repetition neither starts the repeat timer nor adds an autostart entry,
    // now or after the restart below.
    click("按钮保存");
    QVERIFY(!find<QTimer>("时钟次数1")->isActive());
    start();
    QVERIFY(!find<QTimer>("时钟次数1")->isActive());
    QVERIFY(m_autostart.entries().empty());

    // A started daily task, then a save with other values and 执行一次: the task that
    // was started is what a restart brings back.
    clockTime("10", "1", "0", 1);
    click("按钮执行");
    QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.value(0).text));
    clockTime("23", "0", "0", 0);
    click("按钮保存");
    // The save did write the form's new hour, yet the restart below re-arms the 10:01 daily task
    // that was started.
    QCOMPARE(slot(8), QStringLiteral("23"));
    start();
    QVERIFY(find<QTimer>("时钟次数1")->isActive());
    runUntil(OnMay(1, 10h + 1min + 0s));
    QCOMPARE(m_power.requests(), powerOffs(1));
}

void ScheduleStepTest::repetitionOnlyWithAClockTime_data() {
    QTest::addColumn<QString>("radio");
    QTest::addColumn<int>("repetition");
    QTest::newRow("daily countdown") << "单选框倒计时关机" << 1;
    QTest::newRow("weekly after boot") << "单选框开机后定时" << 2;
}

void ScheduleStepTest::repetitionOnlyWithAClockTime() {
    QFETCH(QString, radio);
    QFETCH(int, repetition);
    start();
    m_window->control<QRadioButton>(radio)->setChecked(true);
    // Both paths' boxes are filled with valid values, so the only reason left for refusing is the
    // repetition.
    type("编辑框倒计分", "10");
    type("编辑框开机后时", "3");
    find<QComboBox>("组合框2")->setCurrentIndex(repetition);
    click("按钮执行");
    QCOMPARE(m_boxes, (QList<Box>{{QStringLiteral("每日或每周执行只能用于定时关机"),
                                   QStringLiteral("警告框！"), velmora::ui::kStyleExclamation}}));
    QVERIFY(!find<QTimer>("时钟次数1")->isActive());
    QVERIFY(!find<QTimer>("时钟2倒计时")->isActive());
    QVERIFY(m_autostart.entries().empty());
    // The refusal leaves neither an autostart entry nor a settings file.
    QVERIFY(!QFile::exists(m_settingsPath));
}

void ScheduleStepTest::refusedStartLeavesNothingOnDisk() {
    start();
    clockTime("22", "0", "0", 1);
    // The date is set a day before the clock's date, so the start is refused for its date even
    // though the time is later today.
    find<QDateEdit>("日期框1")->setDate(QDate(2024, 4, 30));
    click("按钮执行");
    QCOMPARE(m_boxes, (QList<Box>{{QStringLiteral("日期不能小于当前日期"),
                                   QStringLiteral("错误提示！"), velmora::ui::kStyleExclamation}}));
    QVERIFY(m_autostart.entries().empty());
    QVERIFY(!QFile::exists(m_settingsPath));
    // A restart after the refusal finds no saved task to re-arm.
    start();
    QVERIFY(!find<QTimer>("时钟次数1")->isActive());
}

VELMORA_HERMETIC_WIDGET_TEST_MAIN(ScheduleStepTest)
#include "schedule_step_test.moc"
