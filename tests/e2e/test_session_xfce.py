"""The real program under Xfce's own session manager, xfce4-session, with the
mock logind on the private system bus.

What the session manager itself asks of logind is read from the mock's call
log: a shut-down or restart that the program hands to the session manager
reaches logind from there (as xfce4-session's own interactive request), and a
log-off ends the session without logind. While the session is still starting,
xfce4-session refuses to end it ("must be in idle state"); a timed task that
fires then is asked again every five seconds until the session takes it.

Nothing can reach the machine: both buses are the desktop's own, no polkit
runs on them, and pkexec (xfce4-session's way round a refusing logind) is a
stub first in PATH; the test checks that it was never called.
"""

import sys
import time

from harness import BusMonitor, XfceSession
from scenario import Scenario, main

SESSION_INTERFACE = "org.xfce.Session.Manager"
BUSY = "org.xfce.SessionManager.Error.Failed"
# Three clients that never register: some 24 s of start-up, time enough to
# start the program and arm a task on a busy machine.
STALLED_CLIENTS = 3


class XfceSessionScenario(Scenario):

    def start_session(self, **options):
        self.session_started = time.monotonic()
        return XfceSession(self.desktop, **options).start()

    def wait_until_idle(self, session, timeout=30):
        self.desktop.wait_for(lambda: session.state() == XfceSession.IDLE,
                              "xfce4-session to finish starting", timeout=timeout)
        self.log(f"xfce4-session started in {time.monotonic() - self.session_started:.1f} s")

    def wait_until_ended(self, session, timeout=30):
        self.desktop.wait_for(session.ended, "the session to end", timeout=timeout)
        self.log(f"xfce4-session ran {time.monotonic() - self.session_started:.1f} s")

    def execute_now(self, velmora, action):
        velmora.choose("action", action)
        pressed = time.time()
        velmora.click("execute_now")
        return pressed

    def assertMachineUntouched(self):
        self.assertEqual(self.desktop.power_commands(), [],
                         "a power command of the machine was run (stubbed)")
        self.assertFalse(self.desktop.name_has_owner("org.freedesktop.PolicyKit1", bus="system"))


class SessionEnds(XfceSessionScenario):

    def check_power_request(self, action, expected):
        session = self.start_session()
        self.wait_until_idle(session)
        monitor = BusMonitor(self.desktop, SESSION_INTERFACE)
        velmora = self.start_program()
        pressed = self.execute_now(velmora, action)
        call = self.wait_for_call(expected.split("(")[0], timeout=30)
        self.log(f"{expected}: at logind {call.time - pressed:.2f} s after the click")
        self.wait_until_ended(session)
        self.assertEqual(self.desktop.logind.power_calls(), [expected])
        # Handed to the session manager, once, which took it.
        requests = [call for call in monitor.calls() if call.member != "GetState"]
        self.assertEqual([(call.member, call.answer) for call in requests],
                         [({"关机": "Shutdown", "重启": "Restart"}[ACTIONS[action]], "return")])
        self.assertMachineUntouched()

    def test_shut_down_reaches_logind_through_the_session(self):
        # xfce4-session asks logind itself, as a request the user may be asked
        # to authenticate.
        self.check_power_request(0, "PowerOff(True)")

    def test_restart_reaches_logind_through_the_session(self):
        self.check_power_request(1, "Reboot(True)")

    def test_log_off_ends_the_session(self):
        session = self.start_session()
        self.wait_until_idle(session)
        velmora = self.start_program()
        pressed = self.execute_now(velmora, 2)
        self.wait_until_ended(session)
        self.log(f"log-off: the session ended {time.time() - pressed:.2f} s after the click")
        self.assertEqual(session.process.returncode, 0)
        self.assertEqual(self.desktop.logind.power_calls(), [])  # the session's own business
        self.assertMachineUntouched()


class TaskDuringStartUp(XfceSessionScenario):

    def test_a_task_that_fires_while_the_session_starts_is_retried(self):
        session = self.start_session(stalled_clients=STALLED_CLIENTS)
        monitor = BusMonitor(self.desktop, SESSION_INTERFACE)
        velmora = self.start_program()
        velmora.choose("action", 0)
        velmora.click("countdown")
        velmora.type_into("countdown_hours", "")
        velmora.type_into("countdown_minutes", "")
        velmora.type_into("countdown_seconds", "2")
        target = velmora.press_within_second("start") + 2
        self.assertEqual(session.state(), XfceSession.STARTING,
                         "the session finished starting before the task was armed")

        call = self.wait_for_call("PowerOff", timeout=45)
        self.wait_until_ended(session)
        shutdowns = [c for c in monitor.calls() if c.member == "Shutdown"]
        answers = [c.answer for c in shutdowns]
        gaps = [later.time - earlier.time for earlier, later in zip(shutdowns, shutdowns[1:])]
        self.log(f"start-up retry: first request {shutdowns[0].time - target:+.3f} s from "
                 f"the target, answers {answers}, gaps {', '.join(f'{g:.3f}' for g in gaps)} s, "
                 f"logind {call.time - target:.2f} s after the target")

        # Fired at its second, refused while the session started, asked again
        # every five seconds until the session took it.
        self.assertLess(abs(shutdowns[0].time - target), 1.5)
        self.assertGreaterEqual(len(shutdowns), 2)
        self.assertEqual(answers, [BUSY] * (len(shutdowns) - 1) + ["return"])
        for gap in gaps:
            self.assertAlmostEqual(gap, 5.0, delta=0.5)
        # The session's own request, not the program's way round it.
        self.assertEqual(self.desktop.logind.power_calls(), ["PowerOff(True)"])
        self.assertMachineUntouched()


ACTIONS = ["关机", "重启", "注销"]

if __name__ == "__main__":
    missing = XfceSession.missing()
    if missing:
        print(f"SKIP: {missing} is not installed (scripts/install-deps.sh test installs it)")
        sys.exit(77)
    main()
