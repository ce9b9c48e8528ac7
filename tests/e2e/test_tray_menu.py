"""The tray icon's menu, opened with a right click on the icon in the panel's
tray and worked with the keyboard as a person may: 显示主窗口, then, while a
task is armed, the task's line (disabled: the arrow keys pass over it),
取消本次 and 推迟5分钟, then 退出. Each entry is told apart by what it does:
the window comes back, the armed action does not happen, it happens once a
postponement later, the program ends.

The program is built with its tests, so it takes a postponement of
POSTPONE_STEP seconds from VELMORA_TEST_POSTPONE_SECONDS instead of five
minutes."""

import time

from scenario import LATENCY_LIMIT, NOTICE_TITLE, Scenario, main, wait_until

POSTPONE_STEP = 20  # seconds; the program's own is 5 minutes

# The menu's entries that the keyboard reaches, in order, while a task is armed.
ENTRIES_ARMED = ["显示主窗口", "取消本次", "推迟5分钟", "退出"]


class TrayMenu(Scenario):
    def icon_centre(self, velmora):
        icon = self.desktop.wait_for(velmora.tray_icons, "the tray icon")[0]
        info = self.desktop.window_info(icon)
        return (int(info["Absolute upper-left X"]) + int(info["Width"]) // 2,
                int(info["Absolute upper-left Y"]) + int(info["Height"]) // 2)

    def open_menu(self, velmora):
        """Right-clicks the tray icon; returns the menu's window and its size."""
        x, y = self.icon_centre(velmora)
        shown = set(self.visible_windows(velmora))
        # A right click in the moments after the menu went, while the window it
        # brought back takes the focus, can go unanswered under this desktop;
        # clicked again, as a person would, the menu opens.
        for attempt in range(1, 4):
            self.desktop.run(["xdotool", "mousemove", str(x), str(y), "click", "3"])
            try:
                menu = self.desktop.wait_for(
                    lambda: [w for w in self.visible_windows(velmora) if w not in shown],
                    "the tray menu", timeout=1.5)[0]
                break
            except AssertionError:
                if attempt == 3:
                    raise
                self.log(f"no menu after right click {attempt}; clicking again")
        _, _, width, height = self.desktop.geometry(menu)
        return menu, (width, height)

    def visible_windows(self, velmora):
        out = self.desktop.run(["xdotool", "search", "--onlyvisible", "--pid", str(velmora.pid)],
                               check=False)
        return out.split()

    def choose(self, velmora, entry):
        """Opens the menu and picks `entry` of ENTRIES_ARMED with Down and Return;
        the menu goes. Returns the menu's size."""
        menu, size = self.open_menu(velmora)
        downs = ["Down"] * (ENTRIES_ARMED.index(entry) + 1)
        self.desktop.run(["xdotool", "key", "--delay", "60", *downs, "Return"])
        self.desktop.wait_for(lambda: not self.desktop.is_viewable(menu), "the menu to go",
                              timeout=5)
        return size

    def menu_size_unarmed(self, velmora):
        menu, size = self.open_menu(velmora)
        self.desktop.run(["xdotool", "key", "Escape"])
        self.desktop.wait_for(lambda: not self.desktop.is_viewable(menu), "the menu to go",
                              timeout=5)
        return size

    def test_cancel_this_and_show_window_from_the_menu(self):
        velmora = self.start_program()
        unarmed = self.menu_size_unarmed(velmora)
        target = self.arm_countdown(velmora, 12)

        # 显示主窗口 brings the window back from the tray.
        self.desktop.run(["xdotool", "windowminimize", "--sync", velmora.window])
        self.desktop.wait_for(lambda: not self.desktop.is_viewable(velmora.window),
                              "the window to hide in the tray")
        armed = self.choose(velmora, "显示主窗口")
        self.desktop.wait_for(lambda: self.desktop.is_viewable(velmora.window),
                              "the window back from the tray", timeout=5)
        # Three lines more while armed: the task's line, 取消本次, 推迟5分钟 (and
        # a separator); the task's line is the widest.
        self.log(f"menu {unarmed[0]}x{unarmed[1]} unarmed, {armed[0]}x{armed[1]} armed")
        self.assertGreater(armed[1], unarmed[1] * 2)
        self.assertGreater(armed[0], unarmed[0])

        # The second entry the keys reach, past the disabled task line.
        self.choose(velmora, "取消本次")
        wait_until(target + LATENCY_LIMIT)
        self.assertEqual(self.desktop.logind.calls(), [])
        self.assertIsNone(velmora.process.poll(), "the program ended")
        # Nothing armed: the menu is as short as before.
        self.assertEqual(self.menu_size_unarmed(velmora), unarmed)

    def test_postpone_from_the_menu(self):
        velmora = self.start_program(env={"VELMORA_TEST_POSTPONE_SECONDS": str(POSTPONE_STEP)})
        target = self.arm_countdown(velmora, 8)
        self.choose(velmora, "推迟5分钟")
        wait_until(target + LATENCY_LIMIT)
        self.assertEqual(self.desktop.logind.calls(), [])
        self.assert_fired_once(target + POSTPONE_STEP, what="the postponed second")

    def test_exit_from_the_menu_ends_the_program_and_its_task(self):
        velmora = self.start_program()
        target = self.arm_countdown(velmora, 8)
        self.choose(velmora, "退出")
        # A task is armed: the program asks first, and 退出 (the default) ends both.
        velmora.answer(NOTICE_TITLE)
        self.assertEqual(velmora.process.wait(timeout=10), 0)
        time.sleep(max(0.0, target + LATENCY_LIMIT - time.time()))
        self.assertEqual(self.desktop.logind.calls(), [])


if __name__ == "__main__":
    main()
