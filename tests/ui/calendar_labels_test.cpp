// The lunar date and weekday labels as the real program's creation sequence
// writes them, driven by a fake clock.

#include <chrono>
#include <memory>

#include <QLabel>
#include <QTest>

#include "platform/fake/fake_clock.h"
#include "presenter/main_window_design.h"
#include "program_under_test.h"
#include "tests/support/hermetic_test_main.h"

using namespace std::chrono;
using velmora::platform::FakeClock;
using velmora::platform::LocalMillis;
using velmora::ui::MainWindow;

namespace design = velmora::presenter;

namespace {

// Midnight of the date plus the time of day: local_days counts whole days from the epoch, so
// Local(2020y / May / 23, 9h) is nine hours into that day.
LocalMillis Local(year_month_day date, milliseconds timeOfDay) {
    return LocalMillis{local_days{date}.time_since_epoch()} + timeOfDay;
}

}  // namespace

// Registering LocalMillis lets the now column of the data table carry it and QFETCH read it back.
Q_DECLARE_METATYPE(LocalMillis)

class CalendarLabelsTest : public QObject {
    Q_OBJECT

private slots:
    void labelsOfTheStartDay_data();
    void labelsOfTheStartDay();
    void labelsKeepTheStartDayPastMidnight();

private:
    // The old program is destroyed first because it was given *m_clock; replacing the clock while
    // it still exists would leave it holding a destroyed clock.
    MainWindow& start(LocalMillis now) {
        m_program.reset();
        // The second argument is the uptime in milliseconds, as kStartUptimeMs in the main window
        // test; 3'600'000 ms is one hour. Every message box is answered true.
        m_clock = std::make_unique<FakeClock>(now, 3'600'000);
        m_program = std::make_unique<velmora::test::ProgramUnderTest>(
            *m_clock, m_settingsFile, m_autostart, m_power, velmora::test::NoDesktop(),
            [](const velmora::presenter::MessageBoxContent&) { return true; });
        return m_program->start();
    }
    QString label(const char* name) const {
        // Looks the control up by its design name and dereferences it without a check, so a
        // missing name crashes the test rather than failing it.
        return m_program->window->control<QLabel>(QString::fromUtf8(name))->text();
    }

    const velmora::persist::ProfileFile m_settingsFile{
        (qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/delp.ini")).toStdString()};
    velmora::platform::FakeAutostart m_autostart;
    velmora::platform::FakePower m_power;
    // Declared after the fakes and the clock, so m_program is destroyed before anything it was
    // built on.
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<velmora::test::ProgramUnderTest> m_program;
};

void CalendarLabelsTest::labelsOfTheStartDay_data() {
    QTest::addColumn<LocalMillis>("now");
    QTest::addColumn<QString>("lunar");
    QTest::addColumn<QString>("weekday");
    // Years outside the tables give the out-of-range text in the lunar label, while the weekday is
    // still worked out from the Gregorian date.
    QTest::newRow("leap month") << Local(2020y / May / 23, 9h) << "庚子年闰四月初一日"
                                << "星期六";
    QTest::newRow("cycle year turns at the Beginning of Spring, not at new year")
        << Local(2025y / January / 29, 0h) << "甲辰年正月初一日"
        << "星期三";
    QTest::newRow("last second of a day")
        << Local(2018y / February / 15, 23h + 59min + 59s) << "戊戌年腊月三十日"
        << "星期四";
    QTest::newRow("clock set before the tables")
        << Local(1899y / December / 31, 12h) << "超出农历范围(1901-2048)"
        << "星期日";
    QTest::newRow("clock set after the tables")
        << Local(2049y / January / 1, 12h) << "超出农历范围(1901-2048)"
        << "星期五";
}

void CalendarLabelsTest::labelsOfTheStartDay() {
    QFETCH(LocalMillis, now);
    QFETCH(QString, lunar);
    QFETCH(QString, weekday);
    start(now);
    QCOMPARE(label(design::kLunarLabel), lunar);
    QCOMPARE(label(design::kWeekdayLabel), weekday);
}

void CalendarLabelsTest::labelsKeepTheStartDayPastMidnight() {
    // Two seconds before midnight of a Saturday; 3 s 10 ms later the clock reads 00:00:01.010 of
    // Sunday. The time label moves on, but the lunar and weekday labels keep the start day.
    start(Local(2024y / February / 3, 23h + 59min + 58s));
    QCOMPARE(label(design::kLunarLabel), QStringLiteral("癸卯年腊月廿四日"));
    m_program->advance(3s + 10ms);  // the tick just after 00:00:01
    QCOMPARE(label(design::kTimeLabel), QStringLiteral("2024年2月4日0时0分1秒"));
    QCOMPARE(label(design::kLunarLabel), QStringLiteral("癸卯年腊月廿四日"));
    QCOMPARE(label(design::kWeekdayLabel), QStringLiteral("星期六"));
}

VELMORA_HERMETIC_WIDGET_TEST_MAIN(CalendarLabelsTest)
#include "calendar_labels_test.moc"
