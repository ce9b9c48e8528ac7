"""The real program under LXQt's own session manager, lxqt-session, with the
mock logind on the private system bus.

A shut-down or restart that the program hands to the session manager reaches
logind from there (lxqt-session asks it itself, after ending its modules), and
a log-off ends the session without logind. lxqt-session has no busy state of
its own: it takes a request while it starts as it does later.

Nothing can reach the machine: both buses are the desktop's own, no polkit
runs on them, and pkexec and the power commands are stubs first in PATH; the
test checks that none was called.
"""

import sys
import time

from harness import BusMonitor, LxqtSession
from scenario import Scenario, main

SESSION_INTERFACE = "org.lxqt.session"


class SessionEnds(Scenario):

    def start_session(self):
        self.session_started = time.monotonic()
        session = LxqtSession(self.desktop).start()
        self.log(f"lxqt-session on the bus in {time.monotonic() - self.session_started:.1f} s")
        return session

    def end_through_the_session(self, action, method):
        session = self.start_session()
        monitor = BusMonitor(self.desktop, SESSION_INTERFACE)
        velmora = self.start_program()
        velmora.choose("action", action)
        pressed = time.time()
        velmora.click("execute_now")
        self.desktop.wait_for(session.ended, "the session to end", timeout=30)
        self.log(f"{method}: the session ended {time.time() - pressed:.2f} s after the click, "
                 f"{time.monotonic() - self.session_started:.1f} s after it started")
        self.assertEqual(session.process.returncode, 0)
        # Handed to the session manager, once, which took it.
        self.assertEqual([(call.member, call.answer) for call in monitor.calls()],
                         [(method, "return")])
        self.assertEqual(self.desktop.power_commands(), [],
                         "a power command of the machine was run (stubbed)")
        self.assertFalse(self.desktop.name_has_owner("org.freedesktop.PolicyKit1", bus="system"))

    def test_shut_down_reaches_logind_through_the_session(self):
        self.end_through_the_session(0, "powerOff")
        self.assertEqual(self.desktop.logind.power_calls(), ["PowerOff(True)"])

    def test_restart_reaches_logind_through_the_session(self):
        self.end_through_the_session(1, "reboot")
        self.assertEqual(self.desktop.logind.power_calls(), ["Reboot(True)"])

    def test_log_off_ends_the_session(self):
        self.end_through_the_session(2, "logout")
        self.assertEqual(self.desktop.logind.power_calls(), [])  # the session's own business


if __name__ == "__main__":
    missing = LxqtSession.missing()
    if missing:
        print(f"SKIP: {missing} is not installed (scripts/install-deps.sh test installs it)")
        sys.exit(77)
    main()
