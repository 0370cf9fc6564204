"""The login-item starter on a real X server: with the start-at-login choice
on, it starts Tovalith from ~/Applications hidden behind its splash, once;
with it off, nothing."""

import json
import os
import re
import time
import unittest

from tovalith_e2e import DEFAULT_TIMEOUT, Session, tovalith_bin, wait_until

PALETTE_SIZE = (320, 695)
SPLASH_SIZE = (285, 322)
START_LINE = r"^--- Tovalith --- (\d+) (.*)$"


def bundle():
    """The built Tovalith.app."""
    return os.path.dirname(os.path.dirname(os.path.dirname(tovalith_bin())))


def starter_bin():
    return os.path.join(bundle(), "Contents", "Library", "LoginItems", "Tovalith-Starter.app",
                        "Contents", "MacOS", "Tovalith-Starter")


class StarterTest(unittest.TestCase):

    def install(self, s, open_auto):
        """Puts Tovalith.app in the session's ~/Applications and stores the choice."""
        applications = os.path.join(s.env["HOME"], "Applications")
        os.makedirs(applications, exist_ok=True)
        os.symlink(bundle(), os.path.join(applications, "Tovalith.app"))
        with open(os.path.join(s.env["XDG_CONFIG_HOME"], "com.orvelsoftware.tovalith.json"), "w") as f:
            json.dump({"OpenAuto": open_auto}, f)
        return os.path.join(applications, "Tovalith.app", "Contents", "MacOS", "Tovalith")

    def run_starter(self, s):
        """Runs the starter to its end; returns its process."""
        starter = s.start([starter_bin()], name="Tovalith-Starter")
        self.assertEqual(starter.wait(), 0, starter.stderr())
        return starter

    def test_chosen_starts_tovalith_hidden_with_its_splash_and_only_once(self):
        with Session() as s:
            installed = self.install(s, "True")
            starter = self.run_starter(s)
            self.assertEqual(starter.log_lines()[0], "--TL-- Helper : True")
            [pid] = wait_until(lambda: s.tovaliths(), DEFAULT_TIMEOUT, "Tovalith to start")
            # Tovalith writes to the standard error it was given, the starter's.
            line = wait_until(lambda: next((l for l in starter.log_lines() if re.match(START_LINE, l)), None),
                              DEFAULT_TIMEOUT, "Tovalith's start line")
            self.assertRegex(line, START_LINE)
            self.assertTrue(line.endswith(f" {installed} Helper-launched"), line)
            s.wait_window(title="Tovalith", pid=pid, size=SPLASH_SIZE)
            palette = s.wait_window(title="Tovalith", wm_class="Tovalith", pid=pid, size=PALETTE_SIZE, mapped=False)
            s.wait_window(title="T", pid=pid)

            again = self.run_starter(s)
            self.assertEqual(again.log_lines(), ["--TL-- Helper : True"])
            # A second Tovalith would have asked the first to show its palette.
            time.sleep(1.0)
            self.assertEqual(s.tovaliths(), [pid])
            self.assertFalse(s.mapped(palette))

    def test_not_chosen_starts_nothing(self):
        with Session() as s:
            self.install(s, "False")
            starter = self.run_starter(s)
            self.assertEqual(starter.log_lines(), ["--TL-- Helper : False"])
            time.sleep(1.0)
            self.assertEqual(s.tovaliths(), [])


if __name__ == "__main__":
    unittest.main()
