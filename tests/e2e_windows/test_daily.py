"""velmora-test.exe under Wine: a daily task gets its logon entry, and after a
restart by that entry the program waits in the tray, re-arms the task and fires
it at its time; one in the first hour of the day too, shown in the form after
the restart."""

import datetime
import subprocess
import time

from wine_scenario import WineScenario, main, zone_at_half_past_midnight

RUN_KEY = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run"


class Daily(WineScenario):
    def run_value(self):
        """The logon entry's data, or None."""
        result = subprocess.run(["wine", "reg", "query", RUN_KEY, "/v", "velmora-test.exe"],
                                env=self.desktop.env, capture_output=True, timeout=30)
        text = result.stdout.decode("utf-8", errors="replace")
        for line in text.splitlines():
            if "velmora-test.exe" in line and "REG_SZ" in line:
                return line.split("REG_SZ", 1)[1].strip()
        return None

    def test_a_daily_task_survives_a_restart(self):
        velmora = self.start_program()
        # Far enough ahead for a restart; local_zone() keeps it between 10 and
        # 14 o'clock, so it never crosses midnight.
        moment = (self.local_now() + datetime.timedelta(seconds=25)).replace(microsecond=0)
        velmora.start_daily(moment)
        self.settle(lambda: self.run_value() is not None, timeout=5)
        command = self.run_value()
        self.assertEqual(command, f'"{self.desktop.program_path()}" --tray')
        self.assertTrue(self.desktop.settings_file().exists())

        velmora.click("exit")
        velmora.answer("信息提示!")  # the task goes with the program: 退出
        self.assertEqual(self.exit_code(velmora), 0)
        self.assertEqual(self.desktop.requests(), [])

        # Started again, as the logon entry starts it.
        program, _, argument = command[1:].partition('" ')
        self.start_program([program, argument], in_tray=True)
        self.assert_fired_once(self.epoch_of(moment))


class MidnightDaily(WineScenario):
    run_value = Daily.run_value

    def make_desktop(self):
        self.zone, self.offset = zone_at_half_past_midnight()
        return super().make_desktop()

    def test_a_daily_task_at_00_xx_comes_back_shown_and_runs(self):
        velmora = self.start_program()
        moment = (self.local_now() + datetime.timedelta(seconds=30)).replace(microsecond=0)
        self.assertEqual(moment.hour, 0, "the desktop's zone is not at half past midnight")
        velmora.start_daily(moment)  # types 0 into the hour box
        self.settle(lambda: self.run_value() is not None, timeout=5)
        velmora.click("exit")
        velmora.answer("信息提示!")  # the task goes with the program: 退出
        self.assertEqual(self.exit_code(velmora), 0)

        # Started again, the form shows the re-armed task with 定时 selected:
        # 启动 as it stands arms it again, and no box asks for anything.
        velmora = self.start_program()
        velmora.click("start")
        time.sleep(1.0)
        for title in ("提示框", "警告框！", "错误提示！"):
            self.assertFalse(self.desktop.windows_named(title), title)
        self.assertLess(time.time(), self.epoch_of(moment) - 2, "too slow to restart in time")
        self.assert_fired_once(self.epoch_of(moment))


if __name__ == "__main__":
    main()
