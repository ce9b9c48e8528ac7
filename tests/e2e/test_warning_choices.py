"""The warning window's last word for the user, clicked as a person clicks:
取消本次 ends a task that runs once, and of a daily task skips only this
occurrence (its record and logon entry stay); 推迟5分钟 puts the action off,
the warning comes back before the new moment, and the request comes once, then.
Either way the window goes at once and nothing happens at the second that was
due. Esc in the window is 取消本次, and the program goes on.

The program is built with its tests, so it takes a postponement of
POSTPONE_STEP seconds from VELMORA_TEST_POSTPONE_SECONDS instead of five
minutes."""

import datetime
import time

from scenario import (AUTOSTART_ENTRY, CAPTION, LATENCY_LIMIT, WARNING_CAPTION, Scenario, main,
                      wait_until)

# The buttons' centres in the warning window, client coordinates.
CANCEL = (37, 67)
POSTPONE = (195, 67)

LEAD = 6            # the warning's lead, seconds
POSTPONE_STEP = 20  # seconds; the program's own is 5 minutes


class WarningChoices(Scenario):
    def wait_for_warning(self, velmora, timeout):
        warning = self.desktop.wait_for(
            lambda: self.desktop.find_window(velmora.pid, WARNING_CAPTION),
            "the warning window", timeout=timeout)
        # Let it come to rest: the slide-in takes about 1.6 s.
        time.sleep(2.0)
        return warning

    def open_warning(self, velmora):
        velmora.click("warn")
        velmora.type_into("lead", str(LEAD))
        target = self.arm_countdown(velmora, LEAD + 2)
        return self.wait_for_warning(velmora, target - time.time()), target

    def choose(self, velmora, warning, place):
        """Clicks a button of the warning window, which must go at once."""
        self.desktop.click(warning, *place)
        self.desktop.wait_for(lambda: not self.desktop.find_window(velmora.pid, WARNING_CAPTION),
                              "the warning window to go", timeout=3)

    def assert_nothing_at(self, velmora, target):
        """Nothing at the second that was due, nor just after it."""
        wait_until(target + LATENCY_LIMIT)
        self.assertEqual(self.desktop.logind.calls(), [])
        self.assertIsNone(velmora.process.poll(), "the program ended")

    def test_cancel_this_ends_a_task_that_runs_once(self):
        velmora = self.start_program()
        warning, target = self.open_warning(velmora)
        self.choose(velmora, warning, CANCEL)
        self.assert_nothing_at(velmora, target)
        # No confirmation box: the button was the confirmation.
        self.assertIsNone(self.desktop.find_window(velmora.pid, "信息提示!"))

    def test_esc_in_the_warning_window_is_cancel_this_and_the_program_goes_on(self):
        velmora = self.start_program()
        warning, target = self.open_warning(velmora)
        self.desktop.key(warning, "Escape")
        self.desktop.wait_for(lambda: not self.desktop.find_window(velmora.pid, WARNING_CAPTION),
                              "the warning window to go", timeout=3)
        self.assert_nothing_at(velmora, target)
        self.assertIsNotNone(self.desktop.find_window(velmora.pid, CAPTION), "the main window went")
        self.assertEqual(len(velmora.tray_icons()), 1, "the tray icon went")

    def test_postpone_fires_once_at_the_new_moment_after_warning_again(self):
        velmora = self.start_program(env={"VELMORA_TEST_POSTPONE_SECONDS": str(POSTPONE_STEP)})
        warning, target = self.open_warning(velmora)
        self.choose(velmora, warning, POSTPONE)
        self.assert_nothing_at(velmora, target)
        later = target + POSTPONE_STEP
        # The warning again, LEAD seconds before the new moment, not before it.
        self.assertIsNone(self.desktop.find_window(velmora.pid, WARNING_CAPTION))
        self.desktop.wait_for(lambda: self.desktop.find_window(velmora.pid, WARNING_CAPTION),
                              "the warning window again", timeout=later - time.time())
        self.log(f"warned again {later - time.time():.1f} s before the new moment")
        self.assertGreaterEqual(later - time.time(), LEAD - LATENCY_LIMIT)
        self.assert_fired_once(later, what="the postponed second")

    def test_cancel_this_skips_a_daily_task_whose_record_and_entry_stay(self):
        velmora = self.start_program()
        velmora.click("warn")
        velmora.type_into("lead", str(LEAD))
        moment = (self.local_now() + datetime.timedelta(seconds=LEAD + 6)).replace(microsecond=0)
        target = self.epoch_of(moment)
        velmora.start_daily(moment)
        self.desktop.wait_for(lambda: self.config_path(AUTOSTART_ENTRY).exists(),
                              "the autostart entry")
        self.settle(lambda: self.settings_bytes() and self.settings_slots().get(20) == "1")
        armed = self.settings_bytes()
        entry = self.config_path(AUTOSTART_ENTRY).read_bytes()
        self.assertEqual(self.settings_slots().get(20), "1", "no daily marker")

        warning = self.wait_for_warning(velmora, target - time.time())
        self.choose(velmora, warning, CANCEL)
        self.assert_nothing_at(velmora, target)
        self.assertEqual(self.settings_bytes(), armed, "the record changed")
        self.assertEqual(self.config_path(AUTOSTART_ENTRY).read_bytes(), entry)
        # Still the program's task: 取消 asks about the daily task.
        velmora.click("cancel")
        self.assertIsNotNone(velmora.message_box("信息提示!"))


if __name__ == "__main__":
    main()
