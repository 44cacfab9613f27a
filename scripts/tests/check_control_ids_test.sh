#!/usr/bin/env bash
# scripts/check-control-ids on a small tree of its own: the numbers it must refuse (a control's
# four-digit id, a command's or a message's five-digit id, also as a constant's value or with a
# suffix, and in test code too, where a control's id handed to a dialog is refused as well) and
# those it must let stand (a quantity, a five-digit number that names nothing, a number in a
# comment or a text, another four-digit number in test code, a test line marked id-by-number).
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
mkdir -p "$scratch/editor/res" "$scratch/editor/view/tests" "$scratch/editor/view/gui" "$scratch/listprint/tests"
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

# Writes FILE (under editor/view unless it names its folder from the top) with LINE and runs the check; its status.
check_line() {
  local file=$1
  [[ $file == editor/* || $file == listprint/* ]] || file=editor/view/$file
  mkdir -p "$(dirname "$scratch/$file")"
  printf '%s\n' "$2" >"$scratch/$file"
  local status=0
  bash "$root/scripts/check-control-ids" "$scratch" >"$scratch/out" 2>&1 || status=$?
  rm -f "$scratch/$file"
  return $status
}

refused=(
  'int a = Item(1045);'
  'view.OnCommand(32796, [] {});'
  'constexpr uint32_t kUndo = 57643;'
  'ShowWarning(16388, 16899);'
  'enum : uint32_t { kFileWhy = 16899 };'
  'for (uint32_t id : {57643u, 32796UL}) Run(id);'
)
for line in "${refused[@]}"; do
  if check_line code.cpp "$line"; then
    fail "let stand: $line"
  elif ! grep -q "stands bare" "$scratch/out"; then
    fail "no line names the number: $line ($(cat "$scratch/out"))"
  fi
done

# Test code names its commands and messages as product code does.
refused_in_tests=(
  'tests/code_test.cpp|ShowWarning(16388, 16899);'
  'gui/code_gui_test.cpp|frame.RunCommand(32796);'
  'listprint/tests/code_test.cpp|EXPECT_EQ(reports.warnings, std::vector<uint32_t>{16388});'
  'tests/code_test.cpp|EXPECT_TRUE(Execute(57643u, "// id-by-number"));'
  'tests/code_test.cpp|d.UserSetText(1045, "NAME");'
  'gui/code_gui_test.cpp|EXPECT_TRUE(ui.SendText(sheet.Page(0), 1045, "GO"));'
  'tests/code_test.cpp|EXPECT_EQ(d.focus(), 1045u);'
  'tests/code_test.cpp|EXPECT_FALSE(dlg.Item(1045).enabled());'
  'editor/project/tests/code_test.cpp|ShowWarning(16388, 16899);'
  'editor/common/gui/code_gui_test.cpp|d.UserClick(1045);'
)
for entry in "${refused_in_tests[@]}"; do
  file=${entry%%|*} line=${entry#*|}
  if check_line "$file" "$line"; then
    fail "let stand in test code: $line"
  elif ! grep -q "^[^:]*$file:1: .* stands bare (a [a-z]* id" "$scratch/out"; then
    fail "no line names the number in $file: $line ($(cat "$scratch/out"))"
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
allowed_in_tests=(
  'tests/code_test.cpp|d.UserSelect(ctl::Form::Value, 1045);  // a row'
  'tests/code_test.cpp|EXPECT_EQ(list.rowCount(), 1045);'
  'tests/code_test.cpp|EXPECT_EQ(d.Item(1045).text(), "NAME");  // id-by-number: the template gives it'
  'tests/code_test.cpp|EXPECT_EQ(cmd::ChangeAttribute, 32796u);  // id-by-number: the script gives it'
  'gui/code_gui_test.cpp|view.OnCommand(cmd::Undo, [] {});  // 57643'
)
for entry in "${allowed_in_tests[@]}"; do
  file=${entry%%|*} line=${entry#*|}
  check_line "$file" "$line" || fail "refused in test code: $line ($(cat "$scratch/out"))"
done

if ((failures)); then
  echo "$failures failed" >&2
  exit 1
fi
echo "check-control-ids: every case as expected"
