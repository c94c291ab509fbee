"""Runs of large pages (converted in slices on many cores) under resource limits, and on pages
that are made shorter or longer while they are converted. Each is checked against a run of the
same program on the same page without the limit or the change:

- threads: pthread_create fails after a few starts (the library the tests preload,
  libfailing_thread_start.so beside the build's tests); the same text, status 0;
- address-space: RLIMIT_AS of 24 MB to 600 MB (not for a sanitized program, whose shadow
  memory needs far more); the same text, status 0;
- shrinking, growing: the page is cut short, or has bytes appended, a moment into the run;
  status 0, and the text is that of one beginning of the page: up to its last paragraph end, a
  beginning of the text of the whole page (the longer one).
"""

import os
import random
import resource
import shutil
import subprocess
import time

import soak_case
from soak_run import FILE_SIZE_LIMIT, SANITIZER_ENVIRONMENT

KINDS = ["threads", "address-space", "shrinking", "growing"]
SHIM_NAME = "libfailing_thread_start.so"
ADDRESS_LIMITS_MB = [24, 64, 128, 256, 350, 600]
# Large enough to be converted in slices (4 MB and more).
SMALLEST_PAGE = 4 << 20
LARGEST_PAGE = 7 << 20
_base_page = None


def thread_shim(binary):
    """The library that makes thread starts fail, where the build has its tests; else None."""
    path = os.path.join(os.path.dirname(os.path.abspath(binary)), "tests", SHIM_NAME)
    return path if os.path.exists(path) else None


def sanitized(binary):
    with open(binary, "rb") as program:
        content = program.read()
    return b"__asan_init" in content or b"__tsan_init" in content


def kinds_for(binary):
    """The kinds this build can run, and a sentence for each it cannot."""
    kinds, skipped = [], []
    for kind in KINDS:
        if kind == "threads" and thread_shim(binary) is None:
            skipped.append(f"no {SHIM_NAME} beside the build's tests: no runs without threads")
        elif kind == "address-space" and sanitized(binary):
            skipped.append("a sanitized program: no runs under an address-space limit")
        else:
            kinds.append(kind)
    return kinds, skipped


def base_page():
    """Random mark-up, made once per process: the pages are pieces of it."""
    global _base_page
    if _base_page is None:
        _base_page = b"<html><title>Soak</title>" + soak_case.draw_markup(
            random.Random(20270101), LARGEST_PAGE)
    return _base_page


def draw_limit_job(seed, kinds):
    rng = random.Random(seed)
    kind = rng.choice(kinds)
    size = rng.randint(SMALLEST_PAGE, LARGEST_PAGE)
    start = rng.randint(0, len(base_page()) - size)
    page = base_page()[start:start + size]
    if rng.random() < 0.7:
        page = b"<html><title>T</title>" + page  # output begun: the slices build lines
    job = {"seed": seed, "kind": kind, "page": page, "width": rng.choice(["30", "45.5", "70"]),
           "centre": rng.choice(["/c", "/nc"]), "threads": rng.randint(0, 4),
           "address_mb": rng.choice(ADDRESS_LIMITS_MB), "delay": rng.uniform(0.0, 0.3),
           "new_size": rng.choice([0, 16384, rng.randint(0, size)]),
           "grow_by": rng.randint(1, 2 << 20)}
    return job


def environment(extra=None):
    env = {"PATH": "/usr/bin:/bin", "LC_ALL": "C.UTF-8", "VELMORIN_SOUND": "off"}
    env.update(SANITIZER_ENVIRONMENT)
    env.update(extra or {})
    return env


def start(binary, directory, job, env, address_limit=None):
    def prepare():
        os.setsid()
        resource.setrlimit(resource.RLIMIT_FSIZE, (FILE_SIZE_LIMIT, FILE_SIZE_LIMIT))
        resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
        if address_limit is not None:
            resource.setrlimit(resource.RLIMIT_AS, (address_limit, address_limit))
    return subprocess.Popen([binary, "page.htm", "out.txt", job["width"], job["centre"]],
                            cwd=directory, env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, preexec_fn=prepare)


def run(binary, directory, page, job, timeout, env=None, address_limit=None, change=None):
    """One run on `page`; `change` is called a moment into it. Its status, screen, standard
    error, text and seconds."""
    os.makedirs(directory, exist_ok=True)
    with open(os.path.join(directory, "page.htm"), "wb") as out:
        out.write(page)
    began = time.monotonic()
    process = start(binary, directory, job, env or environment(), address_limit)
    if change is not None:
        time.sleep(job["delay"])
        change(os.path.join(directory, "page.htm"))
    try:
        output, errors = process.communicate(timeout=timeout)
        status = process.returncode
    except subprocess.TimeoutExpired:
        process.kill()
        output, errors = process.communicate()
        status = None
    text_path = os.path.join(directory, "OUT.TXT")
    text = open(text_path, "rb").read() if os.path.exists(text_path) else None
    return status, output.decode("utf-8", "replace"), errors.decode("utf-8", "replace"), text, \
        time.monotonic() - began


def complete_beginning(text):
    """The text up to its last paragraph end: what no later byte of the page can change."""
    end = text.rfind(b"\r\n\r\n")
    return text[:end + 4] if end >= 0 else b""


def soak_limit_one(job_arguments):
    seed, kinds, binary, base, timeout = job_arguments
    job = draw_limit_job(seed, kinds)
    directory = os.path.join(base, f"limit-{seed}")
    shutil.rmtree(directory, ignore_errors=True)
    page = job["page"]
    faults, env, address_limit, change = [], None, None, None
    if job["kind"] == "threads":
        env = environment({"LD_PRELOAD": thread_shim(binary),
                           "VELMORIN_TEST_THREAD_STARTS": str(job["threads"]),
                           "ASAN_OPTIONS": SANITIZER_ENVIRONMENT["ASAN_OPTIONS"]
                           + ":verify_asan_link_order=0"})
    elif job["kind"] == "address-space":
        address_limit = job["address_mb"] << 20
    elif job["kind"] == "shrinking":
        def change(path):
            os.truncate(path, job["new_size"])
    else:
        grown = page + base_page()[:job["grow_by"]]

        def change(path):
            with open(path, "ab") as out:
                out.write(base_page()[:job["grow_by"]])
        page_after = grown
    status, output, errors, text, seconds = run(binary, os.path.join(directory, "run"), page, job,
                                                timeout, env, address_limit, change)
    reference_page = page_after if job["kind"] == "growing" else page
    ref_status, _, ref_errors, reference, _ = run(binary, os.path.join(directory, "reference"),
                                                  reference_page, job, timeout)
    if status is None:
        faults.append(f"did not end within {timeout} s (killed)")
    elif status != 0 or not output.rstrip().endswith("Finished!"):
        faults.append(f"exit status {status}, last line {output.rstrip().splitlines()[-1:]}")
    if errors:
        faults.append("wrote to standard error (sanitizer report?):\n" + errors[:3000])
    if ref_status != 0 or ref_errors:
        faults.append(f"the run without limit or change ended with {ref_status}: {ref_errors[:3000]}")
    elif text is None:
        faults.append("no text file")
    elif job["kind"] in ("threads", "address-space") and text != reference:
        faults.append(f"{len(text)} bytes of text, not the {len(reference)} of the run without limit")
    elif job["kind"] in ("shrinking", "growing") and \
            not reference.startswith(complete_beginning(text)):
        faults.append("the text is not that of one beginning of the page: "
                      f"{len(complete_beginning(text))} bytes up to its last paragraph end are no "
                      f"beginning of the {len(reference)} of the whole page")
    if not faults:
        shutil.rmtree(directory, ignore_errors=True)
    return {"seed": seed, "mode": "limit", "shape": job["kind"], "status": status,
            "timed_out": status is None, "seconds": seconds, "faults": faults,
            "directory": directory, "arguments": [job["kind"], job["width"], job["centre"]],
            "last_line": output.rstrip().splitlines()[-1] if output.strip() else ""}


def limit_jobs(binary, base, seed, count, timeout):
    """The jobs of `count` runs, and a sentence for each kind this build cannot run."""
    kinds, skipped = kinds_for(binary)
    if not kinds:
        return [], skipped
    jobs = [(seed * 100000 + 90000 + i, kinds, os.path.abspath(binary), base, timeout)
            for i in range(count)]
    return jobs, skipped
