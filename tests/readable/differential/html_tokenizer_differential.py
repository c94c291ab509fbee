#!/usr/bin/env python3
"""The tokenizer against html5lib's own (which follows the HTML Standard) on random tag soup:
seeded pages of real tag names in mixed case, quotes, "<", ">", "&", references, comments,
CDATA, NUL and CR, each tokenized by html_token_dump (whole or in small pieces) and by
html5lib, the content states switched on both sides by the rule of content_switching_sink.h.

    html_tokenizer_differential.py HTML_TOKEN_DUMP [PAGES] [SEED]
"""

import os
import random
import subprocess
import sys
import tempfile

try:
    from html5lib._tokenizer import HTMLTokenizer
    from html5lib.constants import tokenTypes
except ImportError:
    print("skipped: html5lib (python3-html5lib) is not installed")
    sys.exit(77)

NAMES = ["a", "B", "div", "P", "span", "br", "img", "td", "Table", "li", "title", "TeXtArea",
         "style", "STYLE", "script", "Script", "xmp", "iframe", "noembed", "noframes",
         "plaintext", "svg", "math", "SVG"]
ATTRIBUTES = [" a=1", " HREF=\"x>y\"", " b='q\"'", " c", " a=dup", " d=&amp;", " e=\"&copy=1\"",
              " f=&notin", " g=\"a&ltb\"", " =x", " h=\"&#x41;&#0;\"", " I='&ouml'", " j=k&l",
              " k=\"\x00\"", " l=a\"b", " m = 'v' ", " n=\r\nv", "/", " o=&amp", " p=\"é中\""]
TEXT = ["hello ", " ", "\n", "\r\n", "\r", "\x00", "<", ">", "&", "&amp;", "&amp", "&ouml;",
        "&ouml", "&#233;", "&#x1F600;", "&#0;", "&#x80;", "&#x81;", "&#1114112;", "&#xD800;",
        "&#99999999999;", "&notit;", "&notin;", "&ltb", "&#", "&#x;", "&#38", "&AMP;", "&zz;",
        "é", "中文", "😀", "<!--", "-->", "--!>", "<!-->", "<!--->", "<!-- c -->", "<!---->",
        "<!", "<!x>", "<?php x ?>", "</>", "</ x>", "<!DOCTYPE html>", "<!doctype", "<!DocType x",
        "<![CDATA[", "<![CDATA[x]]>", "]]>", "]", "<!--<script>", "-", "--", "=", "'", "\"",
        "/", "\t", "\f", "`", "</script", "</title >", "<a", "<1>", "< b>", "<b/>", "<a\x00b>"]


def random_tag(rng):
    name = rng.choice(NAMES)
    if rng.random() < 0.3:
        return "</" + name + rng.choice(["", " x", "/", " a=1", "\t"]) + ">"
    attributes = "".join(rng.choice(ATTRIBUTES) for _ in range(rng.randrange(4)))
    return "<" + name + attributes + rng.choice([">", "/>", ">", ""])


def random_page(rng):
    pieces = []
    for _ in range(rng.randrange(5, 40)):
        pieces.append(random_tag(rng) if rng.random() < 0.35 else rng.choice(TEXT))
    return "".join(pieces)


def escaped(text):
    out = []
    for b in text.encode("utf-8"):
        out.append("\\x%02X" % b if b < 0x20 or b == 0x7F or b == 0x5C else chr(b))
    return "".join(out).encode("latin-1").decode("utf-8")


class _Element:
    def __init__(self, namespace):
        self.namespace = namespace


class _Tree:
    """What html5lib's tokenizer asks of a parser: whether CDATA sections are read."""
    defaultNamespace = "html"

    def __init__(self):
        self.openElements = [_Element("html")]


class _Parser:
    def __init__(self):
        self.tree = _Tree()


def model_lines(page):
    parser = _Parser()
    tokenizer = HTMLTokenizer(page, parser=parser)
    lines, characters = [], []

    def end_characters():
        if characters:
            lines.append("C" + escaped("".join(characters)))
            characters.clear()

    for token in tokenizer:
        kind = token["type"]
        if kind in (tokenTypes["Characters"], tokenTypes["SpaceCharacters"]):
            characters.append(token["data"])
            continue
        if kind == tokenTypes["ParseError"]:
            continue
        end_characters()
        if kind == tokenTypes["StartTag"]:
            name = token["name"]
            line = ("S/" if token["selfClosing"] else "S") + escaped(name)
            for attribute, value in token["data"].items():
                line += "\t" + escaped(attribute) + "\t" + escaped(value)
            lines.append(line)
            if name in ("svg", "math") and not token["selfClosing"]:
                parser.tree.openElements[-1].namespace = "svg"
            states = {"title": tokenizer.rcdataState, "textarea": tokenizer.rcdataState,
                      "style": tokenizer.rawtextState, "xmp": tokenizer.rawtextState,
                      "iframe": tokenizer.rawtextState, "noembed": tokenizer.rawtextState,
                      "noframes": tokenizer.rawtextState, "script": tokenizer.scriptDataState,
                      "plaintext": tokenizer.plaintextState}
            if name in states:
                tokenizer.state = states[name]
        elif kind == tokenTypes["EndTag"]:
            lines.append("E" + escaped(token["name"]))
            if token["name"] in ("svg", "math"):
                parser.tree.openElements[-1].namespace = "html"
        elif kind == tokenTypes["Comment"]:
            lines.append("M")
        elif kind == tokenTypes["Doctype"]:
            lines.append("D")
    end_characters()
    lines.append("F")
    return "\n".join(lines) + "\n"


def main():
    dump = sys.argv[1]
    pages = int(sys.argv[2]) if len(sys.argv) > 2 else 3000
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 24
    rng = random.Random(seed)
    failures = 0
    with tempfile.TemporaryDirectory(prefix="velmorin-tokens-") as directory:
        path = os.path.join(directory, "page.htm")
        for number in range(pages):
            page = random_page(rng)
            with open(path, "wb") as out:
                out.write(page.encode("utf-8"))
            piece = str(rng.choice([0, 1, 2, 3, 5, 7]))
            result = subprocess.run([dump, path] + ([piece] if piece != "0" else []),
                                    stdout=subprocess.PIPE, check=True)
            got = result.stdout.decode("utf-8")
            expected = model_lines(page)
            if got != expected:
                failures += 1
                print("page %d (pieces of %s) differs: %r" % (number, piece, page))
                print("  html5lib:\n    " + expected.replace("\n", "\n    "))
                print("  tokenizer:\n    " + got.replace("\n", "\n    "))
                if failures >= 5:
                    break
    if failures:
        return 1
    print("%d pages: the same tokens as html5lib" % pages)
    return 0


if __name__ == "__main__":
    sys.exit(main())
