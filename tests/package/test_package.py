"""Velmora installed as Linux programs are, and its Debian package, checked as a
distribution checks them: the install tree (cmake --install into a temporary
prefix) and the package (cpack into a temporary folder, then dpkg -x, never
onto the machine) hold the program, its private skinning library, the menu
entry, the icons, the software-centre data and the man page; the validators
and lintian accept them; the version is the build's everywhere; and the
unpacked program, started under Xvfb from a folder it cannot write to, shows
its window with the skinning library it was packaged with.

  test_package.py --cmake CMAKE --cpack CPACK --build BUILD_DIR --source SOURCE_DIR
                  --version 0.1.0 --app-id io.github.velmora.Velmora --artifacts FOLDER
"""

import argparse
import gzip
import os
import pwd
import re
import shutil
import stat
import struct
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "e2e"))
from harness import Desktop  # noqa: E402

ARGS = None
CAPTION = "Velmora 原创By: Quorin"
CLIENT_SIZE = (560, 424)
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)
XML_LANG = "{http://www.w3.org/XML/1998/namespace}lang"


def run(argv, **kwargs):
    return subprocess.run(argv, capture_output=True, text=True, timeout=300, **kwargs)


def png_size(path):
    """(width, height) from a PNG's header."""
    data = Path(path).read_bytes()[:24]
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise AssertionError(f"{path} is not a PNG")
    return struct.unpack(">II", data[16:24])


def desktop_entry(path):
    """The [Desktop Entry] group's keys and values."""
    entry = {}
    group = None
    for line in Path(path).read_text(encoding="utf-8").splitlines():
        if line.startswith("["):
            group = line
        elif group == "[Desktop Entry]" and "=" in line and not line.startswith("#"):
            key, value = line.split("=", 1)
            entry[key] = value
    return entry


def roff_text(page):
    """A man page's words as a reader sees them: requests and font changes
    gone, escaped dashes plain, all on one line."""
    words = []
    for line in page.splitlines():
        if line.startswith(".\\\"") or line.startswith("'\\\""):
            continue
        if line.startswith("."):
            request, _, rest = line.partition(" ")
            if request not in (".SS", ".SH", ".B", ".I", ".IP", ".TP"):
                continue
            line = rest.strip('"')
        line = re.sub(r"\\f[BIRP]|\\f\(..|\\/|\\,", "", line).replace("\\-", "-")
        words.extend(line.split())
    return " ".join(words)


class Package(unittest.TestCase):
    """The package is built and unpacked once for all the checks."""

    @classmethod
    def setUpClass(cls):
        cls.work = Path(tempfile.mkdtemp(prefix="velmora-package-"))
        # Readable by the unprivileged user the program may run as below.
        cls.work.chmod(0o755)
        cls.prefix = cls.work / "prefix"
        installed = run([ARGS.cmake, "--install", ARGS.build, "--prefix", str(cls.prefix)])
        if installed.returncode != 0:
            raise RuntimeError(f"cmake --install failed:\n{installed.stdout}{installed.stderr}")
        packaged = run([ARGS.cpack, "-G", "DEB", "-B", str(cls.work / "out")], cwd=ARGS.build)
        if packaged.returncode != 0:
            raise RuntimeError(f"cpack failed:\n{packaged.stdout}{packaged.stderr}")
        cls.debs = sorted((cls.work / "out").glob("*.deb"))
        cls.root = cls.work / "root"
        if len(cls.debs) == 1:
            unpacked = run(["dpkg", "-x", str(cls.debs[0]), str(cls.root)])
            if unpacked.returncode != 0:
                raise RuntimeError(f"dpkg -x failed: {unpacked.stderr}")
        cls.usr = cls.root / "usr"

    @classmethod
    def tearDownClass(cls):
        for folder in cls.work.rglob("*"):
            if folder.is_dir() and not folder.is_symlink():
                folder.chmod(0o755)
        shutil.rmtree(cls.work, ignore_errors=True)

    def deb(self):
        self.assertEqual([path.name for path in self.debs],
                         [f"velmora_{ARGS.version}_amd64.deb"])
        return self.debs[0]

    def field(self, name):
        return run(["dpkg-deb", "-f", str(self.deb()), name]).stdout.strip()

    def trees(self):
        """(name, prefix) of each tree the checks below look into."""
        return (("cmake --install", self.prefix), ("package", self.usr))

    def private_library(self, prefix):
        found = sorted(prefix.glob("lib/**/velmora/libvelmora-skin.so"))
        self.assertEqual(len(found), 1, f"the private skinning library under {prefix}/lib")
        return found[0]

    # -- the package ------------------------------------------------------
    def test_the_package_is_named_by_its_version_and_installs_under_usr(self):
        self.deb()
        self.assertEqual(self.field("Package"), "velmora")
        self.assertEqual(self.field("Version"), ARGS.version)
        self.assertEqual(self.field("Architecture"), "amd64")
        listing = run(["dpkg-deb", "-c", str(self.deb())]).stdout.splitlines()
        paths = [line.split()[-1] for line in listing]
        outside = [path for path in paths if not path.startswith("./usr/") and path != "./"]
        self.assertEqual(outside, [])
        owners = {line.split()[1] for line in listing}
        self.assertEqual(owners, {"root/root"})

    def test_dependencies_come_from_dpkg_shlibdeps(self):
        depends = self.field("Depends")
        # Versioned as dpkg-shlibdeps versions them, from the libraries the
        # program and its skinning library link.
        for package in ("libc6", "libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6dbus6",
                        "libqt6network6", "libstdc++6"):
            self.assertRegex(depends, rf"(^|, ){re.escape(package)} \(>= [^)]+\)")

    def test_lintian_reports_no_error(self):
        result = run(["lintian", "--fail-on", "error", str(self.deb())])
        print(f"\nlintian:\n{result.stdout}{result.stderr}", file=sys.stderr)
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertNotRegex(result.stdout, r"(?m)^E: ")

    # -- the install tree, from cmake --install and from the package -------
    def test_the_tree_holds_the_program_its_library_and_its_files(self):
        for name, prefix in self.trees():
            with self.subTest(name):
                program = prefix / "bin" / "velmora"
                self.assertTrue(os.access(program, os.X_OK), program)
                library = self.private_library(prefix)
                self.assertEqual(stat.S_IMODE(library.stat().st_mode), 0o644)
                share = prefix / "share"
                self.assertTrue((share / "applications" / f"{ARGS.app_id}.desktop").is_file())
                self.assertTrue((share / "metainfo" / f"{ARGS.app_id}.metainfo.xml").is_file())
                self.assertTrue((share / "man" / "man1" / "velmora.1.gz").is_file())
                self.assertTrue((share / "doc" / "velmora" / "copyright").is_file())
                icons = share / "icons" / "hicolor"
                for size in ICON_SIZES:
                    icon = icons / f"{size}x{size}" / "apps" / f"{ARGS.app_id}.png"
                    self.assertEqual(png_size(icon), (size, size), icon)
                svg = ElementTree.parse(icons / "scalable" / "apps" / f"{ARGS.app_id}.svg")
                self.assertEqual(svg.getroot().tag, "{http://www.w3.org/2000/svg}svg")
                self.assertEqual(svg.getroot().get("viewBox"), "0 0 128 128")

    def test_the_menu_entry_validates_and_names_the_application_id(self):
        for name, prefix in self.trees():
            with self.subTest(name):
                path = prefix / "share" / "applications" / f"{ARGS.app_id}.desktop"
                result = run(["desktop-file-validate", str(path)])
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                self.assertEqual(result.stdout + result.stderr, "")
                entry = desktop_entry(path)
                self.assertEqual(entry["Type"], "Application")
                self.assertEqual(entry["Exec"], "velmora")
                self.assertEqual(entry["Icon"], ARGS.app_id)
                self.assertEqual(entry["StartupWMClass"], ARGS.app_id)
                self.assertIn("Utility", entry["Categories"].split(";"))
                for key in ("Name", "Comment"):
                    self.assertTrue(entry.get(key), key)
                    self.assertRegex(entry.get(f"{key}[zh_CN]", ""), "[\u4e00-\u9fff]", key)

    def test_the_software_centre_data_validates_with_the_builds_release(self):
        for name, prefix in self.trees():
            with self.subTest(name):
                path = prefix / "share" / "metainfo" / f"{ARGS.app_id}.metainfo.xml"
                result = run(["appstreamcli", "validate", "--no-net", str(path)])
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                root = ElementTree.parse(path).getroot()
                self.assertEqual(root.get("type"), "desktop-application")
                self.assertEqual(root.findtext("id"), ARGS.app_id)
                self.assertEqual(root.findtext("launchable"), f"{ARGS.app_id}.desktop")
                self.assertTrue(root.findtext("project_license"))
                self.assertEqual(root.find("content_rating").get("type"), "oars-1.1")
                release = root.find("releases/release")
                self.assertEqual(release.get("version"), ARGS.version)
                self.assertRegex(release.get("date"), r"^\d{4}-\d{2}-\d{2}$")
                for element in ("summary", "description/p"):
                    languages = {item.get(XML_LANG) for item in root.findall(element)}
                    self.assertEqual(languages, {None, "zh_CN"}, element)
                images = [image.text for image in root.findall("screenshots/screenshot/image")]
                self.assertTrue(images)
                for url in images:
                    # The screenshots are docs/'s, at the release's tag.
                    self.assertIn(f"/v{ARGS.version}/docs/", url)
                    self.assertTrue((Path(ARGS.source) / "docs" / url.rsplit("/", 1)[1]).is_file(),
                                    url)

    def test_the_man_page_is_the_help_text(self):
        packaged = self.usr / "bin" / "velmora"
        env = {"PATH": os.environ.get("PATH", "/usr/bin"), "LC_ALL": "C.UTF-8"}
        help_text = run([str(packaged), "--help"], env=env)
        self.assertEqual(help_text.returncode, 0)
        with gzip.open(self.usr / "share" / "man" / "man1" / "velmora.1.gz", "rt") as page:
            roff = page.read()
        # The title line names the version, as --version does.
        self.assertRegex(roff, rf'(?m)^\.TH VELMORA "1" .* "velmora {re.escape(ARGS.version)}"')
        text = roff_text(roff)
        # Every line of --help, as the man page words it: the usage line
        # becomes the synopsis and the headings sections; an option and its
        # description become a tagged paragraph.
        for line in help_text.stdout.splitlines():
            if not line or line.startswith("Usage:") or line.endswith(":"):
                continue
            for piece in re.split(r"\s{2,}", line.strip()):
                self.assertIn(" ".join(piece.split()), text, f"from the line {line!r}")

    def test_the_version_is_the_builds_everywhere(self):
        packaged = self.usr / "bin" / "velmora"
        shown = run([str(packaged), "--version"], env={"PATH": "/usr/bin:/bin"})
        self.assertEqual((shown.returncode, shown.stdout), (0, f"velmora {ARGS.version}\n"))
        self.assertEqual(self.field("Version"), ARGS.version)

    # -- the unpacked program ---------------------------------------------
    def test_the_unpacked_program_starts_from_a_folder_it_cannot_write(self):
        program = self.usr / "bin" / "velmora"
        library = self.private_library(self.usr)
        bin_folder = program.parent
        bin_folder.chmod(0o555)
        self.addCleanup(bin_folder.chmod, 0o755)

        with Desktop() as desktop:
            env = dict(desktop.env)
            env.pop("LD_LIBRARY_PATH", None)
            argv = [str(program)]
            if os.geteuid() == 0:
                # Root writes into any folder: the program runs as nobody, with
                # a home and a runtime folder of nobody's.
                nobody = pwd.getpwnam("nobody")
                home = self.work / "home-nobody"
                for sub in ("", "config", "data", "cache", "runtime"):
                    (home / sub).mkdir(mode=0o700, exist_ok=True)
                    os.chown(home / sub, nobody.pw_uid, nobody.pw_gid)
                env.update(HOME=str(home), XDG_CONFIG_HOME=str(home / "config"),
                           XDG_DATA_HOME=str(home / "data"), XDG_CACHE_HOME=str(home / "cache"),
                           XDG_RUNTIME_DIR=str(home / "runtime"))
                argv = ["setpriv", f"--reuid={nobody.pw_uid}", f"--regid={nobody.pw_gid}",
                        "--clear-groups", *argv]
            self.assertEqual(stat.S_IMODE(bin_folder.stat().st_mode) & 0o222, 0)
            with open(Path(ARGS.artifacts) / "program.err", "wb") as err:
                process = desktop.spawn(argv, env=env, stderr=err)

            def main_window():
                if process.poll() is not None:
                    self.fail(f"the program ended with code {process.returncode}: "
                              f"see {ARGS.artifacts}/program.err")
                for window in desktop.find_windows(process.pid, CAPTION):
                    if desktop.geometry(window)[2:] == CLIENT_SIZE:
                        return window
                return None

            window = desktop.wait_for(main_window, "the packaged program's main window", 30)
            maps = Path(f"/proc/{process.pid}/maps").read_text()
            self.assertIn(str(library.resolve()), maps, "the packaged skinning library loaded")
            self.assertEqual(sorted(path.name for path in bin_folder.iterdir()), ["velmora"],
                             "the program wrote into its own folder")
            # The window matches the menu entry: its class is the id.
            wm_class = desktop.run(["xprop", "-id", window, "WM_CLASS"])
            self.assertIn(f'"{ARGS.app_id}"', wm_class)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    for option in ("--cmake", "--cpack", "--build", "--source", "--version", "--app-id",
                   "--artifacts"):
        parser.add_argument(option, required=True)
    ARGS, rest = parser.parse_known_args()
    Path(ARGS.artifacts).mkdir(parents=True, exist_ok=True)
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)
