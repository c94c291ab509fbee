"""What must hold after every run, whatever it was given. Each check returns the faults it
found, as sentences; no fault means the run went well."""

import math
import re
import signal

from soak_command_line import command_line_html
from soak_sandbox import resolve

COLUMNS = 80
QUIT_KEY = "\x1c"  # Ctrl+\ on a terminal sends SIGQUIT
ENDING_STATUSES = {0, 1, 2, 3, 130}
FAILURE_LINES = ["Couldn't load HTML file!", "Couldn't create text file!",
                 "An unknown error occurated in the program!", "Unknown error!!!!!!"]
USAGE_LINE = "Usage: VELMORIN.EXE HTMLFile TextFile Characters/Line [/NoCenter | /NC]"
HTML_PREFIX = "HTML File: "
TEXT_PREFIX = "Text File: "
WIDTH_PREFIX = "Maximal number of characters for each line: "
CORE_SIGNALS = {signal.SIGQUIT, signal.SIGILL, signal.SIGTRAP, signal.SIGABRT, signal.SIGBUS,
                signal.SIGFPE, signal.SIGSEGV, signal.SIGSYS, signal.SIGXCPU, signal.SIGXFSZ}
# What a line of the text file may hold: the characters that pass the translation, the
# letters that entities give, and the hyphen of a cut word; all code page 437.
TEXT_BYTES = (set(b" abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890!\"#%/()=+?'*@"
                  b"${[]}\\^~;:_,.-")
              | {0x9C, 0x86, 0x84, 0x94, 0x81, 0x8F, 0x8E, 0x99, 0x9A, 0x82, 0x90})


class Summary:
    """The names and the width that the run summary showed, or None for each one not shown."""

    def __init__(self, lines):
        html = field(lines, HTML_PREFIX)
        self.html_name, self.html_size = None, None
        if html is not None and html.endswith(" bytes)") and " (" in html:
            self.html_name, size = html[: -len(" bytes)")].rsplit(" (", 1)
            self.html_size = int(size) if size.isdigit() else None
        self.text_name = field(lines, TEXT_PREFIX)
        width = field(lines, WIDTH_PREFIX)
        try:
            self.width = float(width) if width is not None else None
        except ValueError:
            self.width = None

    def shown(self):
        return self.text_name is not None


def field(lines, prefix):
    """The text after `prefix` on the last row that starts with it, continued on the rows below
    while a row is full (a long name wraps after column 80)."""
    starts = [i for i, line in enumerate(lines) if line.startswith(prefix)]
    if not starts:
        return None
    i = starts[-1]
    value = lines[i][len(prefix):]
    prefixes = (HTML_PREFIX, TEXT_PREFIX, WIDTH_PREFIX, "Centred text ")
    while len(lines[i]) == COLUMNS and i + 1 < len(lines) and not lines[i + 1].startswith(prefixes):
        i += 1
        value += lines[i]
    return value


# A stop signal ends a run blocked on its output within this (it is asked to within 0.1 s).
STOP_GRACE = 2.0
SCREEN_TEXTS = [b"Finished!", b"HTML File: ", b"VELMORIN"]


def check_run(case, outcome, timeout):
    if outcome.timed_out:
        return [f"did not end within {timeout} s (killed)"] + check_terminal(outcome)
    summary = Summary(outcome.lines)
    faults = check_status(case, outcome) + check_stderr(case, outcome) + check_terminal(outcome)
    faults += check_left_input(case, outcome)
    faults += check_shape(case, outcome)
    # The screen of these runs was a full pipe or no screen at all: nothing need be on it.
    if case.shape not in ("full-stdout", "closed-stdout"):
        faults += check_message(outcome)
    faults += check_files(case, outcome, summary)
    faults += check_text_file(outcome, summary)
    return faults


def check_shape(case, outcome):
    """What each hostile shape must not bring about."""
    faults = []
    if case.mode == "pty" and case.term in ("dumb", "") and b"\x1b" in outcome.output:
        faults.append(f"escape sequences sent to a terminal with TERM={case.term!r}")
    if case.shape in ("full-stdout", "stalled-fifo") and \
            outcome.ended_after > case.signal_delay + STOP_GRACE:
        faults.append(f"blocked on its output, it took {outcome.ended_after - case.signal_delay:.2f} s "
                      f"after {case.signal} to end")
    if case.shape == "closed-stdout":
        if outcome.output:
            faults.append("wrote to a standard output that it was started without")
        for path, entry in outcome.after.items():
            if entry.kind == "file" and any(text in entry.content for text in SCREEN_TEXTS):
                faults.append(f"screen text in {path}")
    return faults


def check_status(case, outcome):
    allowed = set(ENDING_STATUSES)
    if case.signal:
        allowed.add(128 + getattr(signal, case.signal))
    if case.mode == "pty" and QUIT_KEY in "".join(case.keys):
        allowed.add(128 + signal.SIGQUIT)  # asked for; the terminal must still be restored
    if outcome.status in allowed:
        return []
    if outcome.signalled:
        number = outcome.status - 128
        core = " (a signal that dumps core)" if number in CORE_SIGNALS else ""
        return [f"ended by signal {signal.Signals(number).name}{core}"]
    return [f"exit status {outcome.status}"]


# The one line of a run stopped at a question that no keyboard could answer.
UNANSWERED_NOTE = re.compile(r"velmorin: [^\n]+; no keyboard to [^\n]+\n")


def check_stderr(case, outcome):
    if not outcome.stderr:
        return []
    # The note comes before the exit status 3; a signal sent to the run may end it in between.
    ended_by_its_signal = bool(case.signal) and outcome.status == 128 + getattr(signal, case.signal)
    if (outcome.status == 3 or ended_by_its_signal) and UNANSWERED_NOTE.fullmatch(outcome.stderr):
        return []
    head = "\n".join(outcome.stderr.splitlines()[:30])
    return [f"wrote to standard error (sanitizer report?):\n{head}"]


def check_terminal(outcome):
    if outcome.modes_before is None or outcome.modes_before == outcome.modes_after:
        return []
    names = ["iflag", "oflag", "cflag", "lflag", "ispeed", "ospeed", "cc"]
    changed = [name for name, a, b in zip(names, outcome.modes_before, outcome.modes_after) if a != b]
    return [f"terminal settings not restored: {', '.join(changed)} differ"]


# The soak terminal's answers to the cursor question (column 1, or the wrong answer's 0), told
# from a report typed as a key (column 40).
ANSWER_PATTERN = re.compile(rb"\x1b\[\d+;[01]R")


def check_left_input(case, outcome):
    """An answer of the terminal, however late (the soak's come within 0.7 s of the question),
    is the program's to read: none may be left for the shell."""
    if case.mode != "pty" or not ANSWER_PATTERN.search(outcome.left_input):
        return []
    return [f"a cursor position answer was left for the shell ({outcome.left_input[:40]!r})"]


def has_line(lines, text):
    return any(text in line for line in lines)


def check_message(outcome):
    """The exit status says what the screen says. A signal may end the program before it has
    its handlers (Ctrl+C typed as it starts), so a death by signal is judged by its status."""
    if outcome.signalled:
        return []
    lines, status = outcome.lines, outcome.status
    expected = {
        0: [USAGE_LINE, "Finished!"],
        1: FAILURE_LINES,
        2: ["Invalid command switch - "],
        3: ["Program stopped by user!"],
        130: ["*Break*"],
    }.get(status)
    if expected is None or any(has_line(lines, text) for text in expected):
        return []
    return [f"exit status {status} without any of {expected} on the screen"]


def check_files(case, outcome, summary):
    before, after = outcome.before, outcome.after
    text_paths = resolve_shown(outcome, summary.text_name)
    faults = []
    for path in html_paths(case, outcome, summary):
        if path in before and after.get(path) != before[path]:
            faults.append(f"the HTML file of the run, {path}, changed")
        if path in before and before[path].kind == "file" and summary.html_size is not None \
                and summary.html_size != len(before[path].content):
            faults.append(f"summary gives {summary.html_size} bytes, {path} has {len(before[path].content)}")
    faults += check_changed(case, outcome, summary, text_paths)
    faults += check_created(outcome, text_paths)
    if ends_before_files(outcome) and after != before:
        faults.append("files changed although the run ended before any file was opened")
    return faults


def html_paths(case, outcome, summary):
    """The files that the HTML file name of the run means: from the summary, else from the
    command line (a typed name is only known from the summary)."""
    if summary.html_name is not None:
        return resolve_shown(outcome, summary.html_name)
    return resolve_shown(outcome, command_line_html(case.arguments))


def resolve_shown(outcome, name):
    return [] if name is None else resolve(outcome.work_directory, name, outcome.encoding)


def check_changed(case, outcome, summary, text_paths):
    """A file that was there before may change only as the text file of the run: a yes to the
    overwrite question empties it only when the conversion begins, after the summary."""
    before, after = outcome.before, outcome.after
    changed = [path for path in before if after.get(path) != before[path]]
    faults = [f"{path} vanished or changed its kind" for path in changed
              if path not in after or after[path].kind != before[path].kind]
    for path in changed:
        if path not in after or after[path].kind != before[path].kind:
            continue
        if path in text_paths:
            continue
        faults.append(f"{path} changed ({size(before[path])} -> {size(after[path])} bytes) "
                      f"but was not the text file of the run (summary: {summary.text_name!r})")
    return faults


def size(entry):
    return len(entry.content) if entry.kind == "file" else entry.kind


def check_created(outcome, text_paths):
    """A new file is created empty; only the text file of the run gets lines."""
    new = [path for path in outcome.after if path not in outcome.before]
    faults = [f"a directory {path} was created" for path in new if outcome.after[path].kind == "directory"]
    filled = [path for path in new if outcome.after[path].kind == "file" and outcome.after[path].content]
    stray = [path for path in filled if path not in text_paths]
    if text_paths or len(stray) > 1:
        faults += [f"new file {path} has content but is not the text file of the run" for path in stray]
    return faults


def ends_before_files(outcome):
    """Help, an invalid switch and a missing HTML file end the run before a file is touched."""
    lines = outcome.lines
    if outcome.status == 0 and has_line(lines, USAGE_LINE):
        return True
    return outcome.status == 2 or (outcome.status == 1 and has_line(lines, FAILURE_LINES[0]))


def check_text_file(outcome, summary):
    """After a finished conversion the text file is lines in code page 437, each ended by CR LF,
    none longer than the width."""
    if outcome.status != 0 or not summary.shown():
        return []
    paths = [p for p in resolve_shown(outcome, summary.text_name) if p in outcome.after]
    if not paths:
        return [f"finished, but the text file {summary.text_name!r} does not exist"]
    entry = outcome.after[paths[0]]
    if entry.kind == "link":
        return []  # the link to /dev/full: a page that gives no line writes nothing there
    if entry.kind != "file":
        return [f"finished, but the text file {paths[0]} is a {entry.kind}"]
    return check_lines(paths[0], entry.content, summary.width)


def check_lines(path, content, width):
    if content and not content.endswith(b"\r\n"):
        return [f"{path} does not end with CR LF"]
    lines = content.split(b"\r\n")[:-1]
    faults = []
    for number, line in enumerate(lines, 1):
        odd = sorted(set(line) - TEXT_BYTES)
        if odd:
            faults.append(f"{path} line {number} holds bytes {[hex(b) for b in odd]}")
        if width is not None and width < 1e9 and len(line) > longest_line(width):
            faults.append(f"{path} line {number} has {len(line)} characters, width {width:g}")
        if len(faults) >= 5:
            break
    return faults


def longest_line(width):
    # A width with a fraction rounds its cut positions to whole numbers, one above at most.
    return int(width) if width == math.floor(width) else math.floor(width) + 1
