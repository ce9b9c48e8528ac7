"""velmora-test.exe under Wine: the warning window is seen, whatever the
taskbar and the scale. On a desktop whose tray keeps 40 px, or 72 px (a
taskbar at 150 %), of the bottom edge out of the work area, at 96 and at
144 dpi, it comes to rest wholly inside the work area, its seconds and buttons
clear of the tray; another program's window brought over it does not cover
it, whether the warning opened while the user typed in that other program
(who keeps the keyboard) or in the program's own window; and Esc in the
warning window is 取消本次: the task does not fire and the program goes on.

One desktop a tray height; both scales on it, one program start each."""

import time

from wine_desktop import WineDesktop
from wine_scenario import LATENCY_LIMIT, WARNING_CAPTION, WineScenario, main, wait_until

LEAD = 10  # the warning's lead, seconds: time for the checks before the task is due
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
        """Where the warning window stands once it has not moved for a second
        (the slide-in takes about 1.6 s; a loaded machine may stall it)."""
        seen = []
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            seen = [*seen[-4:], self.desktop.placement(warning)]
            if len(seen) == 5 and seen[0] is not None and seen.count(seen[0]) == 5:
                return seen[0]
            time.sleep(0.25)
        self.fail(f"the warning window did not come to rest: last at {seen[-1:]}")

    def has_keyboard(self, title):
        """Whether the window of that title has the keyboard: the active
        window, or, for one the window manager does not manage (Wine's popup
        shown without activation), the X input focus."""
        return title in (
            self.desktop.run(["xdotool", which, "getwindowname"], check=False).rstrip("\n")
            for which in ("getactivewindow", "getwindowfocus"))

    def colour(self, x, y):
        return tuple(self.desktop.pixels(x, y, 1, 1)[0][0:3])

    def seen_at(self, dpi, area, other):
        velmora = self.start_program(dpi=dpi)
        try:
            # Opened while the user types in the other program, then while the
            # user is in the program's own window: shown without and with the
            # keyboard, each is seen and each takes Esc.
            first = self.check_warning(velmora, dpi, area, other, typing_elsewhere=True)
            target = self.check_warning(velmora, dpi, area, other, typing_elsewhere=False)
            self.log(f"{dpi} dpi: targets {first:.0f} and {target:.0f}")
            wait_until(target + LATENCY_LIMIT)
            self.assertEqual(self.desktop.requests(), [], "a cancelled task fired")
            self.assertIsNone(velmora.process.poll(), "the program ended")
            velmora.click("exit")
            self.assertEqual(self.exit_code(velmora), 0)
        finally:
            # The next scale needs a program of its own, not this one's window.
            if velmora.process.poll() is None:
                self.desktop.end(velmora.process)

    def check_warning(self, velmora, dpi, area, other, typing_elsewhere):
        """Arms a countdown with a warning and checks the warning window; Esc
        in it at the end. Returns the target second."""
        left, top, width, height = area
        # Back in the program's window (the click that focuses a window of the
        # window manager's is not always passed on).
        self.desktop.run(["xdotool", "windowactivate", "--sync", velmora.window])
        # The warning box is ticked once and stays so.
        target = self.arm_countdown(velmora, LEAD + 3,
                                    warn_lead=LEAD if typing_elsewhere else None)
        if typing_elsewhere:
            self.desktop.run(["xdotool", "windowactivate", "--sync", other])
        warning = self.desktop.wait_for(lambda: self.desktop.windows_named(WARNING_CAPTION),
                                        "the warning window", timeout=target - time.time())[0]
        x, y, w, h = self.at_rest(warning)
        self.log(f"{dpi} dpi: warning window at rest at {x},{y} {w}x{h}")
        self.assertEqual((w, h), (scaled(239, dpi), scaled(85, dpi)))
        self.assertEqual(x + w, left + width)
        self.assertGreaterEqual(y, top)
        self.assertLessEqual(y + h, top + height, "the tray covers the warning window")
        if typing_elsewhere:
            self.assertEqual(self.active_window(), other, "the warning took the keyboard")

        # The other program's window brought over it: the warning stays in front.
        self.desktop.run(["xdotool", "windowmove", "--sync", other, str(x - 200), str(y - 150)])
        self.desktop.run(["xdotool", "windowraise", other])
        self.desktop.run(["xdotool", "windowactivate", "--sync", other])
        time.sleep(0.5)
        covered = [p for p in BACKGROUND
                   if self.colour(x + scaled(p[0], dpi), y + scaled(p[1], dpi)) != GREEN]
        self.assertEqual(covered, [], "another window covers the warning window")

        # The user clicks into the warning window and presses Esc: 取消本次.
        self.desktop.click_at(x + scaled(10, dpi), y + scaled(45, dpi))
        self.desktop.wait_for(lambda: self.has_keyboard(WARNING_CAPTION),
                              "the warning window to take the keyboard at a click", timeout=5)
        time.sleep(0.5)  # and for the click itself to reach the program
        self.desktop.run(["xdotool", "key", "Escape"])
        self.desktop.wait_for(lambda: not self.desktop.windows_named(WARNING_CAPTION),
                              "the warning window to go", timeout=3)
        self.log(f"{dpi} dpi: warning window gone {time.time() - target:+.2f} s from the target "
                 f"after Esc ({'typing elsewhere' if typing_elsewhere else 'in the program'})")
        self.assertIsNone(velmora.process.poll(), "the program ended")
        return target


if __name__ == "__main__":
    main()
