"""velmora-test.exe under Wine and its skinning library, velmora-skin.dll: the
first start writes the library hidden beside the program and draws skin 8, the
skin button steps to 33 and back to 1, a damaged library is written afresh and
the program runs, and one that cannot be written again ends the program with
the fatal box, which names the file and why.

All in one prefix: making one takes longer than everything done in it."""

import argparse
import sys
import time
import types
from pathlib import Path

from wine_scenario import CAPTION, CLIENT_EDGE, WineScenario, main

ROOT = Path(__file__).resolve().parent.parent.parent
LIBRARY_NAME = "velmora-skin.dll"
FATAL_START = ("运行时出错!\n\n错误信息：无法使用DLL库文件“C:\\Program Files\\Velmora\\"
               "velmora-skin.dll”：无法载入（错误代码 ")
MB_ICONERROR = 16
# A spot of the window's own background, between the two group boxes.
BACKGROUND_SPOT = (300, 256)


def skin_window_colour(number):
    """The Window colour of skin `number`, as its file gives it."""
    text = (ROOT / "ui" / "skins" / f"skin{number:02d}.vskin").read_text(encoding="utf-8")
    for line in text.splitlines():
        if line.startswith("Window: #"):
            value = line[len("Window: #"):].strip()
            return tuple(int(value[i:i + 2], 16) for i in (0, 2, 4))
    raise AssertionError(f"skin {number} names no Window colour")


class Skins(WineScenario):
    library_image = None  # velmora-skin.dll as built; set below

    def library(self):
        return self.desktop.unix_path(f"{self.desktop.PROGRAM_FOLDER}\\{LIBRARY_NAME}")

    def attributes(self):
        """The library file's attributes as `attrib` lists them: a set of
        letters, less A: Wine reports every file as archived whatever was set."""
        out = self.desktop.run(
            ["wine", "cmd", "/c", "attrib", f"{self.desktop.PROGRAM_FOLDER}\\{LIBRARY_NAME}"])
        line = next(line for line in out.splitlines() if LIBRARY_NAME in line)
        return set(line.split(":", 1)[0][:-1].split()) - {"A"}

    def background(self, velmora):
        x, y, _, _ = self.desktop.geometry(velmora.window)
        spot_x, spot_y = BACKGROUND_SPOT
        row = self.desktop.pixels(x + CLIENT_EDGE + spot_x, y + CLIENT_EDGE + spot_y, 1, 1)[0]
        return tuple(row[:3])

    def assert_skin_drawn(self, velmora, number):
        colour = skin_window_colour(number)
        self.desktop.wait_for(lambda: self.background(velmora) == colour,
                              f"the window in skin {number}'s colour {colour}", timeout=5)

    def saved_skin(self, velmora):
        """Clicks 保存 and returns slot 1 of the settings file it writes."""
        path = self.desktop.settings_file()
        before = path.read_bytes() if path.exists() else None
        velmora.click("save")
        self.desktop.wait_for(lambda: path.exists() and path.read_bytes() != before,
                              "the settings file saved")
        lines = path.read_bytes().decode("gbk").split("\r\n")
        return lines[lines.index("[配置1]") + 1].removeprefix("配置=")

    def test_library_file_skin_button_and_a_damaged_library(self):
        library = self.library()
        self.assertFalse(library.exists())
        velmora = self.start_program()

        # Written whole and hidden (only hidden) beside the program.
        self.assertEqual(library.read_bytes(), Path(self.library_image).read_bytes())
        self.assertEqual(self.attributes(), {"H"})
        self.assert_skin_drawn(velmora, 8)

        # 8 ... 33, then 1: each click one skin on, the last drawn.
        for _ in range(33 - 8):
            velmora.click("skin")
            time.sleep(0.05)
        self.assert_skin_drawn(velmora, 33)
        self.assertEqual(self.saved_skin(velmora), "33")
        velmora.click("skin")
        self.assert_skin_drawn(velmora, 1)
        self.assertEqual(self.saved_skin(velmora), "1")
        velmora.click("exit")
        self.assertEqual(self.exit_code(velmora), 0)

        # A damaged library, hidden from the user, is ours: written afresh,
        # hidden again, and the program runs in its skin.
        broken = b"MZ but no library\r\n"
        self.desktop.run(["wine", "cmd", "/c", "attrib", "-h",
                          f"{self.desktop.PROGRAM_FOLDER}\\{LIBRARY_NAME}"])
        library.write_bytes(broken)
        velmora = self.start_program()
        self.assertEqual(library.read_bytes(), Path(self.library_image).read_bytes())
        self.assertEqual(self.attributes(), {"H"})
        self.assert_skin_drawn(velmora, 1)
        self.assertEqual(self.desktop.boxes(), [])
        velmora.click("exit")
        self.assertEqual(self.exit_code(velmora), 0)

        # Something of its name that cannot be replaced (a folder): the program
        # stops at start with the fatal box, which names the file and says why
        # it neither loaded nor could be written again; code -1, its window
        # never shown, the folder left as it was.
        library.unlink()
        library.mkdir()
        process = self.desktop.start_program("program-unmendable.log")
        box = self.desktop.wait_for(lambda: self.desktop.find_window(process.pid, "错误"),
                                    "the fatal error box", timeout=60)
        boxes = self.desktop.boxes()
        self.assertEqual(len(boxes), 1, boxes)
        style, title, text = boxes[0]
        self.assertEqual((style, title), (MB_ICONERROR, "错误"))
        self.assertTrue(text.startswith(FATAL_START), text)
        self.assertIn("；重新写入失败（错误代码 ", text)
        self.assertIsNone(self.desktop.find_window(process.pid, CAPTION))
        self.desktop.key(box, "Return")
        self.assertEqual(self.exit_code(types.SimpleNamespace(process=process)), -1)
        self.assertTrue(library.is_dir())


if __name__ == "__main__":
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--library-image", required=True)
    known, sys.argv[1:] = parser.parse_known_args()
    Skins.library_image = known.library_image
    main()
