#!/usr/bin/env bash
# scripts/run-tests on a small build folder of its own: a failing test of the main suite lets the
# end-to-end tests run all the same, the summary names what failed in each part, and the run
# fails when either part failed.
#   scripts/tests/run_tests_test.sh SCRATCH_DIR
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
scratch=${1:?scratch folder}
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# A build folder whose suite is the given tests: NAME LABEL COMMAND, one a line.
make_suite() {
  local dir=$1 name label command
  shift
  rm -rf "$dir"
  mkdir -p "$dir"
  while read -r name label command; do
    echo "add_test($name $command)" >>"$dir/CTestTestfile.cmake"
    [[ $label != - ]] && echo "set_tests_properties($name PROPERTIES LABELS $label)" >>"$dir/CTestTestfile.cmake"
  done
  return 0
}
# Runs the suite of a folder (a display is named, so no virtual one is made); its status.
run() {
  local status=0
  env -u QX_OWN_DISPLAY DISPLAY=:none bash "$root/scripts/run-tests" "$1" 2 >"$1.out" 2>&1 || status=$?
  return "$status"
}

make_suite "$scratch/both-fail" <<'TESTS'
unit_passes - /bin/true
unit_fails - /bin/false
day_fails e2e /bin/false
day_passes e2e /bin/true
TESTS
status=0
run "$scratch/both-fail" || status=$?
out=$(cat "$scratch/both-fail.out")
((status != 0)) || fail "a failing suite ended with status 0"
for said in "main suite: 50% tests passed, 1 tests failed out of 2; failed: unit_fails (Failed)" \
  "end-to-end tests (e2e): 50% tests passed, 1 tests failed out of 2; failed: day_fails (Failed)"; do
  grep -qxF "$said" <<<"$out" || fail "no line \"$said\" in:"$'\n'"$out"
done

make_suite "$scratch/unit-fails" <<'TESTS'
unit_fails - /bin/false
day_passes e2e /bin/true
TESTS
status=0
run "$scratch/unit-fails" || status=$?
out=$(cat "$scratch/unit-fails.out")
((status != 0)) || fail "a failing main suite ended with status 0"
grep -qxF "end-to-end tests (e2e): 100% tests passed, 0 tests failed out of 1" <<<"$out" ||
  fail "the end-to-end tests did not run after a failing main suite:"$'\n'"$out"

make_suite "$scratch/e2e-fails" <<'TESTS'
unit_passes - /bin/true
day_fails e2e /bin/false
TESTS
status=0
run "$scratch/e2e-fails" || status=$?
((status != 0)) || fail "a failing end-to-end test ended with status 0"

make_suite "$scratch/passes" <<'TESTS'
unit_passes - /bin/true
day_passes e2e /bin/true
TESTS
run "$scratch/passes" || fail "a passing suite failed:"$'\n'"$(cat "$scratch/passes.out")"

# Skipped cases: a program's case that skipped itself (it writes its line to QX_SKIPPED_LOG, as
# every GoogleTest program of the suite does, and passes), and a test CTest did not run (a script's
# skip status).
mkdir -p "$scratch"
cat >"$scratch/skip_case.sh" <<'SCRIPT'
printf '%s\n' "some_tests: Serial.DeniedOpen: root may open every file" >>"$QX_SKIPPED_LOG"
SCRIPT
make_suite "$scratch/skips" <<TESTS
unit_passes - /bin/true
unit_skips_case - /bin/bash $scratch/skip_case.sh
unit_skips_all - /bin/sh -c "exit 77"
day_passes e2e /bin/true
TESTS
echo "set_tests_properties(unit_skips_all PROPERTIES SKIP_RETURN_CODE 77)" >>"$scratch/skips/CTestTestfile.cmake"
run "$scratch/skips" || fail "a suite with skips failed:"$'\n'"$(cat "$scratch/skips.out")"
out=$(sed -n '/^== Summary/,$p' "$scratch/skips.out")
for said in "  skipped (2):" "    some_tests: Serial.DeniedOpen: root may open every file" \
  "    unit_skips_all: not run by ctest (Skipped)"; do
  grep -qxF -- "$said" <<<"$out" || fail "no line \"$said\" in the summary:"$'\n'"$out"
done
grep -q "e2e.*skipped" <<<"$out" && fail "the end-to-end part names skips it did not have:"$'\n'"$out"

((failures == 0)) || exit 1
echo "run-tests runs both parts and says what failed and what was skipped in each."
