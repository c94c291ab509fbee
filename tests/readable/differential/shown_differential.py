#!/usr/bin/python3
"""The tree rules against html5lib: what each shows of the same pages.

html5lib builds the tree of a page as the HTML Standard's parser does (scripting on, so that
noscript is read as text); this script walks that tree, leaves out what is never shown by the
same display rules as the tree rules, and writes the shown stream in the format of the dump
program (tests/readable/differential/shown_dump.cpp), "<p>text</p>". Both streams are then brought to what a reader
sees: the blocks in order, each with its text, white space collapsed. Two figures are
reported: the pages whose blocks agree, and the pages whose shown words agree as a multiset
(the order aside: text fostered out of a table after its first row stays where it stands in a
stream, but comes before the table in the tree).

What differs is by design or by html5lib's age. A stream cannot move what it has handed over:
content fostered after a table's first part, content shown only once the adoption of a
misnested formatting element moves its block out of a hidden one. html5lib 1.1 predates a few
of the Standard's rules that browsers follow and the tree rules too: hr in a select, rb and rtc
closing what they imply, an end tag of an HTML name not closing an SVG or MathML element of that
name, </p> and </br> leaving SVG and MathML.

Usage: shown_differential.py DUMP_PROGRAM [--pages N] [--seed S] [--real N]
                             [--min-blocks PERCENT] [--min-words PERCENT] [--show N]
"""

import argparse
import collections
import glob
import random
import re
import struct
import subprocess
import sys

try:
    import html5lib
    import html5lib.html5parser
except ImportError:
    print("skipped: html5lib (python3-html5lib) is not installed")
    sys.exit(77)

# html5lib 1.1 predates a few changes to the Standard's list of special elements (those that
# end the walks of misnested end tags, li and dd): it is brought up to date, as browsers have it.
_HTML_NS = html5lib.constants.namespaces["html"]
html5lib.html5parser.specialElements = frozenset(
    {(ns, name) for ns, name in html5lib.constants.specialElements
     if not (ns == _HTML_NS and name in ("command", "image", "isindex"))}
    | {(_HTML_NS, name) for name in
       ("figcaption", "hgroup", "keygen", "main", "search", "source", "summary", "template",
        "track")})

HTML = "{http://www.w3.org/1999/xhtml}"
SVG = "{http://www.w3.org/2000/svg}"
MATHML = "{http://www.w3.org/1998/Math/MathML}"

# HTML elements whose content is never shown.
HIDDEN = set("""area audio base basefont bgsound canvas datalist embed frame frameset head iframe
link meta noembed noframes noscript object param rp script source style template title track
video""".split())
SVG_HIDDEN = {"title", "desc", "metadata", "script", "style"}
# Whitespace-only text directly in these is not shown.
TABLE_PARTS = {"table", "tbody", "thead", "tfoot", "tr"}
# The elements that begin and end a block when brought to what a reader sees.
BLOCKS = set("""address article aside blockquote body center details dialog div fieldset
figcaption figure footer form header hgroup html legend main menu nav p search section summary
h1 h2 h3 h4 h5 h6 hr ul ol li dl dt dd pre listing plaintext textarea xmp table caption thead
tbody tfoot tr th td colgroup col title br select option optgroup""".split())


def split_name(tag):
    for ns in (HTML, SVG, MATHML):
        if tag.startswith(ns):
            return ns, tag[len(ns):].lower()
    return None, tag.lower()


class Walker:
    """The shown stream of an html5lib tree."""

    def __init__(self):
        self.out = []
        self.title_seen = False

    def shown(self, ns, name, attrib):
        if ns == HTML:
            # hidden on html and body is not followed (a stream cannot take the page back).
            if ("hidden" in attrib and name not in ("html", "body")) or name in HIDDEN:
                return False
            if name == "dialog" and "open" not in attrib:
                return False
            if name == "input" and attrib.get("type", "").lower() == "hidden":
                return False
            return True
        if ns == SVG:
            return name not in SVG_HIDDEN
        return True

    def find_title(self, element):
        # The first title is shown wherever it is, even in the head.
        for node in element.iter():
            if not isinstance(node.tag, str):
                continue
            ns, name = split_name(node.tag)
            if ns == HTML and name == "title":
                self.title_seen = True
                self.out.append("<title>" + (node.text or "") + "</title>")
                return

    def text(self, parent_name, text):
        if not text:
            return
        if parent_name in TABLE_PARTS and not text.strip(" \t\n\f\r"):
            return
        self.out.append(text)

    def walk(self, element, shows_content=True):
        ns, name = split_name(element.tag)
        if not shows_content or not self.shown(ns, name, element.attrib):
            if not self.title_seen:
                self.find_title(element)
            return
        if ns == HTML and name == "title":
            # A title after the first (the first one is found above, or here).
            if not self.title_seen:
                self.title_seen = True
                self.out.append("<title>" + (element.text or "") + "</title>")
            return
        self.out.append("<" + name + ">")
        closed_details = ns == HTML and name == "details" and "open" not in element.attrib
        if not closed_details:
            self.text(name if ns == HTML else None, element.text)
        summary_seen = False
        for child in element:
            if isinstance(child.tag, str):
                child_ns, child_name = split_name(child.tag)
                if closed_details:
                    first = child_ns == HTML and child_name == "summary" and not summary_seen
                    summary_seen = summary_seen or (child_ns == HTML and child_name == "summary")
                    self.walk(child, first)
                else:
                    self.walk(child)
            if not closed_details:
                self.text(name if ns == HTML else None, child.tail)
        self.out.append("</" + name + ">")


def html5lib_stream(page):
    tree = html5lib.parse(page, treebuilder="etree", scripting=True)
    walker = Walker()
    walker.walk(tree)
    return "".join(walker.out)


TAG = re.compile(r"<(/?)([^<>]*)>")
SPACE = re.compile(r"[ \t\n\f\r]+")


def blocks(stream):
    """The blocks of a shown stream in order, each its text with white space collapsed."""
    result = []
    current = []
    at = 0

    def end_block():
        text = SPACE.sub(" ", "".join(current)).strip(" ")
        if text:
            result.append(text)
        current.clear()

    for match in TAG.finditer(stream):
        current.append(stream[at:match.start()])
        at = match.end()
        if match.group(2) in BLOCKS:
            end_block()
    current.append(stream[at:])
    end_block()
    return result


def words(block_list):
    return collections.Counter(word for block in block_list for word in block.split(" "))


def run_dump(dump, pages):
    payload = b"".join(struct.pack("<I", len(p)) + p for p in (p.encode() for p in pages))
    done = subprocess.run([dump], input=payload, capture_output=True, check=False, timeout=900)
    if done.returncode != 0:
        sys.exit(f"{dump} failed ({done.returncode}): {done.stderr.decode(errors='replace')}")
    parts = done.stdout.split(b"\0")
    streams, faults = parts[0:-1:2], parts[1:-1:2]
    if len(streams) != len(pages):
        sys.exit(f"{dump} gave {len(streams)} streams for {len(pages)} pages")
    return ([s.decode() for s in streams], [f.decode() for f in faults])


# Tag soup: real names in mixed case, unclosed and misnested, tables with stray content, SVG
# and MathML, the text elements, references. No template: html5lib 1.1 leaves a template open
# at its end tag while elements are open inside it, where browsers close them all.
SOUP_TAGS = """p div span b i u a em strong font nobr table tr td th tbody thead tfoot caption
col colgroup ul ol li dl dt dd h1 h2 h3 pre listing form select option optgroup textarea title
style script svg math mi mo mtext annotation-xml foreignObject desc g text br hr img input
button ruby rb rt rp rtc details summary dialog noscript center blockquote section
xmp iframe object applet marquee label head body html frameset noframes big small s tt code
address main nav article header footer figure figcaption fieldset legend wbr image keygen
datalist embed area param""".split()
SOUP_ATTRIBUTES = ["", "", "", " hidden", " open", " type=hidden", " type=text", " color=red",
                   ' href="x"', " encoding=text/html", " class=c", " id=a"]
SOUP_TEXT = ["word", "two words", " ", "\n", "&amp;", "&lt;b&gt;", "&#65;", "&copy;",
             "&notanentity;", "&nbsp;", "caf\u00e9", "\u4e2d\u6587", "x", "  spaced  out  ",
             "\t", "1 < 2"]


def mixed_case(rng, name):
    return "".join(c.upper() if rng.random() < 0.3 else c for c in name)


def soup_page(rng):
    parts = []
    if rng.random() < 0.5:
        parts.append("<!DOCTYPE html>")
    for _ in range(rng.randint(5, 60)):
        roll = rng.random()
        if roll < 0.35:
            parts.append(rng.choice(SOUP_TEXT))
        elif roll < 0.75:
            name = rng.choice(SOUP_TAGS)
            if name == "frameset" and rng.random() < 0.9:
                name = "div"
            slash = "/" if rng.random() < 0.05 else ""
            parts.append("<" + mixed_case(rng, name) + rng.choice(SOUP_ATTRIBUTES) + slash + ">")
        elif roll < 0.97:
            parts.append("</" + mixed_case(rng, rng.choice(SOUP_TAGS)) + ">")
        elif roll < 0.985:
            parts.append("<!-- c -->")
        else:
            parts.append("<plaintext>" if rng.random() < 0.2 else "<![CDATA[cd]]>")
    return "".join(parts)


def real_pages(count, rng):
    paths = sorted(glob.glob("/usr/share/doc/**/*.html", recursive=True))
    rng.shuffle(paths)
    pages = []
    for path in paths:
        if len(pages) == count:
            break
        try:
            with open(path, "rb") as f:
                data = f.read(300_000)
        except OSError:
            continue
        if len(data) >= 300_000:
            continue
        page = data.decode("utf-8", errors="replace").replace("\0", "")
        pages.append((path, page))
    return pages


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("dump")
    parser.add_argument("--pages", type=int, default=3000)
    parser.add_argument("--seed", type=int, default=24)
    parser.add_argument("--real", type=int, default=150)
    parser.add_argument("--min-blocks", type=float, default=0.0)
    parser.add_argument("--min-words", type=float, default=0.0)
    parser.add_argument("--show", type=int, default=3)
    args = parser.parse_args()

    rng = random.Random(args.seed)
    named = [(f"soup {i}", soup_page(rng)) for i in range(args.pages)]
    real = real_pages(args.real, rng)
    failed = False
    for label, pages in (("tag soup", named), ("real pages", real)):
        if not pages:
            print(f"{label}: none found")
            continue
        streams, faults = run_dump(args.dump, [page for _, page in pages])
        same_blocks = same_words = 0
        shown = 0
        for (name, page), ours, fault in zip(pages, streams, faults):
            if fault:
                print(f"{name}: the stream is not well formed: {fault}")
                failed = True
            theirs = html5lib_stream(page)
            ours_blocks, theirs_blocks = blocks(ours), blocks(theirs)
            if ours_blocks == theirs_blocks:
                same_blocks += 1
            if words(ours_blocks) == words(theirs_blocks):
                same_words += 1
            elif shown < args.show:
                shown += 1
                print(f"--- {name}: the words differ\npage:  {page[:400]!r}\n"
                      f"ours:  {ours_blocks[:30]}\ntheirs: {theirs_blocks[:30]}")
        block_share = 100.0 * same_blocks / len(pages)
        word_share = 100.0 * same_words / len(pages)
        print(f"{label}: {len(pages)} pages, blocks agree on {block_share:.1f}%, "
              f"words on {word_share:.1f}%")
        if block_share < args.min_blocks or word_share < args.min_words:
            print(f"{label}: below the floor (blocks {args.min_blocks}%, words {args.min_words}%)")
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
