#!/usr/bin/env python3
"""Whole runs of the filter command line as a process: standard input, output and error, the
exit status and the files afterwards. The text is checked against the DOS command line's
text file of the same page, which the other tests check against the engine.

    filter_test.py [EMULATOR...] -- VELMORIN SOURCE_DIR
"""

import glob
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

EMULATOR = []
PROGRAM = ""
SOURCE_DIR = ""
WINDOWS = False

PAGE = (b"<html><title>Sample</title><body><p>Velmorin turns pages into text files.</p>"
        b"<center>K&ouml;ln</center><p>" + b"word " * 40 + b"</p></body></html>")


def run(arguments, stdin=b"", cwd=None, timeout=120):
    result = subprocess.run(EMULATOR + [PROGRAM] + arguments, input=stdin, cwd=cwd,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
    return result.returncode, result.stdout, result.stderr.decode("utf-8", "replace")


class FilterTest(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.mkdtemp(prefix="velmorin-filter-")
        self.addCleanup(shutil.rmtree, self.directory, True)

    def path(self, name):
        return os.path.join(self.directory, name)

    def write(self, name, data):
        os.makedirs(os.path.dirname(self.path(name)), exist_ok=True)
        with open(self.path(name), "wb") as f:
            f.write(data)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def files(self):
        found = set()
        for root, _, names in os.walk(self.directory):
            for name in names:
                found.add(os.path.relpath(os.path.join(root, name), self.directory)
                          .replace(os.sep, "/"))
        return found

    def dos_text(self, page, width="70", switches=("/NC",)):
        """The DOS command line's text file of `page` (bytes)."""
        work = tempfile.mkdtemp(prefix="velmorin-dos-")
        try:
            with open(os.path.join(work, "P.HTM"), "wb") as f:
                f.write(page)
            status = subprocess.run(EMULATOR + [PROGRAM, "P.HTM", "T.TXT", width, *switches],
                                    cwd=work, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL, timeout=120).returncode
            self.assertEqual(status, 0)
            with open(os.path.join(work, "T.TXT"), "rb") as f:
                return f.read()
        finally:
            shutil.rmtree(work, True)

    def test_command_lines(self):
        text = self.dos_text(PAGE)
        centred_45 = self.dos_text(PAGE, "45.5", ("/C",))
        unicode_text = self.dos_text(PAGE, "70", ("/NC", "/U"))
        readable_text = self.dos_text(PAGE, "70", ("/NC", "/R"))
        readable_utf8 = self.dos_text(PAGE, "70", ("/NC", "/R", "/U"))
        readable_centred_45 = self.dos_text(PAGE, "45.5", ("/C", "/R"))
        # The readable reading is a text of its own, in each encoding.
        self.assertNotEqual(readable_text, text)
        self.assertIn("K\u00f6ln".encode("cp437"), readable_text)
        self.assertIn("K\u00f6ln".encode("utf-8"), readable_utf8)
        # name, arguments, standard input, files before, status, standard output, standard
        # error (a pattern; "" for none), files afterwards with their content (None: any).
        rows = [
            ("page to standard output", ["--", "page.htm"], b"", {"page.htm": PAGE}, 0, text, "",
             {"page.htm": PAGE}),
            ("standard input to standard output", ["-"], PAGE, {}, 0, text, "", {}),
            ("no name is standard input", ["-q"], PAGE, {}, 0, text, "", {}),
            ("-o writes the file", ["-o", "out.txt", "page.htm"], b"", {"page.htm": PAGE}, 0, b"",
             "", {"page.htm": PAGE, "out.txt": text}),
            ("-o - is standard output", ["page.htm", "--output=-"], b"", {"page.htm": PAGE}, 0,
             text, "", {"page.htm": PAGE}),
            ("options after names, bundled, attached values", ["page.htm", "-cw45.5"], b"",
             {"page.htm": PAGE}, 0, centred_45, "", {"page.htm": PAGE}),
            ("long options by a beginning", ["--cent", "--wid", "45.5", "page.htm"], b"",
             {"page.htm": PAGE}, 0, centred_45, "", {"page.htm": PAGE}),
            ("-u as /U", ["-u", "page.htm"], b"", {"page.htm": PAGE}, 0, unicode_text, "",
             {"page.htm": PAGE}),
            ("-u on standard input as on the file", ["-u"], PAGE, {}, 0, unicode_text, "", {}),
            ("-r as /R", ["-r", "page.htm"], b"", {"page.htm": PAGE}, 0, readable_text, "",
             {"page.htm": PAGE}),
            ("--readable -u as /R /U", ["--readable", "-u", "page.htm"], b"", {"page.htm": PAGE},
             0, readable_utf8, "", {"page.htm": PAGE}),
            ("-r on standard input as on the file", ["-r"], PAGE, {}, 0, readable_text, "", {}),
            ("-r with a width and centring", ["-rcw", "45.5", "page.htm"], b"",
             {"page.htm": PAGE}, 0, readable_centred_45, "", {"page.htm": PAGE}),
            ("names as given: no extension added, no case folded", ["--", "feat"], b"",
             {"feat": PAGE, "FEAT.HTM": b"other"}, 0, text, "", {"feat": PAGE,
                                                                  "FEAT.HTM": b"other"}),
            ("a name in a directory", ["--", "pages/a.html"], b"", {"pages/a.html": PAGE}, 0,
             text, "", {"pages/a.html": PAGE}),
            ("-- makes a name of what looks like an option", ["--", "-w"], b"", {"-w": PAGE}, 0,
             text, "", {"-w": PAGE}),
            ("an existing text file is refused", ["-o", "out.txt", "page.htm"], b"",
             {"page.htm": PAGE, "out.txt": b"keep"}, 1, b"",
             r"^velmorin: out\.txt: exists \(-f overwrites it\)\n$",
             {"page.htm": PAGE, "out.txt": b"keep"}),
            ("-f overwrites it", ["-f", "-o", "out.txt", "page.htm"], b"",
             {"page.htm": PAGE, "out.txt": b"old"}, 0, b"", "", {"page.htm": PAGE, "out.txt": text}),
            ("the page as its own text file, even with -f", ["-fo", "page.htm", "page.htm"], b"",
             {"page.htm": PAGE}, 1, b"", r"^velmorin: page\.htm: is one of the pages; refused\n$",
             {"page.htm": PAGE}),
            ("the page by another spelling", ["-f", "-o", "./x/../page.htm", "page.htm"], b"",
             {"page.htm": PAGE, "x/keep": b""}, 1, b"", r"one of the pages; refused\n$",
             {"page.htm": PAGE, "x/keep": b""}),
            ("a missing page", ["--", "none.htm"], b"", {}, 1, b"",
             r"^velmorin: none\.htm: cannot open: .+\n$", {}),
            ("a directory as the page", ["--", "dir"], b"", {"dir/keep": b""}, 1, b"",
             r"^velmorin: dir: ", {"dir/keep": b""}),
            ("unknown short option", ["-x", "page.htm"], b"", {}, 2, b"",
             r"^velmorin: invalid option -- 'x'\n$", {}),
            ("-r is an option", ["-r", "--colour"], b"", {}, 2, b"",
             r"^velmorin: unrecognized option '--colour'\n$", {}),
            ("unknown long option", ["--colour"], b"", {}, 2, b"",
             r"^velmorin: unrecognized option '--colour'\n$", {}),
            ("ambiguous long option", ["--f", "x"], b"", {}, 2, b"",
             r"^velmorin: option '--f' is ambiguous; possibilities: '--files-from' '--force'\n$",
             {}),
            ("a value missing", ["-w"], b"", {}, 2, b"",
             r"^velmorin: option requires an argument -- 'w'\n$", {}),
            ("a long value missing", ["--output"], b"", {}, 2, b"",
             r"^velmorin: option '--output' requires an argument\n$", {}),
            ("a value where none is taken", ["--force=yes"], b"", {}, 2, b"",
             r"^velmorin: option '--force' doesn't allow an argument\n$", {}),
            ("a width below 30", ["-w", "20", "page.htm"], b"", {"page.htm": PAGE}, 2, b"",
             r"^velmorin: width 20 is below 30\n$", {"page.htm": PAGE}),
            ("a width that is no number", ["--width=70abc"], b"", {}, 2, b"",
             r"^velmorin: invalid width '70abc'\n$", {}),
            ("-o with several pages", ["-o", "x.txt", "a.htm", "b.htm"], b"", {}, 2, b"",
             r"^velmorin: --output takes a single FILE", {}),
            ("several pages beside themselves", ["-q", "a.htm", "sub/b.HTML", "c"], b"",
             {"a.htm": PAGE, "sub/b.HTML": PAGE, "c": PAGE}, 0, b"", "",
             {"a.htm": PAGE, "sub/b.HTML": PAGE, "c": PAGE, "a.txt": text, "sub/b.txt": text,
              "c.txt": text}),
            ("several pages into -d", ["-d", "out", "a.htm", "sub/b.html"], b"",
             {"a.htm": PAGE, "sub/b.html": PAGE, "out/keep": b""}, 0, b"", "",
             {"a.htm": PAGE, "sub/b.html": PAGE, "out/keep": b"", "out/a.txt": text,
              "out/b.txt": text}),
            ("-d makes its directory", ["-d", "new", "a.htm"], b"", {"a.htm": PAGE}, 0, b"", "",
             {"a.htm": PAGE, "new/a.txt": text}),
            ("-d in a directory that is not there", ["-d", "no/new", "a.htm"], b"",
             {"a.htm": PAGE}, 1, b"", r"^velmorin: no/new: cannot make the directory: .+\n$",
             {"a.htm": PAGE}),
            ("a failing page among good ones", ["--", "a.htm", "none.htm", "b.htm"], b"",
             {"a.htm": PAGE, "b.htm": PAGE}, 1, b"", r"^velmorin: none\.htm: cannot open: .+\n$",
             {"a.htm": PAGE, "b.htm": PAGE, "a.txt": text, "b.txt": text}),
            ("an existing text among several", ["--", "a.htm", "b.htm"], b"",
             {"a.htm": PAGE, "b.htm": PAGE, "b.txt": b"keep"}, 1, b"",
             r"^velmorin: b\.txt: exists \(-f overwrites it\)\n$",
             {"a.htm": PAGE, "b.htm": PAGE, "a.txt": text, "b.txt": b"keep"}),
            ("a text that would be another page", ["-f", "a.htm", "a.txt"], b"",
             {"a.htm": PAGE, "a.txt": PAGE}, 1, b"", r"velmorin: a\.txt: is one of the pages",
             {"a.htm": PAGE, "a.txt": PAGE, "a.txt.txt": text}),
            ("two pages for one text file", ["--", "x.htm", "x.html"], b"",
             {"x.htm": PAGE, "x.html": PAGE}, 1, b"", r"is that of another page too; refused\n$",
             {"x.htm": PAGE, "x.html": PAGE, "x.txt": text}),
            ("--files-from a file", ["--files-from", "list"], b"",
             {"list": b"a.htm\r\n\nb.htm\n", "a.htm": PAGE, "b.htm": PAGE}, 0, b"", "",
             {"list": b"a.htm\r\n\nb.htm\n", "a.htm": PAGE, "b.htm": PAGE, "a.txt": text,
              "b.txt": text}),
            ("--files-from standard input", ["--files-from=-", "-d", "out"], b"a.htm\n", {"a.htm": PAGE,
                                                                           "out/keep": b""}, 0,
             b"", "", {"a.htm": PAGE, "out/keep": b"", "out/a.txt": text}),
            ("standard input among several", ["a.htm", "-"], b"", {}, 2, b"",
             r"^velmorin: standard input \(-\) cannot go with", {}),
            ("--help", ["--help"], b"", {}, 0, None, "", {}),
            ("-h", ["-h"], b"", {}, 0, None, "", {}),
            ("--version", ["--version"], b"", {}, 0, None, "", {}),
        ]
        help_text = None
        for name, arguments, stdin, before, status, stdout, stderr, after in rows:
            with self.subTest(name):
                shutil.rmtree(self.directory)
                os.mkdir(self.directory)
                for file, data in before.items():
                    self.write(file, data)
                got_status, got_out, got_err = run(arguments, stdin, cwd=self.directory)
                self.assertEqual(got_status, status, got_err)
                if stdout is not None:
                    self.assertEqual(got_out, stdout)
                if stderr:
                    self.assertRegex(got_err, stderr)
                else:
                    self.assertEqual(got_err, "")
                self.assertEqual(self.files(), set(after))
                for file, data in after.items():
                    self.assertEqual(self.read(file), data, file)
                if name == "--help":
                    help_text = got_out
                    self.assertTrue(got_out.startswith(b"Usage: velmorin [OPTION]... [FILE]...\n"))
                if name == "-h":
                    self.assertEqual(got_out, help_text)
                if name == "--version":
                    self.assertRegex(got_out.decode(), r"^velmorin \d+\.\d+\.\d+\nBuilt with ")

    def test_the_dos_command_line_is_kept(self):
        # A negative width stays a DOS parameter; names arrive in upper case there.
        self.write("PAGE.HTM", PAGE)
        status, output, _ = run(["page.htm", "out.txt", "-5", "/nc"], cwd=self.directory)
        self.assertEqual(status, 3)
        self.assertIn(b"Program stopped by user!", output)

    def test_a_question_nobody_can_answer_is_named_on_standard_error(self):
        self.write("PAGE.HTM", PAGE)
        self.write("OLD.TXT", b"old")
        rows = [
            ([], "velmorin: no HTML file given; no keyboard to ask for one\n"),
            (["page.htm"], "velmorin: no text file given; no keyboard to ask for one\n"),
            (["page.htm", "old.txt"],
             "velmorin: the text file exists; no keyboard to ask whether to overwrite it\n"),
            (["page.htm", "new.txt", "20"],
             "velmorin: width 20 is below 30; no keyboard to ask for another\n"),
            (["page.htm", "new2.txt", "70"],
             "velmorin: neither /C nor /NC given; no keyboard to ask whether to centre\n"),
        ]
        for arguments, note in rows:
            with self.subTest(arguments):
                status, output, error = run(arguments, cwd=self.directory)
                self.assertEqual(status, 3)
                self.assertEqual(error, note)
                # The screen rows are those of a run without the note.
                self.assertTrue(output.rstrip(b"\r\n").endswith(b"Program stopped by user!"))
        # A real Esc, with the keyboard still open after it, is no unanswered question.
        status, _, error = run(["page.htm", "new3.txt", "20"], stdin=b"\x1b\x1b", cwd=self.directory)
        self.assertEqual(status, 3)

    def test_a_thousand_pages_at_once_equal_each_converted_alone(self):
        pages = {}
        for i in range(1000):
            page = (b"<title>Page %d</title><center>%s</center><p>" % (i, b"x" * (i % 97)) +
                    b"word%d " % i * (i % 50) + b"&auml;</p>")
            pages["p%04d.html" % i] = page
            self.write("in/p%04d.html" % i, page)
        names = b"".join(b"in/%s\n" % name.encode() for name in pages)
        self.write("list", names)
        status, output, error = run(["-c", "-w", "40", "--files-from", "list", "-d", "out"],
                                    cwd=self.directory, timeout=600)
        self.assertEqual((status, output, error), (0, b"", ""))
        self.assertEqual(len(os.listdir(self.path("out"))), 1000)
        # Under an emulator each start is slow: there every 25th page is run alone.
        for name in list(pages)[::25 if EMULATOR else 1]:
            alone_status, alone, _ = run(["-c", "-w", "40", "in/" + name], cwd=self.directory)
            self.assertEqual(alone_status, 0)
            self.assertEqual(self.read("out/" + name[:-5] + ".txt"), alone, name)

    def test_unicode_guess_on_standard_input_reads_ahead_a_mebibyte(self):
        # Valid UTF-8 for more than the read-ahead, then a byte that is not: the file, read
        # whole, is Windows-1252; standard input decides from its first MiB, UTF-8.
        page = b"<html><p>caf\xc3\xa9 " + b"a" * (1 << 20) + b" \xe9</p>"
        self.write("page.htm", page)
        _, from_file, _ = run(["-u", "page.htm"], cwd=self.directory)
        _, from_pipe, _ = run(["-u"], stdin=page, cwd=self.directory)
        self.assertTrue(from_file.startswith("caf\u00c3\u00a9".encode()))
        self.assertTrue(from_pipe.startswith("caf\u00e9".encode()))
        self.assertTrue(from_pipe.rstrip().endswith("\ufffd".encode()))


def linked_page(links):
    """A page of `links` links, each to a target of its own."""
    return b"<html><title>Links</title><p>" + b"".join(
        b'<a href="http://example.com/page/%d">link %d</a> ' % (i, i) for i in range(links)) + b"</p>"


def temporary_directory_environment(directory):
    """The environment that puts the program's temporary files in `directory` (on Windows TMP
    and TEMP alone: under Wine, TMPDIR would get Wine's own files)."""
    environment = dict(os.environ)
    for name in ("TMP", "TEMP") if WINDOWS else ("TMPDIR",):
        environment[name] = directory
    return environment


def spill_files(directory):
    """The files a spill could leave: those in `directory`, and under Wine, which gives a
    program its prefix's Temp whatever TMP says, the vel*.tmp files there."""
    found = set(os.path.join(directory, name) for name in os.listdir(directory))
    if WINDOWS and len(EMULATOR) >= 2:
        found |= set(glob.glob(os.path.join(EMULATOR[1], "drive_c", "users", "*", "Temp", "vel*.tmp")))
    return found


class FilterLinksTest(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.mkdtemp(prefix="velmorin-filter-")
        self.addCleanup(shutil.rmtree, self.directory, True)

    def test_a_hundred_thousand_links_listed_through_a_spill_that_is_gone_afterwards(self):
        spill = os.path.join(self.directory, "tmp")
        os.mkdir(spill)
        page = os.path.join(self.directory, "links.htm")
        with open(page, "wb") as f:
            f.write(linked_page(100000))
        before = spill_files(spill)
        done = subprocess.run(EMULATOR + [PROGRAM, "-l", page, "-o", os.path.join(self.directory,
                                                                                  "out.txt")],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=300,
                              env=temporary_directory_environment(spill))
        self.assertEqual((done.returncode, done.stderr), (0, b""))
        with open(os.path.join(self.directory, "out.txt"), "rb") as f:
            text = f.read()
        self.assertTrue(text.startswith(b"Links\r\n\r\nlink 0[1] link 1[2]"), text[:100])
        list_at = text.find(b"[100000]\r\n\r\nReferences\r\n" + b"\xC4" * 10 + b"\r\n\r\n"
                            b"      1. http://example.com/page/0\r\n")
        self.assertGreater(list_at, 0)
        self.assertTrue(text.endswith(b" 100000. http://example.com/page/99999\r\n"), text[-100:])
        self.assertEqual(text.count(b"\r\n", list_at), 100000 + 5)
        self.assertEqual(spill_files(spill), before)


@unittest.skipIf(os.name != "posix" or WINDOWS, "signals and pseudo-terminals are POSIX")
class FilterSignalTest(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.mkdtemp(prefix="velmorin-filter-")
        self.addCleanup(shutil.rmtree, self.directory, True)

    def test_a_reader_that_goes_away_ends_it_quietly_with_141(self):
        command = "yes '<html><p>line of text</p>' | head -c 50000000 | %s - | head -c 100 >/dev/null;" \
                  " echo ${PIPESTATUS[2]}" % PROGRAM
        done = subprocess.run(["bash", "-c", command], stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=120)
        self.assertEqual(done.stdout.strip(), b"141")
        self.assertEqual(done.stderr, b"")

    def test_ctrl_c_in_a_pipeline_ends_it_quietly_with_130_keeping_the_text(self):
        writer = subprocess.Popen([PROGRAM, "-o", "out.txt", "-"], cwd=self.directory,
                                  stdin=subprocess.PIPE, stderr=subprocess.PIPE)
        # More than the conversion takes before it hands its lines on.
        writer.stdin.write(b"<html><title>Kept</title><p>" + b"word " * 100000 + b"</p>")
        writer.stdin.flush()
        time.sleep(0.5)
        writer.send_signal(signal.SIGINT)
        self.assertEqual(writer.wait(timeout=30), 130)
        self.assertEqual(writer.stderr.read(), b"")
        writer.stderr.close()
        writer.stdin.close()
        with open(os.path.join(self.directory, "out.txt"), "rb") as f:
            kept = f.read()
        self.assertTrue(kept.startswith(b"Kept\r\n\r\nword word"), kept[:100])

    def spill_files_of(self, pid, directory):
        """The files of process `pid` open in `directory`."""
        found = []
        try:
            for fd in os.listdir("/proc/%d/fd" % pid):
                try:
                    target = os.readlink("/proc/%d/fd/%s" % (pid, fd))
                except OSError:
                    continue
                if target.startswith(directory + "/"):
                    found.append(target)
        except OSError:
            pass
        return found

    def test_the_spill_of_the_links_is_gone_however_the_run_ends(self):
        page = linked_page(400000)
        for ending in (signal.SIGINT, signal.SIGTERM, signal.SIGKILL):
            with self.subTest(ending=ending):
                spill = tempfile.mkdtemp(dir=self.directory)
                child = subprocess.Popen([PROGRAM, "-l", "-o", os.path.join(spill, "..", "out.txt"),
                                          "-f", "-"], stdin=subprocess.PIPE,
                                         stderr=subprocess.DEVNULL,
                                         env=temporary_directory_environment(spill))
                # The list passes what is held in memory: the spill is open, and has no name.
                child.stdin.write(page)
                child.stdin.flush()
                deadline = time.monotonic() + 60
                while not self.spill_files_of(child.pid, spill) and time.monotonic() < deadline:
                    time.sleep(0.01)
                opened = self.spill_files_of(child.pid, spill)
                self.assertEqual(len(opened), 1)
                self.assertTrue(opened[0].endswith("(deleted)"), opened)
                self.assertEqual(os.listdir(spill), [])
                child.send_signal(ending)
                child.wait(timeout=30)
                child.stdin.close()
                self.assertEqual(os.listdir(spill), [])

    def stderr_on_a_terminal(self, options, words):
        """Standard error on a pseudo-terminal, a page of `words` words fed 15 times 0.1 s apart
        on standard input: the status and what the terminal got."""
        import pty
        primary, secondary = pty.openpty()
        child = subprocess.Popen([PROGRAM] + options + ["-o", os.path.join(self.directory, "out.txt"),
                                                        "-"], stdin=subprocess.PIPE, stderr=secondary)
        os.close(secondary)
        for _ in range(15):
            child.stdin.write(b"<html><p>" + b"word " * words + b"</p>")
            child.stdin.flush()
            time.sleep(0.1)
        child.stdin.close()
        status = child.wait(timeout=60)
        os.set_blocking(primary, False)
        seen = b""
        while True:
            try:
                piece = os.read(primary, 4096)
            except OSError:  # nothing more (EAGAIN), or the terminal's other side is gone (EIO)
                break
            if not piece:
                break
            seen += piece
        os.close(primary)
        return status, seen

    def test_progress_on_a_terminal_after_a_second_cleared_at_the_end(self):
        status, seen = self.stderr_on_a_terminal([], 100000)
        self.assertEqual(status, 0)
        self.assertRegex(seen, rb"\rvelmorin: -: \d+ MiB read")
        self.assertTrue(re.search(rb"\r +\r$", seen), seen)

    def test_quiet_shows_no_progress(self):
        status, seen = self.stderr_on_a_terminal(["-q"], 10000)
        self.assertEqual(status, 0)
        self.assertEqual(seen, b"")


if __name__ == "__main__":
    separator = sys.argv.index("--")
    EMULATOR = sys.argv[1:separator]
    PROGRAM, SOURCE_DIR = (os.path.abspath(p) for p in sys.argv[separator + 1:separator + 3])
    WINDOWS = PROGRAM.endswith(".exe")
    FilterSignalTest = unittest.skipIf(WINDOWS, "POSIX signals")(FilterSignalTest)
    unittest.main(argv=sys.argv[:1], verbosity=2)
