#!/usr/bin/env bash
# scripts/check-layers on small trees of its own: an include that runs up the stack is refused and
# one that runs down passes, and a stack that puts another folder between a folder and one of its
# subfolders is refused (by folder name the includes would then run in a loop).
#   scripts/tests/check_layers_test.sh SCRATCH_DIR
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
scratch=${1:?scratch folder}
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# A scratch tree with the top folders the check walks, and FILE holding LINE.
make_tree() {
  rm -rf "$scratch/tree"
  for d in platform model buildlib usbif panellink restore loader listprint editor tools; do
    mkdir -p "$scratch/tree/$d"
  done
  mkdir -p "$(dirname "$scratch/tree/$1")"
  printf '%s\n' "$2" >"$scratch/tree/$1"
}

# Runs CHECK_SCRIPT on the tree; expects STATUS and, when given, a line holding TEXT.
expect() {
  local script=$1 status=$2 text=${3:-} what=$4 out rc=0
  out=$(bash "$script" "$scratch/tree" 2>&1) || rc=$?
  [ "$rc" -eq "$status" ] || fail "$what: status $rc, expected $status: $out"
  [ -z "$text" ] || grep -qF -- "$text" <<<"$out" || fail "$what: no line with '$text' in: $out"
}

mkdir -p "$scratch"
make_tree editor/view/a.cpp '#include "editor/doc/qx_doc.h"'
expect "$root/scripts/check-layers" 0 "" "an include down the stack"
make_tree editor/doc/a.cpp '#include "editor/view/screen_view.h"'
expect "$root/scripts/check-layers" 1 'editor/doc includes "editor/view/screen_view.h" of editor/view, which stands above it' \
  "an include up the stack"

# The stack of the script with one subfolder moved away from its folder.
apart=$scratch/check-layers-apart
awk '$0 == "editor/project/earlier" { next } { print } $0 == "editor/elements" { print "editor/project/earlier" }' \
  "$root/scripts/check-layers" >"$apart"
cmp -s "$apart" "$root/scripts/check-layers" && fail "the stack names no editor/project/earlier to move"
make_tree editor/view/a.cpp '#include "editor/doc/qx_doc.h"'
expect "$apart" 1 "the stack puts editor/view between editor/project and its subfolder editor/project/earlier" \
  "a subfolder apart from its folder"

[ "$failures" -eq 0 ] || exit 1
echo "check_layers_test: all cases passed"
