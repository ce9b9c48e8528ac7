"""velmora-test.exe under Wine: a delp.ini that Notepad saved as UTF-8, with
its byte-order mark and without, shows its values in the form, and 保存 writes
it back in GBK, each section once."""

from pathlib import Path

from wine_scenario import WineScenario, main

DATA = Path(__file__).resolve().parent.parent / "data"


class Settings(WineScenario):
    def test_a_file_saved_as_utf8_shows_and_is_saved_back_in_gbk(self):
        example = (DATA / "profile_example.ini").read_bytes()
        path = self.desktop.settings_file()
        path.parent.mkdir(parents=True, exist_ok=True)
        for name in ("profile_example_utf8_bom.ini", "profile_example_utf8.ini"):
            with self.subTest(name):
                edited = (DATA / name).read_bytes()
                path.write_bytes(edited)
                velmora = self.start_program()
                # Shown, the file's values (skin 8, 重启, the warning, 2024-05-01 22:30:00 ...)
                # save as the example's own GBK file; defaults would save others.
                velmora.click("save")
                self.desktop.wait_for(lambda: path.read_bytes() != edited, "the save")
                written = path.read_bytes()
                if written != example:
                    (self.evidence / name).write_bytes(written)
                self.assertEqual(written, example)
                velmora.click("exit")
                self.assertEqual(self.exit_code(velmora), 0)


if __name__ == "__main__":
    main()
