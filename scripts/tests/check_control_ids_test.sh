#!/usr/bin/env bash
# scripts/check-control-ids on a small tree of its own: the numbers it must refuse (a control's
# four-digit id, a command's or a message's five-digit id, also as a constant's value) and those it
# must let stand (a quantity, a five-digit number that names nothing, a number in a comment or a
# text, test code).
#   scripts/tests/check_control_ids_test.sh SCRATCH_DIR
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
scratch=${1:?scratch folder}
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

rm -rf "$scratch"
mkdir -p "$scratch/editor/res" "$scratch/editor/view/tests" "$scratch/listprint"
cat >"$scratch/editor/res/dialogs.txt" <<'SCRIPT'
dialog 100 "Form" name=Form
  edit 1045 name=Value
end
commands
  command 32796 name=ChangeAttribute
  command 57643 name=Undo
end
SCRIPT
cat >"$scratch/editor/res/strings.txt" <<'SCRIPT'
16388 "E002: File cannot be opened"
16899 name=WhyFile "Explanation: ..."
17409 "%s %3dx%3d"
SCRIPT
touch "$scratch/editor/res/lumisto_dialogs.txt"

# Writes FILE (under editor/view) with LINE and runs the check; its status.
check_line() {
  printf '%s\n' "$2" >"$scratch/editor/view/$1"
  local status=0
  bash "$root/scripts/check-control-ids" "$scratch" >"$scratch/out" 2>&1 || status=$?
  rm -f "$scratch/editor/view/$1"
  return $status
}

refused=(
  'int a = Item(1045);'
  'view.OnCommand(32796, [] {});'
  'constexpr uint32_t kUndo = 57643;'
  'ShowWarning(16388, 16899);'
  'enum : uint32_t { kFileWhy = 16899 };'
)
for line in "${refused[@]}"; do
  if check_line code.cpp "$line"; then
    fail "let stand: $line"
  elif ! grep -q "stands bare" "$scratch/out"; then
    fail "no line names the number: $line ($(cat "$scratch/out"))"
  fi
done

allowed=(
  'constexpr size_t kMaxCommandLine = 1045;'
  'constexpr uint32_t kModelFormat = 17409;'
  'int limit = 32767;'
  'view.OnCommand(cmd::ChangeAttribute, [] {});  // 32796'
  'const char* text = "16388";'
)
for line in "${allowed[@]}"; do
  check_line code.cpp "$line" || fail "refused: $line ($(cat "$scratch/out"))"
done
printf 'ShowWarning(16388, 16899);\n' >"$scratch/editor/view/tests/code_test.cpp"
bash "$root/scripts/check-control-ids" "$scratch" >"$scratch/out" 2>&1 || fail "refused test code ($(cat "$scratch/out"))"

if ((failures)); then
  echo "$failures failed" >&2
  exit 1
fi
echo "check-control-ids: every case as expected"
