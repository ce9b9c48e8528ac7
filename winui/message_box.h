#pragma once

#include <functional>
#include <string>

#include "presenter/main_view.h"

namespace velmora::winui {

// Shows a message box and waits for it: true for its first button. A view is
// given one of these: SystemMessageBox in the program, a recorder in a test
// build.
using MessageBoxFunction = std::function<bool(const presenter::MessageBoxContent& content)>;

// MessageBoxW owned by no window, task-modal (every top-level window of the
// thread is disabled while it is open; timers and posted messages go on), with
// the style's icon and buttons (the style numbers are MessageBox's own: 48
// exclamation, 64 information, 1 two buttons, 49 both), the buttons captioned
// as the content says rather than in the system's language. Texts are UTF-8.
bool SystemMessageBox(const presenter::MessageBoxContent& content);

// The fatal error's text: "运行时出错!", two line breaks, "错误信息：", the
// message, a line break.
std::string FatalErrorText(const std::string& message);

// The exit code of a program that could not go on.
inline constexpr int kFatalErrorExitCode = -1;

// Shows the fatal error box for a message and waits until it is closed: the
// system's box in the program, one that is also recorded in a test build.
using FatalErrorBoxFunction = std::function<void(const std::string& message)>;

// The fatal error box, titled "错误" with the error icon, owned by no window,
// task-modal.
void SystemFatalErrorBox(const std::string& message);

// `box` (SystemFatalErrorBox when empty) for the message; returns
// kFatalErrorExitCode once it is closed, for the caller to end with.
int ShowFatalErrorBox(const std::string& message, const FatalErrorBoxFunction& box = {});

}  // namespace velmora::winui
