"""velmora-test.exe under Wine: a start the presenters refuse shows its box,
task-modal, with its fixed text, title and icon, and arms nothing; 立即执行
makes its request at once; a save is seen, in the caption when it succeeds,
in a box when the file is read-only."""

from wine_scenario import CAPTION, WineScenario, main

EXCLAMATION = 48


class Refusals(WineScenario):
    def test_bad_inputs_are_refused_with_their_texts(self):
        velmora = self.start_program()
        cases = [
            # (what the user sets, the box's style, title and text)
            ("no mode", [], (EXCLAMATION, "提示框", "还未设定任何关机方式！请选择后再尝试！")),
            ("empty countdown", [("click", "countdown")],
             (EXCLAMATION, "错误提示！", "倒计时时间必须大于0")),
            ("daily countdown", [("click", "countdown"), ("type", "countdown_seconds", "30"),
                                 ("choose", "repetition", 1)],
             (EXCLAMATION, "警告框！", "每日或每周执行只能用于定时关机")),
        ]
        for name, steps, (style, title, text) in cases:
            with self.subTest(name):
                for step in steps:
                    if step[0] == "click":
                        velmora.click(step[1])
                    elif step[0] == "type":
                        velmora.type_into(step[1], step[2])
                    else:
                        velmora.choose(step[1], step[2])
                shown = len(self.desktop.boxes())
                velmora.click("start")
                box = velmora.message_box(title)
                boxes = self.desktop.boxes()[shown:]
                active = self.desktop.run(["xdotool", "getactivewindow"]).strip()
                velmora.answer(title)
                self.assertEqual(boxes, [(style, title, text)])
                # In front of the main window, which takes no input meanwhile.
                self.assertEqual(active, box)
        self.assertEqual(self.desktop.requests(), [])

    def test_a_save_is_seen_whether_it_fails_or_not(self):
        velmora = self.start_program()
        name = lambda: self.desktop.run(["xdotool", "getwindowname", velmora.window],  # noqa: E731
                                        check=False).rstrip("\n")
        # Saved, the caption says so for a moment and needs no click.
        velmora.click("save")
        self.desktop.wait_for(lambda: name() == CAPTION + " — 设置已保存",
                              "the caption to tell the save", timeout=2)
        settings = self.desktop.settings_file()
        self.assertTrue(settings.exists())
        self.desktop.wait_for(lambda: name() == CAPTION, "the caption to come back", timeout=6)

        # Read-only, the file is not replaced, and a box says so.
        settings.chmod(0o444)
        before = settings.read_bytes()
        shown = len(self.desktop.boxes())
        velmora.type_into("lead", "7")
        velmora.click("save")
        velmora.answer("错误提示！")
        [(style, title, text)] = self.desktop.boxes()[shown:]
        self.assertEqual((style, title), (EXCLAMATION, "错误提示！"))
        self.assertTrue(text.startswith("设置未能保存：无法写入 C:\\"), text)
        self.assertIn("\\Velmora\\delp.ini", text)
        self.assertEqual(settings.read_bytes(), before)
        self.assertEqual(name(), CAPTION)

    def test_execute_now_makes_the_request_at_once_as_the_users(self):
        velmora = self.start_program()
        velmora.choose("action", 1)  # 重启
        velmora.click("execute_now")
        requests = self.desktop.wait_for(self.desktop.requests, "the request of 立即执行",
                                         timeout=5)
        self.assertEqual([(name, interactive) for name, _, interactive in requests],
                         [("Reboot", True)])


if __name__ == "__main__":
    main()
