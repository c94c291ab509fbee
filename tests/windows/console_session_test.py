#!/usr/bin/env python3
"""The Windows program in its console, end to end: run under Wine in an 80 x 25 tmux pane,
driven by keys sent to the pane, its screen read back from tmux.

    console_session_test.py EMULATOR... -- VELMORIN_EXE SOURCE_DIR RAW_LAUNCHER_EXE

Wine's console turns what the terminal sends into key events (virtual-key and scan codes) and
the console calls into cursor moves on the terminal. Home and End are sent as ESC [ H and
ESC [ F: Wine does not know tmux's own ESC [ 1 ~ and ESC [ 4 ~. Ctrl+Break cannot be typed on
a terminal; Ctrl+C can. Wine's console holds a lone Esc until the terminal sends more (it may
begin a sequence), so Esc is sent twice: ESC ESC arrives as Alt+Esc, then Esc.
"""

import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

EMULATOR = []
PROGRAM = ""
SOURCE_DIR = ""
LAUNCHER = ""

NO_BREAK_SPACE = "\u00a0"  # what the field's blank cells (byte 255) show
HOME = "\x1b[H"
END = "\x1b[F"
LEFT = "\x1b[D"
UP = "\x1b[A"
DOWN = "\x1b[B"
DELETE = "\x1b[3~"
BACKSPACE = "\x7f"
ENTER = "\r"
ESC = "\x1b"
CTRL_C = "\x03"
ALT_X = "\x1bx"
CTRL_LEFT = "\x1b[1;5D"
CTRL_RIGHT = "\x1b[1;5C"
ALT_LEFT = "\x1b[1;3D"
CTRL_HOME = "\x1b[1;5H"


class Pane:
    """The program in a detached tmux session of its own, 80 x 25."""

    def __init__(self, directory, arguments=(), before="", width=80, program=None, after=""):
        self.socket = "velmorin-wine-%d-%d" % (os.getpid(), time.monotonic_ns())
        self.status_file = os.path.join(directory, "status")
        command = " ".join(shlex.quote(part)
                           for part in EMULATOR + [program or PROGRAM, *arguments])
        # The status line off before the pane exists: a pane resized under Wine's console
        # makes it leave the first key unread for about ten seconds.
        self.tmux("start-server", ";", "set-option", "-g", "status", "off", ";",
                  "new-session", "-d", "-x", str(width), "-y", "25", "-c", directory,
                  "%s%s; echo $? > %s; %ssleep 600" % (before, command,
                                                       shlex.quote(self.status_file), after))

    def tmux(self, *arguments):
        return subprocess.run(["tmux", "-L", self.socket, *arguments], check=True,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              env=dict(os.environ, TERM="xterm")).stdout.decode()

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], stderr=subprocess.DEVNULL)

    def rows(self):
        text = self.tmux("capture-pane", "-p").replace(NO_BREAK_SPACE, "_")
        return text.split("\n")[:25]

    def cursor(self):
        x, y = self.tmux("display-message", "-p", "#{cursor_x} #{cursor_y}").split()
        return int(y) + 1, int(x) + 1

    def keys(self, *keys):
        """Each key on its own, with a pause: a lone Esc is only Esc when nothing follows."""
        for key in keys:
            self.tmux("send-keys", "-l", key)
            time.sleep(0.15)

    # Generous: Wine's console has been seen to leave the first key of a session unread for
    # ten seconds.
    def wait_for(self, text, seconds=40):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            rows = self.rows()
            if any(text in row for row in rows):
                return rows
            time.sleep(0.05)
        raise AssertionError("%r never appeared on:\n%s" % (text, "\n".join(self.rows())))

    def status(self, seconds=40):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if os.path.exists(self.status_file):
                with open(self.status_file) as f:
                    text = f.read().strip()
                if text:
                    return int(text)
            time.sleep(0.05)
        raise AssertionError("the program did not end:\n" + "\n".join(self.rows()))


class ConsoleSessionTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # A Wine session begun during the build leaves the first key of every console unread
        # for ten seconds; one begun here does not. Nothing else runs meanwhile (RUN_SERIAL).
        subprocess.run(EMULATOR + ["--new-session"], check=True)

    def setUp(self):
        self.directory = tempfile.mkdtemp(prefix="velmorin-wine-")
        self.addCleanup(shutil.rmtree, self.directory, True)
        shutil.copy(os.path.join(SOURCE_DIR, "examples", "sample.htm"), self.directory)

    def start(self, *arguments, before="", width=80, program=None, after=""):
        pane = Pane(self.directory, arguments, before, width, program, after)
        self.addCleanup(pane.close)
        return pane

    def read(self, name):
        with open(os.path.join(self.directory, name), "rb") as f:
            return f.read()

    def test_every_question_answered_with_the_editing_keys(self):
        pane = self.start()
        pane.wait_for("Enter name of HTML file: [")
        # "xsampl", then Home, Delete, End, "e" and a typo taken back: "sample".
        pane.keys("xsampl", HOME, DELETE, END, "e", "q", BACKSPACE, "!", LEFT, DELETE)
        rows = pane.wait_for("[sample_")
        self.assertEqual(rows[2], "Enter name of HTML file: [sample" + "_" * 46 + "]")
        self.assertEqual(pane.cursor(), (3, 33))
        pane.keys(ENTER)
        rows = pane.wait_for("Enter name of text file to be created: [SAMPLE.TXT")
        pane.keys(ENTER)
        pane.wait_for("(Use arrow keys)? 70")
        pane.keys(UP, UP, DOWN)
        pane.wait_for("(Use arrow keys)? 69")
        pane.keys(ENTER)
        pane.wait_for("Enable centred text (Y/N)?")
        pane.keys("y")
        rows = pane.wait_for("Finished!")
        self.assertEqual(pane.status(), 0)
        self.assertEqual(rows[:8], [
            "Velmorin 1.0.0 - HTML to text converter",
            "",
            "HTML File: SAMPLE.HTM (%d bytes)" % os.path.getsize(
                os.path.join(self.directory, "sample.htm")),
            "Text File: SAMPLE.TXT",
            "Maximal number of characters for each line: 69",
            "Centred text enabled.",
            "Finished!",
            "",
        ])
        text = self.read("SAMPLE.TXT")
        self.assertTrue(text.endswith(b"\r\n"))
        self.assertLessEqual(max(len(line) for line in text.split(b"\r\n")), 69)

    def test_modified_keys_are_ignored(self):
        pane = self.start()
        pane.wait_for("Enter name of HTML file: [")
        # Each would type or move as the plain key: "x", Left, Right, Left, Home.
        # The text first, seen in the field, then the modified keys: sent while Wine's console
        # had not yet handed "ab" over, they have been seen to come with an "a" twice.
        pane.keys("ab")
        pane.wait_for("[ab_")
        pane.keys(ALT_X, CTRL_LEFT, CTRL_RIGHT, LEFT, ALT_LEFT, CTRL_HOME, "c")
        rows = pane.wait_for("[acb_")
        self.assertEqual(rows[2], "Enter name of HTML file: [acb" + "_" * 49 + "]")
        pane.keys(HOME, "sample", DELETE, DELETE, DELETE, ENTER)
        pane.wait_for("Enter name of text file to be created: [SAMPLE.TXT")
        pane.keys(ENTER)
        pane.wait_for("(Use arrow keys)? 70")
        pane.keys(CTRL_LEFT, ALT_LEFT, LEFT, ENTER)
        pane.wait_for("Enable centred text (Y/N)?")
        pane.keys(ALT_X, "\x1by", "n")
        rows = pane.wait_for("Finished!")
        self.assertEqual(pane.status(), 0)
        self.assertIn("Maximal number of characters for each line: 69", rows)
        self.assertIn("Centred text disabled.", rows)

    def test_a_narrow_console_is_told_the_width_needed(self):
        pane = self.start("sample.htm", "out.txt", "40", "/nc", width=60)
        rows = pane.wait_for("Finished!")
        self.assertEqual(pane.status(), 0)
        self.assertEqual(rows[0], "Velmorin needs a console 80 columns wide; this one has 60.")
        self.assertEqual(rows[1], "Velmorin 1.0.0 - HTML to text converter")

    def test_keys_typed_during_the_conversion_are_left_to_the_shell(self):
        # The text file a pipe that the launcher reads only after five seconds: the conversion
        # waits meanwhile, and keys are typed. The shell after the program reads a line.
        with open(os.path.join(self.directory, "page.htm"), "wb") as f:
            f.write(b"<title>T</title>" + b"<p>words of a page</p>" * 5000)
        typed = os.path.join(self.directory, "typed")
        pipe = "velmorin-keys-%d" % os.getpid()
        read_line = "bash -c %s; " % shlex.quote(
            "IFS= read -r -t 40 line; printf %%s \"$line\" > %s" % shlex.quote(typed))
        pane = self.start("--pipe", pipe, "out.txt", "--wait", "5000", PROGRAM,
                          "velmorin page.htm \\\\.\\pipe\\%s 70 /nc" % pipe,
                          program=LAUNCHER, after=read_line)
        pane.wait_for("Centred text disabled.")
        pane.keys("echo", " ", "typed")
        pane.wait_for("Finished!")
        self.assertEqual(pane.status(), 0)
        pane.keys(ENTER)
        deadline = time.monotonic() + 20
        while not os.path.exists(typed) and time.monotonic() < deadline:
            time.sleep(0.05)
        with open(typed) as f:
            self.assertEqual(f.read(), "echo typed")
        with open(os.path.join(self.directory, "out.txt"), "rb") as f:
            self.assertEqual(f.read(), b"T\r\n\r\n" + b"words of a page\r\n\r\n" * 5000)

    def test_esc_stops_at_a_question(self):
        pane = self.start()
        pane.wait_for("Enter name of HTML file: [")
        pane.keys("abc", ESC + ESC)
        rows = pane.wait_for("Program stopped by user!")
        self.assertEqual(pane.status(), 3)
        self.assertEqual(rows[2], "Program stopped by user!")

    def test_ctrl_c_is_the_keyboard_break(self):
        pane = self.start("sample.htm", "out.txt")
        pane.wait_for("(Use arrow keys)? 70")
        pane.keys(CTRL_C)
        rows = pane.wait_for("*Break*")
        self.assertEqual(pane.status(), 130)
        self.assertEqual(rows[2], "*Break*")

    def test_a_complete_command_line_asks_nothing(self):
        pane = self.start("sample.htm", "out.txt", "40", "/nc")
        pane.wait_for("Finished!")
        self.assertEqual(pane.status(), 0)
        rows = pane.rows()
        self.assertEqual(rows[3], "Text File: OUT.TXT")
        self.assertEqual(rows[6], "Finished!")
        self.assertEqual(pane.cursor()[0], 8)
        self.assertLessEqual(max(len(line) for line in self.read("OUT.TXT").split(b"\r\n")), 40)

    def test_line_ends_on_the_bottom_row_scroll(self):
        pane = self.start("sample.htm", "out.txt", "40", "/nc", before="seq 30; ")
        pane.wait_for("Finished!")
        self.assertEqual(pane.status(), 0)
        rows = pane.rows()
        self.assertEqual(rows[17], "Velmorin 1.0.0 - HTML to text converter")
        self.assertEqual(rows[22], "Centred text disabled.")
        self.assertEqual(rows[23], "Finished!")
        self.assertEqual(rows[16], "30")
        self.assertEqual(pane.cursor(), (25, 1))


if __name__ == "__main__":
    separator = sys.argv.index("--")
    EMULATOR = sys.argv[1:separator]
    PROGRAM, SOURCE_DIR, LAUNCHER = sys.argv[separator + 1:separator + 4]
    unittest.main(argv=[sys.argv[0]] + sys.argv[separator + 4:], verbosity=2)
