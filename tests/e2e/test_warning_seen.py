"""The warning window is seen, whatever else is on the screen: on a desktop
whose tray along the bottom is 72 px high it comes to rest wholly inside the
work area, its seconds and buttons clear of the tray; another program's window
brought up over it afterwards does not cover it; and the user typing in that
other program keeps the keyboard throughout."""

import time

from harness import Desktop
from scenario import WARNING_CAPTION, WARNING_SIZE, Scenario, main

TRAY = 72  # a tray as high as a taskbar at 150 %
LEAD = 6   # the warning's lead, seconds
GREEN = (0, 255, 0)
# Points of the warning window no control covers (client coordinates).
BACKGROUND = ((10, 45), (140, 80), (160, 50), (12, 20), (230, 40))


class WarningSeen(Scenario):
    def make_desktop(self):
        return Desktop(logind=self.logind, evidence=self.evidence, tz=self.zone,
                       tray_height=TRAY)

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

    def colour(self, x, y):
        row = self.desktop.pixels(x, y, 1, 1)[0]
        return tuple(row[0:3])

    def test_rests_inside_the_work_area_above_other_windows_without_the_keyboard(self):
        area = self.desktop.work_area()
        self.log(f"work area {area}")
        left, top, width, height = area
        self.assertLess(top + height, 1080 - TRAY + 1, "the tray is not kept out of the work area")

        velmora = self.start_program()
        other_program = self.desktop.spawn(
            ["xmessage", "-title", "elsewhere", "-geometry", "600x300+1000+500", "typing here"])
        other = self.desktop.wait_for(
            lambda: other_program.poll() is None and self.desktop.run(
                ["xdotool", "search", "--onlyvisible", "--name", "^elsewhere$"],
                check=False).split(),
            "the other program's window")[0]
        target = self.arm_countdown(velmora, LEAD + 4, warn_lead=LEAD)
        self.desktop.run(["xdotool", "windowactivate", "--sync", other])
        warning = self.desktop.wait_for(
            lambda: self.desktop.find_window(velmora.pid, WARNING_CAPTION),
            "the warning window", timeout=target - time.time())

        x, y, w, h = self.at_rest(warning)
        self.log(f"warning window at rest at {x},{y} {w}x{h}")
        self.assertEqual((w, h), WARNING_SIZE)
        # Wholly inside the work area: right edge on its right edge, clear of
        # the tray below.
        self.assertEqual(x + w, left + width)
        self.assertGreaterEqual(y, top)
        self.assertLessEqual(y + h, top + height, "the tray covers the warning window")
        self.assertEqual(self.active_window(), other, "the warning took the keyboard")

        # The other program's window brought over it, as a click on it would:
        # the warning stays in front.
        self.desktop.run(["xdotool", "windowmove", "--sync", other, str(x - 150), str(y - 100)])
        self.desktop.run(["xdotool", "windowraise", other])
        self.desktop.run(["xdotool", "windowactivate", "--sync", other])
        time.sleep(0.3)
        covered = [(px, py) for px, py in BACKGROUND if self.colour(x + px, y + py) != GREEN]
        self.assertEqual(covered, [], "another window covers the warning window")
        self.assertEqual(self.active_window(), other)
        self.assert_fired_once(target)


if __name__ == "__main__":
    main()
