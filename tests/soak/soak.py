#!/usr/bin/env python3
"""Soak test of the built program: many runs with random command lines, random HTML pages and
random keys, on pipes or on a pseudo-terminal, each checked for what must never happen (a hang,
a crash, an unexplained exit status, a sanitizer report, a changed HTML page, a text file lost
without being chosen, a terminal left in raw mode).

    tests/soak/soak.py [BINARY] [--runs N] [--jobs J] [--seed S]
    tests/soak/soak.py BINARY --case-seed N       one run, drawn from N again
    tests/soak/soak.py BINARY --replay DIR        one saved run again

BINARY defaults to build/release/velmorin. A failed run is kept with everything needed to
replay it (case.json, the page, the output, the faults) under the directory printed at the end.
"""

import argparse
import collections
import multiprocessing
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import soak_case  # noqa: E402
import soak_limits  # noqa: E402
from soak_case import Case, draw_case  # noqa: E402
from soak_checks import check_run  # noqa: E402
from soak_run import run_case  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("binary", nargs="?", default=os.path.join(ROOT, "build/release/velmorin"))
    parser.add_argument("--runs", type=int, default=300)
    parser.add_argument("--jobs", type=int, default=min(6, os.cpu_count() or 1))
    parser.add_argument("--seed", type=int, default=int(time.time()))
    parser.add_argument("--timeout", type=float, default=20.0, help="seconds a run may take")
    parser.add_argument("--pty-share", type=float, default=0.15,
                        help="share of the runs on a pseudo-terminal")
    parser.add_argument("--case-seed", type=int, help="run only the case drawn from this seed")
    parser.add_argument("--replay", help="run only the case saved in this directory")
    parser.add_argument("--verbose", action="store_true", help="one line for every run")
    parser.add_argument("--out", help="where failed runs are kept (default: a new directory in /tmp)")
    parser.add_argument("--limit-runs", type=int,
                        help="runs of large pages under resource limits or changed while they are "
                             "converted (soak_limits.py; default: one in 100 of --runs, at least 4)")
    return parser.parse_args()


def soak_one(job):
    """Draws (or loads), runs and checks one case; the result travels back to the parent."""
    case, pty_share, binary, base, timeout = job
    if not isinstance(case, Case):
        case = draw_case(case, pty_share)  # drawn here: a whole soak's pages would not fit
    run_directory = os.path.join(base, f"run-{case.seed}")
    shutil.rmtree(run_directory, ignore_errors=True)
    os.makedirs(run_directory)
    outcome = run_case(case, os.path.abspath(binary), run_directory, timeout)
    faults = check_run(case, outcome, timeout)
    if faults:
        keep_failure(case, outcome, faults, run_directory)
    else:
        shutil.rmtree(run_directory)
    return {"seed": case.seed, "mode": case.mode, "shape": case.shape or case.term,
            "status": outcome.status,
            "timed_out": outcome.timed_out, "seconds": outcome.seconds, "faults": faults,
            "directory": run_directory, "arguments": case.arguments,
            "last_line": next((line for line in reversed(outcome.lines) if line.strip()), "")}


def keep_failure(case, outcome, faults, run_directory):
    case.save(run_directory)
    with open(os.path.join(run_directory, "output.bin"), "wb") as out:
        out.write(outcome.output)
    with open(os.path.join(run_directory, "screen.txt"), "w") as out:
        out.write("\n".join(outcome.lines) + "\n")
    # Names may hold bytes of no encoding (surrogate escapes): written as escapes.
    with open(os.path.join(run_directory, "faults.txt"), "w", errors="backslashreplace") as out:
        out.write(f"arguments: {case.arguments}\nmode: {case.mode}\nstatus: {outcome.status}\n")
        out.write(f"seconds: {outcome.seconds:.2f}\n\n" + "\n".join(faults) + "\n")


def jobs(arguments, base):
    if arguments.replay:
        cases = [Case.load(arguments.replay)]
    elif arguments.case_seed is not None:
        cases = [arguments.case_seed]
    else:
        cases = [arguments.seed * 100000 + i for i in range(arguments.runs)]
    return [(case, arguments.pty_share, arguments.binary, base, arguments.timeout)
            for case in cases]


def fault_kind(fault):
    """A fault without its particulars, to count the faults of one kind."""
    first = re.sub(r" \(summary: .*\)$", "", fault.splitlines()[0])
    return re.sub(r"\d+", "N", first)


def report(results, seconds, base):
    statuses = collections.Counter(r["status"] if not r["timed_out"] else "timeout" for r in results)
    modes = collections.Counter(r["mode"] for r in results)
    failed = [r for r in results if r["faults"]]
    slowest = max(results, key=lambda r: r["seconds"])
    print(f"{len(results)} runs in {seconds:.1f} s ({modes['pipe']} on pipes, "
          f"{modes['pty']} on a pseudo-terminal); {len(failed)} failed")
    print("exit statuses: " + ", ".join(f"{k}: {v}" for k, v in sorted(statuses.items(), key=str)))
    shapes = collections.Counter(r["shape"] for r in results if r["shape"] not in ("", "xterm"))
    print("hostile shapes: " + ", ".join(f"{k or 'no TERM'}: {v}" for k, v in sorted(shapes.items())))
    print(f"slowest run: {slowest['seconds']:.2f} s (case seed {slowest['seed']})")
    kinds = collections.Counter(fault_kind(f) for r in failed for f in r["faults"])
    for kind, count in kinds.most_common():
        print(f"  {count} x {kind}")
    for result in failed[:20]:
        print(f"\nFAILED case seed {result['seed']} ({result['mode']}, arguments "
              f"{result['arguments']}), kept in {result['directory']}")
        for fault in result["faults"]:
            print("  " + fault.replace("\n", "\n    "))
    if failed:
        print(f"\nfailed runs kept in {base}; replay one with --replay DIR")


def make_latin1_locale(base):
    """A Latin-1 locale in a directory of the soak's own (LOCPATH), for some of the runs;
    where localedef cannot make it, those runs take the other locales."""
    directory = os.path.join(base, "locales")
    os.makedirs(directory, exist_ok=True)
    made = subprocess.run(["localedef", "-i", "en_US", "-f", "ISO-8859-1",
                           os.path.join(directory, soak_case.LATIN1_LOCALE)],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0 \
        if shutil.which("localedef") else False
    if not made:
        print("no Latin-1 locale (localedef could not make one): those runs are skipped")
        return ""
    return directory


def soak_under_limits(pool, arguments, base):
    """The runs of soak_limits.py, after the others; none when one case is run or replayed."""
    if arguments.replay or arguments.case_seed is not None:
        return []
    count = arguments.limit_runs if arguments.limit_runs is not None else max(4, arguments.runs // 100)
    work, skipped = soak_limits.limit_jobs(arguments.binary, base, arguments.seed, count,
                                           arguments.timeout)
    for sentence in skipped:
        print(sentence)
    results = []
    for result in pool.imap_unordered(soak_limits.soak_limit_one, work):
        results.append(result)
        if arguments.verbose:
            print(f"{result['seed']} limit {result['shape']} {result['status']} "
                  f"{result['seconds']:.2f}s | {result['last_line']}")
    return results


def main():
    sys.stdout.reconfigure(errors="backslashreplace")
    arguments = parse_arguments()
    if not os.access(arguments.binary, os.X_OK):
        print(f"no program at {arguments.binary}: build it first "
              "(cmake --preset release && cmake --build --preset release)", file=sys.stderr)
        return 2
    base = arguments.out or tempfile.mkdtemp(prefix="velmorin-soak-")
    os.makedirs(base, exist_ok=True)
    soak_case.latin1_locales = make_latin1_locale(base)
    began = time.monotonic()
    work = jobs(arguments, base)
    with multiprocessing.get_context("fork").Pool(max(1, arguments.jobs)) as pool:
        results = []
        for result in pool.imap_unordered(soak_one, work):
            results.append(result)
            if arguments.verbose:
                print(f"{result['seed']} {result['mode']} {result['status']} "
                      f"{result['seconds']:.2f}s {result['arguments']} | {result['last_line']}")
        results += soak_under_limits(pool, arguments, base)
    report(results, time.monotonic() - began, base)
    failed = any(r["faults"] for r in results)
    if not failed and not arguments.out:
        shutil.rmtree(base)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
