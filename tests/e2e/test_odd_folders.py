"""Settings kept elsewhere and linked into place, as dotfile managers keep
them: the program reads the file the link points to, and 保存 replaces that
file in its own folder, the link staying a link. A link that another user put
there is neither read nor written through, and the start says so."""

import os
from pathlib import Path

from scenario import SETTINGS_FILE, Scenario, main

DATA = Path(__file__).resolve().parent.parent / "data"
NOBODY = 65534


class OddFolders(Scenario):
    logind = False  # nothing here asks logind anything

    def notices(self, velmora):
        """The program's visible windows besides the main window and its tray
        icon: the tray's balloon (or the box without a tray) of a notice."""
        out = self.desktop.run(["xdotool", "search", "--onlyvisible", "--pid", str(velmora.pid)],
                               check=False)
        others = {int(w, 0) for w in [velmora.window, *velmora.tray_icons()]}
        return {int(w, 0) for w in out.split()} - others

    def test_a_linked_settings_file_is_saved_where_it_points_and_only_the_users_link(self):
        example = (DATA / "profile_example.ini").read_bytes()
        link = self.config_path(SETTINGS_FILE)
        link.parent.mkdir(parents=True, exist_ok=True)
        dotfiles = Path(self.desktop.home) / "dotfiles" / "velmora"
        dotfiles.mkdir(parents=True)
        target = dotfiles / "delp.ini"
        target.write_bytes(example)
        # Relative, through a second link, as a dotfile manager may lay it out.
        (dotfiles.parent / "delp.ini").symlink_to("velmora/delp.ini")
        link.symlink_to(os.path.relpath(dotfiles.parent / "delp.ini", link.parent))

        velmora = self.start_program()
        inode = target.stat().st_ino
        # The form shows the example's values: saved unchanged they are its bytes.
        velmora.click("save")
        self.desktop.wait_for(lambda: target.stat().st_ino != inode, "the linked file replaced")
        self.assertTrue(link.is_symlink(), "the link was replaced by a file")
        self.assertEqual(target.read_bytes(), example)
        self.assertEqual(sorted(os.listdir(dotfiles)), ["delp.ini"])
        self.assertEqual(self.notices(velmora), set())
        self.assertEqual(self.exit_program(velmora), 0)

        if os.geteuid() != 0:
            self.skipTest("giving the link to another user takes root")
        os.lchown(link, NOBODY, NOBODY)
        inode = target.stat().st_ino
        velmora = self.start_program()
        # The notice that the settings cannot be read and will not be saved.
        self.desktop.wait_for(lambda: self.notices(velmora), "the notice", timeout=5)
        velmora.click("save")
        self.settle(lambda: target.stat().st_ino != inode)
        self.assertEqual(target.stat().st_ino, inode, "saved through another user's link")
        self.assertEqual(target.read_bytes(), example)
        self.assertTrue(link.is_symlink())


if __name__ == "__main__":
    main()
