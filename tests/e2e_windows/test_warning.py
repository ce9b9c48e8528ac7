"""velmora-test.exe under Wine: the warning window slides up at the bottom
right of the work area, counts down and closes; the action fires at its second."""

import time

from wine_desktop import SCREEN, TRAY_HEIGHT
from wine_scenario import LATENCY_LIMIT, WARNING_CAPTION, WineScenario, main, wait_until

WARNING_SIZE = (239, 85)
RISE = 124  # 31 steps of 4 px


class Warning(WineScenario):
    def test_the_warning_window_appears_counts_and_closes(self):
        velmora = self.start_program()
        target = self.arm_countdown(velmora, 9, warn_lead=5)
        windows = self.desktop.wait_for(lambda: self.desktop.windows_named(WARNING_CAPTION),
                                        "the warning window", timeout=12)
        opened = time.time()
        self.log(f"warning window at {opened - target:+.3f} s from the target second")
        self.assertAlmostEqual(opened - target, -5, delta=1.0)
        window = windows[0]
        # At rest after the slide-in: its right edge on the screen's, 124 px
        # above the tray along the bottom.
        rest = (SCREEN[0] - WARNING_SIZE[0], SCREEN[1] - TRAY_HEIGHT - RISE)
        self.desktop.wait_for(lambda: (self.desktop.placement(window) or (0, 0))[:2] == rest,
                              f"the warning window at rest at {rest}", timeout=4)
        x, y, width, height = self.desktop.placement(window)
        self.assertEqual((width, height), WARNING_SIZE)
        # The seconds label (72, 40, 48 x 32) shows another number each second.
        seen = set()
        for _ in range(3):
            seen.add(bytes(b"".join(self.desktop.pixels(x + 72, y + 40, 48, 32))))
            time.sleep(1.0)
        self.assertEqual(len(seen), 3, "the seconds label did not count")
        self.desktop.wait_for(lambda: not self.desktop.windows_named(WARNING_CAPTION),
                              "the warning window to close", timeout=6)
        closed = time.time()
        self.log(f"warning window closed at {closed - target:+.3f} s from the target second")
        self.assertLess(closed - target, 3.0)
        self.assertEqual([r[0] for r in self.desktop.requests()], ["PowerOff"])
        self.assertAlmostEqual(self.desktop.requests()[0][1], target, delta=2.0)

    def test_a_lead_longer_than_the_time_left_warns_at_once_and_counts_to_the_action(self):
        velmora = self.start_program()
        target = self.arm_countdown(velmora, 8, warn_lead=30)
        self.desktop.wait_for(lambda: self.desktop.windows_named(WARNING_CAPTION),
                              "the warning window", timeout=3)
        self.log(f"warning window at {time.time() - target:+.3f} s from the target second")
        self.assertLess(time.time(), target - 4, "the warning came late")
        self.assert_fired_once(target)
        # It shows 0 at the action and goes a second later.
        self.desktop.wait_for(lambda: not self.desktop.windows_named(WARNING_CAPTION),
                              "the warning window to close",
                              timeout=max(target + 1 + LATENCY_LIMIT - time.time(), 0.5))
        self.log(f"warning window closed at {time.time() - target:+.3f} s from the target second")

    def test_cancel_while_the_warning_counts_closes_the_warning(self):
        velmora = self.start_program()
        target = self.arm_countdown(velmora, 12, warn_lead=30)
        self.desktop.wait_for(lambda: self.desktop.windows_named(WARNING_CAPTION),
                              "the warning window", timeout=3)
        velmora.click("cancel")
        velmora.answer("信息提示!")  # "电脑所执行操作已被取消!"
        self.desktop.wait_for(lambda: not self.desktop.windows_named(WARNING_CAPTION),
                              "the warning window to close", timeout=2)
        wait_until(target + LATENCY_LIMIT)
        self.assertEqual(self.desktop.requests(), [])
        self.assertFalse(self.desktop.windows_named(WARNING_CAPTION))


if __name__ == "__main__":
    main()
