"""velmora-test.exe under Wine: a daily task gets its logon entry, and after a
restart the program re-arms it and fires it at its time."""

import datetime
import subprocess

from wine_scenario import WineScenario, main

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
        self.assertEqual(self.run_value(), f'"{self.desktop.program_path()}"')
        self.assertTrue(self.desktop.settings_file().exists())

        velmora.click("exit")
        velmora.answer("信息提示!")  # the task goes with the program: 退出
        self.assertEqual(self.exit_code(velmora), 0)
        self.assertEqual(self.desktop.requests(), [])

        # Started again, as the logon entry would start it.
        self.start_program()
        self.assert_fired_once(self.epoch_of(moment))


if __name__ == "__main__":
    main()
