"""Traps a new user could fall into, tried with the real program: a window
closed while a task counts down, a save that fails or succeeds, a repeating
task whose settings cannot be written, a repeating task started over an older
save and saved again with other values, a repetition chosen for a countdown, a
warning lead longer than the time left, 取消 while the warning counts, and a
task for the first hour of the day that comes back after a restart."""

import datetime
import subprocess
import time

from scenario import (AUTOSTART_ENTRY, CAPTION, LATENCY_LIMIT, NOTICE_TITLE, SETTINGS_FILE,
                      WARNING_CAPTION, Scenario, main, wait_until, zone_at_half_past_midnight)

LEAD = 20  # seconds between setting a clock time and the time itself
ERROR_TITLE = "错误提示！"
SAVED_CAPTION = CAPTION + " — 设置已保存"


class Traps(Scenario):
    def set_clock_time(self, velmora, moment, repetition):
        velmora.click("clock_time")
        velmora.type_into("hour", str(moment.hour))
        velmora.type_into("minute", str(moment.minute))
        velmora.type_into("second", str(moment.second))
        velmora.choose("repetition", repetition)

    def ahead(self, seconds=LEAD):
        """A moment that many seconds ahead on the program's clock, and the same
        as seconds since the epoch."""
        moment = (self.local_now() + datetime.timedelta(seconds=seconds)).replace(microsecond=0)
        return moment, self.epoch_of(moment)

    def visible_windows(self, velmora):
        out = self.desktop.run(["xdotool", "search", "--onlyvisible", "--pid", str(velmora.pid)],
                               check=False)
        return set(out.split())

    def test_closing_with_a_task_armed_asks_first(self):
        velmora = self.start_program()
        velmora.click("warn")
        velmora.type_into("lead", "12")
        target = self.arm_countdown(velmora, 14)
        self.desktop.wait_for(lambda: self.desktop.find_window(velmora.pid, WARNING_CAPTION),
                              "the warning window", timeout=target - time.time())
        # Esc asks; 取消 (Esc in the box) keeps the program, its task and its warning.
        self.desktop.key(velmora.window, "Escape")
        velmora.answer(NOTICE_TITLE, "Escape")
        self.assertIsNone(velmora.process.poll(), "the program ended on 取消")
        self.assertTrue(self.desktop.find_window(velmora.pid, WARNING_CAPTION),
                        "the warning window went on 取消")
        # Asked again, 退出 (the default button) ends the program and its task,
        # even while the warning window counts down.
        self.desktop.key(velmora.window, "Escape")
        velmora.answer(NOTICE_TITLE)
        try:
            code = velmora.process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.fail("the program kept running after 退出")
        self.assertEqual(code, 0)
        # Had anything kept the task alive, it would fire at its second.
        time.sleep(max(0.0, target + LATENCY_LIMIT - time.time()))
        self.assertEqual(self.desktop.logind.calls(), [])

    def window_name(self, window):
        return self.desktop.run(["xdotool", "getwindowname", window], check=False).rstrip("\n")

    def test_a_save_is_seen_whether_it_fails_or_not(self):
        # delp.ini is a folder: the save cannot succeed, and a box says so.
        self.config_path(SETTINGS_FILE).mkdir(parents=True)
        velmora = self.start_program()
        velmora.click("save")
        velmora.answer(ERROR_TITLE)
        self.assertTrue(self.config_path(SETTINGS_FILE).is_dir())
        self.assertEqual(self.window_name(velmora.window), CAPTION)

        # Saved, the caption says so for a moment and needs no click.
        self.config_path(SETTINGS_FILE).rmdir()
        velmora.click("save")
        self.desktop.wait_for(lambda: self.window_name(velmora.window) == SAVED_CAPTION,
                              "the caption to tell the save", timeout=2)
        self.assertIsNotNone(self.settings_bytes())
        self.desktop.wait_for(lambda: self.window_name(velmora.window) == CAPTION,
                              "the caption to come back", timeout=6)
        self.assertIsNone(velmora.process.poll())

    def test_a_daily_task_whose_settings_cannot_be_written_fires_at_its_time_and_says_so(self):
        # delp.ini is a folder: no save can succeed.
        self.config_path(SETTINGS_FILE).mkdir(parents=True)
        velmora = self.start_program()
        moment, target = self.ahead()
        self.set_clock_time(velmora, moment, 1)  # 每日定时
        before = self.visible_windows(velmora)
        velmora.click("start")
        # The tray tells that the task will not survive a restart: a balloon of
        # the program's own comes up beside the main window.
        self.desktop.wait_for(lambda: self.visible_windows(velmora) - before,
                              "the notice that the task will not be kept", timeout=5)
        self.assertTrue(self.config_path(SETTINGS_FILE).is_dir())
        # The task runs in this session at the time it was started with, not at
        # midnight (an empty record) nor at any older time.
        self.assert_fired_once(target, "PowerOff(False)", what="the task's second")

    def test_a_restarted_daily_task_runs_the_action_it_was_started_with(self):
        # An earlier session saved 关机 with 执行一次.
        velmora = self.start_program()
        velmora.click("save")
        self.desktop.wait_for(lambda: self.settings_bytes(), "the settings file")
        self.assertEqual(self.exit_program(velmora), 0)

        # Found at start now: 重启 every day, then other values saved with 执行一次.
        velmora = self.start_program()
        moment, target = self.ahead(LEAD + 5)
        self.set_clock_time(velmora, moment, 1)
        velmora.choose("action", 1)  # 重启
        velmora.click("start")
        self.desktop.wait_for(lambda: self.config_path(AUTOSTART_ENTRY).exists(),
                              "the autostart entry")
        self.settle(lambda: self.settings_slots().get(20) == "1")
        velmora.type_into("hour", str((moment.hour + 1) % 24 or 1))
        velmora.choose("repetition", 0)  # 执行一次
        velmora.click("save")
        self.settle(lambda: self.settings_slots().get(2) == "0")
        slots = self.settings_slots()
        self.assertEqual((slots.get(2), slots.get(3), slots.get(20)), ("0", "1", "1"))
        self.assertEqual(self.exit_program(velmora, armed=True), 0)
        self.assertLess(time.time(), target - 3, "too slow to restart before the task's time")

        self.start_program()  # as the logon would
        self.assert_fired_once(target, "Reboot(False)", what="the task's second")

    def test_a_daily_countdown_is_refused_and_leaves_nothing_behind(self):
        velmora = self.start_program()
        velmora.click("countdown")
        velmora.type_into("countdown_minutes", "10")
        velmora.choose("repetition", 1)  # 每日定时
        velmora.click("start")
        velmora.answer("警告框！")
        self.assertFalse(self.config_path(AUTOSTART_ENTRY).exists())
        self.assertIsNone(self.settings_bytes())
        self.assertEqual(self.desktop.logind.calls(), [])

    def test_a_lead_longer_than_the_time_left_warns_at_once_and_counts_to_the_action(self):
        velmora = self.start_program()
        target = self.arm_countdown(velmora, 8, warn_lead=30)
        self.desktop.wait_for(lambda: self.desktop.find_window(velmora.pid, WARNING_CAPTION),
                              "the warning window", timeout=3)
        self.log(f"warning window at {time.time() - target:+.3f} s from the target second")
        self.assertLess(time.time(), target - 5, "the warning came late")
        # It shows 0 as the action is asked for and goes a second later: not
        # before the action, and soon after it.
        call = self.wait_for_call("PowerOff", timeout=target - time.time() + LATENCY_LIMIT + 5)
        self.assertLessEqual(call.time - target, LATENCY_LIMIT)
        self.desktop.wait_for(
            lambda: not self.desktop.find_window(velmora.pid, WARNING_CAPTION),
            "the warning window to go", timeout=target + 1 + LATENCY_LIMIT - time.time())
        gone = time.time()
        self.log(f"warning window gone at {gone - target:+.3f} s from the target second")
        self.assertGreaterEqual(gone, target, "the warning ended before the action")
        self.assertEqual([str(c) for c in self.desktop.logind.calls()], ["PowerOff(False)"])

    def test_cancel_while_the_warning_counts_closes_the_warning(self):
        velmora = self.start_program()
        target = self.arm_countdown(velmora, 12, warn_lead=30)
        self.desktop.wait_for(lambda: self.desktop.find_window(velmora.pid, WARNING_CAPTION),
                              "the warning window", timeout=3)
        velmora.click("cancel")
        velmora.answer("信息提示!")  # "电脑所执行操作已被取消!"
        self.desktop.wait_for(lambda: not self.desktop.find_window(velmora.pid, WARNING_CAPTION),
                              "the warning window to go", timeout=2)
        wait_until(target + LATENCY_LIMIT)
        self.assertEqual(self.desktop.logind.calls(), [])
        self.assertIsNone(self.desktop.find_window(velmora.pid, WARNING_CAPTION))


class MidnightTraps(Scenario):
    def make_desktop(self):
        self.zone, self.offset = zone_at_half_past_midnight()
        return super().make_desktop()

    def test_a_daily_task_in_the_first_hour_runs_there_and_comes_back_shown(self):
        velmora = self.start_program()
        moment = (self.local_now() + datetime.timedelta(seconds=25)).replace(microsecond=0)
        self.assertEqual(moment.hour, 0, "the desktop's zone is not at half past midnight")
        target = self.epoch_of(moment)
        velmora.start_daily(moment)  # types 0 into the hour box
        self.settle(lambda: self.settings_bytes() and self.settings_slots().get(20) == "1")
        self.assertEqual(self.settings_slots().get(17), "0")
        self.assertEqual(self.exit_program(velmora, armed=True), 0)

        # Started again, the form shows the re-armed task with 定时 selected:
        # 启动 as it stands arms it again, and no box asks for a mode.
        velmora = self.start_program()
        velmora.click("start")
        time.sleep(1.0)
        self.assertIsNone(self.desktop.find_window(velmora.pid, "提示框"))
        self.assertIsNone(self.desktop.find_window(velmora.pid, "警告框！"))
        self.assertIsNone(self.desktop.find_window(velmora.pid, "错误提示！"))
        self.assertLess(time.time(), target - 2, "too slow to restart before the task's time")
        self.assert_fired_once(target, what="00:xx's second")


if __name__ == "__main__":
    main()
