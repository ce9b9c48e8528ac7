"""The warning window's last word for the user: 取消本次 ends a task that runs
once, 推迟5分钟 puts it off; either way the window goes at once and nothing
happens at the second that was due."""

import time

from scenario import LATENCY_LIMIT, WARNING_CAPTION, Scenario, main

# The buttons' centres in the warning window, client coordinates.
CANCEL = (37, 67)
POSTPONE = (195, 67)


class WarningChoices(Scenario):
    def open_warning(self, velmora):
        velmora.click("warn")
        velmora.type_into("lead", "6")
        target = self.arm_countdown(velmora, 8)
        warning = self.desktop.wait_for(
            lambda: self.desktop.find_window(velmora.pid, WARNING_CAPTION),
            "the warning window", timeout=target - time.time())
        # Let it come to rest: the slide-in takes about 1.6 s.
        time.sleep(2.0)
        return warning, target

    def choose(self, velmora, place):
        warning, target = self.open_warning(velmora)
        self.desktop.click(warning, *place)
        self.desktop.wait_for(lambda: not self.desktop.find_window(velmora.pid, WARNING_CAPTION),
                              "the warning window to go", timeout=3)
        # Nothing at the second that was due, nor just after it.
        time.sleep(max(0.0, target + LATENCY_LIMIT - time.time()))
        self.assertEqual(self.desktop.logind.calls(), [])
        self.assertIsNone(velmora.process.poll(), "the program ended")
        return target

    def test_cancel_this_ends_a_task_that_runs_once(self):
        velmora = self.start_program()
        self.choose(velmora, CANCEL)
        # No confirmation box: the button was the confirmation.
        self.assertIsNone(self.desktop.find_window(velmora.pid, "信息提示!"))

    def test_postpone_puts_the_task_off(self):
        velmora = self.start_program()
        self.choose(velmora, POSTPONE)
        # Still armed, five minutes on: 取消 now cancels it (the once branch).
        velmora.click("cancel")
        velmora.answer("信息提示!")
        self.assertEqual(self.desktop.logind.calls(), [])


if __name__ == "__main__":
    main()
