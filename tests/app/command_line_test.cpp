// The command line as the program reads it before any application object
// exists: this test has none either (QTEST_APPLESS_MAIN).

#include <QRegularExpression>
#include <QTest>

#include "app/application_info.h"
#include "app/command_line.h"

using velmora::app::AnswerLanguage;

class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void readCommandLine_data();
    void readCommandLine();
    void startsInTheTrayWithTheLogonEntrysArgument();
    void versionTextNamesTheBuildsVersion();
    void answerLanguage_data();
    void answerLanguage();
};

void CommandLineTest::readCommandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<AnswerLanguage>("language");
    QTest::addColumn<bool>("startProgram");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("standardOutput");
    QTest::addColumn<QString>("standardError");

    const auto english = AnswerLanguage::English;
    const auto chinese = AnswerLanguage::Chinese;
    const QString helpEnglish = velmora::app::HelpText(english);
    const QString helpChinese = velmora::app::HelpText(chinese);
    const QString version = velmora::app::VersionText();
    const QString tryHelp = QStringLiteral("Try 'velmora --help' for more information.\n");
    const QString tryHelpChinese = QStringLiteral("请用“velmora --help”查看用法。\n");

    QTest::newRow("nothing") << QStringList{} << english << true << 0 << QString() << QString();
    QTest::newRow("no option") << QStringList{"velmora"} << english << true << 0 << QString()
                               << QString();
    QTest::newRow("--help") << QStringList{"velmora", "--help"} << english << false << 0
                            << helpEnglish << QString();
    QTest::newRow("-h in Chinese")
        << QStringList{"velmora", "-h"} << chinese << false << 0 << helpChinese << QString();
    QTest::newRow("--version") << QStringList{"velmora", "--version"} << english << false << 0
                               << version << QString();
    QTest::newRow("-v in Chinese")
        << QStringList{"velmora", "-v"} << chinese << false << 0 << version << QString();
    QTest::newRow("--help and --version") << QStringList{"velmora", "--version", "--help"}
                                          << english << false << 0 << helpEnglish << QString();
    QTest::newRow("unknown long option")
        << QStringList{"velmora", "--bogus"} << english << false << 2 << QString()
        << QStringLiteral("velmora: unknown option '--bogus'\n") + tryHelp;
    QTest::newRow("unknown option with a value, in Chinese")
        << QStringList{"velmora", "-bogus=1"} << chinese << false << 2 << QString()
        << QStringLiteral("velmora：未知的选项“-bogus”\n") + tryHelpChinese;
    QTest::newRow("short options run together")
        << QStringList{"velmora", "-hv"} << english << false << 2 << QString()
        << QStringLiteral("velmora: unknown option '-hv'\n") + tryHelp;
    QTest::newRow("--help with an unknown option")
        << QStringList{"velmora", "--help", "--bogus"} << english << false << 2 << QString()
        << QStringLiteral("velmora: unknown option '--bogus'\n") + tryHelp;
    QTest::newRow("an argument") << QStringList{"velmora", "extra"} << english << false << 2
                                 << QString()
                                 << QStringLiteral("velmora: unexpected argument 'extra'\n") +
                                        tryHelp;
    QTest::newRow("--help after --")
        << QStringList{"velmora", "--", "--help"} << chinese << false << 2 << QString()
        << QStringLiteral("velmora：多余的参数“--help”\n") + tryHelpChinese;
    QTest::newRow("a session manager's restart") << QStringList{"velmora", "-session", "10c4a1d2e3"}
                                                 << english << true << 0 << QString() << QString();
    QTest::newRow("Qt's platform and style")
        << QStringList{"velmora", "-platform", "offscreen", "--style=fusion", "-reverse"} << english
        << true << 0 << QString() << QString();
    QTest::newRow("Qt's option without its value")
        << QStringList{"velmora", "-session"} << english << false << 2 << QString()
        << QStringLiteral("velmora: option '-session' needs a value\n") + tryHelp;
}

void CommandLineTest::readCommandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(AnswerLanguage, language);
    const auto answer = velmora::app::ReadCommandLine(arguments, language);
    QTEST(answer.startProgram, "startProgram");
    if (!answer.startProgram) {
        QTEST(answer.exitCode, "exitCode");
        QTEST(answer.standardOutput, "standardOutput");
        QTEST(answer.standardError, "standardError");
    }
}

void CommandLineTest::startsInTheTrayWithTheLogonEntrysArgument() {
    const struct {
        QStringList arguments;
        bool startProgram;
        bool startInTray;
    } kCases[] = {
        {{"velmora"}, true, false},
        {{"velmora", "--tray"}, true, true},
        {{"velmora", "-tray"}, true, true},
        {{"velmora", "--tray", "-session", "10c4a1d2e3"}, true, true},
        {{"velmora", "--tray", "--help"}, false, false},
        {{"velmora", "--tray", "extra"}, false, false},
    };
    for (const auto& c : kCases) {
        const auto answer = velmora::app::ReadCommandLine(c.arguments, AnswerLanguage::English);
        QVERIFY2(answer.startProgram == c.startProgram, qPrintable(c.arguments.join(' ')));
        QVERIFY2(answer.startInTray == c.startInTray, qPrintable(c.arguments.join(' ')));
    }
    // The option is the logon entry's, and --help tells it, the man page with it.
    for (const auto language : {AnswerLanguage::English, AnswerLanguage::Chinese}) {
        QVERIFY(velmora::app::HelpText(language).contains(QStringLiteral("\n      --tray  ")));
    }
}

void CommandLineTest::versionTextNamesTheBuildsVersion() {
    // VELMORA_TEST_PROJECT_VERSION is CMake's project(VERSION), handed to this
    // test on its own, so the program's text is checked against the build.
    QCOMPARE(velmora::app::VersionText(),
             QStringLiteral("velmora %1\n").arg(QStringLiteral(VELMORA_TEST_PROJECT_VERSION)));
    QVERIFY(QRegularExpression(QStringLiteral("^velmora \\d+\\.\\d+\\.\\d+\\n$"))
                .match(velmora::app::VersionText())
                .hasMatch());
}

void CommandLineTest::answerLanguage_data() {
    QTest::addColumn<QStringList>("uiLanguages");
    QTest::addColumn<AnswerLanguage>("expected");
    QTest::newRow("simplified Chinese") << QStringList{"zh-CN", "en-US"} << AnswerLanguage::Chinese;
    QTest::newRow("traditional Chinese") << QStringList{"zh-Hant-TW"} << AnswerLanguage::Chinese;
    QTest::newRow("bare Chinese") << QStringList{"zh"} << AnswerLanguage::Chinese;
    QTest::newRow("English first") << QStringList{"en-US", "zh-CN"} << AnswerLanguage::English;
    QTest::newRow("German") << QStringList{"de-DE"} << AnswerLanguage::English;
    QTest::newRow("the C locale") << QStringList{"C"} << AnswerLanguage::English;
    QTest::newRow("none") << QStringList{} << AnswerLanguage::English;
}

void CommandLineTest::answerLanguage() {
    QFETCH(QStringList, uiLanguages);
    QTEST(velmora::app::AnswerLanguageFor(uiLanguages), "expected");
}

QTEST_APPLESS_MAIN(CommandLineTest)
#include "command_line_test.moc"
