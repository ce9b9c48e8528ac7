#pragma once

#include <memory>

#include <QMessageBox>

#include "presenter/main_view.h"

namespace velmora::ui {

// The box ShowMessageBox runs, not yet shown: owned by no window and modal to
// the whole application, so it comes up even while the main window is hidden in
// the tray. The style gives the icon (exclamation, information or none) and
// whether the second button shows; the buttons read as the content names them,
// whatever Qt's translations would say. The first is the default; the second,
// where there is one, is also Esc's and the close button's.
std::unique_ptr<QMessageBox> MakeMessageBox(const presenter::MessageBoxContent& content);

// Shows the box and waits for it, processing events meanwhile (timers keep
// ticking underneath). True for the first button; false for the second, or
// when a box that has one was closed without choosing.
bool ShowMessageBox(const presenter::MessageBoxContent& content);

}  // namespace velmora::ui
