"""What the Windows end-to-end scenarios share: the Linux scenarios' driver of
the main window (tests/e2e/scenario.py: the same layout, the same clicks and
keys) on a WineDesktop, a test case that gives each test a desktop and a Wine
prefix of its own, and keeps the evidence of a failure.

Each test file runs as
  test_X.py --program path/to/velmora-test.exe --artifacts folder [unittest arguments]
"""

import argparse
import datetime
import shutil
import signal
import subprocess
import sys
import time
import unittest
from pathlib import Path

from wine_desktop import WineDesktop

from scenario import (CAPTION, CONTROLS, LATENCY_LIMIT, WARNING_CAPTION, Velmora,  # noqa: F401
                      local_zone, wait_until)

TEST_TIME_LIMIT = 120  # seconds a single test may take, the prefix's start included

# The Win32 main window's X window is its client area with the sunken edge
# around it (WS_EX_CLIENTEDGE, 2 px); the layout's places are inside the edge.
CLIENT_EDGE = 2


class WineVelmora(Velmora):
    """The running Windows program, driven as the Linux one is."""

    def centre(self, name):
        x, y = super().centre(name)
        return x + CLIENT_EDGE, y + CLIENT_EDGE


class WineScenario(unittest.TestCase):
    """A desktop and a Wine prefix of its own for each test; the evidence of a
    failed test is kept."""

    program = None    # set by main()
    artifacts = None  # set by main()

    def setUp(self):
        self.evidence = self.artifacts / self.id().split(".", 1)[1]
        shutil.rmtree(self.evidence, ignore_errors=True)
        self.evidence.mkdir(parents=True)
        self.zone, self.offset = local_zone()
        self.desktop = WineDesktop(self.program, evidence=self.evidence, tz=self.zone)
        self.addCleanup(self._finish)
        signal.signal(signal.SIGALRM, self._too_long)
        signal.alarm(TEST_TIME_LIMIT)
        self._starts = 0
        self.desktop.__enter__()
        self.log(f"Wine prefix ready in {self.desktop.boot_seconds:.1f} s")

    def _too_long(self, *_):
        raise AssertionError(f"the test took longer than {TEST_TIME_LIMIT} s")

    def _has_failed(self):
        result = self._outcome.result if self._outcome else None
        if result is None:
            return True
        return any(test is self or getattr(test, "test_case", None) is self
                   for test, _ in [*result.failures, *result.errors])

    def _finish(self):
        signal.alarm(0)
        failed = self._has_failed()
        try:
            if failed and self.desktop.env:
                try:
                    self.desktop.screenshot(self.evidence / "screen.png")
                except Exception as error:
                    (self.evidence / "screen.txt").write_text(f"no screenshot: {error}\n")
        finally:
            self.desktop.close()
        if failed:
            print(f"\n{self.id()} failed; what the user saw and the logs:", file=sys.stderr)
            for path in sorted(self.evidence.iterdir()):
                print(f"  {path}", file=sys.stderr)
        else:
            shutil.rmtree(self.evidence, ignore_errors=True)

    # -- the program ------------------------------------------------------
    def local_now(self):
        return datetime.datetime.now(datetime.timezone.utc).replace(tzinfo=None) + self.offset

    def start_program(self):
        """Starts the program and waits for its main window."""
        self._starts += 1
        process = self.desktop.start_program(f"program-{self._starts}.log")

        def shown():
            if process.poll() is not None:
                self.fail(f"the program ended at start with code {process.returncode}")
            window = self.desktop.find_window(process.pid, CAPTION)
            return window if window and self.desktop.is_viewable(window) else None

        window = self.desktop.wait_for(shown, "the main window", timeout=60)
        return WineVelmora(self.desktop, process, window, self.local_now().date())

    def exit_code(self, velmora, timeout=15):
        try:
            code = velmora.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.fail(f"the program did not end within {timeout} s")
        # wine hands on the Windows exit code modulo 256
        return code if code < 128 else code - 256

    def arm_countdown(self, velmora, seconds, warn_lead=None):
        """A countdown of `seconds`, 启动 clicked well inside a second; returns
        the target second (seconds since the epoch)."""
        velmora.click("countdown")
        velmora.type_into("countdown_hours", "")
        velmora.type_into("countdown_minutes", "")
        velmora.type_into("countdown_seconds", str(seconds))
        if warn_lead is not None:
            velmora.click("warn")
            velmora.type_into("lead", str(warn_lead))
        return velmora.press_within_second("start") + seconds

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

    def log(self, text):
        print(f"[{self.id().split('.', 1)[1]}] {text}", file=sys.stderr)
        with open(self.artifacts / "measurements.log", "a", encoding="utf-8") as out:
            out.write(f"{datetime.datetime.now().isoformat(timespec='seconds')} "
                      f"{self.id().split('.', 1)[1]}: {text}\n")


def _interrupted(*_):
    raise KeyboardInterrupt("ended by SIGTERM")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--artifacts", required=True)
    args, rest = parser.parse_known_args()
    WineScenario.program = str(Path(args.program).resolve())
    WineScenario.artifacts = Path(args.artifacts).resolve()
    WineScenario.artifacts.mkdir(parents=True, exist_ok=True)
    signal.signal(signal.SIGTERM, _interrupted)
    unittest.main(module="__main__", argv=[sys.argv[0], *rest], verbosity=2)
