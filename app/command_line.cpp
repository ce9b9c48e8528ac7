#include "app/command_line.h"

#include <cstdio>

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QLocale>

#include "app/application_info.h"
#include "platform/autostart.h"
#include "texts/catalogue.h"

namespace velmora::app {

namespace {

// Qt's own options, which QApplication takes out of the arguments itself
// (those QGuiApplication, QApplication and the X11 platform document). A
// session manager restarts a program with -session, a user may pick a style:
// they are no usage error. Hidden from --help.
const struct {
    const char* name;
    bool takesValue;
} kQtOptions[] = {
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qwindowgeometry", true},
    {"qwindowicon", true},
    {"qwindowtitle", true},
    {"session", true},
    {"display", true},
    {"geometry", true},
    {"name", true},
    {"style", true},
    {"stylesheet", true},
    {"reverse", false},
    {"widgetcount", false},
    {"sync", false},
};

const char kHelpEnglish[] =
    "Usage: velmora [OPTION]\n"
    "Velmora, a desktop shutdown timer: at a moment you choose it shuts the\n"
    "computer down, restarts it, logs you off, forces a power-off or turns the\n"
    "display off.\n"
    "\n"
    "Without options it opens its window. While a copy of Velmora runs, starting\n"
    "it again brings that copy's window forward and ends at once.\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this help and exit\n"
    "  -v, --version  show the version and exit\n"
    "      --tray     start with the window hidden in the tray; the logon entry\n"
    "                 that brings a daily or weekly task back starts it so\n"
    "\n"
    "Exit status:\n"
    "  0  ended normally, or brought the running copy forward\n"
    "  1  a copy is running but did not answer\n"
    "  2  a wrong option or argument\n";

// The Chinese answers are the catalogue's; the English ones, for a user whose
// desktop speaks another language, stay here until the catalogue has a table
// for them.
QString Catalogued(texts::TextId id, const QString& argument = {}) {
    return QString::fromStdString(texts::Text(id, {argument.toStdString()}));
}

CommandLineAnswer UsageError(AnswerLanguage language, const QString& englishProblem,
                             const QString& chineseProblem) {
    CommandLineAnswer answer;
    answer.startProgram = false;
    answer.exitCode = 2;
    const QString name = QString::fromLatin1(kCommandName);
    if (language == AnswerLanguage::Chinese) {
        answer.standardError =
            QString::fromStdString(texts::Text(texts::TextId::CommandLineUsageError,
                                               {name.toStdString(), chineseProblem.toStdString()}));
    } else {
        answer.standardError = QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n")
                                   .arg(name, englishProblem);
    }
    return answer;
}

// The argument as it was typed that QCommandLineParser reports as the unknown
// option `name` ("bogus" for "--bogus" or "-bogus=1").
QString TypedOption(const QStringList& arguments, const QString& name) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QStringLiteral("--")) {
            break;
        }
        QString bare = argument;
        while (bare.startsWith(QLatin1Char('-'))) {
            bare.remove(0, 1);
        }
        if (bare.section(QLatin1Char('='), 0, 0) == name) {
            return argument.section(QLatin1Char('='), 0, 0);
        }
    }
    return QStringLiteral("-") + name;
}

}  // namespace

AnswerLanguage AnswerLanguageFor(const QStringList& uiLanguages) {
    if (!uiLanguages.isEmpty() &&
        QLocale(uiLanguages.constFirst()).language() == QLocale::Chinese) {
        return AnswerLanguage::Chinese;
    }
    return AnswerLanguage::English;
}

QString HelpText(AnswerLanguage language) {
    return language == AnswerLanguage::Chinese ? Catalogued(texts::TextId::CommandLineHelp)
                                               : QString::fromUtf8(kHelpEnglish);
}

QString VersionText() {
    return QStringLiteral("%1 %2\n").arg(QString::fromLatin1(kCommandName),
                                         QString::fromLatin1(kVersion));
}

CommandLineAnswer ReadCommandLine(const QStringList& arguments, AnswerLanguage language) {
    // A program started with no arguments at all, not even its name
    // (execve allows it), has nothing to read.
    if (arguments.isEmpty()) {
        return {};
    }
    QCommandLineParser parser;
    // -session and the other options of Qt's are words behind a single dash.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    const QCommandLineOption tray(
        QString::fromUtf8(platform::kLogonArgument.substr(2).data(),
                          static_cast<qsizetype>(platform::kLogonArgument.size() - 2)));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(tray);
    for (const auto& qtOption : kQtOptions) {
        QCommandLineOption option(QString::fromLatin1(qtOption.name));
        if (qtOption.takesValue) {
            option.setValueName(QStringLiteral("value"));
        }
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            const QString typed = TypedOption(arguments, unknown.constFirst());
            return UsageError(language, QStringLiteral("unknown option '%1'").arg(typed),
                              Catalogued(texts::TextId::UnknownOption, typed));
        }
        // The only other failure: one of Qt's options that takes a value came
        // last, without it.
        const QString& last = arguments.constLast();
        return UsageError(language, QStringLiteral("option '%1' needs a value").arg(last),
                          Catalogued(texts::TextId::OptionNeedsValue, last));
    }
    if (!parser.positionalArguments().isEmpty()) {
        const QString extra = parser.positionalArguments().constFirst();
        return UsageError(language, QStringLiteral("unexpected argument '%1'").arg(extra),
                          Catalogued(texts::TextId::UnexpectedArgument, extra));
    }
    CommandLineAnswer answer;
    if (parser.isSet(help)) {
        answer.startProgram = false;
        answer.standardOutput = HelpText(language);
    } else if (parser.isSet(version)) {
        answer.startProgram = false;
        answer.standardOutput = VersionText();
    }
    answer.startInTray = answer.startProgram && parser.isSet(tray);
    return answer;
}

CommandLineAnswer AnswerCommandLine(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    CommandLineAnswer answer =
        ReadCommandLine(arguments, AnswerLanguageFor(QLocale::system().uiLanguages()));
    if (!answer.startProgram) {
        std::fputs(answer.standardOutput.toLocal8Bit().constData(), stdout);
        std::fputs(answer.standardError.toLocal8Bit().constData(), stderr);
        std::fflush(stdout);
    }
    return answer;
}

}  // namespace velmora::app
