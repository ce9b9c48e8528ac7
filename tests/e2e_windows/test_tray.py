"""velmora-test.exe under Wine: minimised, the main window hides in the tray;
a double click on the tray icon brings it back, a second one hides it again. A
second copy started meanwhile brings the first one's window out of the tray
and ends with 0, showing no window of its own."""

import subprocess

from wine_scenario import CAPTION, WineScenario, main

SECOND_START_LIMIT = 15  # seconds a second copy may take to end, Wine's start included


class Tray(WineScenario):
    def managed(self):
        """The windows the window manager manages, and its task list shows."""
        out = self.desktop.run(["xprop", "-root", "_NET_CLIENT_LIST"], check=False)
        return [int(w, 16) for w in out.split("#", 1)[-1].replace(",", " ").split()
                if w.startswith("0x")]

    def viewable(self, velmora):
        return self.desktop.is_viewable(velmora.window)

    def test_minimise_to_the_tray_and_restore(self):
        velmora = self.start_program()
        icons = self.desktop.wait_for(self.desktop.tray_children, "the tray icon")
        self.assertEqual(len(icons), 1, "one tray icon, and only one")
        self.desktop.run(["xdotool", "windowminimize", velmora.window])
        # Hidden, not only minimised: out of the task list too.
        self.desktop.wait_for(lambda: int(velmora.window) not in self.managed(),
                              "the window to leave the task list")
        self.assertFalse(self.viewable(velmora))
        self.assertEqual(len(self.desktop.tray_children()), 1)

        icon = self.desktop.tray_children()[0]
        self.desktop.click(icon, 8, 8, repeat=2)
        self.desktop.wait_for(lambda: self.viewable(velmora), "the window back from the tray")
        self.assertEqual(self.desktop.wm_state(velmora.window), "Normal")
        self.assertIn(int(velmora.window), self.managed())
        self.desktop.click(icon, 8, 8, repeat=2)
        self.desktop.wait_for(lambda: not self.viewable(velmora), "the window hidden again")
        self.assertEqual(len(self.desktop.tray_children()), 1)

        # Started again: the running copy comes out of the tray instead.
        second = self.desktop.start_program("second-copy.log")
        try:
            code = second.wait(timeout=SECOND_START_LIMIT)
        except subprocess.TimeoutExpired:
            self.fail(f"the second copy did not end within {SECOND_START_LIMIT} s")
        self.assertEqual(code, 0)
        self.desktop.wait_for(lambda: self.viewable(velmora), "the first copy's window back")
        self.assertEqual(self.desktop.wm_state(velmora.window), "Normal")
        self.assertIsNone(self.desktop.find_window(second.pid, CAPTION))
        self.assertEqual(len(self.desktop.tray_children()), 1)
        self.assertIsNone(velmora.process.poll())


if __name__ == "__main__":
    main()
