"""The panel on a HiDPI display, on a real X server under openbox: at a
display scale of 2 (QT_SCALE_FACTOR) and of 1.5 (Xft.dpi: 144, as a desktop
sets it), positions mean the same place in device-independent pixels: the
panel opens where temp.ini says round after round, docks leaving 3 rows at
the top and 4 columns at the right, and its dialogs open centred. The X
server speaks in device pixels, scale times as many."""

import subprocess
import unittest

from panel import ABOUT_BUTTON, HIDDEN_TOP, PANEL_HEIGHT, PANEL_WIDTH, PanelSessionTest, close_box_point, client_point
from processes import wait_until
from xsession import Geometry, MonitorLayout

# Device pixels of the X screen: a whole number of device-independent ones
# at both scales.
SCREEN = (1920, 1440)
MOVE_TIMEOUT = 5


class ScaleChecks:
    SCALE = 1
    MONITORS = MonitorLayout(f"{SCREEN[0]}x{SCREEN[1]}", ())
    # Variables that make the program scale, or none where the desktop's
    # settings do it.
    PROGRAM_ENV = {}

    def device(self, value):
        return round(value * self.SCALE)

    def start(self):
        return self.program.start(env=self.PROGRAM_ENV).panel()

    def wait_for_corner(self, window, left, top):
        """Waits for the panel's outer corner at left, top (device-independent
        pixels), within the half pixel a fractional scale rounds away."""
        def there():
            frame = self.session.geometry(window)
            return abs(frame.left - left * self.SCALE) <= 1 and abs(frame.top - top * self.SCALE) <= 1
        wait_until(there, MOVE_TIMEOUT, what=f"panel at {left},{top}")

    def test_panel_opens_where_temp_ini_says_round_after_round(self):
        self.program.write_position(left=100, top=200)
        for _ in range(3):
            window = self.start()
            self.wait_for_corner(window, 100, 200)
            self.session.click(*close_box_point(self.session.geometry(window)))
            self.program.wait_ended()
            self.assertEqual(self.program.saved_position(), (100, 200))

    def test_top_and_right_docking_leave_their_strips(self):
        width = SCREEN[0] / self.SCALE
        away = (self.device(width - 100), self.device(600))
        self.session.move_pointer(*away)
        self.program.write_position(left=100, top=0)
        window = self.start()
        self.wait_for_corner(window, 100, HIDDEN_TOP)
        frame = self.session.geometry(window)
        self.assertAlmostEqual(frame.top + frame.height, self.device(3), delta=1)
        self.session.move_pointer(self.device(300), 1)
        self.wait_for_corner(window, 100, 0)
        self.session.move_pointer(*away)
        self.wait_for_corner(window, 100, HIDDEN_TOP)
        self.program.stop()

        self.session.move_pointer(self.device(100), self.device(600))
        self.program.write_position(left=round(width - PANEL_WIDTH), top=300)
        window = self.start()
        self.wait_for_corner(window, width - 4, 300)
        frame = self.session.geometry(window)
        self.assertAlmostEqual(SCREEN[0] - frame.left, self.device(4), delta=1)
        self.session.move_pointer(SCREEN[0] - 2, self.device(300 + PANEL_HEIGHT // 2))
        self.wait_for_corner(window, width - PANEL_WIDTH, 300)
        self.session.move_pointer(self.device(100), self.device(600))
        self.wait_for_corner(window, width - 4, 300)

    def test_dialogs_open_centred(self):
        self.program.write_position(left=100, top=200)
        window = self.start()
        self.wait_for_corner(window, 100, 200)
        frame = self.session.geometry(window)
        device_point = client_point(Geometry(0, 0, 0, 0), ABOUT_BUTTON)
        self.session.click(frame.left + self.device(device_point[0]), frame.top + self.device(device_point[1]))
        about = wait_until(
            lambda: (self.session.windows_named("关于", self.program.process.pid) or [None])[0], 10,
            what="About dialog shown")

        def centred():
            dialog = self.session.geometry(about)
            return (abs(dialog.left - (SCREEN[0] - dialog.width) // 2) <= 2
                    and abs(dialog.top - (SCREEN[1] - dialog.height) // 2) <= 2)
        wait_until(centred, MOVE_TIMEOUT, what="About dialog centred")
        self.session.key("Escape")


class ScaleFactorTwoTest(ScaleChecks, PanelSessionTest):
    SCALE = 2
    PROGRAM_ENV = {"QT_SCALE_FACTOR": "2"}


class XftDpi144Test(ScaleChecks, PanelSessionTest):
    SCALE = 1.5

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        subprocess.run(["xrdb", "-merge"], input="Xft.dpi: 144\n", text=True, env=cls.session.env, check=True)


if __name__ == "__main__":
    unittest.main()
