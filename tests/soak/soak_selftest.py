#!/usr/bin/env python3
"""The soak's checks against stand-in programs that each commit one fault: every fault must be
reported, and a run that does nothing wrong must pass.

    python3 tests/soak/soak_selftest.py
"""

import os
import sys
import tempfile
import textwrap
import types
import unittest

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from soak_case import Case  # noqa: E402
from soak_checks import check_run, check_stderr  # noqa: E402
from soak_run import run_case  # noqa: E402

SUMMARY = """\
print("HTML File: PAGE.HTM (%d bytes)" % os.path.getsize("page.htm"))
print("Text File: OUT.TXT")
print("Maximal number of characters for each line: 30")
print("Centred text disabled.")
"""

# Each stand-in: the Python body of a program and the fault the checks must name.
STAND_INS = [
    ("hang", "time.sleep(60)", "did not end within"),
    ("crash", "os.kill(os.getpid(), signal.SIGSEGV)", "ended by signal SIGSEGV (a signal that dumps core)"),
    ("odd status", "print('Finished!'); sys.exit(5)", "exit status 5"),
    ("status against message", "print('Program stopped by user!')", "exit status 0 without any of"),
    ("sanitizer", "sys.stderr.write('==1==ERROR: AddressSanitizer: heap-use-after-free\\n'); sys.exit(1)",
     "wrote to standard error"),
    ("HTML file changed", "open('page.htm', 'wb').close(); print('Finished!')",
     "the HTML file of the run, page.htm, changed"),
    ("text file lost", "open('notes.txt', 'wb').write(b'x'); print('Finished!')",
     "notes.txt changed (42 -> 1 bytes) but was not the text file of the run"),
    ("wrong file filled", SUMMARY + "open('other.txt', 'wb').write(b'a\\r\\n'); open('OUT.TXT', 'wb')\n"
     "print('Finished!')", "new file other.txt has content but is not the text file of the run"),
    ("bad lines", SUMMARY + "open('OUT.TXT', 'wb').write(b'one\\ntwo\\r\\n' + b'w' * 31 + b'\\r\\n')\n"
     "print('Finished!')", "OUT.TXT line 1 holds bytes ['0xa']"),
    ("long line", SUMMARY + "open('OUT.TXT', 'wb').write(b'w' * 31 + b'\\r\\n')\nprint('Finished!')",
     "OUT.TXT line 1 has 31 characters, width 30"),
    ("help that writes", "open('new.txt', 'wb').close()\n"
     "print('Usage: VELMORIN.EXE HTMLFile TextFile Characters/Line [/NoCenter | /NC]')",
     "files changed although the run ended before any file was opened"),
]
RAW_TERMINAL = textwrap.dedent("""\
    import termios
    modes = termios.tcgetattr(0)
    modes[3] &= ~termios.ECHO
    termios.tcsetattr(0, termios.TCSANOW, modes)
    print('Finished!')
    """)
HONEST = SUMMARY + "open('OUT.TXT', 'wb').write(b'Fine words.\\r\\n')\nprint('Finished!')"


def make_case(mode="pipe"):
    return Case(seed=0, mode=mode, arguments=["page.htm", "out.txt", "30", "/nc"], keys=[],
                locale="C.UTF-8", proposed_file_exists=False, html=b"<html>Fine words.")


class StandInTest(unittest.TestCase):
    def run_stand_in(self, body, case):
        with tempfile.TemporaryDirectory() as directory:
            program = os.path.join(directory, "stand-in")
            with open(program, "w") as out:
                out.write(f"#!{sys.executable}\nimport os, signal, sys, time\n{body}\n")
            os.chmod(program, 0o755)
            run_directory = os.path.join(directory, "run")
            os.makedirs(run_directory)
            return check_run(case, run_case(case, program, run_directory, 2.0), 2.0)

    def test_every_fault_is_reported(self):
        for name, body, fault in STAND_INS:
            with self.subTest(name):
                faults = self.run_stand_in(body, make_case())
                self.assertTrue(any(fault in f for f in faults), faults)

    def test_terminal_left_without_echo(self):
        faults = self.run_stand_in(RAW_TERMINAL, make_case("pty"))
        self.assertIn("terminal settings not restored: lflag differ", faults)

    def test_a_sound_run_passes_on_pipes_and_terminal(self):
        for mode in ("pipe", "pty"):
            with self.subTest(mode):
                self.assertEqual(self.run_stand_in(HONEST, make_case(mode)), [])


class UnansweredNoteTest(unittest.TestCase):
    NOTE = "velmorin: neither /C nor /NC given; no keyboard to ask whether to centre\n"

    def test_the_note_is_allowed_where_the_run_ends_after_it(self):
        rows = [
            ("its own exit status", None, 3, self.NOTE, True),
            ("the signal sent to it, after the note", "SIGHUP", 129, self.NOTE, True),
            ("another status", None, 1, self.NOTE, False),
            ("a signal not sent to it", "SIGTERM", 129, self.NOTE, False),
            ("anything more than the note", "SIGHUP", 129, self.NOTE + "==1==ERROR\n", False),
        ]
        for name, sent, status, stderr, allowed in rows:
            with self.subTest(name):
                case = make_case()
                case.signal = sent
                outcome = types.SimpleNamespace(status=status, stderr=stderr)
                self.assertEqual(check_stderr(case, outcome) == [], allowed)


if __name__ == "__main__":
    unittest.main()
