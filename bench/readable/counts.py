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

Tables are measured beside the pages, table by table, and leave the page counts alone:

  short table  a data table of the page (no table inside it; its cells hold no block but
               at most one paragraph each, as documentation generators wrap a cell's text)
               that the browser shows as a table (each row's cells in order, separated by
               tabs in its text), with two cells or more in a row, and whose rows, their
               cells' text joined by two spaces, each fit the width
  in columns   every row of the table, in order, on lines of its own: a row's cells side
               by side, sharing a line (set at the top, centred or at the bottom alike),
               each cell's words read top to bottom inside its band (compared by their
               letters and digits, as "2^8" and "28" are one), the text of neighbouring
               cells on a line parted by a space or a rule; the row's lines run from its
               tallest cell's first to its last, nothing of another row on them; and
               columns as bands: across all the rows, the cells of column j end a column
               or more before any cell of a later column begins (a spanning cell is held
               to the columns on both sides of its span). Cells run together
               ("VersionChanges", "1.Foo") or one a line fail; lines without words between
               rows (rules, borders, blank lines) are allowed
  within width the lines of the table in the text (its rows, the rules and borders between
               and around them; for a table not in columns, the lines from its first row's
               first three words to its last row's last three, or from its first word to its
               last where a wrapped cell parts those) are all at most the width in
               terminal columns, unbreakable ones too; a table not found in the text fails

The tables are looked for in page order, each after the one found before it.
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
# What makes a table cell hold a block (a layout table's cell): one paragraph alone does not.
kBlocks = {"address", "article", "aside", "blockquote", "center", "details", "dd", "div", "dl",
           "dt", "fieldset", "figure", "footer", "form", "h1", "h2", "h3", "h4", "h5", "h6",
           "header", "hr", "li", "main", "menu", "nav", "ol", "p", "pre", "section", "table",
           "ul"}
kRowParts = {"thead", "tbody", "tfoot"}
# What parts the text of two cells side by side: a space or a rule (box drawing too).
kCellParting = re.compile(r"[\s|\u2500-\u257f]")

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
        self.tables = [t for t in (DataTable(e) for e in root.iter("table")) if t is not None]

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


def CellHoldsBlocks(cell):
    """A cell with a block in it, but for one paragraph alone, which holds the cell's text as
    the cell would (Sphinx writes every cell so)."""
    inner = [d for d in cell.iter() if d is not cell and LocalName(d) in kBlocks]
    if not inner:
        return False
    lone = [c for c in cell if LocalName(c)]
    return not (len(inner) == 1 and LocalName(inner[0]) == "p" and lone == inner
                and not (cell.text or "").strip() and not (inner[0].tail or "").strip())


def DataTable(table):
    """A data table: its rows, each a list of cells [first column, last column, words, words
    with the alt text of its images] on the table's grid (colspan and rowspan placed as a browser places them), the widest row's
    columns (its cells' text joined by two spaces) and each row as the browser's text has it
    (BrowserRow); None for a table with a table in it or a cell that holds blocks."""
    if any(LocalName(d) == "table" for d in table.iter() if d is not table):
        return None
    rows = []
    for part in [table] + [c for c in table if LocalName(c) in kRowParts]:
        rows.extend(c for c in part if LocalName(c) == "tr")
    taken = collections.defaultdict(set)  # row index -> grid columns a rowspan holds
    grid, widest, shown = [], 0, []
    for index, row in enumerate(rows):
        cells, column = [], 0
        elements = [c for c in row if LocalName(c) in ("td", "th")]
        for cell in elements:
            if CellHoldsBlocks(cell):
                return None
            while column in taken[index]:
                column += 1
            span = max(1, min(Span(cell, "colspan", 1), 1000))
            down = Span(cell, "rowspan", 1) or len(rows)  # 0: to the end of the table
            for below in range(index + 1, min(index + down, len(rows))):
                taken[below].update(range(column, column + span))
            cells.append([column, column + span - 1, Words(ElementText(cell)),
                          Words(ElementText(cell, with_alt=True, alt_apart=True))])
            column += span
        texts = [Collapse(ElementText(c)) for c in elements]
        widest = max(widest, Columns("  ".join(t for t in texts if t)))
        grid.append(cells)
        shown.append(BrowserRow([c[2] for c in cells]))
    return {"rows": grid, "widest": widest, "shown": shown}


def Span(cell, name, default):
    try:
        return int((cell.get(name) or str(default)).strip())
    except ValueError:
        return default


def BrowserRow(cell_words):
    """A row as a browser's text has it, all but words and tabs left out: the cells' words, a
    tab between cells, one space between any two of them."""
    tokens = []
    for index, words in enumerate(cell_words):
        tokens.extend((["\t"] if index else []) + words)
    return " " + " ".join(tokens) + " "


def BrowserTokens(text):
    """The browser's text as BrowserRow writes a row."""
    return " " + " ".join(re.findall(r"[^\W_]+|\t", text)) + " "


@dataclasses.dataclass
class PageFacts:
    browser_text: str
    hidden_words: list   # only inside script, style or template
    pre_lines: list
    item_words: list
    headings: list       # each as its words without and with the alt text of its images
                         # (run into the text, and set apart)
    cell_starts: list    # first words of the lines that may begin inside a table cell
    tables: list         # the data tables the browser shows as tables (DataTable), in order

    @staticmethod
    def Of(page_bytes, browser_text):
        tree = TreeFacts(page_bytes)
        shown = set(Words(browser_text))
        only_hidden = tree.hidden_words - tree.other_words - shown
        browser = BrowserTokens(browser_text)
        tables = [{"rows": t["rows"], "widest": t["widest"]} for t in tree.tables
                  if all(row in browser for row in t["shown"] if row.strip())]
        return PageFacts(browser_text, sorted(only_hidden), tree.pre_lines, tree.item_words,
                         tree.headings, sorted(list(s) for s in tree.cell_starts), tables)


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


# ---------------------------------------------------------------------------------------------
# The tables of a converter's text

@dataclasses.dataclass
class TableScore:
    short: bool    # its rows fit the width: the tables asked to be in columns
    columns: bool  # every row on a line of its own, columns as bands
    within: bool   # found, and no line of it wider than the width
    start: str     # its first words, to tell which table it is


@dataclasses.dataclass
class Token:
    line: int
    start: int  # terminal columns, the end one past the last
    end: int
    word: str
    first: int  # the characters of the line it takes, the end one past the last
    last: int


class TableText:
    """A converter's text as the tables are looked for in it: each line's words with the
    columns they take, and every word in order with its line."""

    def __init__(self, text):
        self.lines = [l.rstrip().expandtabs(8) for l in text.replace("\r", "").split("\n")]
        self.tokens = [self.LineTokens(index, line) for index, line in enumerate(self.lines)]
        self.stream = [t for tokens in self.tokens for t in tokens]
        self.at = collections.defaultdict(list)  # word -> its indexes in the stream
        for index, token in enumerate(self.stream):
            self.at[token.word].append(index)

    @staticmethod
    def LineTokens(index, line):
        tokens = []
        for found in kWord.finditer(line):
            start = Columns(line[:found.start()])
            tokens.append(Token(index, start, start + Columns(found.group()), found.group(),
                                found.start(), found.end()))
        return tokens

    def Find(self, words, from_line):
        """The first index of the stream at which `words` follow one another, on `from_line`
        or after; None when they are nowhere."""
        for index in self.at.get(words[0], ()):
            if self.stream[index].line >= from_line and \
                    [t.word for t in self.stream[index:index + len(words)]] == words:
                return index
        return None


def RowsWithWords(table, with_alt=False):
    """The rows with words, each its cells with words as [first column, last column, words],
    the words with the alt text of their images or without."""
    rows = [[[c[0], c[1], c[3 if with_alt else 2]] for c in row if c[3 if with_alt else 2]]
            for row in table["rows"]]
    return [r for r in rows if r]


def IsShort(table, width):
    return table["widest"] <= width and any(len(r) > 1 for r in RowsWithWords(table))


def ScoreTables(facts, text, width):
    """Each data table of the page (facts.tables) in `text`, in page order."""
    got = TableText(text)
    scores, from_line = [], 0
    for table in facts.tables:
        # A converter shows the alt text of images or does not: the table either way.
        forms = [RowsWithWords(table), RowsWithWords(table, with_alt=True)]
        if not forms[0]:
            continue
        spans = [InColumns(got, rows, from_line) for rows in forms if rows]
        span = next((s for s in spans if s is not None), None)
        columns = span is not None
        if span is not None:
            span = WithRules(got, span)
        else:
            spans = [Located(got, rows, from_line) for rows in forms if rows]
            span = next((s for s in spans if s is not None), None)
        rows = forms[0]
        within = span is not None and all(Columns(got.lines[l]) <= width
                                          for l in range(span[0], span[1] + 1))
        if span is not None:
            from_line = span[1] + 1 if columns else span[1]
        scores.append(TableScore(IsShort(table, width), columns, within,
                                 " ".join(w for c in rows[0] for w in c[2])[:60]))
    return scores


def InColumns(got, rows, from_line):
    """The first and last line of the first place, from `from_line` on, where the table's
    rows are laid out in columns; None when there is none."""
    # A row begins with the line of its tallest cell's first words, whichever cell that is.
    first_words = {w for cell in rows[0] for w in cell[2]}
    for start in range(from_line, len(got.lines)):
        tokens = got.tokens[start]
        if not tokens or tokens[0].word not in first_words:
            continue
        line, placed = start, []
        for row in rows:
            while line < len(got.lines) and not got.tokens[line]:
                line += 1
            matched = MatchRow(got, row, line)
            if matched is None:
                break
            last, cells = matched
            placed.extend(cells)
            line = last + 1
        else:
            if Banded(placed):
                return start, line - 1
    return None


def MatchRow(got, row, start):
    """The row laid out from line `start`: its last line and each cell's [first column, last
    column, first terminal column, end column]; None when the lines there are not the row's
    cells side by side."""
    # A cell's words are compared by their letters and digits alone: a converter may part
    # "2<sup>8</sup>" as "2^8" where the browser has "28".
    need = sum(len(w) for cell in row for w in cell[2])
    last, tokens, letters = start - 1, [], 0
    while letters < need and last + 1 < len(got.lines):
        last += 1
        tokens.extend(got.tokens[last])
        letters += sum(len(t.word) for t in got.tokens[last])
    if letters != need or not tokens or tokens[0].line != start:
        return None
    remaining = sorted(tokens, key=lambda t: (t.start, t.line))
    cells, tops, bottoms = [], [], []
    for first_column, last_column, words in row:
        wanted, taken, letters = "".join(words), 0, 0
        while taken < len(remaining) and letters < len(wanted):
            letters += len(remaining[taken].word)
            taken += 1
        band, remaining = remaining[:taken], remaining[taken:]
        reading = sorted(band, key=lambda t: (t.line, t.start))
        if "".join(t.word for t in reading) != wanted:
            return None
        tops.append(reading[0].line)
        bottoms.append(reading[-1].line)
        end = max(t.end for t in band)
        if remaining and (end >= remaining[0].start or not Parted(got, band, remaining)):
            return None
        cells.append((first_column, last_column, band[0].start, end))
    # Side by side: top, middle or bottom aligned alike, the cells share a line.
    if max(tops) > min(bottoms):
        return None
    return last, cells


def Parted(got, band, rest):
    """On every line, the last word of `band` and the first of `rest` after it have a space or
    a rule between them."""
    ends = {}
    for token in band:
        ends[token.line] = max(ends.get(token.line, 0), token.last)
    for token in rest:
        if token.line in ends:
            between = got.lines[token.line][ends[token.line]:token.first]
            if not kCellParting.search(between):
                return False
    return True


def Banded(cells):
    """Across the rows, each column's cells end a column or more before any cell of a later
    column begins."""
    columns = max(c[1] for c in cells) + 1
    ends = [-1] * columns    # the furthest end of the cells that end in each column
    starts = [1 << 30] * columns  # the nearest start of the cells that begin in each column
    for first, last, start, end in cells:
        ends[last] = max(ends[last], end)
        starts[first] = min(starts[first], start)
    furthest = -1
    nearest = list(starts)
    for column in range(columns - 2, -1, -1):
        nearest[column] = min(nearest[column], nearest[column + 1])
    for column in range(columns - 1):
        furthest = max(furthest, ends[column])
        if furthest >= nearest[column + 1]:
            return False
    return True


def WithRules(got, span):
    """The lines of a table in columns with the lines without words (rules, borders) that
    border it."""
    first, last = span
    while first > 0 and got.lines[first - 1].strip() and not got.tokens[first - 1]:
        first -= 1
    while last + 1 < len(got.lines) and got.lines[last + 1].strip() and not got.tokens[last + 1]:
        last += 1
    return first, last


def Located(got, rows, from_line):
    """The lines from the table's first words to its last, however it is laid out; None when
    they are not found."""
    head = [w for cell in rows[0] for w in cell[2]]
    tail = [w for cell in rows[-1] for w in cell[2]]
    # Its first three words and its last three, or, where a cell wraps and parts them, its
    # first word and its last.
    for size in (kStartWords, 1):
        begin = got.Find(head[:size], from_line)
        end = None if begin is None else got.Find(tail[-size:], got.stream[begin].line)
        if end is not None:
            return got.stream[begin].line, got.stream[end + len(tail[-size:]) - 1].line
    return None
