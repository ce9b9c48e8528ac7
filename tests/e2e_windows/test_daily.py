"""velmora-test.exe under Wine: a daily task gets its logon entry, and after a
restart the program re-arms it and fires it at its time."""

import datetime
import subprocess
import time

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
        velmora.click("clock_time")
        velmora.type_into("hour", str(moment.hour))
        velmora.type_into("minute", str(moment.minute))
        velmora.type_into("second", str(moment.second))
        velmora.choose("repetition", 1)  # 每日定时
        velmora.click("start")
        self.settle(lambda: self.run_value() is not None, timeout=5)
        self.assertEqual(self.run_value(), f'"{self.desktop.program_path()}"')
        self.assertTrue(self.desktop.settings_file().exists())

        velmora.click("exit")
        self.assertEqual(self.exit_code(velmora), 0)
        self.assertEqual(self.desktop.requests(), [])

        # Started again, as the logon entry would start it.
        self.start_program()
        target = (moment - self.offset).replace(tzinfo=datetime.timezone.utc).timestamp()
        self.assert_fired_once(target)

    @staticmethod
    def settle(condition, timeout):
        deadline = time.monotonic() + timeout
        while not condition() and time.monotonic() < deadline:
            time.sleep(0.2)


if __name__ == "__main__":
    main()
