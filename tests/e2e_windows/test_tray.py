"""velmora-test.exe under Wine: minimised, the main window hides in the tray;
a double click on the tray icon brings it back, a second one hides it again."""

from wine_scenario import WineScenario, main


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


if __name__ == "__main__":
    main()
