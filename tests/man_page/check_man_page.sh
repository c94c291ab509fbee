#!/usr/bin/env bash
# The man page formats without a single warning from man or groff (every warning groff has),
# at 80 columns as on a text screen, with the sections a reader looks for.
# Usage: check_man_page.sh PAGE
set -euo pipefail
export LC_ALL=C.UTF-8 MANWIDTH=80
page="$1"

warnings="$(man --warnings=w -l "$page" 2>&1 >/dev/null)"
if [[ -n "$warnings" ]]; then
  echo "man --warnings=w -l $page:"
  echo "$warnings"
  exit 1
fi
text="$(man -l "$page" 2>/dev/null)"
for heading in NAME SYNOPSIS DESCRIPTION OPTIONS ENVIRONMENT "EXIT STATUS" EXAMPLES; do
  grep -qx "$heading" <<<"$text" || { echo "no section $heading in $page"; exit 1; }
done
wide="$(while IFS= read -r line; do ((${#line} <= 80)) || echo "$line"; done <<<"$text")"
if [[ -n "$wide" ]]; then
  echo "lines wider than 80 columns in $page:"
  echo "$wide"
  exit 1
fi
