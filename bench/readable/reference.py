"""What a real browser shows of a page: headless Chromium's document.body.innerText.

The page is written alone into a fresh directory, so its linked style sheets, scripts, images
and fonts are not found, as a converter that reads only the page knows nothing of them; its own
style elements still apply. A Content-Security-Policy meta element put before it lets no script
of the page run, and one script appended after it (the only one the policy allows) copies
innerText into a textarea that --dump-dom then gives back. Chromium runs with a temporary
profile, no sandbox (it runs as root here) and no network: every host name resolves to
nothing, so a page's http(s) links load nothing.

The browser's text of each page is kept in a cache directory, keyed by the SHA-256 of the
page's bytes, so that a second run asks Chromium nothing; html5lib's facts beside it.
"""

import hashlib
import json
import os
import re
import shutil
import subprocess
import tempfile
import threading

import html5lib

import counts

kNonce = "velmorin-reference"
kPolicy = (f'<meta http-equiv="Content-Security-Policy" '
           f'content="script-src \'nonce-{kNonce}\'; connect-src \'none\'">').encode()
kTextId = "velmorin-inner-text"
kCopy = (f'<script nonce="{kNonce}">(function () {{ var text = document.body ? '
         f'document.body.innerText : ""; var out = document.createElement("textarea"); '
         f'out.id = "{kTextId}"; out.textContent = text; '
         f'document.documentElement.appendChild(out); }})();</script>').encode()
kDoctype = re.compile(rb"\A(\xef\xbb\xbf)?\s*(<!doctype[^>]*>)?", re.IGNORECASE)
kDeclared = re.compile(rb"<meta[^>]*charset\s*=\s*[\"']?([A-Za-z0-9_.:-]+)", re.IGNORECASE)
kTimeout = 120
kCacheVersion = 4  # of the way the browser's text is taken


def Key(page):
    return hashlib.sha256(page).hexdigest()


def Charset(page):
    """A meta element for a page that declares nothing and is valid UTF-8: UTF-8, as a
    browser's detector and every converter here read it (Chromium takes such a local file as
    windows-1252). A page that declares its encoding keeps its own declaration."""
    if page.startswith((b"\xef\xbb\xbf", b"\xff\xfe", b"\xfe\xff")) or kDeclared.search(page[:1024]):
        return b""
    try:
        page.decode("utf-8")
    except UnicodeDecodeError:
        return b""
    return b'<meta charset="utf-8">'


def WithCopy(page):
    """The page with the policy (and the encoding it does not declare) after its byte-order
    mark and doctype, and the copying script at its end."""
    head = kDoctype.match(page).end()
    return page[:head] + Charset(page) + kPolicy + page[head:] + b"\n" + kCopy


def BrowserText(page, chromium="chromium"):
    """innerText of the page's body, as Chromium shows it; raises RuntimeError when Chromium
    gives nothing."""
    work = tempfile.mkdtemp(prefix="velmorin-reference-")
    try:
        path = os.path.join(work, "page.html")
        with open(path, "wb") as f:
            f.write(WithCopy(page))
        argv = [chromium, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                "--disable-extensions", "--disable-background-networking",
                "--host-resolver-rules=MAP * ~NOTFOUND", "--user-data-dir=" + os.path.join(work, "profile"),
                "--dump-dom", "file://" + path]
        done = subprocess.run(argv, stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=kTimeout, env=dict(os.environ, HOME=work))
        # The dump is UTF-8 whatever the page declares: decoded here, not sniffed.
        dom = html5lib.parse(done.stdout.decode("utf-8", errors="replace"), treebuilder="etree",
                             namespaceHTMLElements=False)
        for element in dom.iter("textarea"):
            if element.get("id") == kTextId:
                return element.text or ""
        raise RuntimeError(f"chromium gave no text (status {done.returncode}): "
                           f"{done.stderr.decode(errors='replace')[-300:]}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


def CachedBrowserText(page, cache_dir, chromium="chromium"):
    """BrowserText, from the cache when it is there."""
    cached = os.path.join(cache_dir, f"{Key(page)}.v{kCacheVersion}.txt")
    try:
        with open(cached, encoding="utf-8", newline="") as f:
            return f.read()
    except OSError:
        pass
    text = BrowserText(page, chromium)
    WriteAtomically(cached, text)
    return text


def Facts(page, cache_dir, chromium="chromium"):
    """The facts of `page`; those of html5lib are cached too, under the hash of the code of
    the counts, so that a change to the rules takes effect on the next run."""
    browser_text = CachedBrowserText(page, cache_dir, chromium)
    cached = os.path.join(cache_dir, f"{Key(page)}.{CountsCodeKey()[:16]}.json")
    try:
        with open(cached, encoding="utf-8") as f:
            return counts.PageFacts(**json.load(f))
    except (OSError, ValueError, TypeError):
        pass
    facts = counts.PageFacts.Of(page, browser_text)
    WriteAtomically(cached, json.dumps(facts.__dict__, ensure_ascii=False))
    return facts


def CountsCodeKey():
    with open(counts.__file__, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def WriteAtomically(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    temporary = f"{path}.{os.getpid()}.{threading.get_ident()}.tmp"
    with open(temporary, "w", encoding="utf-8", newline="") as f:
        f.write(text)
    os.replace(temporary, path)
