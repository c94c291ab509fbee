"""The directory a run works in: the files it starts with, what it holds afterwards, and which
of its files a name given to the program means."""

import os

from soak_case import (DIRECTORIES, EMPTY_FILE, FIFO_FILE, FULL_LINK, HTML_FILE, NOTES_FILE,
                       OUTSIDE_FILES, PROPOSED_FILE)

NOTES_TEXT = b"Notes that must survive.\r\nA second line.\r\n"
OUTSIDE_TEXT = b"<html><p>A page with a name from outside code page 437.</p>"


def make_sandbox(directory, case):
    os.makedirs(directory)
    write(os.path.join(directory, HTML_FILE), case.html)
    write(os.path.join(directory, NOTES_FILE), NOTES_TEXT)
    write(os.path.join(directory, EMPTY_FILE), b"")
    if case.proposed_file_exists:
        write(os.path.join(directory, PROPOSED_FILE), b"Proposed name, existing.\r\n")
    for name in DIRECTORIES:
        os.mkdir(os.path.join(directory, name))
    os.symlink("/dev/full", os.path.join(directory, FULL_LINK))
    for name in OUTSIDE_FILES:
        write(os.path.join(directory, name), OUTSIDE_TEXT)
    if case.shape == "stalled-fifo":
        os.mkfifo(os.path.join(directory, FIFO_FILE))


def write(path, data):
    with open(path, "wb") as out:
        out.write(data)


class Entry:
    """One directory entry: its kind and, for a regular file, its bytes."""

    def __init__(self, path):
        if os.path.islink(path):
            self.kind, self.content = "link", os.readlink(path)
        elif os.path.isdir(path):
            self.kind, self.content = "directory", None
        elif os.path.isfile(path):
            self.kind = "file"
            with open(path, "rb") as source:
                self.content = source.read()
        else:
            self.kind, self.content = "other", None

    def __eq__(self, other):
        return self.kind == other.kind and self.content == other.content


def snapshot(directory):
    """Every entry below `directory`, by its path relative to it."""
    entries = {}
    for root, names, files in os.walk(directory):
        for name in names + files:
            path = os.path.join(root, name)
            entries[os.path.relpath(path, directory)] = Entry(path)
    return entries


def resolve(directory, name, encoding):
    """The relative paths a program name can mean: "\\" and "/" separate directories, and a
    component that does not exist as spelled matches one that differs only in ASCII case. More
    than one path when several case variants exist; none when nothing matches. `name` is as
    the screen showed it; on disk it is in `encoding`, the locale's (see shown_name)."""
    found = resolve_components(directory, name, encoding)
    # A drive prefix ("C:") is dropped where the rest names something; either may be meant.
    if len(name) >= 2 and name[0].isascii() and name[0].isalpha() and name[1] == ":":
        found += [path for path in resolve_components(directory, name[2:], encoding)
                  if path not in found]
    return found


def resolve_components(directory, name, encoding):
    candidates = [""]
    for component in name.replace("\\", "/").split("/"):
        if component == "":
            continue
        candidates = [found for base in candidates
                      for found in matches(directory, base, component, encoding)]
    return [c for c in candidates if c]


def matches(directory, base, component, encoding):
    path = os.path.join(directory, base)
    if component in (".", ".."):
        return [os.path.normpath(os.path.join(base, component))] if os.path.isdir(path) else []
    if not os.path.isdir(path):
        return []
    shown = {entry: shown_name(os.fsencode(entry), encoding) for entry in os.listdir(path)}
    # Stand-ins may make several names look alike on the screen: any of them may be meant.
    exact = [entry for entry, text in shown.items() if text == component]
    if exact:
        return sorted(os.path.join(base, entry) for entry in exact)
    return sorted(os.path.join(base, entry) for entry, text in shown.items()
                  if fold(text) == fold(component))


def shown_name(raw, encoding):
    """A name on disk as the screen shows it: read in the locale's encoding, with "?" for each
    character that code page 437 cannot show, each invalid sequence and each control byte."""
    text = raw.decode(encoding, errors="replace")
    return "".join(c if showable(c) else "?" for c in text)


def showable(character):
    if character < " " or character == "\x7f":
        return False
    try:
        character.encode("cp437")
        return True
    except UnicodeEncodeError:
        return False


_ASCII_LOWER = str.maketrans("ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz")


def fold(name):
    """The program changes the case of A-Z and a-z only."""
    return name.translate(_ASCII_LOWER)
