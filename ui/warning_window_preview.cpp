// Opens one warning window on the real display and lets it run its whole life
// on Qt's timers, then ends when the window is deleted: how scripts/warning_screenshot.py shows the
// window beside the main window, before the watchers open it themselves.
//   velmora_warning_preview [action [lead]]     defaults: 关机 30

#include <chrono>

#include <QApplication>
#include <QIcon>
#include <QObject>
#include <QString>
#include <chrono>

#include "presenter/warning_presenter.h"
#include "schedule/power_action.h"
#include "ui/qt_timers.h"
#include "ui/warning_window.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const QString action = arguments.size() > 1
                               ? arguments.at(1)
                               : QString::fromStdString(velmora::schedule::CaptionOf(
                                     velmora::schedule::PowerAction::PowerOff));
    const std::chrono::seconds lead{arguments.size() > 2 ? arguments.at(2).toInt() : 30};

    velmora::ui::QtTimers timers;
    velmora::ui::WarningWindowFactory windows{QIcon()};
    velmora::presenter::WarningPresenter warning(windows, timers);
    // The lead's whole seconds left to the action.
    warning.open(action.toStdString(), lead);
    QObject::connect(windows.lastWindow(), &QObject::destroyed, &application, &QApplication::quit);
    return QApplication::exec();
}
