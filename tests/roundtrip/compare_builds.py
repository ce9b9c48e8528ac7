#!/usr/bin/env python3
"""Runs the Linux and the Windows build of velmora_settings_tool on the same files.

A settings file written by either build must read the same in the other, and come out byte
for byte as it was after a save with no change; the two builds' GBK conversions must agree
on every byte, two-byte code and BMP character. The Windows tool runs under Wine through
scripts/wine-run.sh, so in the prefix of scripts/run-windows-tests.sh.
"""

import argparse
import pathlib
import shutil
import subprocess
import sys
import tempfile

# Slots 1 to 21 as UTF-8 texts; the rest of the 21 are empty.
EXAMPLE = {1: "8", 2: "0", 3: "1", 4: "真", 5: "30", 6: "", 7: "2024年5月1日", 8: "22",
           9: "30", 10: "0", 11: "2", 12: "0", 13: "1", 14: "0", 15: "0",
           16: "0", 17: "0", 18: "30", 19: "0", 20: "0", 21: "0"}

CASES = [
    # name, slots, whether a save with no change must keep every byte
    ("the example save", EXAMPLE, True),
    ("a daily task", {**EXAMPLE, 2: "1", 16: "2024年5月1日", 17: "22", 20: "1"}, True),
    ("a weekly task", {**EXAMPLE, 2: "2", 3: "4", 16: "2025年12月31日", 17: "0",
                       18: "0", 19: "5", 21: "2"}, True),
    ("Chinese and full-width texts", {**EXAMPLE, 4: "假", 5: "３０", 8: "十", 9: "二十",
                                      13: "一", 14: "〇", 15: "·€"}, True),
    ("texts the profile format must keep",
     {**EXAMPLE, 5: "a=b;c", 8: "[x]", 9: "\"quoted\"", 10: "'single'", 11: "#", 12: "100%"},
     False),
    ("texts without a GBK form and escaped bytes",
     {**EXAMPLE, 8: "😀", 9: "\ue000", 10: "\uf7ff\uf781", 11: "한", 12: "\uf7a2\uf7a0"},
     False),
    ("empty and blank texts", {**EXAMPLE, 5: "", 8: " ", 9: " 22 ", 13: ""}, False),
]


class Tools:
    def __init__(self, linux, windows, wine):
        self.linux = linux
        self.windows = windows
        self.wine = wine

    def run(self, build, *arguments):
        if build == "linux":
            command = [self.linux, *arguments]
        else:
            # Wine shows the machine's root as drive Z:.
            windows_arguments = [f"Z:{a}" if a.startswith("/") else a for a in arguments]
            command = [self.wine, self.windows, *windows_arguments]
        result = subprocess.run(command, stdout=subprocess.PIPE, stdin=subprocess.DEVNULL,
                                timeout=120, check=False)
        if result.returncode != 0:
            raise RuntimeError(f"{build}: {arguments[0]} failed with {result.returncode}")
        # The Windows C runtime ends lines with CR LF on its console.
        return result.stdout.replace(b"\r\n", b"\n")


def slots_file(folder, slots):
    path = folder / "slots.txt"
    path.write_text("".join(f"{slot} {text.encode('utf-8').hex().upper()}\n"
                            for slot, text in sorted(slots.items())), encoding="ascii")
    return str(path)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--linux", required=True)
    parser.add_argument("--windows", required=True)
    parser.add_argument("--wine", required=True)
    parser.add_argument("--data", required=True)
    options = parser.parse_args()
    tools = Tools(options.linux, options.windows, options.wine)
    failures = []

    def check(condition, what):
        print(("ok    " if condition else "FAIL  ") + what)
        if not condition:
            failures.append(what)

    check(tools.run("linux", "gbk") == tools.run("windows", "gbk"),
          "GBK: both builds convert every byte, code and BMP character alike")

    with tempfile.TemporaryDirectory(prefix="velmora-roundtrip-") as temp:
        folder = pathlib.Path(temp)
        for name, slots, canonical in CASES:
            written = {}
            for build in ("linux", "windows"):
                file = folder / f"{build}.ini"
                file.unlink(missing_ok=True)
                tools.run(build, "save", str(file), slots_file(folder, slots))
                written[build] = file.read_bytes()
            check(written["linux"] == written["windows"],
                  f"{name}: both builds write the same bytes")
            for writer in ("linux", "windows"):
                file = folder / f"{writer}.ini"
                dumps = {build: tools.run(build, "dump", str(file))
                         for build in ("linux", "windows")}
                check(dumps["linux"] == dumps["windows"],
                      f"{name}: written on {writer}, both builds read the same slots")
                resaved = {}
                for build in ("linux", "windows"):
                    copy = folder / f"{writer}-resaved-by-{build}.ini"
                    shutil.copyfile(file, copy)
                    tools.run(build, "resave", str(copy))
                    resaved[build] = copy.read_bytes()
                check(resaved["linux"] == resaved["windows"],
                      f"{name}: written on {writer}, a save with no change is the same on both")
                if canonical:
                    check(resaved["windows" if writer == "linux" else "linux"] == written[writer],
                          f"{name}: written on {writer}, saved unchanged on the other, "
                          "byte for byte")

        for data in sorted(pathlib.Path(options.data).rglob("*.ini")):
            name = str(data.relative_to(options.data))
            dumps = {build: tools.run(build, "dump", str(data)) for build in ("linux", "windows")}
            check(dumps["linux"] == dumps["windows"], f"{name}: both builds read the same slots")
            resaved = {}
            for build in ("linux", "windows"):
                copy = folder / f"data-resaved-by-{build}.ini"
                shutil.copyfile(data, copy)
                if dumps[build] != b"none\n":
                    tools.run(build, "resave", str(copy))
                resaved[build] = copy.read_bytes()
            check(resaved["linux"] == resaved["windows"],
                  f"{name}: a save with no change is the same on both")

    if failures:
        print(f"{len(failures)} checks failed", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
