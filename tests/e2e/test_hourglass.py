"""The hourglass on a real X server: its frames are kept on the server and
shown as the background of a child window of the main window, so the server
draws them. What a person sees: it turns, its keyed corners show the window's
background (whatever the skin), and it is back, still turning, when the window
comes back from the tray."""

import re
import time

from scenario import Scenario, main

# The picture is 100 x 90; its box lets the top 83 rows show.
SPRITE_SIZE = (100, 83)
# How close the keyed corner must come to the background beside the picture:
# the same colour, give or take a skin's gentle gradient.
BACKGROUND_TOLERANCE = 8


class Hourglass(Scenario):
    logind = False  # nothing here asks logind anything

    def sprite_window(self, velmora):
        """(x, y) on the screen of the main window's child window that holds
        the frames (the part of the picture that shows), once there is one."""
        out = self.desktop.run(["xwininfo", "-children", "-id", str(velmora.window)])
        children = re.findall(
            r"^\s+(0x[0-9a-f]+) .*?(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)$",
            out, re.MULTILINE)
        sprites = [(int(x), int(y)) for _, width, height, x, y in children
                   if (int(width), int(height)) == SPRITE_SIZE]
        return sprites[0] if len(sprites) == 1 else None

    def pictures(self, at, seconds, every=0.1):
        """What the sprite's rectangle showed, sampled for `seconds`."""
        seen = []
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            seen.append(tuple(self.desktop.pixels(*at, *SPRITE_SIZE)))
            time.sleep(every)
        return seen

    def assert_turns(self, at):
        # Two frames a second, and the glass lies still at no moment of its
        # loop for longer than a second: three seconds show at least three.
        seen = self.pictures(at, 3.0)
        self.assertGreaterEqual(len(set(seen)), 3, "the hourglass does not turn")
        return seen[-1]

    def assert_keyed_over_background(self, at, picture):
        # The picture's top-left pixel is keyed out: it shows what lies beside it.
        corner = picture[0][0:3]
        beside = self.desktop.pixels(at[0] - 1, at[1], 1, 1)[0][0:3]
        difference = max(abs(a - b) for a, b in zip(corner, beside))
        self.assertLessEqual(difference, BACKGROUND_TOLERANCE,
                             f"corner {tuple(corner)} beside {tuple(beside)}")
        self.assertGreater(len(set(b"".join(picture))), 8, "the sprite shows no picture")

    def test_it_turns_on_the_server_over_the_skin_and_comes_back_from_the_tray(self):
        velmora = self.start_program()
        at = self.desktop.wait_for(lambda: self.sprite_window(velmora),
                                   "the hourglass's child window")
        picture = self.assert_turns(at)
        self.assert_keyed_over_background(at, picture)

        # Another skin: the frames are composed again over the new background.
        before = self.desktop.pixels(at[0] - 1, at[1], 1, 1)
        velmora.click("skin")
        self.desktop.wait_for(lambda: self.desktop.pixels(at[0] - 1, at[1], 1, 1) != before,
                              "the new skin's background")
        self.assert_keyed_over_background(at, self.assert_turns(at))

        # Hidden in the tray and back: the child window comes back with it.
        icons = self.desktop.wait_for(velmora.tray_icons, "the tray icon")
        self.desktop.run(["xdotool", "windowminimize", "--sync", velmora.window])
        self.desktop.wait_for(lambda: not self.desktop.is_viewable(velmora.window),
                              "the window to hide")
        info = self.desktop.window_info(icons[0])
        self.desktop.click_at(int(info["Absolute upper-left X"]) + int(info["Width"]) // 2,
                              int(info["Absolute upper-left Y"]) + int(info["Height"]) // 2,
                              repeat=2)
        self.desktop.wait_for(lambda: self.desktop.is_viewable(velmora.window),
                              "the window to come back")
        at = self.desktop.wait_for(lambda: self.sprite_window(velmora),
                                   "the hourglass's child window, back")
        self.assert_keyed_over_background(at, self.assert_turns(at))
        self.assertIsNone(velmora.process.poll())
        self.log(f"hourglass's child window at {at}")


if __name__ == "__main__":
    main()
