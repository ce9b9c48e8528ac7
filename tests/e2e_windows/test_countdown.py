"""velmora-test.exe under Wine: a countdown fires one request at its second;
Esc and the exit button ask before they end it and its task, and end it with
0."""

from wine_scenario import WineScenario, main

from scenario import NOTICE_TITLE

EXCLAMATION_TWO_BUTTONS = 49


class Countdown(WineScenario):
    def test_a_countdown_fires_one_request_at_its_second(self):
        velmora = self.start_program()
        target = self.arm_countdown(velmora, 5)
        self.assertEqual(self.desktop.requests(), [], "a request before the target second")
        self.assert_fired_once(target)

    def test_esc_and_the_exit_button_ask_first_with_a_task_armed(self):
        for how in ("Escape", "exit"):
            with self.subTest(how=how):
                velmora = self.start_program()
                self.arm_countdown(velmora, 60)
                for answer in ("Escape", "Return"):  # 取消, then 退出
                    shown = len(self.desktop.boxes())
                    if how == "Escape":
                        self.desktop.key(velmora.window, "Escape")
                    else:
                        velmora.click("exit")
                    velmora.answer(NOTICE_TITLE, answer)
                    style, title, text = self.desktop.boxes()[shown]
                    self.assertEqual((style, title), (EXCLAMATION_TWO_BUTTONS, NOTICE_TITLE))
                    self.assertRegex(text, r"^已启动的任务（关机，\d+月\d+日 \d\d:\d\d(:\d\d)?）"
                                           r"将被取消。确定退出吗？$")
                    if answer == "Escape":
                        self.assertIsNone(velmora.process.poll(), "the program ended on 取消")
                # Ending the program ends its task, with 0.
                self.assertEqual(self.exit_code(velmora), 0)
                self.assertEqual(self.desktop.requests(), [])


if __name__ == "__main__":
    main()
