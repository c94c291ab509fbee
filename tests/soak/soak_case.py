"""One random run: the files it starts with, its command line, its keys and how it is run.

A case is drawn from a seed alone, so a run can be drawn again; it is also saved as JSON (with
the HTML page beside it) when it fails, and read back for a replay.
"""

import json
import random
from dataclasses import asdict, dataclass, field

# The HTML page; the program must never change it.
HTML_FILE = "page.htm"
# Text files that exist before the run: one with content, one empty; sometimes also the name
# that the program proposes for the HTML page.
NOTES_FILE = "notes.txt"
EMPTY_FILE = "empty.txt"
PROPOSED_FILE = "page.txt"
DIRECTORIES = ["folder", "folder.htm"]
FULL_LINK = "full.txt"  # a symbolic link to /dev/full
# Files whose names hold bytes that code page 437 cannot show: UTF-8 beyond it, Latin-1 bytes
# (invalid UTF-8, written with Python's surrogate escapes) and a control byte. They must name
# these files and no others, and never change unless chosen as the text file.
OUTSIDE_FILES = ["p\u20ac.htm", "\udce9t\udce9.htm", "a\tb.htm"]
FIFO_FILE = "fifo.txt"  # made for the "stalled-fifo" shape only
LATIN1_LOCALE = "en_US.ISO-8859-1"

# Command-line names: "\" separates directories there, "/" starts a switch.
HTML_ARGUMENTS = ["page.htm", "PAGE.HTM", "Page.Htm", "page"]
NAME_ARGUMENTS = HTML_ARGUMENTS + [  # the HTML file also stands for the text file
    "absent.htm", "absent", "out.txt", "New.Txt",  # missing files
    "folder", "folder.htm",  # directories
    "notes.txt", "NOTES.TXT",  # a text file with content
    "empty.txt",  # an empty one
    "missing\\out.txt", "nowhere\\page.htm",  # in a directory that does not exist
    "full.txt",  # a link to /dev/full
] + OUTSIDE_FILES + ["\u65e5\u672c.txt", "r\udce9sum\udce9.txt", "o\tt.txt"]
WIDTH_ARGUMENTS = ["29", "30", "45.5", "70", "1E2", "abc", "1E39", "250", "300"]
SWITCH_ARGUMENTS = ["/c", "/nc", "/C", "/NoCenter", "/h", "/?", "?", "/x", "/"]

# Names typed into the name fields. Random typing leaves out "/" and "\", so that no name
# typed at random leaves the run's directory; these few reach into its directories.
TYPED_NAMES = [
    "page.htm", "page", "notes.txt", "empty.txt", "page.txt", "out.txt", "folder",
    "folder\\inside.txt", "folder/inside.txt", "missing\\x.txt", "full.txt", "NOTES.TXT",
]
PRINTABLE = [chr(c) for c in range(32, 127) if chr(c) not in "/\\"]
SEQUENCES = [
    "\x1b[A", "\x1b[B", "\x1b[C", "\x1b[D", "\x1bOA", "\x1bOB", "\x1bOC", "\x1bOD",  # arrows
    "\x1b[H", "\x1b[1~", "\x1bOH", "\x1b[F", "\x1b[4~", "\x1bOF",  # Home, End
    "\x1b[3~", "\x1b[2~", "\x1b[5~", "\x1b[6~", "\x1bOP", "\x1b[15~", "\x1b[24~",  # others
]
BROKEN_SEQUENCES = [
    "\x1b[", "\x1bO", "\x1b[1;5", "\x1b[1;5C", "\x1b[99999999999999999999A", "\x1b[" + "9" * 300,
    "\x1b[?25h", "\x1b\x1b", "\x1b[6n", "\x1b[12;40R", "\x1b[200~", "\x1b]0;title\x07",
]
# Alt with a key, and cursor and editing keys with Ctrl, Alt or Shift: no question takes them.
MODIFIED_SEQUENCES = ["\x1bx", "\x1bQ", "\x1b1", "\x1b\x7f", "\x1b[1;5D", "\x1b[1;5C",
                      "\x1b[1;3A", "\x1b[1;2B", "\x1b[3;5~", "\x1b[1;5P", "\x1bO5D",
                      "\x1b\x1b[A"]
# Tab, NUL, and what a terminal makes signals or flow control of: Ctrl+C, Ctrl+\, Ctrl+Z,
# Ctrl+S, Ctrl+Q, Ctrl+D.
CONTROL_KEYS = ["\t", "\x00", "\x03", "\x1c", "\x1a", "\x13", "\x11", "\x04"]
UNICODE_KEYS = ["\u00e5", "\u00f6", "\u00c4", "\u00e9", "\u00fc", "\u2190", "\u2302", "\u266a",
                "\u00a0", "\u20ac", "\U0001f600"]

MARKUP_TAGS = [
    "<html>", "<HTML>", "</html>", "<head>", "</head>", "<title>", "</title>", "<TITLE>",
    "<body>", "<body bgcolor=white>", "</body>", "<p>", "</p>", "<P>", "<br>", "<BR/>",
    "<br clear=all>", "<center>", "</center>", "<CENTER>", "<h1>", "</h2>", "<tr>", "</tr>",
    "<td>", "<blockquote>", "</blockquote>", "<a href=\"x.htm\">", "</a>", "<!-- note -->",
    "<>", "<p\r\n>", "<br\n>", "<b\n>", "<hr>", "</HTML>",
]
ENTITIES = ["&aring;", "&Aring;", "&auml;", "&Auml;", "&ouml;", "&Ouml;", "&eacute;",
            "&Eacute;", "&amp;", "&nbsp;", "&#229;", "&AUML;", "&", ";"]
WHITE = [" ", "  ", "\t", "\r\n", "\n", "\r", "   \n  "]
LATIN1_LETTERS = bytes([0xE5, 0xE4, 0xF6, 0xFC, 0xC5, 0xC4, 0xD6, 0xDC, 0xE9, 0xA0, 0x9C])

MAX_HTML_SIZE = 200 * 1024


@dataclass
class Case:
    seed: int
    mode: str  # "pipe" or "pty"
    arguments: list
    keys: list  # key strings; each character stands for the byte of the same code
    locale: str
    proposed_file_exists: bool
    signal: str = ""  # "", "SIGTERM", "SIGHUP" or "SIGINT": sent on purpose
    # "" or one of SHAPES: the outside world made hostile in one way.
    shape: str = ""
    term: str = "xterm"  # TERM on a pseudo-terminal: "xterm", "dumb" or "" (unset)
    signal_delay: float = 0.0  # seconds after the start
    pty_rows: int = 25
    pty_columns: int = 80
    start_row: int = 1
    position_answer: str = "right"  # "right", "none" or "wrong"
    answer_delay: float = 0.0  # seconds the terminal takes to answer, as over a slow link
    start_modes: str = "cooked"  # "cooked", "noecho" or "raw"
    key_pauses: list = field(default_factory=list)  # seconds to wait before each key
    html: bytes = b""

    def key_bytes(self):
        return b"".join(key.encode("latin-1") for key in self.keys)

    def save(self, directory):
        fields = asdict(self)
        del fields["html"]
        with open(f"{directory}/case.json", "w") as out:
            json.dump(fields, out, indent=1)
        with open(f"{directory}/{HTML_FILE}", "wb") as out:
            out.write(self.html)

    @staticmethod
    def load(directory):
        with open(f"{directory}/case.json") as source:
            fields = json.load(source)
        with open(f"{directory}/{HTML_FILE}", "rb") as source:
            fields["html"] = source.read()
        return Case(**fields)


# Runs on pipes in a hostile shape, with their shares:
# - closed-stdin, closed-stdout: the program starts without that descriptor;
# - full-stdout: standard output is a pipe that is not read until well after a stop signal,
#   and the command line makes a report far larger than the pipe holds;
# - stalled-fifo: the text file is a FIFO whose reader never reads, and a stop signal comes;
# - long-tail: the command line is followed by the most parameters the system allows.
SHAPES = {"closed-stdin": 0.02, "closed-stdout": 0.02, "full-stdout": 0.015,
          "stalled-fifo": 0.015, "long-tail": 0.01}
FULL_COMMAND_LINE = ["page.htm", "out.txt", "70", "/c"]
# Set by the soak when it could make a Latin-1 locale (LOCPATH names where).
latin1_locales = ""


def draw_case(seed, pty_share):
    rng = random.Random(seed)
    mode = "pty" if rng.random() < pty_share else "pipe"
    locales = ["C.UTF-8", "C.UTF-8", "C.UTF-8", "C"] + ([LATIN1_LOCALE] if latin1_locales else [])
    case = Case(seed=seed, mode=mode, arguments=draw_arguments(rng), keys=draw_keys(rng),
                locale=rng.choice(locales), proposed_file_exists=rng.random() < 0.5)
    draw_signal(rng, case)
    if mode == "pty":
        draw_terminal(rng, case)
    case.html = draw_html(rng)
    if mode == "pipe":
        draw_shape(rng, case)
    return case


def draw_shape(rng, case):
    roll = rng.random()
    for shape, share in SHAPES.items():
        if roll < share:
            case.shape = shape
            break
        roll -= share
    if case.shape in ("closed-stdout", "long-tail"):
        case.arguments = list(FULL_COMMAND_LINE)
    elif case.shape == "full-stdout":
        case.arguments = ["page.htm", "/x"]  # the switch is made long when the run starts
    elif case.shape == "stalled-fifo":
        case.arguments = ["page.htm", FIFO_FILE, "70", "/nc"]
        case.html = b"<html>" + b"Words that fill a pipe. " * 20000
    if case.shape in ("full-stdout", "stalled-fifo"):
        case.signal = rng.choice(["SIGTERM", "SIGHUP", "SIGINT"])
        case.signal_delay = round(rng.uniform(0.3, 0.6), 3)


def draw_arguments(rng):
    # Half the command lines start with the HTML file, so that more runs convert.
    arguments = [rng.choice(HTML_ARGUMENTS)] if rng.random() < 0.5 else []
    for _ in range(rng.randint(0, 5 - len(arguments))):
        pool = rng.choices([NAME_ARGUMENTS, WIDTH_ARGUMENTS, SWITCH_ARGUMENTS], [5, 3, 2])[0]
        argument = rng.choice(pool)
        if arguments and pool is SWITCH_ARGUMENTS and rng.random() < 0.15:
            arguments[-1] += argument  # "page/nc": the switch needs no blank before it
        else:
            arguments.append(argument)
    return arguments


def draw_keys(rng):
    roll = rng.random()
    if roll < 0.1:
        return []
    if roll < 0.55:
        return draw_dialogue(rng)
    count = rng.randint(1000, 5000) if roll > 0.97 else int(400 ** rng.random())
    return [draw_key(rng) for _ in range(count)]


def draw_dialogue(rng):
    """Keys that mostly answer the questions in turn (HTML name, text name, overwrite, width,
    centring), with noise between them, so that more runs get to convert."""
    html_names = ["page.htm", "page", "PAGE.HTM"]
    segments = [
        lambda: [rng.choice(html_names) if rng.random() < 0.6 else rng.choice(TYPED_NAMES), "\r"],
        lambda: [rng.choice(["", ""] + TYPED_NAMES), "\r"],
        lambda: [rng.choice("ynYNy")],
        lambda: [rng.choice(SEQUENCES[:8]) for _ in range(rng.randint(0, 60))] + ["\r"],
        lambda: [rng.choice("ynYN")],
    ]
    keys = []
    for segment in segments + segments[1:3] * rng.randint(0, 1):
        if rng.random() < 0.2:
            keys += [draw_key(rng) for _ in range(rng.randint(1, 10))]
        if rng.random() < 0.9:
            keys += segment()
    return keys


def draw_key(rng):
    kind = rng.choices(["char", "name", "enter", "esc", "sequence", "backspace", "answer",
                        "control", "garbage", "broken", "unicode", "modified"],
                       [30, 6, 8, 1, 14, 5, 8, 1, 3, 1, 2, 2])[0]
    if kind == "char":
        return rng.choice(PRINTABLE)
    if kind == "name":
        return rng.choice(TYPED_NAMES)
    if kind == "enter":
        return rng.choice(["\r", "\r", "\n", "\r\n"])
    if kind == "esc":
        return "\x1b"
    if kind == "sequence":
        return rng.choice(SEQUENCES)
    if kind == "backspace":
        return rng.choice(["\x7f", "\x08"])
    if kind == "answer":
        return rng.choice("ynYN")
    if kind == "control":
        return rng.choice(CONTROL_KEYS)
    if kind == "garbage":
        return chr(rng.choice([b for b in range(256) if chr(b) not in "/\\"]))
    if kind == "broken":
        return rng.choice(BROKEN_SEQUENCES)
    if kind == "modified":
        return rng.choice(MODIFIED_SEQUENCES)
    return rng.choice(UNICODE_KEYS).encode("utf-8").decode("latin-1")


def draw_signal(rng, case):
    roll = rng.random()
    if roll < 0.03:
        case.signal = "SIGTERM"
    elif roll < 0.05:
        case.signal = "SIGHUP"
    elif roll < 0.06:
        case.signal = "SIGINT"
    case.signal_delay = round(rng.uniform(0.0, 0.8), 3)


def draw_terminal(rng, case):
    case.pty_rows, case.pty_columns = rng.choices(
        [(25, 80), (24, 80), (50, 132), (10, 40), (0, 0), (1, 1)], [14, 2, 1, 1, 1, 1])[0]
    case.start_row = rng.randint(1, max(case.pty_rows, 1))
    case.position_answer = rng.choices(["right", "none", "wrong"], [17, 2, 1])[0]
    case.term = rng.choices(["xterm", "dumb", ""], [17, 2, 1])[0]
    case.start_modes = rng.choices(["cooked", "noecho", "raw"], [8, 1, 1])[0]
    case.key_pauses = [rng.choice([0.0, 0.0, 0.0, 0.002, 0.02, 0.08]) for _ in case.keys]
    draw_slow_link(rng, case)


def draw_slow_link(rng, case):
    """A terminal far away (ssh across the world): its answers come late, and the bytes of a key
    arrive in pieces, the ESC first and the rest up to 150 ms later (within the program's wait
    for the rest of a sequence)."""
    if rng.random() < 0.3:
        case.answer_delay = rng.choice([0.1, 0.3, 0.5, 0.7])
    if rng.random() < 0.3:
        keys, pauses = [], []
        for key, pause in zip(case.keys, case.key_pauses):
            if key.startswith("\x1b") and len(key) > 1 and rng.random() < 0.5:
                keys += [key[0], key[1:]]
                pauses += [pause, round(rng.uniform(0.03, 0.15), 3)]
            else:
                keys.append(key)
                pauses.append(pause)
        case.keys, case.key_pauses = keys, pauses


def draw_html(rng):
    roll = rng.random()
    if roll < 0.08:
        return b""
    size = int(MAX_HTML_SIZE ** rng.random())
    if roll < 0.25:
        return rng.randbytes(size)
    return draw_markup(rng, size)


def draw_markup(rng, size):
    pieces = [b"<html>"] if rng.random() < 0.8 else []
    length = len(pieces)
    while length < size:
        piece = draw_markup_piece(rng)
        pieces.append(piece)
        length += len(piece)
    return b"".join(pieces)[:size]


def draw_markup_piece(rng):
    kind = rng.choices(["word", "white", "tag", "entity", "stray", "long word", "long tag",
                        "long entity", "bytes", "latin1"],
                       [40, 25, 15, 5, 2, 1, 0.3, 0.3, 1, 3])[0]
    if kind == "word":
        letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,;:!?'\"-_"
        return "".join(rng.choice(letters) for _ in range(rng.randint(1, 12))).encode()
    if kind == "white":
        return rng.choice(WHITE).encode()
    if kind == "tag":
        return rng.choice(MARKUP_TAGS).encode()
    if kind == "entity":
        return rng.choice(ENTITIES).encode()
    if kind == "stray":
        return rng.choice([b"<", b">", b"&", b";", b"<<", b">>"])
    if kind == "long word":
        return b"w" * rng.randint(20, 600)
    if kind == "long tag":
        return b"<" + b"t" * rng.randint(10, 5000) + rng.choice([b">", b""])
    if kind == "long entity":
        return b"&" + b"e" * rng.randint(10, 5000)
    if kind == "bytes":
        return rng.randbytes(rng.randint(1, 50))
    return bytes(rng.choice(LATIN1_LETTERS) for _ in range(rng.randint(1, 6)))
