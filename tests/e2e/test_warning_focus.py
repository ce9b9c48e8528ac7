"""Who has the keyboard when the warning window comes up: a user typing in
another program goes on typing there (the window shows without becoming the
active window, and the keys reach the other program, never the window's
buttons); a user in the program's own window gets the warning as the active
window, where Return and Enter press neither 取消本次 nor 推迟5分钟."""

import time

from scenario import WARNING_CAPTION, Scenario, main

LEAD = 6  # the warning's lead, seconds


class WarningFocus(Scenario):
    def active_window(self):
        return self.desktop.run(["xdotool", "getactivewindow"], check=False).strip()

    def arm(self, velmora):
        velmora.click("warn")
        velmora.type_into("lead", str(LEAD))
        return self.arm_countdown(velmora, LEAD + 3)

    def wait_for_warning(self, velmora, target):
        return self.desktop.wait_for(
            lambda: self.desktop.find_window(velmora.pid, WARNING_CAPTION),
            "the warning window", timeout=target - time.time())

    def test_typing_in_another_program_keeps_the_keyboard_there(self):
        velmora = self.start_program()
        # Another program's window, where the user is busy.
        other_program = self.desktop.spawn(["xmessage", "-title", "elsewhere", "typing here"])
        # xmessage does not tell its process id: found by its title, which is ASCII.
        other = self.desktop.wait_for(
            lambda: other_program.poll() is None and self.desktop.run(
                ["xdotool", "search", "--onlyvisible", "--name", "^elsewhere$"],
                check=False).split(),
            "the other program's window")[0]
        target = self.arm(velmora)
        self.desktop.run(["xdotool", "windowactivate", "--sync", other])
        self.wait_for_warning(velmora, target)
        time.sleep(0.5)  # whatever the window manager does with a new window, it has done
        self.assertEqual(self.active_window(), other, "the warning took the keyboard")
        # Keys meant for the other program stay there: the warning stays, and
        # the action comes at its second.
        self.desktop.run(["xdotool", "key", "--delay", "50", "space", "Return", "Tab", "space"])
        time.sleep(0.5)
        self.assertEqual(self.active_window(), other)
        self.assertIsNotNone(self.desktop.find_window(velmora.pid, WARNING_CAPTION))
        self.assert_fired_once(target)

    def test_from_the_programs_own_window_it_takes_the_keyboard_and_enter_does_nothing(self):
        velmora = self.start_program()
        target = self.arm(velmora)  # clicking 启动 leaves the main window active
        warning = self.wait_for_warning(velmora, target)
        self.desktop.wait_for(lambda: self.active_window() == warning,
                              "the warning window to become the active window", timeout=3)
        self.desktop.run(["xdotool", "key", "--delay", "50", "Return", "KP_Enter"])
        time.sleep(0.5)
        self.assertEqual(self.desktop.find_window(velmora.pid, WARNING_CAPTION), warning)
        self.assert_fired_once(target)


if __name__ == "__main__":
    main()
