"""velmora-test.exe under Wine: the warning window is seen, whatever the
taskbar and the scale. On a desktop whose tray keeps 40 px, or 72 px (a
taskbar at 150 %), of the bottom edge out of the work area, at 96 and at
144 dpi, it comes to rest wholly inside the work area, its seconds and buttons
clear of the tray; another program's window brought over it does not cover
it; the user typing in that other program keeps the keyboard; and Esc in the
warning window is 取消本次: the task does not fire and the program goes on.

One desktop a tray height; both scales on it, one program start each."""

import time

from wine_desktop import WineDesktop
from wine_scenario import LATENCY_LIMIT, WARNING_CAPTION, WineScenario, main, wait_until

LEAD = 5  # the warning's lead, seconds
GREEN = (0, 255, 0)
# Points of the warning window no control covers, at 96 dpi (client coordinates).
BACKGROUND = ((10, 45), (140, 80), (160, 50), (12, 20), (230, 40))


def scaled(pixels, dpi):
    """A design length at dpi, as the program rounds it (MulDiv)."""
    return (pixels * dpi + 48) // 96


class WarningSeen(WineScenario):
    TRAYS = {"test_above_a_40_px_tray": 40, "test_above_a_72_px_tray": 72}
    time_limit = 200  # the prefix, then two starts of the program with a warning each

    def make_desktop(self):
        return WineDesktop(self.program, evidence=self.evidence, tz=self.zone,
                           tray_height=self.TRAYS[self._testMethodName])

    def test_above_a_40_px_tray(self):
        self.seen_at_every_scale(40)

    def test_above_a_72_px_tray(self):
        self.seen_at_every_scale(72)

    # -- the steps ----------------------------------------------------------
    def seen_at_every_scale(self, tray):
        area = self.desktop.work_area()
        self.log(f"work area {area}")
        self.assertLessEqual(area[1] + area[3], 1080 - tray, "the tray is not kept out")
        other = self.other_program()
        for dpi in (96, 144):
            with self.subTest(dpi=dpi):
                self.desktop.set_dpi(dpi)
                self.seen_at(dpi, area, other)

    def other_program(self):
        process = self.desktop.spawn(
            ["xmessage", "-title", "elsewhere", "-geometry", "700x400+900+400", "typing here"])
        return self.desktop.wait_for(
            lambda: process.poll() is None and self.desktop.run(
                ["xdotool", "search", "--onlyvisible", "--name", "^elsewhere$"],
                check=False).split(),
            "the other program's window")[0]

    def active_window(self):
        return self.desktop.run(["xdotool", "getactivewindow"], check=False).strip()

    def at_rest(self, warning):
        last = None
        deadline = time.monotonic() + 6
        while time.monotonic() < deadline:
            now = self.desktop.placement(warning)
            if now is not None and now == last:
                return now
            last = now
            time.sleep(0.3)
        self.fail(f"the warning window did not come to rest: last at {last}")

    def colour(self, x, y):
        return tuple(self.desktop.pixels(x, y, 1, 1)[0][0:3])

    def seen_at(self, dpi, area, other):
        velmora = self.start_program()
        try:
            self.check_warning(velmora, dpi, area, other)
        finally:
            # The next scale needs a program of its own, not this one's window.
            if velmora.process.poll() is None:
                self.desktop.end(velmora.process)

    def check_warning(self, velmora, dpi, area, other):
        left, top, width, height = area
        target = self.arm_countdown(velmora, LEAD + 4, warn_lead=LEAD)
        self.desktop.run(["xdotool", "windowactivate", "--sync", other])
        warning = self.desktop.wait_for(lambda: self.desktop.windows_named(WARNING_CAPTION),
                                        "the warning window", timeout=target - time.time())[0]
        x, y, w, h = self.at_rest(warning)
        self.log(f"{dpi} dpi: warning window at rest at {x},{y} {w}x{h}")
        self.assertEqual((w, h), (scaled(239, dpi), scaled(85, dpi)))
        self.assertEqual(x + w, left + width)
        self.assertGreaterEqual(y, top)
        self.assertLessEqual(y + h, top + height, "the tray covers the warning window")
        self.assertEqual(self.active_window(), other, "the warning took the keyboard")

        # The other program's window brought over it: the warning stays in front.
        self.desktop.run(["xdotool", "windowmove", "--sync", other, str(x - 200), str(y - 150)])
        self.desktop.run(["xdotool", "windowraise", other])
        self.desktop.run(["xdotool", "windowactivate", "--sync", other])
        time.sleep(0.5)
        covered = [p for p in BACKGROUND
                   if self.colour(x + scaled(p[0], dpi), y + scaled(p[1], dpi)) != GREEN]
        self.assertEqual(covered, [], "another window covers the warning window")
        self.assertEqual(self.active_window(), other)

        # The user clicks into the warning window and presses Esc: 取消本次.
        self.desktop.click_at(x + scaled(10, dpi), y + scaled(45, dpi))
        time.sleep(0.3)
        self.desktop.run(["xdotool", "key", "Escape"])
        self.desktop.wait_for(lambda: not self.desktop.windows_named(WARNING_CAPTION),
                              "the warning window to go", timeout=3)
        wait_until(target + LATENCY_LIMIT)
        self.assertEqual(self.desktop.requests(), [], "the cancelled task fired")
        self.assertIsNone(velmora.process.poll(), "the program ended")
        velmora.click("exit")
        self.assertEqual(self.exit_code(velmora), 0)


if __name__ == "__main__":
    main()
