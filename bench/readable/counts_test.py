#!/usr/bin/python3
"""Tests of the counts and of the browser's reference: /usr/bin/python3 bench/readable/counts_test.py

The reference's tests need chromium and are skipped without it; the counts need html5lib only.
"""

import shutil
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import counts  # noqa: E402
import reference  # noqa: E402


kTable = "<table><tr><td>-P<td><p>Never follow links</table>"


def Scores(page, browser_text, text, width=30):
    facts = counts.PageFacts.Of(page.encode(), browser_text)
    return {c.name: c for c in counts.Score(facts, text, width)}


class CountsTest(unittest.TestCase):
    def Check(self, rows, count):
        for name, page, browser, text, found, total in rows:
            with self.subTest(name):
                got = Scores(page, browser, text)[count]
                self.assertEqual((got.found, got.total), (found, total))

    def testWordsAreMultisetsOfLettersAndDigits(self):
        self.Check([
            ("all found, order free", "<p>a b", "one two, two", "two one two", 3, 3),
            ("a repeat counts once per copy", "<p>a", "go go go", "go", 1, 3),
            ("case kept", "<p>a", "Word", "word", 0, 1),
            ("underscore splits", "<p>a", "path_to_root", "path to root", 3, 3),
            ("accents are letters", "<p>a", "café", "caf", 0, 1),
        ], "words")

    def testLeakedWordsAreOnlyThoseOfScriptStyleTemplate(self):
        page = ("<script>const path_to_root = 1;</script><style>body{color:red}</style>"
                "<template>inside</template><p title=hint>shown root</p>")
        self.Check([
            ("script, style and template words", page, "shown root",
             "const path to color red inside", 6, 0),
            ("a word shown elsewhere is no leak", page, "shown root", "root shown hint", 0, 0),
            ("numbers and lone letters are the converter's own", "<script>x = 1</script>",
             "", "1 x", 0, 0),
        ], "leaked")
        self.assertFalse(Scores(page, "shown root", "const path to")["leaked"].Passes())

    def testLineStarts(self):
        self.Check([
            ("a wrapped line still begins one", "<p>a", "alpha beta gamma delta",
             "alpha beta gamma\ndelta", 1, 1),
            ("run into the line before", "<p>a", "one\ntwo three", "one two three", 1, 2),
            ("after a list marker", "<p>a", "item text here", "  * item text here", 1, 1),
            ("a number that is the line's own", "<p>a", "1. Hello World", " 1. Hello World",
             1, 1),
            ("a table cell beside another", kTable, "-P\nNever follow links",
             "-P    Never follow links", 2, 2),
            ("a cell after a rule", kTable, "-P\nNever follow links",
             "|-P|Never follow links|", 2, 2),
            ("one space is no cell gap", kTable, "-P\nNever follow links",
             "-P Never follow links", 1, 2),
            ("a gap outside a table is no cell", "<p>-P</p><p>Never follow links",
             "-P\nNever follow links", "-P    Never follow links", 1, 2),
            ("lines without words are not counted", "<p>a", "---\n\nword", "word", 1, 1),
        ], "starts")

    def testPreLinesKeepTheirSpacing(self):
        page = "<pre>\nfn main() {\n    let  x = 1;\n\tgo\n}</pre><pre>a<br>b</pre>"
        self.Check([
            ("kept whole, indented as a block", page, "",
             "  fn main() {\n      let  x = 1;\n          go\n  }\n  a\n  b", 6, 6),
            ("inner spacing collapsed", page, "",
             "fn main() {\nlet x = 1;\ngo\n}\na\nb", 5, 6),
            ("reflowed into prose", page, "", "fn main() { let x = 1; go } a b", 0, 6),
            ("a no-break space indents as a space", "<pre>f(\n&nbsp;&nbsp;x)</pre>", "",
             "f(\n  x)", 2, 2),
        ], "pre")

    def testListItemsFollowAMarker(self):
        page = "<ul><li>apple<li>pear<li><ol><li>inner</ol></ul><ol><li>One</ol>"
        self.Check([
            ("bullets and numbers", page, "", "* apple\n- pear\n   1. inner\n1. One", 4, 4),
            ("no marker", page, "", "apple\npear\ninner\nOne", 0, 4),
            ("marker on a line of its own", page, "", "*\napple\n* pear\n1. inner\nii) One",
             3, 4),
            ("a marker mid-line is no line start", page, "", "see * apple * pear", 0, 4),
        ], "items")

    def testHeadingsStandAlone(self):
        page = ("<h1>Big Title</h1><p>text<h2>Copy <img alt='icon'> me</h2>"
                "<h3>A heading long enough to wrap</h3>")
        self.Check([
            ("each on its own lines", page, "",
             "Big Title\n═════════\ntext\nCopy me\nA heading long enough\nto wrap", 3, 3),
            ("with the alt text of its image", page, "", "Big Title\nCopy icon me", 2, 3),
            ("run into a paragraph", page, "", "Big Title text\nCopy me text", 0, 3),
        ], "headings")
        glued = "<h1>Keyword pub<button><img alt='Copy path'></button></h1>"
        self.Check([
            ("the alt run into the word before it", glued, "", "Keyword pubCopy path", 1, 1),
            ("the alt set apart in a control's brackets", glued, "", "Keyword pub[Copy path]",
             1, 1),
            ("without the alt", glued, "", "Keyword pub", 1, 1),
            ("a word more", glued, "", "Keyword pub Copy path here", 0, 1),
        ], "headings")
        # What the browser does not show is not asked of the text.
        unshown = ("<details><summary><h3>Shown</h3></summary><h4>Folded</h4></details>"
                   "<details open><h4>Open</h4></details><div hidden><h2>Hidden</h2></div>")
        self.Check([
            ("as the browser shows it", unshown, "", "Shown\nOpen", 2, 2),
            ("everything shown", unshown, "", "Shown\nFolded\nOpen\nHidden", 2, 2),
            ("the summary missing", unshown, "", "Open", 1, 2),
        ], "headings")

    def testLinesWithinTheWidth(self):
        page = "<pre>" + "x = " * 12 + "</pre>"
        wide_pre = ("x = " * 12).strip()
        self.Check([
            ("short lines", "<p>a", "", "a b c\nd e", 2, 2),
            ("a line too wide", "<p>a", "", "a " * 20, 0, 1),
            ("a pre line may be wider", page, "", wide_pre, 1, 1),
            ("an unbreakable word may be wider", "<p>a", "", "  " + "w" * 40, 1, 1),
            ("wide characters count two columns", "<p>a", "", "中文 " * 8, 0, 1),
        ], "width")

    def testAPagePassesOnlyWhenEveryCountMeetsItsBound(self):
        page = "<h1>Title</h1><ul><li>one<li>two</ul>"
        browser = "Title\none\ntwo"
        good = Scores(page, browser, "Title\n\n * one\n * two")
        self.assertTrue(all(c.Passes() for c in good.values()))
        bad = Scores(page, browser, "Title one two")
        self.assertEqual({n for n, c in bad.items() if not c.Passes()},
                         {"starts", "items", "headings"})


kVersions = ("<table><tr><th>Version<th>Changes<tr><td>1.0<td>First release"
             "<tr><td>1.1<td>Fixes</table>")
kVersionsShown = "Version\tChanges\n1.0\tFirst release\n1.1\tFixes"


def TableScores(page, browser_text, text, width=30):
    facts = counts.PageFacts.Of(page.encode(), browser_text)
    return [(t.short, t.columns, t.within) for t in counts.ScoreTables(facts, text, width)]


class TablesTest(unittest.TestCase):
    def Check(self, rows, page=kVersions, shown=kVersionsShown):
        """Rows of (name, text, in columns, within the width) for one short table."""
        for name, text, columns, within in rows:
            with self.subTest(name):
                self.assertEqual(TableScores(page, shown, text), [(True, columns, within)])

    def testRowsOneALineColumnsAsBands(self):
        self.Check([
            ("in columns", "Version  Changes\n1.0      First release\n1.1      Fixes",
             True, True),
            ("among other text, rows apart", "Intro text\n\nVersion  Changes\n\n"
             "1.0      First release\n\n1.1      Fixes\n\nMore text", True, True),
            ("one space is enough when the bands hold",
             "Version Changes\n1.0     First release\n1.1     Fixes", True, True),
            ("cells run together", "VersionChanges\n1.0First release\n1.1Fixes", False,
             False),
            ("run together after punctuation, the bands held", "Version.Changes\n"
             "1.0    .First release\n1.1    .Fixes", False, True),
            ("one cell a line", "Version\nChanges\n1.0\nFirst release\n1.1\nFixes", False,
             True),
            ("a second column on a line of its own", "Version\n         Changes\n1.0\n"
             "         First release\n1.1\n         Fixes", False, True),
            ("two rows on a line", "Version Changes 1.0 First\nrelease 1.1 Fixes", False,
             True),
            ("columns that overlap across rows", "Version Changes\n1.0 First release\n"
             "1.1 Fixes", False, True),
            ("the rows out of order", "Version  Changes\n1.1      Fixes\n1.0      First "
             "release", False, True),
            ("not there", "Something else", False, False),
        ])

    def testCellsWrapInsideTheirBands(self):
        self.Check([
            ("a wrapped cell inside its band",
             "Version  Changes\n1.0      First\n         release\n1.1      Fixes", True, True),
            ("the first column wrapped", "Version  Changes\n1.0      First release\n"
             "1.1      Fixes", True, True),
            ("the continuation out of its band",
             "Version  Changes\n1.0      First\nrelease\n1.1      Fixes", False, True),
            ("the continuation in the next column's band", "Version  Changes  \n"
             "1.0      First\n1.1      Fixes release", False, True),
        ])
        page = "<table><tr><td>alpha beta<td>x<tr><td>gamma<td>y</table>"
        self.Check([
            ("the left cell wrapped", "alpha  x\nbeta\ngamma  y", True, True),
            ("the left cell's words out of order", "beta   x\nalpha\ngamma  y", False,
             True),
        ], page, "alpha beta\tx\ngamma\ty")
        page = "<table><tr><td>x86<td>reg<td>ax bx si di bp<tr><td>x64<td>rax<td>r8</table>"
        self.Check([
            ("short cells centred beside a tall one",
             "          ax bx\nx86  reg  si di\n          bp\nx64  rax  r8", True, True),
            ("set at the bottom", "          ax bx\n          si di\nx86  reg  bp\nx64  rax  r8",
             True, True),
            ("a short cell on a line of its own", "x86       ax bx\n          si di\n"
             "     reg  bp\nx64  rax  r8", False, True),
        ], page, "x86\treg\tax bx si di bp\nx64\trax\tr8")

    def testBordersAndRules(self):
        self.Check([
            ("box drawing", "┌───────┬─────────────┐\n│Version│Changes      │\n"
             "├───────┼─────────────┤\n│1.0    │First release│\n│1.1    │Fixes        │\n"
             "└───────┴─────────────┘", True, True),
            ("rules out of line, the bands held", "+-------+---------------+\n"
             "| Version | Changes |\n| 1.0     | First release |\n| 1.1     | Fixes   |", True,
             True),
            ("rules, the bands not held", "| Version | Changes |\n| 1.0 | First release |\n"
             "| 1.1     | Fixes   |", False, True),
            ("a border wider than the width", "┌" + "─" * 40 + "┐\n│Version│Changes│\n"
             "│1.0    │First release│\n│1.1    │Fixes│", True, False),
        ])

    def testNoLineOfATableWiderThanTheWidth(self):
        self.Check([
            ("a row too wide", "Version  Changes\n1.0      First release" + " " * 20 +
             "end\n1.1      Fixes", False, False),
            ("a column too far right", "Version" + " " * 30 + "Changes\n1.0" + " " * 34 +
             "First release\n1.1" + " " * 34 + "Fixes", True, False),
            ("linearised, a line too wide", "Version Changes 1.0 First release 1.1 Fixes " +
             "and more words to pass thirty", False, False),
            ("linearised within it", "Version Changes\n1.0 First release\n1.1 Fixes", False,
             True),
        ])

    def testSpansAndImages(self):
        page = ("<table><tr><th colspan=2>Both<th>Third<tr><td>a<td>b<td>c"
                "<tr><td rowspan=2>tall<td>d<td>e<tr><td>f<td>g</table>")
        self.Check([
            ("a spanning cell over its columns",
             "Both      Third\na     b   c\ntall  d   e\n      f   g", True, True),
            ("a later column under a spanning cell", "Both  Third\na b c\ntall d e\n     f g",
             False, True),
        ], page, "Both\tThird\na\tb\tc\ntall\td\te\nf\tg")
        page = "<table><tr><td>Reference<td><img alt=Home><td>Next</table>"
        self.Check([
            ("with the images' alt text", "Reference  Home  Next", True, True),
            ("without it", "Reference        Next", True, True),
            ("the alt text run into a cell", "Reference  HomeNext", False, False),
        ], page, "Reference\t\tNext")
        page = "<table><tr><td>u8<td>2<sup>8</sup>-1<tr><td>u16<td>2<sup>16</sup>-1</table>"
        self.Check([
            ("a cell's words parted otherwise than the browser's", "u8   2^8-1\nu16  2^16-1",
             True, True),
            ("as the browser's", "u8   28-1\nu16  216-1", True, True),
        ], page, "u8\t28-1\nu16\t216-1")

    def testWhichTablesAreShort(self):
        rows = [
            ("a data table", kVersions, kVersionsShown, [(True, True, True)]),
            ("rows wider than the width", "<table><tr><td>" + "long " * 8 + "<td>b</table>",
             "long " * 8 + "\tb", [(False, False, False)]),
            ("a single paragraph per cell is text", "<table><tr><td><p>a</p><td><p>b</p>"
             "</table>", "a\n\n\t\n\nb", [(True, True, True)]),
            ("two paragraphs in a cell are blocks", "<table><tr><td><p>a<p>c<td>b</table>",
             "a\nc\tb", []),
            ("a table in a table: the inner one only",
             "<table><tr><td><table><tr><td>a<td>b</table></table>", "a\tb",
             [(True, True, True)]),
            ("one column", "<table><tr><td>a<tr><td>b</table>", "a\nb",
             [(False, False, True)]),
            ("not shown as a table by the browser", kVersions, "Version Changes 1.0", []),
        ]
        for name, page, shown, expected in rows:
            with self.subTest(name):
                self.assertEqual(TableScores(page, shown, "a  b\nVersion  Changes\n"
                                             "1.0      First release\n1.1      Fixes"), expected)

    def testTablesFoundInPageOrder(self):
        page = kVersions + "<p>between" + kVersions.replace("Fixes", "Later")
        shown = kVersionsShown + "\nbetween\n" + kVersionsShown.replace("Fixes", "Later")
        good = "Version  Changes\n1.0      First release\n1.1      Fixes\nbetween\n"
        self.assertEqual(TableScores(page, shown, good + good.replace("Fixes", "Later")),
                         [(True, True, True)] * 2)
        self.assertEqual(TableScores(page, shown, good.replace("Fixes", "Later") + good),
                         [(True, True, True), (True, False, False)])


@unittest.skipIf(shutil.which("chromium") is None, "chromium is not installed")
class ReferenceTest(unittest.TestCase):
    def testInnerTextWithoutThePagesScripts(self):
        page = ("<!DOCTYPE html><title>T</title><p>shown<script>document.write('LEAK')"
                "</script><p hidden>hidden<p>caf\u00e9 &amp; <b>bold</b>").encode()
        self.assertEqual(reference.BrowserText(page), "shown\n\ncafé & bold")

    def testEncodingKept(self):
        rows = [("declared, valid UTF-8 too", b"<meta charset=iso-8859-7><p>\xce\xb1", "Ξ±"),
                ("undeclared UTF-8", b"<p>caf\xc3\xa9", "café"),
                ("undeclared, not UTF-8", b"<p>caf\xe9", "café")]
        for name, page, text in rows:
            with self.subTest(name):
                self.assertEqual(reference.BrowserText(page), text)


if __name__ == "__main__":
    unittest.main()
