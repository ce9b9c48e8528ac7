"""One copy at a time. Started again while it runs, from a terminal or from the
logon entry of a daily task, the program brings the running copy's window
forward (out of the tray too), ends with 0 and shows no window of its own, and
the settings, the logon entry and the task stay as they were. The running copy
holds the application id on the session bus and as a socket named by it in
XDG_RUNTIME_DIR, so that a copy started without the bus finds it too; when
something else sits at the socket's path, a copy without the bus cannot tell
and does not start."""

import datetime
import os
import stat
import subprocess
from pathlib import Path

from scenario import AUTOSTART_ENTRY, CAPTION, CLIENT_SIZE, SETTINGS_FILE, Scenario, main
from test_daily import exec_arguments

APPLICATION_ID = "io.github.velmora.Velmora"
SECOND_START_LIMIT = 10  # seconds a second start may take to end


class OneCopy(Scenario):
    # A daily task is armed below; it lies an hour ahead, and a mock logind
    # would take any request all the same.
    logind = True

    def second_start(self, argv=None, env=None, before_end=None):
        """Starts the program once more, as argv (the program by default) with
        env (the desktop's by default), and returns its exit code and process
        id once it has ended. before_end(process) runs first, while it may
        still wait for something."""
        with open(self.evidence / "second.out", "wb") as out, \
                open(self.evidence / "second.err", "wb") as err:
            process = self.desktop.spawn(argv or [self.program], env=env, stdout=out, stderr=err)
        if before_end:
            before_end(process)
        try:
            code = process.wait(timeout=SECOND_START_LIMIT)
        except subprocess.TimeoutExpired:
            self.fail(f"the second start did not end within {SECOND_START_LIMIT} s")
        return code, process.pid

    def without_bus(self):
        """The desktop's variables with an address in its bus folder where no
        bus listens: a copy started from su or an ssh shell."""
        return {**self.desktop.env,
                "DBUS_SESSION_BUS_ADDRESS": f"unix:path={self.desktop.home}/buses/none"}

    def main_windows(self):
        """Every viewable main window on the desktop, whichever process owns
        it: titled as the main window and of its size (the tray icon's window
        has the same title)."""
        out = self.desktop.run(["xdotool", "search", "--onlyvisible", "--name", "Velmora"],
                               check=False)
        found = []
        for window in out.split():
            title = self.desktop.run(["xdotool", "getwindowname", window], check=False)
            if (title.rstrip("\n") == CAPTION
                    and self.desktop.geometry(window)[2:] == CLIENT_SIZE):
                found.append(window)
        return found

    def active_window(self):
        return self.desktop.run(["xdotool", "getactivewindow"], check=False).strip()

    def top_level(self, window):
        """The root window's child that holds window: its frame under a
        reparenting window manager."""
        current = int(window)
        while True:
            fields = {}
            for line in self.desktop.run(["xwininfo", "-tree", "-id", str(current)]).splitlines():
                key, _, value = line.strip().partition(":")
                fields[key] = value.split()[0] if value.split() else ""
            parent = int(fields["Parent window id"], 16)
            if parent == int(fields["Root window id"], 16):
                return current
            current = parent

    def is_above(self, window, other):
        """Whether window is stacked above other, as the X server stacks the
        root window's children (xwininfo lists the top one first)."""
        out = self.desktop.run(["xwininfo", "-root", "-children"])
        order = [int(line.split()[0], 16) for line in out.splitlines()
                 if line.strip().startswith("0x")]
        return order.index(self.top_level(window)) < order.index(self.top_level(other))

    def cover_with_another_window(self):
        """Another program's window, active and above the main window."""
        self.desktop.spawn(["xmessage", "-center", "another program's window " * 4])
        # xmessage does not say its process id on its window; its class names it.
        window = self.desktop.wait_for(
            lambda: self.desktop.run(["xdotool", "search", "--onlyvisible", "--class",
                                      "Xmessage"], check=False).split(),
            "the other program's window")[0]
        self.desktop.run(["xdotool", "windowactivate", "--sync", window])
        self.desktop.wait_for(lambda: self.active_window() == window, "the other window active")
        return window

    def files(self):
        """The settings file and the logon entry: their bytes and times."""
        found = {}
        for relative in (SETTINGS_FILE, AUTOSTART_ENTRY):
            path = self.config_path(relative)
            found[relative] = (path.read_bytes(), path.stat().st_mtime_ns) if path.exists() \
                else None
        return found

    def assert_brought_forward(self, velmora, code, pid):
        self.assertEqual(code, 0, (self.evidence / "second.err").read_text(errors="replace"))
        self.desktop.wait_for(lambda: self.active_window() == velmora.window,
                              "the running copy's window to become active")
        self.assertEqual(self.desktop.wm_state(velmora.window), "Normal")
        self.assertEqual(self.main_windows(), [velmora.window], "one main window, the first's")
        self.assertEqual(self.desktop.find_windows(pid, CAPTION), [])
        self.assertIsNone(velmora.process.poll(), "the running copy ended")

    def test_a_second_start_brings_the_first_above_another_window_and_ends_with_zero(self):
        velmora = self.start_program()
        self.assertTrue(self.desktop.name_has_owner(APPLICATION_ID),
                        "the application id on the session bus")
        other = self.cover_with_another_window()
        self.assertFalse(self.is_above(velmora.window, other), "the other window is not on top")
        before = self.files()

        code, pid = self.second_start()

        self.assert_brought_forward(velmora, code, pid)
        self.assertTrue(self.is_above(velmora.window, other), "the window is not on top")
        self.assertEqual(self.files(), before)
        self.assertEqual(self.exit_program(velmora), 0)

    def test_hidden_in_the_tray_it_comes_back_in_front(self):
        velmora = self.start_program()
        self.desktop.wait_for(velmora.tray_icons, "the tray icon")
        self.desktop.run(["xdotool", "windowminimize", "--sync", velmora.window])
        self.desktop.wait_for(lambda: not self.desktop.is_viewable(velmora.window),
                              "the window to hide in the tray")

        code, pid = self.second_start()

        self.desktop.wait_for(lambda: self.desktop.is_viewable(velmora.window),
                              "the window back from the tray")
        self.assert_brought_forward(velmora, code, pid)
        self.assertEqual(len(velmora.tray_icons()), 1)

    def test_the_logon_entry_of_a_daily_task_opens_no_second_copy(self):
        velmora = self.start_program()
        # An hour ahead: the scenario's clock reads between 10 and 14 o'clock,
        # so the hour box takes it and the task does not fire during the test.
        moment = self.local_now() + datetime.timedelta(hours=1)
        velmora.start_daily(moment)
        entry = self.config_path(AUTOSTART_ENTRY)
        self.desktop.wait_for(entry.exists, "the logon entry")
        self.settle(lambda: self.settings_bytes() and self.settings_slots().get(20) == "1")
        self.assertEqual(self.settings_slots().get(20), "1", "the task's record")
        before = self.files()
        fields = dict(line.split("=", 1) for line in entry.read_text().splitlines() if "=" in line)

        code, pid = self.second_start(exec_arguments(fields["Exec"]))

        self.assert_brought_forward(velmora, code, pid)
        self.assertEqual(self.files(), before, "the settings or the logon entry changed")
        self.assertEqual(self.desktop.logind.calls(), [])

    def test_without_a_session_bus_a_socket_in_the_runtime_folder_keeps_one_copy(self):
        # An address in the desktop's bus folder where no bus listens.
        env = self.desktop.env
        env["DBUS_SESSION_BUS_ADDRESS"] = f"unix:path={self.desktop.home}/buses/none"
        socket = Path(env["XDG_RUNTIME_DIR"]) / APPLICATION_ID
        velmora = self.start_program()
        self.assertTrue(stat.S_ISSOCK(os.stat(socket).st_mode), f"no socket at {socket}")
        self.desktop.run(["xdotool", "windowminimize", "--sync", velmora.window])
        self.desktop.wait_for(lambda: self.desktop.wm_state(velmora.window) != "Normal",
                              "the window minimised")

        code, pid = self.second_start()

        self.desktop.wait_for(lambda: self.desktop.is_viewable(velmora.window),
                              "the window back")
        self.assert_brought_forward(velmora, code, pid)
        self.assertEqual(self.exit_program(velmora), 0)
        self.assertFalse(socket.exists(), "the socket outlived the program")

    def test_a_copy_without_the_session_bus_finds_the_one_on_it(self):
        velmora = self.start_program()
        self.assertTrue(self.desktop.name_has_owner(APPLICATION_ID))
        before = self.files()

        code, pid = self.second_start(env=self.without_bus())

        self.assert_brought_forward(velmora, code, pid)
        self.assertEqual(self.files(), before)

    def test_something_else_at_the_socket_path_is_told_and_no_copy_starts(self):
        socket = Path(self.desktop.env["XDG_RUNTIME_DIR"]) / APPLICATION_ID
        socket.write_bytes(b"not a socket")

        def answer_the_box(process):
            box = self.desktop.wait_for(lambda: self.desktop.find_window(process.pid, "信息提示!"),
                                        "the box that says why it does not start")
            self.assertEqual(self.desktop.find_windows(process.pid, CAPTION), [])
            self.desktop.key(box, "Return")

        code, _ = self.second_start(env=self.without_bus(), before_end=answer_the_box)

        self.assertEqual(code, 1)
        self.assertIn(str(socket), (self.evidence / "second.err").read_text(errors="replace"))
        self.assertEqual(socket.read_bytes(), b"not a socket")
        self.assertEqual(self.files(), {SETTINGS_FILE: None, AUTOSTART_ENTRY: None})


if __name__ == "__main__":
    main()
