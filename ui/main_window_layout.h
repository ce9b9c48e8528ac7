#pragma once

#include <QDate>
#include <QWidget>

namespace velmora::ui {

// Creates every control of the main window inside `window`, named, placed and
// captioned as presenter::MainWindowControls() designs them. Controls inside a
// group box are its children with coordinates relative to it; the others are
// children of the window with coordinates relative to its client area, stacked
// above the group boxes they overlap. The date box starts at `today`. The edit boxes
// take digits only (ui::DigitsValidator); the combo boxes offer their items and
// nothing else (no edit field), with none selected.
void BuildMainWindowControls(QWidget& window, QDate today);

}  // namespace velmora::ui
