"""A font family whose name is not ASCII, picked from the font list, names
the entered character's font in the clipboard's RTF so that LibreOffice
reads the family's exact name."""

import os
import shutil
import time
import unittest
import zipfile

from tovalith_e2e import Session, wait_until

FAMILY = "Café Sans"
FONT_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
PALETTE_SIZE = (320, 695)
FONT_BUTTON = (1 + 60, 668 + 13)
FIRST_FONT_ROW = (60, 34 + 16)
CELL_A = (20, 27 + 4 * 40 + 20)

# fontconfig renames the copied family while it scans the file; the program
# sees this one family alone, so it is the font list's first row.
FONTS_CONF = """<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>{fonts}</dir>
  <cachedir>{cache}</cachedir>
  <match target="scan">
    <test name="family"><string>DejaVu Sans</string></test>
    <edit name="family" mode="assign" binding="same"><string>{family}</string></edit>
  </match>
</fontconfig>
"""


class NonAsciiFontNameTest(unittest.TestCase):

    def setUp(self):
        self.s = self.enterContext(Session())
        fonts = os.path.join(self.s.root, "fonts")
        os.makedirs(fonts)
        shutil.copy(FONT_FILE, fonts)
        self.fonts_conf = os.path.join(self.s.root, "fonts.conf")
        with open(self.fonts_conf, "w", encoding="utf-8") as f:
            f.write(FONTS_CONF.format(fonts=fonts, cache=os.path.join(self.s.root, "fontcache"), family=FAMILY))

    def at(self, x, y):
        self.s.mousemove(self.origin[0] + x, self.origin[1] + y)

    def press(self):
        self.s.mousedown()
        time.sleep(0.05)
        self.s.mouseup()

    def test_libreoffice_reads_the_family_name_from_the_clipboards_rtf(self):
        env = {"FONTCONFIG_FILE": self.fonts_conf}
        listed = self.s.run(["env", f"FONTCONFIG_FILE={self.fonts_conf}", "fc-list", ":", "family"]).stdout
        self.assertEqual(listed.decode().strip(), FAMILY, "the private configuration holds the family alone")

        editor = self.s.open_editor()
        app = self.s.start_tovalith(env=env)
        palette = self.s.wait_window(title="Tovalith", wm_class="Tovalith", pid=app.pid, size=PALETTE_SIZE)
        state = self.s.state(palette)
        self.origin = (state.x, state.y)

        self.at(*FONT_BUTTON)
        self.press()
        time.sleep(0.5)
        self.at(*FIRST_FONT_ROW)
        self.press()
        # The list retires; the monitor takes no grid press for 60 ticks.
        time.sleep(1.2)
        self.at(*CELL_A)
        self.press()
        wait_until(lambda: editor.text() == "A", 5, "the editor to hold A")

        rtf = self.s.clipboard("text/rtf")
        path = os.path.join(self.s.root, "entered.rtf")
        with open(path, "wb") as f:
            f.write(rtf)
        profile = "file://" + os.path.join(self.s.root, "libreoffice")
        self.s.run(["soffice", f"-env:UserInstallation={profile}", "--headless", "--convert-to", "odt",
                    "--outdir", self.s.root, path], timeout=180)
        with zipfile.ZipFile(os.path.join(self.s.root, "entered.odt")) as odt:
            xml = odt.read("content.xml").decode() + odt.read("styles.xml").decode()
        # The font face the document declares, and the entered text's style naming it.
        self.assertIn(f'<style:font-face style:name="{FAMILY}"', xml)
        self.assertIn(f'style:font-name="{FAMILY}"', xml)
        self.assertIn(b"{\\f0\\fnil Caf\\u233? Sans;}", rtf)


if __name__ == "__main__":
    unittest.main()
