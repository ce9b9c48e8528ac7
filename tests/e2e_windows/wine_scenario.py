"""What the Windows end-to-end scenarios share: the Linux scenarios' driver of
the main window (tests/e2e/scenario.py: the same layout, the same clicks and
keys) on a WineDesktop, a test case that gives each test a desktop and a Wine
prefix of its own, and keeps the evidence of a failure.

Each test file runs as
  test_X.py --program path/to/velmora-test.exe --artifacts folder [unittest arguments]
"""

import subprocess
import time

from wine_desktop import WineDesktop

from scenario import (CAPTION, CONTROLS, LATENCY_LIMIT, WARNING_CAPTION, Scenario,  # noqa: F401
                      Velmora, local_zone, main, wait_until, zone_at_half_past_midnight)

TEST_TIME_LIMIT = 120  # seconds a single test may take, the prefix's start included

# The Win32 main window's X window is its client area with the sunken edge
# around it (WS_EX_CLIENTEDGE, 2 px); the layout's places are inside the edge.
CLIENT_EDGE = 2


class WineVelmora(Velmora):
    """The running Windows program, driven as the Linux one is; at a DPI other
    than 96 its layout is scaled by dpi / 96."""

    def __init__(self, *args, dpi=96):
        super().__init__(*args)
        self.dpi = dpi

    def centre(self, name):
        x, y = super().centre(name)
        return x * self.dpi // 96 + CLIENT_EDGE, y * self.dpi // 96 + CLIENT_EDGE


class WineScenario(Scenario):
    """A desktop and a Wine prefix of its own for each test; the evidence of a
    failed test is kept (Scenario's life cycle, on a WineDesktop)."""

    time_limit = TEST_TIME_LIMIT

    def make_desktop(self):
        return WineDesktop(self.program, evidence=self.evidence, tz=self.zone)

    def setUp(self):
        super().setUp()
        self.log(f"Wine prefix ready in {self.desktop.boot_seconds:.1f} s")

    # -- the program ------------------------------------------------------
    def start_program(self, command=None, in_tray=False, dpi=96):
        """Starts the program (or `command`, the words of a Windows command
        line) and waits for its main window; in_tray: for its tray icon
        instead, with no window of it shown (the Velmora has no window);
        dpi: the prefix's, for the clicks at the scaled layout."""
        self._starts += 1
        process = self.desktop.start_program(f"program-{self._starts}.log", command)

        def shown():
            if process.poll() is not None:
                self.fail(f"the program ended at start with code {process.returncode}")
            window = self.desktop.find_window(process.pid, CAPTION)
            return window if window and self.desktop.is_viewable(window) else None

        if in_tray:
            self.desktop.wait_for(lambda: shown() or self.desktop.tray_children(),
                                  "the tray icon", timeout=60)
            # The window would show right after the icon is put in place.
            time.sleep(1.0)
            self.assertIsNone(shown(), "the main window showed")
            self.assertEqual(len(self.desktop.tray_children()), 1, "one tray icon")
            return WineVelmora(self.desktop, process, None, self.local_now().date(), dpi=dpi)
        window = self.desktop.wait_for(shown, "the main window", timeout=60)
        return WineVelmora(self.desktop, process, window, self.local_now().date(), dpi=dpi)

    def exit_code(self, velmora, timeout=15):
        try:
            code = velmora.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.fail(f"the program did not end within {timeout} s")
        # wine hands on the Windows exit code modulo 256
        return code if code < 128 else code - 256

    def assert_fired_once(self, target, expected="PowerOff"):
        """The one request, at or after the target second and within the limit
        of it; returns the latency."""
        requests = self.desktop.wait_for(
            self.desktop.requests, "a power request",
            timeout=max(target - time.time(), 0) + LATENCY_LIMIT + 5)
        name, stamp, _ = requests[0]
        latency = stamp - target
        self.log(f"{name} at {latency:+.3f} s from the target second")
        self.assertEqual(name, expected)
        self.assertGreaterEqual(latency, -0.002, f"{name} came before the target second")
        self.assertLessEqual(latency, LATENCY_LIMIT, f"{name} came {latency:.3f} s late")
        time.sleep(1.5)  # a second request would come at the next tick
        self.assertEqual([r[0] for r in self.desktop.requests()], [expected])
        return latency
