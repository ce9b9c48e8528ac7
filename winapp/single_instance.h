#pragma once

#include <windows.h>

namespace velmora::winapp {

// One copy of velmora.exe a user session: the first copy holds a named mutex
// in the session's namespace (Local\) for its whole life; a copy started while
// it runs asks it to bring its main window forward (out of the tray too) and
// ends with 0 without showing a window, as on Linux.
//
//   SingleInstance instance;
//   if (!instance.first()) {
//       instance.activateFirst();
//       return 0;
//   }
class SingleInstance {
public:
    SingleInstance();
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // False when another copy of the session holds the mutex. A mutex that
    // cannot be made at all counts as first: better two copies than none.
    bool first() const { return m_first; }
    // Lets the first copy take the foreground and asks its main window to come
    // forward (winui::MainWindow::kActivateMessageName).
    void activateFirst() const;

private:
    HANDLE m_mutex = nullptr;
    bool m_first = true;
};

}  // namespace velmora::winapp
