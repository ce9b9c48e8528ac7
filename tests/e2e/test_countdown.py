"""A countdown run once: the power request reaches logind at its second, and
the warning window slides up at the bottom right and counts the last seconds
before it."""

import time

from harness import SCREEN, TRAY_HEIGHT, write_png
from scenario import LATENCY_LIMIT, WARNING_CAPTION, WARNING_SIZE, Scenario, main

# Where the warning window comes to rest: its right edge on the screen's right
# edge, its top 31 slide steps of 4 px above the tray along the bottom edge.
WARNING_REST_TOP = SCREEN[1] - TRAY_HEIGHT - 31 * 4
SECONDS_LABEL = (72, 40, 48, 32)  # in the warning window


class Countdown(Scenario):
    def test_countdown_powers_off_at_its_second(self):
        velmora = self.start_program()
        target = self.arm_countdown(velmora, 3)
        self.assertEqual(self.desktop.logind.calls(), [], "a request before the target")
        self.assert_fired_once(target)
        self.assertIsNone(velmora.process.poll(), "the program ended")

    def test_warning_slides_up_counts_and_the_action_follows(self):
        velmora = self.start_program()
        velmora.click("warn")
        velmora.type_into("lead", "2")
        target = self.arm_countdown(velmora, 5)

        warning = self.desktop.wait_for(
            lambda: self.desktop.find_window(velmora.pid, WARNING_CAPTION),
            "the warning window", timeout=target - time.time() + 3, interval=0.02)
        opened = time.time() - (target - 2)
        self.log(f"warning window up {opened:+.3f} s from its second (2 s before the target)")
        self.assertGreaterEqual(opened, -0.002, "the warning window came before its second")
        self.assertLessEqual(opened, LATENCY_LIMIT)
        self.assertEqual(self.desktop.logind.calls(), [], "a request while the warning counts")

        # While it is up: where it stands and what its seconds label shows.
        samples = []
        rests = []
        while (before := self.desktop.placement(warning)) is not None:
            label = (before[0] + SECONDS_LABEL[0], before[1] + SECONDS_LABEL[1],
                     *SECONDS_LABEL[2:])
            # Not below the screen's edge, nor behind the tray there.
            if label[1] + label[3] <= SCREEN[1] - TRAY_HEIGHT:
                try:
                    pixels = tuple(self.desktop.pixels(*label))
                except RuntimeError:
                    break  # gone meanwhile
                if self.desktop.placement(warning) == before:  # not moved meanwhile
                    if not samples or samples[-1][1] != pixels:
                        samples.append((time.time(), pixels))
                    rests.append(before)
            if time.time() > target + 5:
                self.fail("the warning window was still up 5 s after the target")
            time.sleep(0.01)

        self.assertTrue(rests, "the warning window was never seen still")
        x, y, width, height = rests[-1]
        self.assertEqual((width, height), WARNING_SIZE)
        self.assertEqual((x + width, y), (SCREEN[0], WARNING_REST_TOP),
                         "the warning window did not come to rest at the bottom right")
        for number, (_, pixels) in enumerate(samples):
            write_png(self.evidence / f"warning-seconds-{number}.png", pixels)
        self.log("warning seconds changed at " +
                 ", ".join(f"{t - target:+.2f}" for t, _ in samples) + " s from the target")
        # A lead of 2 counts 2, 1, 0 from its opening: still (after its 1.5 s
        # slide-in) it shows 1, then 0 from the action's second on.
        self.assertGreaterEqual(len({pixels for _, pixels in samples}), 2,
                                "the warning window's seconds did not count down 1, 0")
        zero = samples[-1][0] - target
        self.assertGreaterEqual(zero, -0.15, "the warning showed 0 before the action's second")
        self.assertLessEqual(zero, 1.0, "the warning showed 0 long after the action's second")

        self.assert_fired_once(target)


if __name__ == "__main__":
    main()
