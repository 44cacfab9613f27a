#!/usr/bin/env bash
# The programs' manual pages of a build folder have the sections a manual page has: EXIT STATUS
# as a section of its own (not inside OPTIONS) with every status of the help, FILES, ENVIRONMENT
# and SEE ALSO.
#   packaging/tests/manual_pages_test.sh BUILD_DIR
set -euo pipefail
build=${1:?build folder}
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
for p in qx lumisto ferrandy buildproject simpanel; do
  page=$build/man/$p.1.gz
  [[ -f $page ]] || { fail "no manual page $page"; continue; }
  text=$(zcat "$page")
  sections=$(grep '^\.SH' <<<"$text" | sed 's/^\.SH *//; s/"//g')
  for s in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES ENVIRONMENT "SEE ALSO"; do
    grep -qx "$s" <<<"$sections" || fail "$p.1 has no section $s (it has: $(tr '\n' ',' <<<"$sections"))"
  done
  options=$(awk '/^\.SH/ { inside = ($0 ~ /OPTIONS/) } inside' <<<"$text")
  if grep -qi 'exit status' <<<"$options"; then fail "$p.1 keeps the exit statuses in OPTIONS"; fi
  statuses=$(awk '/^\.SH/ { inside = ($0 ~ /EXIT STATUS/); next } inside && prev == ".TP" { print } { prev = $0 }' <<<"$text" |
    sed 's/^\.B *//')
  for n in 0 1; do
    grep -qx "$n" <<<"$statuses" || fail "$p.1 does not explain the exit status $n"
  done
  if command -v man >/dev/null; then
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null || true)
    [[ -z $warnings ]] || fail "$p.1 does not format cleanly: $warnings"
  fi
done
if ((failures)); then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "Every manual page has its sections."
