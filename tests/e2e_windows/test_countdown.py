"""velmora-test.exe under Wine: a countdown fires one request at its second;
Esc and the exit button end the program with 0."""

from wine_scenario import WineScenario, main


class Countdown(WineScenario):
    def test_a_countdown_fires_one_request_at_its_second(self):
        velmora = self.start_program()
        target = self.arm_countdown(velmora, 5)
        self.assertEqual(self.desktop.requests(), [], "a request before the target second")
        self.assert_fired_once(target)

    def test_esc_and_the_exit_button_end_the_program_with_0(self):
        for how in ("Escape", "exit"):
            with self.subTest(how=how):
                velmora = self.start_program()
                # Armed: ending the program ends its task, with 0 all the same.
                self.arm_countdown(velmora, 60)
                if how == "Escape":
                    self.desktop.key(velmora.window, "Escape")
                else:
                    velmora.click("exit")
                self.assertEqual(self.exit_code(velmora), 0)
                self.assertEqual(self.desktop.requests(), [])


if __name__ == "__main__":
    main()
