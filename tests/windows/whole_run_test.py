#!/usr/bin/env python3
"""Whole runs of the Windows program under Wine with standard output a pipe: the text file,
the transcript (each row ended by CR LF, no control sequences) and the exit status.

    whole_run_test.py EMULATOR... -- VELMORIN_EXE SOURCE_DIR RAW_LAUNCHER_EXE
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

EMULATOR = []
PROGRAM = ""
SOURCE_DIR = ""
LAUNCHER = ""

PAGE = (b"<html><title>Sample</title><body><p>Velmorin turns pages into text files.</p>"
        b"<center>K&ouml;ln</center></body></html>")
PAGE_AT_30 = (b"Sample\r\n\r\nVelmorin turns pages into text\r\nfiles.\r\n\r\n"
              b"             K\x94ln\r\n")


def run(arguments, keys=b"", cwd=None):
    """The program's exit status and its output; `keys` on standard input, then its end."""
    result = subprocess.run(EMULATOR + [PROGRAM] + arguments, input=keys, cwd=cwd,
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=60)
    return result.returncode, result.stdout


def run_traced(arguments, keys=b"", cwd=None):
    """As run, with the names that reach CreateFileW and how each is opened ("creation N")."""
    result = subprocess.run(EMULATOR + [PROGRAM] + arguments, input=keys, cwd=cwd,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60,
                            env=dict(os.environ, WINEDEBUG="trace+file"))
    # trace:file:CreateFileW L"C:\\dir\\name" GENERIC_WRITE ... creation 2 attributes 0x80, a
    # long name cut short as L"C:\\dir\\na"...
    opened = [(name.replace("\\\\", "\\"), int(creation)) for name, creation in re.findall(
        r'trace:file:CreateFileW L"(.*?)"(?:\.\.\.)? .*? creation (\d+)',
        result.stderr.decode("utf-8", "replace"))]
    return result.returncode, result.stdout, opened


def attributes(path, cwd):
    """The letters that Windows' attrib shows for a file (A, H, S, R, ...)."""
    result = subprocess.run(EMULATOR + ["cmd", "/c", "attrib", path], cwd=cwd, timeout=60,
                            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, check=True)
    # "A   H        Z:\\dir\\name"
    line = result.stdout.decode("ascii", "replace")
    return set(re.match(r"([A-Z ]*?)\s*[A-Za-z]:\\", line).group(1).replace(" ", ""))


def last_line(output):
    lines = output.rstrip(b"\r\n").split(b"\r\n")
    return lines[-1]


class WholeRunTest(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.mkdtemp(prefix="velmorin-wine-")
        self.addCleanup(shutil.rmtree, self.directory, True)

    def path(self, name):
        return os.path.join(self.directory, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def test_a_complete_command_line_converts_and_tells_the_summary(self):
        self.write("page.htm", PAGE)
        status, output = run(["page.htm", "out.txt", "30", "/c"], cwd=self.directory)
        self.assertEqual(status, 0, output)
        self.assertEqual(self.read("OUT.TXT"), PAGE_AT_30)
        summary = (b"HTML File: PAGE.HTM (%d bytes)\r\nText File: OUT.TXT\r\n"
                   b"Maximal number of characters for each line: 30\r\n"
                   b"Centred text enabled.\r\nFinished!\r\n" % len(PAGE))
        self.assertTrue(output.endswith(summary), output)
        self.assertNotIn(b"\x1b", output, "no control sequences in a pipe")
        self.assertNotIn(b"\n", output.replace(b"\r\n", b""), "every row ends with CR LF")

    def test_keys_from_a_pipe_answer_every_question(self):
        self.write("index.htm", PAGE)
        # The name, the proposed text file name, the width one less (Left), no centring.
        status, output = run([], keys=b"index\r\r\x1b[D\rn", cwd=self.directory)
        self.assertEqual(status, 0, output)
        self.assertIn(b"Maximal number of characters for each line: 69\r\n", output)
        self.assertIn(b"Centred text disabled.\r\n", output)
        self.assertTrue(self.read("INDEX.TXT").startswith(b"Sample\r\n\r\n"))

    def test_the_exit_status_tells_how_the_run_ended(self):
        self.write("page.htm", b"<html>x")
        rows = [
            ("help", ["/?"], 0, None),
            ("invalid switch", ["page.htm", "/x"], 2, b"Invalid command switch - /X"),
            ("missing HTML file", ["none.htm", "out.txt", "70", "/c"], 1,
             b"Check that you entered the correct file name."),
            ("input ends at the first question", [], 3, b"Program stopped by user!"),
            ("input ends at the width question", ["page.htm", "out.txt"], 3,
             b"Program stopped by user!"),
        ]
        for name, arguments, expected, line in rows:
            with self.subTest(name):
                status, output = run(arguments, cwd=self.directory)
                self.assertEqual(status, expected, output)
                if line is not None:
                    self.assertEqual(last_line(output), line)

    def test_real_faults_are_reported(self):
        self.write("page.htm", b"<html><p>one</p><p>two</p>")
        os.mkdir(self.path("folder.htm"))
        os.link(self.path("page.htm"), self.path("same.htm"))
        rows = [
            ("directory as HTML file", ["folder", "out.txt", "70", "/c"],
             b"Couldn't load HTML file!"),
            ("device as HTML file", ["NUL", "out.txt", "70", "/c"], b"Couldn't load HTML file!"),
            ("text file in a missing directory", ["page.htm", "missing\\out.txt", "70", "/c"],
             b"Couldn't create text file!"),
            ("text file is the HTML file in another case", ["page.htm", "PAGE.HTM", "70", "/c"],
             b"Couldn't create text file!"),
            ("text file is the HTML file by another name", ["page.htm", "same.htm", "70", "/c"],
             b"Couldn't create text file!"),
        ]
        for name, arguments, first_line in rows:
            with self.subTest(name):
                status, output = run(arguments, cwd=self.directory)
                self.assertEqual(status, 1, output)
                self.assertIn(b"\r\n" + first_line + b"\r\n", output)
                self.assertEqual(self.read("page.htm"), b"<html><p>one</p><p>two</p>")
        self.assertFalse(os.path.exists(self.path("OUT.TXT")))

    def test_names_follow_the_dos_rules_of_the_file_system(self):
        os.mkdir(self.path("pages"))
        self.write("pages/Index.Htm", PAGE)
        self.write("k\u00f6ln.htm", PAGE)
        self.write("p.htm", PAGE)
        # The proposed text file name taken, and the width brought down to 30.
        keys = b"\r" + b"\x1b[D" * 40 + b"\r"
        rows = [
            ("backslash path in any case", ["pages\\index", "pages\\out.txt", "30", "/c"], b"",
             "pages/OUT.TXT"),
            ("proposed name beside the page", ["PAGES\\INDEX.HTM", "/c"], keys, "pages/INDEX.TXT"),
            ("letter of code page 437", ["k\u00f6ln.htm", "/c"], keys, "K\u00f6LN.TXT"),
        ]
        for name, arguments, keys, text_file in rows:
            with self.subTest(name):
                status, output = run(arguments, keys, cwd=self.directory)
                self.assertEqual(status, 0, output)
                self.assertEqual(self.read(text_file), PAGE_AT_30)
        # A letter that code page 437 lacks must not lead to another file ("p.htm").
        status, output = run(["p\u20ac.htm", "out.txt", "30", "/c"], cwd=self.directory)
        self.assertEqual(status, 1, output)
        self.assertFalse(os.path.exists(self.path("OUT.TXT")))

    def test_the_unicode_switch_reads_each_encoding_and_writes_utf8(self):
        # The text file's lines at 70 columns, a page in each way its encoding is found.
        rows = [
            ("UTF-8, undeclared", b"<html><p>don\xe2\x80\x99t \xce\x95\xce\xbb\xce\xbb\xce\xac"
             b"\xce\xb4\xce\xb1 \xe4\xb8\xad\xe6\x96\x87 &eacute; &#x1F600;",
             "don\u2019t \u0395\u03bb\u03bb\u03ac\u03b4\u03b1 \u4e2d\u6587 \u00e9 \U0001F600"),
            ("UTF-16LE with its mark", b"\xff\xfe" + "<html>\u00e9\u00e8".encode("utf-16-le"), "\u00e9\u00e8"),
            ("Windows-1252, undeclared", b"<html>\x93q\x94 \x80", "\u201cq\u201d \u20ac"),
            ("KOI8-R, through a code page", b"<meta charset=koi8-r><html>\xf0\xd2\xc9\xd7\xc5\xd4",
             "\u041f\u0440\u0438\u0432\u0435\u0442"),
            ("Shift_JIS, two bytes a character", b"<meta charset=shift_jis><html>\x93\xfa\x96\x7b\x8c\xea",
             "\u65e5\u672c\u8a9e"),
            ("a label without a code page: the guess", b"<meta charset=iso-8859-14><html>caf\xe9", "caf\u00e9"),
        ]
        for number, (name, page, line) in enumerate(rows):
            with self.subTest(name):
                # A text file of its own each: an existing one would be asked about.
                self.write("page.htm", page)
                status, output = run(["page.htm", "out%d.txt" % number, "70", "/nc", "/u"], cwd=self.directory)
                self.assertEqual(status, 0, output)
                self.assertEqual(self.read("OUT%d.TXT" % number), line.encode("utf-8") + b"\r\n")

    def test_a_device_or_a_named_pipe_takes_the_text(self):
        self.write("page.htm", PAGE)
        status, output = run(["page.htm", "NUL", "30", "/c"], cwd=self.directory)
        self.assertEqual(status, 0, output)
        self.assertEqual(last_line(output), b"Finished!")
        # The launcher serves \\.\pipe\NAME (one client at a time) and keeps what comes.
        pipe = "velmorin-test-%d" % os.getpid()
        result = subprocess.run(
            EMULATOR + [LAUNCHER, "--pipe", pipe, "piped.txt", PROGRAM,
                        "velmorin page.htm \\\\.\\pipe\\%s 30 /c" % pipe],
            cwd=self.directory, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL, timeout=60)
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertEqual(last_line(result.stdout), b"Finished!")
        self.assertEqual(self.read("piped.txt"), PAGE_AT_30)

    def test_a_switch_against_the_program_name_is_kept(self):
        # As cmd.exe passes "velmorin.exe/?" on: the command line as typed.
        for command_line in ["velmorin.exe/?", "\"velmorin.exe\"/?", "VELMORIN/?"]:
            with self.subTest(command_line):
                result = subprocess.run(EMULATOR + [LAUNCHER, PROGRAM, command_line],
                                        cwd=self.directory, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                        timeout=60)
                self.assertEqual(result.returncode, 0, result.stdout)
                self.assertIn(b"\r\nUsage: VELMORIN.EXE HTMLFile", result.stdout)
        self.write("page.htm", PAGE)
        result = subprocess.run(EMULATOR + [LAUNCHER, PROGRAM, "velmorin.exe/nc page.htm out.txt 30"],
                                cwd=self.directory, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=60)
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertIn(b"Centred text disabled.\r\n", result.stdout)

    def test_names_past_the_classic_path_limit_reach_the_system_whole(self):
        # Relative names of 268 and 272 characters: with the directory they are in, far past
        # the 260 that Windows takes in the classic form.
        deep = os.path.join("d" * 125, "e" * 133)
        os.makedirs(self.path(deep))
        self.write(os.path.join(deep, "page.htm"), PAGE)
        html_name = deep.replace("/", "\\") + "\\page.htm"
        self.assertEqual(len(html_name), 268)
        status, output, opened = run_traced(
            [html_name, html_name[:-8] + "longtext.txt", "30", "/c"], cwd=self.directory)
        self.assertEqual(status, 0, output)
        self.assertEqual(self.read(os.path.join(deep, "LONGTEXT.TXT")), PAGE_AT_30)
        # The HTML file (three openings) and the text file (the probe, then for writing).
        ours = [name for name, _ in opened if "D" * 100 in name.upper()]
        self.assertGreaterEqual(len(ours), 5, opened)
        absolute = "\\\\?\\Z:" + os.path.abspath(self.directory).replace("/", "\\")
        for name in ours:
            self.assertTrue(name.upper().startswith(absolute.upper()), name)

    def test_the_filters_names_past_the_classic_path_limit_reach_the_system_whole(self):
        # The filter takes names as given, "/" included, yet a long one reaches the system in
        # the form that has no length limit, as a DOS name does.
        deep = os.path.join("d" * 125, "e" * 133)
        os.makedirs(self.path(deep))
        self.write(os.path.join(deep, "page.htm"), PAGE)
        status, output, opened = run_traced(
            ["-cw", "30", "-o", deep + "/long.txt", deep + "/page.htm"], cwd=self.directory)
        self.assertEqual(status, 0, output)
        self.assertEqual(self.read(os.path.join(deep, "long.txt")), PAGE_AT_30)
        ours = [name for name, _ in opened if "D" * 100 in name.upper()]
        self.assertGreaterEqual(len(ours), 2, opened)
        absolute = "\\\\?\\Z:" + os.path.abspath(self.directory).replace("/", "\\")
        for name in ours:
            self.assertTrue(name.upper().startswith(absolute.upper()), name)

    def test_the_manifest_declares_long_paths_and_the_code_page(self):
        with open(PROGRAM, "rb") as f:
            program = f.read()
        start = program.index(b"<assembly ")
        end = program.index(b"</assembly>", start) + len(b"</assembly>")
        assembly = ElementTree.fromstring(program[start:end])
        settings = {element.tag.split("}")[1]: element.text for element in assembly.iter()
                    if element.tag.endswith(("}longPathAware", "}activeCodePage"))}
        self.assertEqual(settings, {"longPathAware": "true", "activeCodePage": "UTF-8"})

    def test_a_hidden_or_system_text_file_is_emptied_in_place(self):
        self.write("page.htm", PAGE)
        for number, attribute in enumerate(["+h", "+s", "+h +s"]):
            with self.subTest(attribute):
                name = "old%d.txt" % number
                self.write(name, b"old content")
                subprocess.run(EMULATOR + ["cmd", "/c", "attrib"] + attribute.split() + [name],
                               cwd=self.directory, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
                before = attributes(name, self.directory)
                self.assertTrue({"H", "S"} & before, before)
                status, output, opened = run_traced(["page.htm", name, "30", "/c"], keys=b"y",
                                                    cwd=self.directory)
                self.assertEqual(status, 0, output)
                self.assertEqual(self.read(name), PAGE_AT_30)
                self.assertEqual(attributes(name, self.directory), before)
                # Windows refuses CREATE_ALWAYS (2) with normal attributes for such a file.
                creations = [creation for opened_name, creation in opened
                             if opened_name.lower().endswith(name)]
                self.assertTrue(creations, opened)
                self.assertNotIn(2, creations)

    def test_files_on_two_volumes_without_serial_numbers_are_told_apart(self):
        # Two fresh tmpfs, mapped as the drives D: and E: of a prefix of their own (the server
        # must see the mounts): the same inode number on each, and the serial number 0 that
        # Wine gives such drives. A hard link on one volume is still the same file.
        script = r"""
set -eu
cd "$1"
mkdir -p a b prefix
# The server's directory of this uid hidden by one of its own; made for this test only where
# none was there (it is the outer user's directory on the real /tmp).
servers=/tmp/.wine-0 made=
[ -d $servers ] || { mkdir $servers; made=yes; }
trap '[ -z "$made" ] || { umount $servers 2>/dev/null; rmdir $servers; }' EXIT
mount -t tmpfs none a; mount -t tmpfs none b; mount -t tmpfs none $servers
export WINEPREFIX=$PWD/prefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
wine64=/usr/lib/wine/wine64; [ -x $wine64 ] || wine64=$(command -v wine64 || command -v wine)
$wine64 wineboot --init </dev/null >/dev/null 2>&1
ln -s "$PWD/a" prefix/dosdevices/d:; ln -s "$PWD/b" prefix/dosdevices/e:
printf %s "$3" > a/page.htm; ln a/page.htm a/same.htm; : > b/out.txt
[ "$(stat -c %i a/page.htm)" = "$(stat -c %i b/out.txt)" ] || { echo inodes differ; exit 1; }
for text in 'E:\out.txt' 'D:\same.htm'; do
  $wine64 "$2" 'D:\page.htm' "$text" 30 /c </dev/null || echo "status $?"
  echo "--"
done
cat b/out.txt
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver64)
"$wineserver" -k || true
"$wineserver" -w || true
"""
        result = subprocess.run(["unshare", "--user", "--map-root-user", "--mount", "bash", "-c",
                                 script, "-", self.directory, PROGRAM, PAGE],
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, timeout=120)
        if result.returncode != 0 and b"unshare" in result.stderr:
            self.skipTest("no user namespace to mount tmpfs in: " + result.stderr.decode())
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        other_volume, same_file, text = result.stdout.split(b"--\n")
        self.assertEqual(last_line(other_volume), b"Finished!")
        self.assertEqual(text, PAGE_AT_30)
        self.assertIn(b"\r\nCouldn't create text file!\r\n", same_file)
        self.assertTrue(same_file.endswith(b"status 1\n"), same_file)

    def test_the_readme_command_works_twice(self):
        os.mkdir(self.path("examples"))
        os.mkdir(self.path("build"))
        shutil.copy(os.path.join(SOURCE_DIR, "examples", "sample.htm"), self.path("examples"))
        for attempt in range(2):
            with self.subTest(attempt=attempt):
                if os.path.exists(self.path("build/SAMPLE.TXT")):
                    os.remove(self.path("build/SAMPLE.TXT"))
                status, output = run(["examples\\sample.htm", "build\\SAMPLE.TXT", "70", "/C"],
                                     cwd=self.directory)
                self.assertEqual(status, 0, output)
                self.assertGreater(os.path.getsize(self.path("build/SAMPLE.TXT")), 100)


if __name__ == "__main__":
    separator = sys.argv.index("--")
    EMULATOR = sys.argv[1:separator]
    PROGRAM, SOURCE_DIR, LAUNCHER = sys.argv[separator + 1:separator + 4]
    unittest.main(argv=[sys.argv[0]] + sys.argv[separator + 4:], verbosity=2)
