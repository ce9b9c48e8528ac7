#!/usr/bin/env python3
"""Measures what large settings files cost the settings engine: peak resident memory and
time of the start-up's read (dump) and of a save (resave), with the Linux build's settings
tool on fixtures of 15 MiB and of just over 16 MiB. A measurement, not a test: it prints a
table and checks nothing.

    tests/persist/measure_settings_memory.py build/tests/roundtrip/velmora_settings_tool
"""
import os
import subprocess
import sys
import tempfile
import time

SETTINGS = "[配置1]\r\n配置=8\r\n".encode("gbk")


def fill(size, line):
    parts, used, i = [], 0, 0
    while used + len(SETTINGS) < size:
        piece = line(i)
        i += 1
        if used + len(piece) + len(SETTINGS) > size:
            piece = b"\n" * (size - used - len(SETTINGS))
        parts.append(piece)
        used += len(piece)
    return b"".join(parts) + SETTINGS


FIXTURES = [
    ("tiny", lambda: SETTINGS),
    ("15 MiB blank lines", lambda: fill(15 << 20, lambda i: b"\n")),
    ("15 MiB entries", lambda: fill(15 << 20, lambda i: b"k%d=v\r\n" % i)),
    ("15 MiB one-letter sections", lambda: fill(15 << 20, lambda i: b"[a]\n")),
    ("15 MiB distinct sections", lambda: fill(15 << 20, lambda i: b"[%d]\n" % i)),
    ("16 MiB + 1 byte", lambda: fill((16 << 20) + 1, lambda i: b"\n")),
]


def run(tool, command, path):
    started = time.monotonic()
    result = subprocess.run(["/usr/bin/time", "-f", "%M", tool, command, path],
                            capture_output=True, text=True)
    elapsed = time.monotonic() - started
    peak_kib = int(result.stderr.strip().splitlines()[-1])
    return elapsed, peak_kib


def main():
    tool = sys.argv[1]
    print(f"{'fixture':28} {'read s':>7} {'read MiB':>9} {'save s':>7} {'save MiB':>9}")
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "delp.ini")
        for name, make in FIXTURES:
            with open(path, "wb") as file:
                file.write(make())
            read_s, read_kib = run(tool, "dump", path)
            save_s, save_kib = run(tool, "resave", path)
            print(f"{name:28} {read_s:7.2f} {read_kib / 1024:9.1f} {save_s:7.2f} "
                  f"{save_kib / 1024:9.1f}")


if __name__ == "__main__":
    main()
