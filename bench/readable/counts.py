"""The counts that hold a converter's text against what a browser shows of the same page.

Everything is counted on word tokens: maximal runs of letters and digits (Python's \\w less
the underscore), case kept, so that punctuation, bullets, rules and box drawing count for
nothing and "path_to_root" is the three words "path", "to", "root".

The facts of a page come from two readings of it: the browser's text (`innerText` of the
body, its lines) and html5lib's tree (the words inside script, style and template, the lines
of each pre, the first word of each li, the words of each heading). A converter's text is
then scored by the same rules whatever made it:

  words     the browser's words found in the text, as multisets (order is left out, so a
            table whose cells a converter puts one a line loses nothing)          >= 97%
  leaked    occurrences in the text of words that the page has only inside script, style
            or template (not in the browser's text, no other text node, no alt, title,
            value, placeholder, label or aria-label attribute); numbers and single
            letters left out, as a converter writes its own list numbers            <= 2
  starts    the browser's non-empty lines whose first three words (fewer if shorter) begin
            a line of the text, with or without a list marker before them; a line that
            begins inside a table cell (td, th, an element in one, a br in one) may
            begin a cell of the text instead (after a tab, two spaces or more, or a
            rule "|", "\u2502"), as a converter sets cells side by side             >= 90%
  pre       non-blank lines of the pre elements (tabs to multiples of 8, leading and
            trailing spaces stripped) found as a whole line of the text, stripped the
            same way, so inner spacing must be kept                                >= 98%
  items     li elements whose first word follows a list marker (a bullet of one to three
            marks, a number, letter or roman numeral with "." or ")") at the start of a
            line, as multisets of first words; an li with no word before a list of its
            own is left to that list's items                                       >= 90%
  headings  h1-h6 whose words are exactly the words of one line of the text, or of
            consecutive lines when a long heading wraps; the words with the alt text of
            its images, as a text-mode browser shows them (run into the text beside
            them or set apart from it), count as well                               >= 90%
  width     lines of at most the width in terminal columns, but for lines of a pre and
            unbreakable ones (no space after their indentation)                     100%

A count with nothing to count (a page without pre, say) passes. A page passes when every
count meets its bound.
"""

import collections
import dataclasses
import re
import unicodedata

import html5lib

kWord = re.compile(r"[^\W_]+")
# A list marker at a line start and the text after it.
kMarker = re.compile(r"^\s*(?:[^\w\s]{1,3}|[o#]|\(?\d{1,4}[.)]|\(?[A-Za-z][.)]"
                     r"|\(?[ivxlcdmIVXLCDM]{1,8}[.)])\s+(\S.*)$")
kStartWords = 3
# Where a converter sets a table's cells side by side: a tab, two spaces or more, a rule.
kCellGap = re.compile(r"\t|\s{2,}|[|\u2502\u2503\u2551]")
kHidden = {"script", "style", "template"}
kLabelAttributes = ("alt", "title", "value", "placeholder", "label", "aria-label")
kLists = {"ul", "ol", "menu", "dl"}
kHeadings = {f"h{n}" for n in range(1, 7)}

kBounds = {"words": 0.97, "leaked": 2, "starts": 0.90, "pre": 0.98, "items": 0.90,
           "headings": 0.90, "width": 1.0}
kCountNames = list(kBounds)


def Words(text):
    return kWord.findall(text)


def Collapse(text):
    return " ".join(text.split())


def PreLine(line):
    """A line of a pre as it is compared: tabs to multiples of 8, a no-break space as a space
    (the page's way of indenting inside a pre), stripped."""
    return line.expandtabs(8).replace("\xa0", " ").strip()


def Columns(line):
    """The width of `line` on a terminal: two for wide East Asian characters, none for marks
    and format characters."""
    width = 0
    for char in line:
        if unicodedata.combining(char) or unicodedata.category(char) in ("Mn", "Me", "Cf"):
            continue
        width += 2 if unicodedata.east_asian_width(char) in ("W", "F") else 1
    return width


# ---------------------------------------------------------------------------------------------
# The page's facts

def LocalName(element):
    tag = element.tag
    if not isinstance(tag, str):
        return ""  # a comment
    return tag.rsplit("}", 1)[-1]


class Stop(Exception):
    pass


def ElementText(element, with_alt=False, stop_at=(), alt_apart=False):
    """The text of `element` as a browser lays it out: a br is a line end, script, style and
    template give nothing, and an img gives its alt text when `with_alt` (as a text-mode
    browser shows it: run into the text beside it, or set apart from it with `alt_apart`, as
    one that marks an image or a button around it does). The text ends at the first
    descendant named in `stop_at`."""
    parts = []

    def Add(node):
        name = LocalName(node)
        if name in kHidden or not name:
            return
        if name in stop_at and node is not element:
            raise Stop()
        if name == "br":
            parts.append("\n")
        elif name == "img" and with_alt:
            alt = node.get("alt") or ""
            parts.append(f" {alt} " if alt_apart else alt)
        parts.append(node.text or "")
        for child in node:
            Add(child)
            parts.append(child.tail or "")

    try:
        Add(element)
    except Stop:
        pass
    return "".join(parts)


class TreeFacts:
    """What html5lib's tree of a page says: the words inside script, style and template, the
    words elsewhere, the pre lines, the li first words and the headings."""

    def __init__(self, page_bytes):
        root = html5lib.parse(page_bytes, treebuilder="etree", namespaceHTMLElements=False)
        self.hidden_words = set()
        self.other_words = set()
        self.pre_lines = []
        self.item_words = []
        self.headings = []
        self.cell_starts = set()
        self.Walk(root, hidden=False, in_pre=False, in_cell=False, unshown=False)

    def Walk(self, element, hidden, in_pre, in_cell, unshown):
        """`unshown`: inside an element the browser does not show (a hidden attribute, a
        closed details but for its summary), whose pre lines, items and headings are not
        counted; its words are words of the page all the same."""
        name = LocalName(element)
        hidden = hidden or name in kHidden
        unshown = unshown or (bool(name) and element.get("hidden") is not None)
        words = self.hidden_words if hidden else self.other_words
        if not hidden:
            for attribute in kLabelAttributes:
                words.update(Words(element.get(attribute) or ""))
            if not unshown:
                self.Note(element, name, in_pre)
            in_cell = in_cell or name in ("td", "th")
            if in_cell:
                self.NoteCell(element)
        if name:
            words.update(Words(element.text or ""))
        closed = name == "details" and element.get("open") is None
        summary_seen = False
        for child in element:
            is_summary = LocalName(child) == "summary" and not summary_seen
            summary_seen = summary_seen or is_summary
            self.Walk(child, hidden, in_pre or name == "pre", in_cell,
                      unshown or (closed and not is_summary))
            words.update(Words(child.tail or ""))

    def NoteCell(self, element):
        """The starts of the lines that may begin inside a table cell: of the element's text
        and of each of its lines."""
        for line in ElementText(element).split("\n"):
            start = tuple(Words(line)[:kStartWords])
            if start:
                self.cell_starts.add(start)

    def Note(self, element, name, in_pre):
        if name == "pre" and not in_pre:
            lines = (PreLine(l) for l in ElementText(element).split("\n"))
            self.pre_lines.extend(l for l in lines if l)
        elif name == "li":
            # An item that opens with a list of its own has its first word after the marker
            # of that list's first item, which is counted.
            first = Words(ElementText(element, stop_at=kLists))[:1]
            self.item_words.extend(first)
        elif name in kHeadings:
            forms = [Words(ElementText(element)), Words(ElementText(element, with_alt=True)),
                     Words(ElementText(element, with_alt=True, alt_apart=True))]
            if forms[0] or forms[1]:
                self.headings.append(forms)


@dataclasses.dataclass
class PageFacts:
    browser_text: str
    hidden_words: list   # only inside script, style or template
    pre_lines: list
    item_words: list
    headings: list       # each as its words without and with the alt text of its images
                         # (run into the text, and set apart)
    cell_starts: list    # first words of the lines that may begin inside a table cell

    @staticmethod
    def Of(page_bytes, browser_text):
        tree = TreeFacts(page_bytes)
        shown = set(Words(browser_text))
        only_hidden = tree.hidden_words - tree.other_words - shown
        return PageFacts(browser_text, sorted(only_hidden), tree.pre_lines, tree.item_words,
                         tree.headings, sorted(list(s) for s in tree.cell_starts))


# ---------------------------------------------------------------------------------------------
# A converter's text against them

@dataclasses.dataclass
class Count:
    name: str
    found: int
    total: int
    misses: list  # a few examples of what was not found, or what leaked or is too wide

    def Value(self):
        if self.name == "leaked":
            return self.found
        return self.found / self.total if self.total else 1.0

    def Passes(self):
        if self.name == "leaked":
            return self.found <= kBounds["leaked"]
        return self.Value() >= kBounds[self.name]

    def Shown(self):
        if self.name == "leaked":
            return f"{self.found} leaked"
        return f"{self.found}/{self.total}"


class Text:
    """A converter's text, indexed for the counts."""

    def __init__(self, text):
        self.lines = [l.rstrip() for l in text.replace("\r", "").split("\n")]
        self.line_words = [Words(l) for l in self.lines]
        self.words = collections.Counter(w for ws in self.line_words for w in ws)
        self.starts = set()
        self.cell_starts = set()
        self.marked = collections.Counter()
        for line, words in zip(self.lines, self.line_words):
            self.AddStarts(words)
            for cell in kCellGap.split(line.strip())[1:]:
                self.AddStarts(Words(cell), self.cell_starts)
            marked = kMarker.match(line)
            if marked:
                after = Words(marked.group(1))
                self.AddStarts(after)
                self.marked.update(after[:1])
        self.stripped = {PreLine(l) for l in self.lines}
        self.by_first = collections.defaultdict(list)
        for index, words in enumerate(self.line_words):
            if words:
                self.by_first[words[0]].append(index)

    def AddStarts(self, words, into=None):
        into = self.starts if into is None else into
        for n in range(1, min(kStartWords, len(words)) + 1):
            into.add(tuple(words[:n]))

    def HasHeading(self, heading):
        for index in self.by_first.get(heading[0], ()):
            got = []
            while index < len(self.line_words) and len(got) < len(heading):
                if not self.line_words[index]:
                    break
                got.extend(self.line_words[index])
                index += 1
            if got == heading:
                return True
        return False


def Leakable(word):
    """A word that tells a leak: a number or a lone letter is as likely the converter's own
    (a list's number, a link's) as a script's."""
    return len(word) > 1 and not word.isdigit()


def Multiset(name, wanted, have):
    wanted = collections.Counter(wanted)
    found = sum(min(n, have[w]) for w, n in wanted.items())
    misses = [w for w, n in wanted.most_common() if have[w] < n][:5]
    return Count(name, found, sum(wanted.values()), misses)


def Score(facts, text, width):
    """Every count of `text` (a converter's output) against the page's `facts`."""
    got = Text(text)
    counts = [Multiset("words", Words(facts.browser_text), got.words)]

    leaked = [(w, got.words[w]) for w in facts.hidden_words if got.words[w] and Leakable(w)]
    counts.append(Count("leaked", sum(n for _, n in leaked), 0,
                        [w for w, _ in sorted(leaked, key=lambda x: -x[1])][:5]))

    starts = [tuple(Words(l)[:kStartWords]) for l in facts.browser_text.split("\n")]
    starts = [s for s in starts if s]
    cells = {tuple(s) for s in facts.cell_starts}
    missed = [" ".join(s) for s in starts
              if s not in got.starts and not (s in cells and s in got.cell_starts)]
    counts.append(Count("starts", len(starts) - len(missed), len(starts), missed[:5]))

    missed = [l for l in facts.pre_lines if l not in got.stripped]
    counts.append(Count("pre", len(facts.pre_lines) - len(missed), len(facts.pre_lines),
                        missed[:5]))

    counts.append(Multiset("items", facts.item_words, got.marked))

    missed = [" ".join(h[0] or h[1]) for h in facts.headings
              if not any(form and got.HasHeading(form) for form in h)]
    counts.append(Count("headings", len(facts.headings) - len(missed), len(facts.headings),
                        missed[:5]))

    pre = set(facts.pre_lines)
    lines = [l for l in got.lines if l.strip()]
    wide = [l for l in lines if Columns(l) > width and PreLine(l) not in pre
            and " " in l.strip()]
    counts.append(Count("width", len(lines) - len(wide), len(lines), wide[:3]))
    return counts
