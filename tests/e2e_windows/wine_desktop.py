"""A private desktop with a private Wine prefix for end-to-end tests of the
Windows program, velmora-test.exe.

The Linux end-to-end harness (tests/e2e/harness.py) starts Xvfb, jwm with its
tray and the private buses; on top of it this starts a wineserver of its own
for a prefix in the desktop's temporary home (never ~/.wine), prepared with a
Chinese locale (code page 936) and font substitutes that map the Windows CJK
faces to WenQuanYi Micro Hei. Closing the desktop ends that wineserver and every
process of its prefix (wineserver -k, for this prefix only), then the rest.

The program is velmora-test.exe: its power requests are written to a file
(requests()), never made, and each message box's style, title and text to
another (boxes()), so no test can end the prefix's processes or the machine's
session.
"""

import shutil
import subprocess
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "e2e"))

from harness import SCREEN, TRAY_HEIGHT, Desktop  # noqa: E402

# Wine draws its own controls with these faces; the Chinese ones are found on
# Linux under WenQuanYi's name.
FONT_SUBSTITUTES = {
    "SimSun": "WenQuanYi Micro Hei",
    "宋体": "WenQuanYi Micro Hei",
    "NSimSun": "WenQuanYi Micro Hei",
    "Microsoft YaHei": "WenQuanYi Micro Hei",
}
# Western UI faces fall back to it for the characters they lack (message boxes,
# menus, the tray's tooltip).
SYSTEM_LINK = ("Tahoma", "Microsoft Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2", "Segoe UI",
               "Arial", "Arial Black")
WQY = "wqy-microhei.ttc,WenQuanYi Micro Hei"

REGISTRY = """Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes]
{substitutes}

[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink]
{links}
"""


# Where Wine takes the screen's DPI from, as its configuration tool sets it.
DPI_REGISTRY = """Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\\Control Panel\\Desktop]
"LogPixels"=dword:{dpi:08x}

[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Hardware Profiles\\Current\\Software\\Fonts]
"LogPixels"=dword:{dpi:08x}
"""


def _reg_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def registry_file():
    substitutes = "\n".join(f"{_reg_string(k)}={_reg_string(v)}"
                            for k, v in FONT_SUBSTITUTES.items())
    # A REG_MULTI_SZ of one entry: hex(7) of its UTF-16 with two terminators.
    link = (WQY + "\0\0").encode("utf-16-le")
    value = "hex(7):" + ",".join(f"{b:02x}" for b in link)
    links = "\n".join(f"{_reg_string(face)}={value}" for face in SYSTEM_LINK)
    # regedit reads a .reg file of version 5 as UTF-16 with its byte order mark.
    return REGISTRY.format(substitutes=substitutes, links=links)


class WineDesktop(Desktop):
    """A Desktop with a Wine prefix of its own, ready for velmora-test.exe.

    program: the test program; it is copied into the prefix's
    C:\\Program Files\\Velmora, where it runs (its folder is its own to write).
    """

    PROGRAM_FOLDER = "C:\\Program Files\\Velmora"

    def __init__(self, program, evidence=None, tz=None, **desktop):
        super().__init__(evidence=evidence, tz=tz, **desktop)
        self.program = Path(program)
        self.prefix = None
        self._wineserver = None

    # -- life -------------------------------------------------------------
    def _start(self):
        super()._start()
        self._start_wine()

    def _start_wine(self):
        self.prefix = self.home / "prefix"
        self.prefix.mkdir()
        (self.home / "velmora-test-prefix").touch()
        locales = self.home / "locale"
        locales.mkdir()
        # Code page 936: Wine takes the ANSI code page from a Chinese locale,
        # which needs generating where the system has none.
        made = subprocess.run(["localedef", "-i", "zh_CN", "-f", "UTF-8",
                               str(locales / "zh_CN.UTF-8")], capture_output=True, text=True)
        if not (locales / "zh_CN.UTF-8").is_dir():
            raise RuntimeError(f"localedef could not make zh_CN.UTF-8 (package locales): "
                               f"{made.stderr.strip()}")
        self.env.update({
            "WINEPREFIX": str(self.prefix),
            "WINEARCH": "win64",
            "WINEDEBUG": "-all",
            # No offer to install Mono or Gecko: nothing here needs them.
            "WINEDLLOVERRIDES": "mscoree,mshtml=",
            "LOCPATH": str(locales),
            "LANG": "zh_CN.UTF-8",
            "LC_ALL": "zh_CN.UTF-8",
            "VELMORA_TEST_POWER_LOG": str(self.home / "power-requests.log"),
            "VELMORA_TEST_BOX_LOG": str(self.home / "boxes.log"),
        })
        with open(self.evidence / "wineserver.log", "wb") as log:
            # In the foreground (-f), so that it is one of the desktop's own
            # processes; persistent (-p), so each program starts at once.
            self._wineserver = self.spawn(["wineserver", "-f", "-p"], stdout=log,
                                          stderr=subprocess.STDOUT)
        started = time.monotonic()
        self._wine(["wineboot", "-i"], timeout=180)
        reg = self.home / "fonts.reg"
        reg.write_bytes(b"\xff\xfe" + registry_file().encode("utf-16-le"))
        self._wine(["regedit", "/S", str(reg)])
        self.boot_seconds = time.monotonic() - started
        folder = self.unix_path(self.PROGRAM_FOLDER)
        folder.mkdir(parents=True, exist_ok=True)
        shutil.copy2(self.program, folder / self.program.name)

    def _wine(self, args, timeout=60):
        with open(self.evidence / "wine.log", "ab") as log:
            result = subprocess.run(["wine", *args], env=self.env, stdout=log,
                                    stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                    timeout=timeout)
        if result.returncode != 0:
            raise RuntimeError(f"wine {' '.join(args)} ended with {result.returncode}")

    def close(self):
        if self.prefix is not None and self._wineserver is not None:
            # Every process of this prefix, and only of this one.
            subprocess.run(["wineserver", "-k"], env=self.env, check=False,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
            self._wineserver = None
        super().close()

    def set_dpi(self, dpi):
        """The prefix's screen DPI (96 is 100 %, 144 is 150 %), for the
        programs started from now on."""
        reg = self.home / f"dpi-{dpi}.reg"
        reg.write_bytes(b"\xff\xfe" + DPI_REGISTRY.format(dpi=dpi).encode("utf-16-le"))
        self._wine(["regedit", "/S", str(reg)])

    # -- the prefix -------------------------------------------------------
    def unix_path(self, windows_path):
        """Where a path on the prefix's drive C: lies on this machine."""
        drive, _, rest = windows_path.partition(":")
        assert drive.upper() == "C", windows_path
        return self.prefix / "drive_c" / Path(*[p for p in rest.split("\\") if p])

    def user_path(self, *parts):
        """A path below the prefix's user folder."""
        users = self.prefix / "drive_c" / "users"
        user = next(p for p in users.iterdir() if p.name != "Public")
        return user.joinpath(*parts)

    def settings_file(self):
        """%APPDATA%\\Velmora\\delp.ini on this machine."""
        return self.user_path("AppData", "Roaming", "Velmora", "delp.ini")

    def program_path(self):
        return f"{self.PROGRAM_FOLDER}\\{self.program.name}"

    def start_program(self, log_name="program.log", command=None):
        """Starts the program from its folder, or `command` (a Windows command
        line split into its words, the program first); returns the process (of
        wine, which becomes the Windows process: its id is the windows'
        _NET_WM_PID)."""
        log = open(self.evidence / log_name, "ab")
        process = self.spawn(["wine", *(command or [self.program_path()])], stdout=log,
                             stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        log.close()
        return process

    # -- what the program did ---------------------------------------------
    def requests(self):
        """The power requests so far: (name, seconds since the epoch, interactive)."""
        path = Path(self.env["VELMORA_TEST_POWER_LOG"])
        if not path.exists():
            return []
        found = []
        for line in path.read_text().splitlines():
            name, stamp, interactive = line.split()
            found.append((name, float(stamp), interactive == "1"))
        return found

    def boxes(self):
        """The message boxes shown so far: (style, title, text)."""
        path = Path(self.env["VELMORA_TEST_BOX_LOG"])
        if not path.exists():
            return []
        found = []
        for line in path.read_text(encoding="utf-8").splitlines():
            style, title, text = line.split("\t", 2)
            found.append((int(style), title, text.replace("\\n", "\n")))
        return found

    def windows_named(self, name):
        """The ids of the visible windows whose title is name, whoever's."""
        out = self.run(["xdotool", "search", "--onlyvisible", "--name", "."], check=False)
        return self.titled(out.split(), name)


__all__ = ["SCREEN", "TRAY_HEIGHT", "WineDesktop"]
