#!/usr/bin/env python3
"""Screenshots of the Windows program's windows under Wine, for docs/:

    scripts/windows-screenshots.py build-windows/winapp/velmora-test.exe [docs]

writes windows-main-window.png (the main window with its frame as it first
shows, default skin) and windows-warning-window.png (the warning window at rest, counting), on
a private desktop and Wine prefix (tests/e2e_windows/wine_desktop.py).
"""

import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tests" / "e2e_windows"))

from wine_desktop import SCREEN, WineDesktop  # noqa: E402
from harness import write_png  # noqa: E402  (tests/e2e, on the path from here)
from wine_scenario import CAPTION, WARNING_CAPTION, WineVelmora  # noqa: E402


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    program = Path(sys.argv[1])
    docs = Path(sys.argv[2]) if len(sys.argv) > 2 else ROOT / "docs"
    with WineDesktop(program) as desktop:
        process = desktop.start_program()
        window = desktop.wait_for(lambda: desktop.find_window(process.pid, CAPTION),
                                  "the main window", timeout=60)
        time.sleep(1.5)  # the clock's first ticks and the hourglass
        # With the frame the window manager draws, as docs/main-window.png.
        x, y, width, height = desktop.frame_geometry(window)
        write_png(docs / "windows-main-window.png", desktop.pixels(x, y, width, height))

        velmora = WineVelmora(desktop, process, window, None)
        velmora.click("countdown")
        velmora.type_into("countdown_seconds", "40")
        velmora.click("warn")
        velmora.type_into("lead", "30")
        velmora.click("start")
        warning = desktop.wait_for(lambda: desktop.windows_named(WARNING_CAPTION),
                                   "the warning window", timeout=20)[0]
        width = 239
        desktop.wait_for(lambda: (desktop.placement(warning) or (0, 0))[:2]
                         == (SCREEN[0] - width, SCREEN[1] - 124), "the warning window at rest")
        time.sleep(1.2)
        desktop.screenshot(docs / "windows-warning-window.png", warning)
        velmora.click("exit")
        process.wait(timeout=15)
    print(f"wrote {docs / 'windows-main-window.png'} and {docs / 'windows-warning-window.png'}")


if __name__ == "__main__":
    main()
