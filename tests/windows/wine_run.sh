#!/usr/bin/env bash
# Runs a Windows program under Wine for the tests: wine_run.sh PREFIX PROGRAM [ARGUMENT...]
# (the build's CMAKE_CROSSCOMPILING_EMULATOR). PREFIX is the Wine prefix of the build, made on
# first use. wine_run.sh PREFIX --new-session ends the prefix's Wine session, so that the next
# program starts a fresh one.
#
# Wine's server and its helper processes (services, explorer, ...) outlive the program that
# started them, and keep whatever it had open: started by a test, they would hold ctest's
# output pipe and every test would wait for them to leave (2.45 s each). So they are started
# here, once, on /dev/null and without the lock's descriptor, and the server stays a minute
# after its last program, long enough for the next test.
set -euo pipefail

prefix=$1
shift
export WINEPREFIX=$prefix
export WINEDEBUG=${WINEDEBUG:--all}
# Unix file names and the terminal in UTF-8, whatever the caller's locale.
export LC_ALL=C.UTF-8
# No prompts to fetch Mono or Gecko: console programs need neither.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

wine64=/usr/lib/wine/wine64  # Debian's; not on PATH
[[ -x $wine64 ]] || wine64=$(command -v wine64 || command -v wine)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver64)

if [[ ${1:-} == --new-session ]]; then
  "$wineserver" -k 2>/dev/null || true
  "$wineserver" -w 2>/dev/null || true
  exit 0
fi

mkdir -p "$prefix"
{
  flock 9
  # Status 0: a server was started (2: one is running already).
  if "$wineserver" -p60 9>&- </dev/null >/dev/null 2>&1; then
    "$wine64" wineboot --init 9>&- </dev/null >/dev/null 2>&1
  fi
} 9>"$prefix.lock"

exec "$wine64" "$@"
