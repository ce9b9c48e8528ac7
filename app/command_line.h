#pragma once

#include <optional>

#include <QString>
#include <QStringList>

namespace velmora::app {

// The language of the command line's answers: Chinese where the user reads
// Chinese, English everywhere else.
enum class AnswerLanguage { Chinese, English };

// From the user's interface languages, most wanted first, as
// QLocale::system().uiLanguages() lists them ("zh-CN", "en-US", "C"): Chinese
// when the first is Chinese of any region or script.
AnswerLanguage AnswerLanguageFor(const QStringList& uiLanguages);

// What the command line asks of the program.
struct CommandLineAnswer {
    // No option of the program's own: start as always. exitCode and the texts
    // are then unused.
    bool startProgram = true;
    // With --tray (the logon entry's argument): the window starts hidden in the tray.
    bool startInTray = false;
    // 0 after --help or --version, 2 after a usage error.
    int exitCode = 0;
    QString standardOutput;
    QString standardError;
};

// Reads the arguments, the program's name first as argv has it. --help (-h)
// prints the usage and --version (-v) the version on standard output, with 0;
// --tray starts the program with its window hidden in the tray;
// an option the program does not know, an argument, or an option without its
// value prints an error on standard error, with 2. Qt's own options
// (-platform, -session, -style, ...) start the program: QApplication takes
// them. Needs no QCoreApplication, so it can run before the display is
// reached.
//
//   ReadCommandLine({"velmora", "--bogus"}, AnswerLanguage::English)
//     -> {startProgram false, exitCode 2, standardError
//         "velmora: unknown option '--bogus'\nTry 'velmora --help' ...\n"}
CommandLineAnswer ReadCommandLine(const QStringList& arguments, AnswerLanguage language);

// The text of --help, which is also the man page's (help2man reads it).
QString HelpText(AnswerLanguage language);

// The text of --version: "velmora 0.1.0\n".
QString VersionText();

// main()'s first step: answers --help, --version and a wrong option in the
// user's language before anything reaches the display. The answer says
// whether the program starts, and how; when not, with its exit code.
CommandLineAnswer AnswerCommandLine(int argc, char* argv[]);

}  // namespace velmora::app
