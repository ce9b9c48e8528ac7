#!/usr/bin/env python3
"""Screenshots of the Windows program's windows under Wine, for docs/:

    scripts/windows-screenshots.py build-windows/winapp/velmora-test.exe [docs] [shots]

writes windows-main-window.png (the main window with its frame as it first
shows, default skin 8), windows-skins.png (the main window in skin 8 and three
others, on one sheet, as scripts/skins_contact_sheet.py makes docs/skins.png)
and windows-warning-window.png (the warning window at rest, counting), on a
private desktop and Wine prefix (tests/e2e_windows/wine_desktop.py). With
`shots`, the main window in each of the 33 skins is kept there too, with a
sheet of all of them (all-skins.png), for looking them over.
"""

import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tests" / "e2e_windows"))

from wine_desktop import SCREEN, WineDesktop  # noqa: E402
from harness import write_png  # noqa: E402  (tests/e2e, on the path from here)
from wine_scenario import CAPTION, WARNING_CAPTION, WineVelmora  # noqa: E402

import skins_contact_sheet  # noqa: E402  (beside this script)

SKIN_COUNT = 33
FIRST_SKIN = 8
# The default skin, the raised edges of Retro, the saturated Blueprint and the
# dark Dusk.
SHEET_SKINS = (8, 25, 29, 33)
# Where the pointer waits, so no button shows its hover colour.
POINTER_REST = (SCREEN[0] - 20, SCREEN[1] // 2)


def contact_sheet(shots, numbers, output, columns):
    """The skins' sheet as scripts/skins_contact_sheet.py lays it out, at full size."""
    skins_contact_sheet.contact_sheet(shots, numbers, output, columns)
    subprocess.run(["convert", str(output), "-strip", "-define", "png:compression-level=9",
                    str(output)], check=True)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    program = Path(sys.argv[1])
    docs = Path(sys.argv[2]) if len(sys.argv) > 2 else ROOT / "docs"
    keep = Path(sys.argv[3]) if len(sys.argv) > 3 else None
    with WineDesktop(program) as desktop, tempfile.TemporaryDirectory() as scratch:
        shots = keep or Path(scratch)
        shots.mkdir(parents=True, exist_ok=True)
        process = desktop.start_program()
        window = desktop.wait_for(lambda: desktop.find_window(process.pid, CAPTION),
                                  "the main window", timeout=60)
        desktop.run(["xdotool", "mousemove", *map(str, POINTER_REST)])
        time.sleep(1.5)  # the clock's first ticks and the hourglass
        # With the frame the window manager draws, as docs/main-window.png.
        x, y, width, height = desktop.frame_geometry(window)
        write_png(docs / "windows-main-window.png", desktop.pixels(x, y, width, height))

        velmora = WineVelmora(desktop, process, window, None)
        # Each skin in turn, from the first start's 8 round to 8 again.
        skin = FIRST_SKIN
        for _ in range(SKIN_COUNT):
            x, y, width, height = desktop.frame_geometry(window)
            write_png(shots / f"skin{skin:02d}.png", desktop.pixels(x, y, width, height))
            velmora.click("skin")
            desktop.run(["xdotool", "mousemove", *map(str, POINTER_REST)])
            time.sleep(0.5)
            skin = 1 if skin >= SKIN_COUNT else skin + 1
        contact_sheet(shots, SHEET_SKINS, docs / "windows-skins.png", columns=2)
        if keep:
            contact_sheet(shots, range(1, SKIN_COUNT + 1), shots / "all-skins.png", columns=6)

        velmora.click("countdown")
        velmora.type_into("countdown_seconds", "40")
        velmora.click("warn")
        velmora.type_into("lead", "30")
        velmora.click("start")
        desktop.run(["xdotool", "mousemove", *map(str, POINTER_REST)])
        warning = desktop.wait_for(lambda: desktop.windows_named(WARNING_CAPTION),
                                   "the warning window", timeout=20)[0]
        # At rest above the tray: 124 px above the work area's bottom edge.
        left, top, area_width, area_height = desktop.work_area()
        rest = (left + area_width - 239, top + area_height - 124)
        desktop.wait_for(lambda: (desktop.placement(warning) or (0, 0))[:2] == rest,
                         "the warning window at rest")
        time.sleep(1.2)
        desktop.screenshot(docs / "windows-warning-window.png", warning)
        velmora.click("exit")
        process.wait(timeout=15)
    print(f"wrote windows-main-window.png, windows-skins.png and windows-warning-window.png "
          f"in {docs}")


if __name__ == "__main__":
    main()
