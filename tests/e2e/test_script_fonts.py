"""A character of any script clicked in the palette arrives in LibreOffice in
the chosen font: the clipboard's RTF names it as the Western, the Asian and
the complex-script font, which LibreOffice reads into the span's style."""

import os
import unittest
import xml.etree.ElementTree as ET

from tovalith_e2e import Session, wait_until

PALETTE_SIZE = (320, 695)
FIRST_CELL = (20, 27 + 20)
# Not one of LibreOffice's default fonts for any script.
FONT = "DejaVu Serif"
CHARACTERS = {
    "latin": "A",
    "arabic": "\u0627",
    "cjk": "\u4e00",
    "emoji": "\U0001F600",
}
SESSION_STATE = ("CurrentFont\t{font}\nCurrentPointer\t{pointer}\nCurrentPage\t\n"
                 "LbxCharts.ListIndex\t0\nTriggerCorner\tLeft\nStartOnLogin\tFalse\n")

STYLE = "urn:oasis:names:tc:opendocument:xmlns:style:1.0"
TEXT = "urn:oasis:names:tc:opendocument:xmlns:text:1.0"
SVG = "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"


def span_fonts(path):
    """The font families of the Western, Asian and complex script that the
    text's one span is styled with in a flat ODF document."""
    tree = ET.parse(path)
    faces = {face.get(f"{{{STYLE}}}name"): face.get(f"{{{SVG}}}font-family").strip("'\"")
             for face in tree.iter(f"{{{STYLE}}}font-face")}
    spans = list(tree.iter(f"{{{TEXT}}}span"))
    if len(spans) != 1:
        raise AssertionError(f"{len(spans)} spans in {path}")
    name = spans[0].get(f"{{{TEXT}}}style-name")
    style = next(s for s in tree.iter(f"{{{STYLE}}}style") if s.get(f"{{{STYLE}}}name") == name)
    properties = style.find(f"{{{STYLE}}}text-properties")
    return tuple(faces.get(properties.get(f"{{{STYLE}}}{attribute}"))
                 for attribute in ("font-name", "font-name-asian", "font-name-complex"))


class ScriptFontsTest(unittest.TestCase):

    def test_libreoffice_reads_the_chosen_font_for_every_script(self):
        with Session() as s:
            s.open_editor()
            folder = os.path.join(s.env["XDG_DATA_HOME"], "com.orvelsoftware.tovalith")
            os.makedirs(folder)
            paths = []
            for name, character in CHARACTERS.items():
                # The grid opens with the character in its first cell.
                with open(os.path.join(folder, "sessionstate.tsv"), "w", encoding="utf-8") as f:
                    f.write(SESSION_STATE.format(font=FONT, pointer=ord(character)))
                app = s.start_tovalith()
                palette = s.wait_window(title="Tovalith", wm_class="Tovalith", pid=app.pid, size=PALETTE_SIZE)
                state = s.state(palette)
                s.press(state.x + FIRST_CELL[0], state.y + FIRST_CELL[1])
                wait_until(lambda: s.clipboard() == character.encode(), 5, f"the clipboard to hold {name}")
                path = os.path.join(s.root, f"{name}.rtf")
                with open(path, "wb") as f:
                    f.write(s.clipboard("text/rtf"))
                paths.append(path)
                s.stop(app)

            # One start of LibreOffice, with a profile of its own, for all of them.
            out = os.path.join(s.root, "converted")
            s.run(["soffice", "-env:UserInstallation=file://" + os.path.join(s.root, "libreoffice"),
                   "--headless", "--convert-to", "fodt", "--outdir", out, *paths], timeout=240)
            for name in CHARACTERS:
                with self.subTest(name):
                    self.assertEqual(span_fonts(os.path.join(out, f"{name}.fodt")), (FONT, FONT, FONT))


if __name__ == "__main__":
    unittest.main()
