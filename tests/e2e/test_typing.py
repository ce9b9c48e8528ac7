"""Typing into the main window's number boxes as a user does, with the real
keyboard path (xdotool, the X server, Qt), read back from the settings file
that 保存 writes; and the buttons of a message box, read through the
accessibility interface the program offers to screen readers."""

from scenario import CONTROLS, SETTINGS_FILE, Scenario, main

# The number boxes and the settings slot that 保存 writes each one's text to.
SLOTS = {
    "lead": 5,
    "hour": 8,
    "minute": 9,
    "second": 10,
    "boot_hours": 11,
    "boot_minutes": 12,
    "countdown_hours": 13,
    "countdown_minutes": 14,
    "countdown_seconds": 15,
}
RANGED = {"hour", "minute", "second"}  # the boxes whose values are held to a range

# Key sequences, as xdotool commands run once a box's text is selected, and what
# the box then shows: the hour box (0 to 23), the minute and second boxes (0 to
# 59), the other boxes (no range). None: the box keeps the text it had.
SEQUENCES = [
    ("08", ["type", "--delay", "40", "08"], "08", "08", "08"),
    ("0 8", ["key", "0", "sleep", "0.3", "key", "8"], "08", "08", "08"),
    ("0", ["type", "--delay", "40", "0"], "0", "0", "0"),
    ("59", ["type", "--delay", "40", "59"], "0", "59", "59"),
    ("60", ["type", "--delay", "40", "60"], "0", "0", "60"),
    ("1 2 Backspace 5", ["key", "--delay", "40", "1", "2", "BackSpace", "5"], "15", "15", "15"),
    ("abc", ["type", "--delay", "40", "abc"], None, None, None),
    ("-3", ["key", "--delay", "40", "minus", "3"], "3", "3", "3"),
]

SPIN_WIDTH = 18  # the arrows right of a clock-time box


class Typing(Scenario):
    logind = False  # nothing here asks logind anything

    def type_keys(self, velmora, box, commands):
        """Clicks into the box, selects its text and runs the xdotool commands,
        in one xdotool run so that nothing else comes between."""
        x, y = velmora.centre(box)
        self.desktop.run(["xdotool", "mousemove", "--window", velmora.window, str(x), str(y),
                          "click", "1", "key", "ctrl+a", *commands])

    def click_arrow(self, velmora, box, direction):
        x, y, width, height = CONTROLS[box]
        top = y + height // 4 if direction == "up" else y + height * 3 // 4
        self.desktop.click(velmora.window, x + width + SPIN_WIDTH // 2, top)

    def saved_texts(self, velmora, boxes):
        """保存, then what the file holds for each box."""
        path = self.config_path(SETTINGS_FILE)
        path.unlink(missing_ok=True)
        velmora.click("save")
        self.desktop.wait_for(self.settings_bytes, "the settings file")
        slots = self.settings_slots()
        return {box: slots.get(SLOTS[box]) for box in boxes}

    def test_typed_values_are_kept_as_typed(self):
        velmora = self.start_program()
        shown = self.saved_texts(velmora, SLOTS)
        for name, commands, hour, minute_second, other in SEQUENCES:
            with self.subTest(keys=name):
                for box in SLOTS:
                    self.type_keys(velmora, box, commands)
                expected = {}
                for box in SLOTS:
                    value = hour if box == "hour" else minute_second if box in RANGED else other
                    expected[box] = shown[box] if value is None else value
                shown = self.saved_texts(velmora, SLOTS)
                self.assertEqual(shown, expected)

    def test_spin_buttons_go_on_from_a_typed_value(self):
        velmora = self.start_program()
        self.type_keys(velmora, "hour", ["type", "--delay", "40", "23"])
        self.click_arrow(velmora, "hour", "up")      # 23 wraps to 0
        self.type_keys(velmora, "minute", ["type", "--delay", "40", "08"])
        self.click_arrow(velmora, "minute", "up")    # 08 steps to 9
        self.type_keys(velmora, "second", ["type", "--delay", "40", "60"])
        self.click_arrow(velmora, "second", "down")  # 60 became 0, wraps to 59
        self.assertEqual(self.saved_texts(velmora, RANGED),
                         {"hour": "0", "minute": "9", "second": "59"})


ATSPI = "org.a11y.atspi.Accessible"
ATSPI_ROOT = "/org/a11y/atspi/accessible/root"


class ChineseButtons(Scenario):
    """A screen reader's view of the program: Qt offers its widgets on the
    accessibility bus that the session's org.a11y.Bus names. Here that service
    is a mock that names the desktop's private session bus."""
    logind = False

    def setUp(self):
        super().setUp()
        desktop = self.desktop
        address = desktop.env["DBUS_SESSION_BUS_ADDRESS"]
        desktop.spawn(["/usr/bin/python3", "-m", "dbusmock", "--session", "org.a11y.Bus",
                       "/org/a11y/bus", "org.a11y.Bus"])

        def owned():
            return "boolean true" in desktop.run(
                ["dbus-send", f"--bus={address}", "--print-reply", "--dest=org.freedesktop.DBus",
                 "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                 "string:org.a11y.Bus"], check=False)

        desktop.wait_for(owned, "the accessibility bus service")
        desktop.run(["dbus-send", f"--bus={address}", "--print-reply", "--dest=org.a11y.Bus",
                     "/org/a11y/bus", "org.freedesktop.DBus.Mock.AddMethod",
                     "string:org.a11y.Bus", "string:GetAddress", "string:", "string:s",
                     f"string:ret = '{address}'"])
        # Without a screen reader that asks for it, Qt offers nothing.
        desktop.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"

    def accessible_tree(self, bus, pid):
        """(role, name, children) of the program's accessible application, or
        None while the program offers none yet."""
        import dbus  # python3-dbus, which python3-dbusmock brings
        daemon = bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus")
        for name in daemon.ListNames(dbus_interface="org.freedesktop.DBus"):
            if not name.startswith(":"):
                continue
            try:
                if daemon.GetConnectionUnixProcessID(name,
                                                     dbus_interface="org.freedesktop.DBus") != pid:
                    continue
                return self._node(bus, name, ATSPI_ROOT)
            except dbus.DBusException:
                continue  # the program's other connection, or one that went
        return None

    def _node(self, bus, name, path):
        node = bus.get_object(name, path, introspect=False)
        role = str(node.GetRoleName(dbus_interface=ATSPI))
        text = str(node.Get(ATSPI, "Name", dbus_interface="org.freedesktop.DBus.Properties"))
        children = [self._node(bus, name, child_path)
                    for _, child_path in node.GetChildren(dbus_interface=ATSPI)]
        return role, text, children

    def test_message_box_buttons_read_in_chinese(self):
        velmora = self.start_program()
        velmora.click("cancel")  # with nothing armed: 电脑所执行操作已被取消!
        velmora.message_box("信息提示!")
        import dbus
        bus = dbus.bus.BusConnection(self.desktop.env["DBUS_SESSION_BUS_ADDRESS"])
        self.addCleanup(bus.close)

        def box_buttons():
            tree = self.accessible_tree(bus, velmora.pid)
            boxes = [child for child in tree[2] if child[1] == "信息提示!"] if tree else []
            return buttons_in(boxes[0]) if boxes else None

        buttons = self.desktop.wait_for(box_buttons, "the message box on the accessibility bus")
        self.assertEqual(buttons, ["确定"])
        velmora.answer("信息提示!")


def buttons_in(node):
    role, name, children = node
    found = [name] if role == "push button" else []
    for child in children:
        found += buttons_in(child)
    return found


if __name__ == "__main__":
    main()
