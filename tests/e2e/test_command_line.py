"""The real program's command line, where no display can be reached: --help in
the user's language and --version end with 0, a wrong option or an argument
with 2 and an error on standard error; none of them opens a window, reads or
writes a setting, or needs the display (the X11 platform would abort the
program without one).

  test_command_line.py --program path/to/velmora --version 0.1.0
"""

import argparse
import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

PROGRAM = None
VERSION = None

# (arguments, the user's language settings, exit code, what standard output
# starts with, what standard error starts with)
CASES = [
    (["--help"], {"LC_ALL": "C.UTF-8"}, 0, "Usage: velmora [OPTION]\n", ""),
    (["-h"], {"LANG": "zh_CN.UTF-8"}, 0, "用法：velmora [选项]\n", ""),
    (["--help"], {"LC_ALL": "en_US.UTF-8", "LANGUAGE": "zh_CN:en"}, 0, "用法：", ""),
    (["--help"], {"LC_MESSAGES": "zh_TW.UTF-8", "LANG": "de_DE.UTF-8"}, 0, "用法：", ""),
    (["--version"], {"LC_ALL": "C.UTF-8"}, 0, None, ""),
    (["-v"], {"LANG": "zh_CN.UTF-8"}, 0, None, ""),
    (["--bogus"], {"LC_ALL": "C.UTF-8"}, 2, "", "velmora: unknown option '--bogus'\n"),
    (["--bogus"], {"LANG": "zh_CN.UTF-8"}, 2, "", "velmora：未知的选项“--bogus”\n"),
    (["file.txt"], {"LC_ALL": "C.UTF-8"}, 2, "", "velmora: unexpected argument 'file.txt'\n"),
]


class CommandLine(unittest.TestCase):
    def run_program(self, arguments, language):
        home = Path(tempfile.mkdtemp(prefix="velmora-command-line-"))
        self.addCleanup(lambda: subprocess.run(["rm", "-rf", str(home)]))
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": str(home),
            "XDG_CONFIG_HOME": str(home / "config"),
            "XDG_RUNTIME_DIR": str(home),
            # Nothing to show a window on: a program that reached for the
            # display would end with Qt's fatal error instead.
            "QT_QPA_PLATFORM": "xcb",
            "DBUS_SESSION_BUS_ADDRESS": f"unix:path={home}/no-bus",
            "DBUS_SYSTEM_BUS_ADDRESS": f"unix:path={home}/no-system-bus",
            **language,
        }
        result = subprocess.run([PROGRAM, *arguments], env=env, capture_output=True, timeout=30)
        return result, sorted(path.name for path in home.iterdir())

    def test_answers_without_a_display(self):
        for arguments, language, code, out, err in CASES:
            with self.subTest(arguments=arguments, language=language):
                result, left = self.run_program(arguments, language)
                stdout = result.stdout.decode("utf-8")
                stderr = result.stderr.decode("utf-8")
                self.assertEqual(result.returncode, code, stderr)
                expected_out = f"velmora {VERSION}\n" if out is None else out
                if out is None or out == "":
                    self.assertEqual(stdout, expected_out)
                else:
                    self.assertTrue(stdout.startswith(expected_out), stdout)
                if err:
                    self.assertTrue(stderr.startswith(err), stderr)
                    self.assertIn("--help", stderr)
                else:
                    self.assertEqual(stderr, "")
                self.assertEqual(left, [], "files written in the home folder")


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--version", required=True)
    args, rest = parser.parse_known_args()
    PROGRAM = args.program
    VERSION = args.version
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)
