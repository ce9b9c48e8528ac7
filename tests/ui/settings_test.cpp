// The settings as the program uses them: the start-up step restores them into
// the main window or sets the defaults, the save button writes them, and a
// hand-edited or broken file never stops the program nor loses what it holds.
// The settings file lives in the test's own XDG_CONFIG_HOME.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "persist/gbk.h"
#include "persist/profile_file.h"
#include "platform/fake/fake_autostart.h"
#include "platform/fake/fake_clock.h"
#include "platform/fake/fake_power.h"
#include "presenter/main_window_design.h"
#include "program_under_test.h"
#include "tests/support/hermetic_test_main.h"

using namespace std::chrono;
using velmora::platform::LocalMillis;
using velmora::ui::MainWindow;

namespace design = velmora::presenter;

namespace {

// 2024-06-10 08:05:09: not the example's date, so a restored date shows.
const LocalMillis kNow =
    LocalMillis{local_days{2024y / June / 10}.time_since_epoch()} + 8h + 5min + 9s;

QByteArray TestData(const char* name) {
    QFile file(QStringLiteral(VELMORA_TEST_DATA_DIR "/") + QString::fromUtf8(name));
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("missing test data %s", name);
    }
    return file.readAll();
}

// UTF-8 source text as the file's GBK bytes.
QByteArray G(const char* utf8) {
    return QByteArray::fromStdString(velmora::persist::Utf8ToGbk(utf8));
}

QByteArray Section(int slot, const char* value) {
    return G(("[配置" + std::to_string(slot) + "]\r\n配置=" + value + "\r\n").c_str());
}

// The example's file with one slot's value replaced.
QByteArray ExampleWith(int slot, const char* value) {
    QByteArray file = TestData("profile_example.ini");
    const QByteArray header = G(("[配置" + std::to_string(slot) + "]\r\n").c_str());
    const qsizetype at = file.indexOf(header) + header.size();
    const qsizetype end = file.indexOf("\r\n", at);
    return file.left(at) + G((std::string("配置=") + value).c_str()) + file.mid(end);
}

}  // namespace

class SettingsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstStartSetsTheDefaults();
    void restoresTheSavedSettings_data();
    void restoresTheSavedSettings();
    void saveButtonWritesTheExample();
    void firstStartOfARepeatingTask_data();
    void firstStartOfARepeatingTask();
    void startUpSkinStepSeesTheRestoredNumber_data();
    void startUpSkinStepSeesTheRestoredNumber();
    void badFileStartsAndKeepsItsBytes_data();
    void badFileStartsAndKeepsItsBytes();
    void settingsPathThatIsAFolder();

private:
    // The program as main() composes it, not started yet: a new process with a
    // fresh state and the same settings file.
    MainWindow& create() {
        m_program.reset();
        m_program = std::make_unique<velmora::test::ProgramUnderTest>(
            m_clock, m_file, m_autostart, m_power, velmora::test::NoDesktop(),
            [](const velmora::presenter::MessageBoxContent&) { return true; });
        return *m_program->window;
    }
    MainWindow& start() {
        create();
        return m_program->start();
    }
    // The skins are not drawn here; the number they go by is the state's.
    MainWindow& startWithSkins() { return start(); }
    void restart() { m_program.reset(); }

    template <typename T = QWidget>
    T* find(const char* name) const {
        T* control = m_program->window->control<T>(QString::fromUtf8(name));
        if (control == nullptr) {
            qFatal("no control %s", name);
        }
        return control;
    }
    void setText(const char* box, const char* text) {
        find<QLineEdit>(box)->setText(QString::fromUtf8(text));
    }
    void save() { QTest::mouseClick(find<QPushButton>(design::kSaveButton), Qt::LeftButton); }
    // The warning ticked and every box as the example file records them: the
    // date, 22:30:0, 2 hours 0 minutes after the start, a 1:0:0 countdown.
    void fillAsTheExample() {
        find<QCheckBox>(design::kWarnCheckBox)->setChecked(true);
        find<QDateEdit>(design::kDateBox)->setDate(QDate(2024, 5, 1));
        setText(design::kHourBox, "22");
        setText(design::kMinuteBox, "30");
        setText(design::kSecondBox, "0");
        setText(design::kBootHoursBox, "2");
        setText(design::kBootMinutesBox, "0");
        setText(design::kCountdownHoursBox, "1");
        setText(design::kCountdownMinutesBox, "0");
        setText(design::kCountdownSecondsBox, "0");
    }

    // What the program shows or holds under a name: a control's text,
    // selection ("组合框1" gives the index), tick ("真" / "假") or date (ISO);
    // "skin", "found", "slots" (their count) and "slotN" from the state.
    QString observed(const QString& name) const {
        const auto& state = m_program->state();
        if (name == QLatin1String("skin")) {
            return QString::number(state.skinNumber);
        }
        if (name == QLatin1String("found")) {
            return state.settingsFoundAtStart ? QStringLiteral("真") : QStringLiteral("假");
        }
        if (name == QLatin1String("slots")) {
            return QString::number(state.settingsSlots.size());
        }
        if (name == QLatin1String("target")) {
            return QString::fromStdString(state.scheduleTarget.joinedText);
        }
        if (name.startsWith(QLatin1String("slot"))) {
            const auto slot = static_cast<std::size_t>(name.mid(4).toInt());
            return slot >= 1 && slot <= state.settingsSlots.size()
                       ? QString::fromStdString(state.settingsSlots[slot - 1])
                       : QStringLiteral("<none>");
        }
        QWidget* control = m_program->window->control<QWidget>(name);
        if (const auto* combo = qobject_cast<QComboBox*>(control)) {
            return QString::number(combo->currentIndex());
        }
        if (const auto* check = qobject_cast<QCheckBox*>(control)) {
            return check->isChecked() ? QStringLiteral("真") : QStringLiteral("假");
        }
        if (const auto* date = qobject_cast<QDateEdit*>(control)) {
            return date->date().toString(Qt::ISODate);
        }
        if (const auto* edit = qobject_cast<QLineEdit*>(control)) {
            return edit->text();
        }
        return QStringLiteral("<no %1>").arg(name);
    }
    // Each "name=value" of the list.
    void expectObserved(const QStringList& expected) const {
        for (const QString& pair : expected) {
            const qsizetype at = pair.indexOf(QLatin1Char('='));
            const QString name = pair.left(at);
            QCOMPARE(name + QLatin1Char('=') + observed(name), pair);
        }
    }

    QByteArray fileBytes() const {
        QFile file(m_path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void writeFile(const QByteArray& bytes) const {
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    // The hermetic main() has set XDG_CONFIG_HOME before this object is made.
    const QString m_path = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/delp.ini");
    const velmora::persist::ProfileFile m_file{m_path.toStdString()};
    velmora::platform::FakeClock m_clock{kNow, 3'600'000};
    velmora::platform::FakeAutostart m_autostart;
    velmora::platform::FakePower m_power;
    std::unique_ptr<velmora::test::ProgramUnderTest> m_program;
};

void SettingsTest::initTestCase() {
    // Never the user's own settings: the hermetic main() points XDG_CONFIG_HOME
    // into a temporary folder.
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    QVERIFY(!config.isEmpty());
    QVERIFY2(QDir(config).canonicalPath().startsWith(QDir(QDir::tempPath()).canonicalPath()),
             qPrintable(config));
    QCOMPARE(m_path, config + QStringLiteral("/delp.ini"));
}

void SettingsTest::init() {
    std::filesystem::remove_all(m_path.toStdString());
    m_clock.setLocal(kNow);
}

void SettingsTest::cleanup() {
    m_program.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void SettingsTest::firstStartSetsTheDefaults() {
    // Another day in the date box than the design's, so the step's own shows.
    create();
    find<QDateEdit>(design::kDateBox)->setDate(QDate(2000, 1, 1));
    m_program->start();
    expectObserved({
        QStringLiteral("found=假"),
        QStringLiteral("日期框1=2024-06-10"),
        QStringLiteral("组合框1=0"),
        QStringLiteral("组合框2=0"),
        QStringLiteral("slots=21"),
        QStringLiteral("slot1="),
        QStringLiteral("slot20=0"),
        QStringLiteral("slot21=0"),
        QStringLiteral("编辑框关机提示秒=30"),
        // The rest keep the design's texts.
        QStringLiteral("选择框关机提示=假"),
        QStringLiteral("编辑框时=12"),
        QStringLiteral("编辑框时分=12"),
        QStringLiteral("编辑框时秒=12"),
        QStringLiteral("编辑框开机后时="),
        QStringLiteral("编辑框倒计秒="),
    });
    // Nothing is written at start-up.
    QVERIFY(!QFile::exists(m_path));
}

void SettingsTest::restoresTheSavedSettings_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("the example's file") << TestData("profile_example.ini")
                                        << QStringList{"found=真",          "skin=8",
                                                       "组合框2=0",         "组合框1=1",
                                                       "选择框关机提示=真", "编辑框关机提示秒=30",
                                                       "target=",           "日期框1=2024-05-01",
                                                       "编辑框时=22",       "编辑框时分=30",
                                                       "编辑框时秒=0",      "编辑框开机后时=2",
                                                       "编辑框开机后分=0",  "编辑框倒计时=1",
                                                       "编辑框倒计分=0",    "编辑框倒计秒=0",
                                                       "slots=21",          "slot16=0",
                                                       "slot21=0"};
    // The boxes' input rules run on the restored texts.
    QTest::newRow("hour 0 and minute 75")
        << ExampleWith(9, "75").replace(G("[配置8]\r\n配置=22"), G("[配置8]\r\n配置=0"))
        << QStringList{"编辑框时=0", "编辑框时分=0", "编辑框时秒=0"};
    QTest::newRow("hour 24") << ExampleWith(8, "24") << QStringList{"编辑框时=0"};
    QTest::newRow("second 60") << ExampleWith(10, "60") << QStringList{"编辑框时秒=0"};
    QTest::newRow("配置3 holding 7 selects the last action")
        << ExampleWith(3, "7") << QStringList{"组合框1=4"};
    QTest::newRow("配置3 holding -1 selects no action")
        << ExampleWith(3, "-1") << QStringList{"组合框1=-1"};
    QTest::newRow("配置2 holding 9 selects weekly")
        << ExampleWith(2, "9") << QStringList{"组合框2=2"};
    QTest::newRow("配置1 holding abc gives skin 0")
        << ExampleWith(1, "abc") << QStringList{"found=真", "skin=0"};
    QTest::newRow("配置1 holding 12.9 gives skin 12")
        << ExampleWith(1, "12.9") << QStringList{"skin=12"};
    QTest::newRow("配置4 holding 1 unticks")
        << ExampleWith(4, "1") << QStringList{"选择框关机提示=假"};
    QTest::newRow("配置7 not a date")
        << ExampleWith(7, "soon") << QStringList{"日期框1=0100-01-01"};
    QTest::newRow("配置7 with a time of day keeps the day")
        << ExampleWith(7, "2025年12月31日23时59分59秒") << QStringList{"日期框1=2025-12-31"};
    QTest::newRow("an armed target")
        << ExampleWith(6, "2024年5月1日22300") << QStringList{"target=2024年5月1日22300"};
    QTest::newRow("an empty warning lead stays empty")
        << ExampleWith(5, "") << QStringList{"编辑框关机提示秒="};
    // 20 sections: the weekly marker in 配置21 is still read.
    QTest::newRow("a weekly first start without 配置20")
        << TestData("profile_weekly_first_start.ini")
        << QStringList{"found=真", "组合框2=2", "slots=21", "slot20=", "slot21=2"};
    QTest::newRow("other programs' sections count")
        << TestData("profile_example.ini") + G("[Mail]\r\nMAPI=1\r\n[配置22]\r\n配置=x\r\n")
        << QStringList{"slots=23", "slot22=x", "slot23=", "组合框1=1"};
    QTest::newRow("配置1 empty means no settings")
        << ExampleWith(1, "") << QStringList{"found=假", "组合框1=0", "编辑框时=12"};
}

void SettingsTest::restoresTheSavedSettings() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, expected);
    writeFile(file);
    start();
    expectObserved(expected);
    QCOMPARE(fileBytes(), file);
}

void SettingsTest::saveButtonWritesTheExample() {
    // The program starts without a settings file; the user sets the window up
    // as the example says and presses the save button.
    startWithSkins();
    QCOMPARE(observed(QStringLiteral("skin")), QStringLiteral("8"));
    find<QComboBox>(design::kActionBox)->setCurrentIndex(1);  // 重启
    fillAsTheExample();
    const std::vector<std::string> slotsBefore = m_program->state().settingsSlots;
    save();
    QCOMPARE(fileBytes(), TestData("settings/first_save.ini"));
    // The save does not reload the slots.
    QVERIFY(m_program->state().settingsSlots == slotsBefore);

    // Next start: everything comes back. 每日定时 chosen and saved again writes the
    // controls, in place, and no repeat record or marker: a save arms nothing.
    restart();
    startWithSkins();
    expectObserved({"found=真", "skin=8", "组合框1=1", "日期框1=2024-05-01", "编辑框时=22"});
    find<QComboBox>(design::kRepetitionBox)->setCurrentIndex(1);
    find<QComboBox>(design::kActionBox)->setCurrentIndex(3);
    save();
    QByteArray expected = TestData("settings/first_save.ini");
    expected.replace(Section(2, "0"), Section(2, "1"));
    expected.replace(Section(3, "1"), Section(3, "3"));
    QCOMPARE(fileBytes(), expected);
}

void SettingsTest::firstStartOfARepeatingTask_data() {
    QTest::addColumn<int>("repetition");
    QTest::addColumn<QString>("golden");
    QTest::addColumn<QStringList>("reloaded");
    QTest::newRow("每日定时") << 1 << "settings/daily_first_start.ini"
                              << QStringList{"slots=21", "slot2=1", "slot20=1", "slot21=0"};
    QTest::newRow("每周定时") << 2 << "settings/weekly_first_start.ini"
                              << QStringList{"slots=21", "slot2=2", "slot20=0", "slot21=2"};
}

void SettingsTest::firstStartOfARepeatingTask() {
    QFETCH(int, repetition);
    QFETCH(QString, golden);
    QFETCH(QStringList, reloaded);
    // The start button, with no settings file yet: the whole form and the
    // task's record are saved, then the slots reloaded.
    m_clock.setLocal(LocalMillis{local_days{2024y / May / 1}.time_since_epoch()} + 8h);
    startWithSkins();
    find<QRadioButton>(design::kClockTimeRadio)->setChecked(true);
    find<QComboBox>(design::kActionBox)->setCurrentIndex(1);
    find<QComboBox>(design::kRepetitionBox)->setCurrentIndex(repetition);
    fillAsTheExample();
    QTest::mouseClick(find<QPushButton>(design::kStartButton), Qt::LeftButton);
    QCOMPARE(fileBytes(), TestData(golden.toUtf8().constData()));
    expectObserved(reloaded);
    // Still not found at start: that is decided once, by the start-up step.
    expectObserved({"found=假"});
}

void SettingsTest::startUpSkinStepSeesTheRestoredNumber_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("skin");
    QTest::newRow("found") << ExampleWith(1, "12") << 12;
    QTest::newRow("not found") << QByteArray() << 8;
}

void SettingsTest::startUpSkinStepSeesTheRestoredNumber() {
    QFETCH(QByteArray, file);
    QFETCH(int, skin);
    if (!file.isEmpty()) {
        writeFile(file);
    }
    startWithSkins();
    QCOMPARE(m_program->state().skinNumber, skin);
}

void SettingsTest::badFileStartsAndKeepsItsBytes_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("expected");
    // Bytes of the file that the save must leave where they are.
    QTest::addColumn<QByteArray>("kept");

    const QByteArray notGbk = Section(1, "8") + G("[配置5]\r\n配置=3") + "\xFF" + "\r\n" +
                              "[\xFE\xFF]\r\n\x80\x81=\xFF\r\n";
    // The broken byte comes back from the warning box into the file.
    QTest::newRow("bytes that are not GBK")
        << notGbk << QStringList{"found=真", "skin=8", "编辑框关机提示秒=3\uF7FF"} << notGbk;
    const QByteArray noBracket = G("[配置1\r\n配置=8\r\n[Mail]\r\nMAPI=1\r\n");
    QTest::newRow("a header without ']'")
        << noBracket << QStringList{"found=假", "组合框1=0", "编辑框关机提示秒=30"} << noBracket;
    const QByteArray duplicates =
        Section(1, "12") + Section(3, "2") + Section(1, "9") + Section(3, "4");
    QTest::newRow("duplicate sections")
        << duplicates << QStringList{"found=真", "skin=12", "组合框1=2"} << duplicates;
    // The save writes the selection as it stands, not the file's number.
    QTest::newRow("配置3 holding 7")
        << ExampleWith(3, "7") << QStringList{"组合框1=4"} << ExampleWith(3, "4");
    QTest::newRow("配置3 holding -1")
        << ExampleWith(3, "-1") << QStringList{"组合框1=-1"} << ExampleWith(3, "-1");
    QTest::newRow("配置1 holding abc")
        << ExampleWith(1, "abc") << QStringList{"found=真", "skin=0"} << ExampleWith(1, "0");
    QTest::newRow("other programs' sections")
        << TestData("profile_foreign_sections_before.ini")
        << QStringList{"found=真",           "skin=5",       "组合框1=0",
                       "组合框2=0",          "编辑框时=",    "编辑框关机提示秒=",
                       "日期框1=0100-01-01", "slot18=  old "}
        << TestData("settings/foreign_sections_saved_after_start.ini");
}

void SettingsTest::badFileStartsAndKeepsItsBytes() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, expected);
    QFETCH(QByteArray, kept);
    writeFile(file);
    start();
    expectObserved(expected);
    save();
    QCOMPARE(fileBytes().left(kept.size()), kept);
    // And the program starts again from what it saved.
    restart();
    start();
    expectObserved({"found=真", "slot1=" + observed(QStringLiteral("skin"))});
}

void SettingsTest::settingsPathThatIsAFolder() {
    QVERIFY(QDir().mkpath(m_path + QStringLiteral("/inside")));
    start();
    expectObserved({"found=假", "组合框1=0", "组合框2=0", "编辑框关机提示秒=30", "slot21=0"});
    find<QComboBox>(design::kRepetitionBox)->setCurrentIndex(2);
    save();
    QVERIFY(QFileInfo(m_path).isDir());
    QCOMPARE(QDir(m_path).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{QStringLiteral("inside")});
}

VELMORA_HERMETIC_WIDGET_TEST_MAIN(SettingsTest)
#include "settings_test.moc"
