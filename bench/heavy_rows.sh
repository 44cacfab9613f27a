#!/bin/bash
# bench/heavy_rows.sh [RUN_BUILD] [PAIRS]: the build's speed rows as the user waits for them, on the
# light benchmark project (each screen a frame of drawings, one part and a 22-line program) and on
# the heavy one (a user's: a texture, a bitmap, every drawing kind, four parts with their own
# CYCLIC programs and every control kind, a screen program of 20 to 200 lines), both of 1,023
# screens. Every figure is a whole process started from this shell loop (child_usage gives its
# wall time and its own peak memory), in interleaved pairs; a row gives the median of the pairs'
# ratios, the medians of both sides and the load average (one minute) at its start and end.
# Goals:
#   clean     a clean build (outputs removed untimed) / build_floor reading every input and
#             writing as many files and bytes as the build wrote                       at most 5
#   touched   one screen saved with other contents and built / a build with no change   at most 3
#   no change a build with no change / build_floor reading every input once             at most 2
#   compiler  (a build with 50,004 more program lines - the same build without them)
#             / luac5.4 -p on the Lua program of the same lines                         at most 2
#   memory    the same difference of the builds' peak memory / luac5.4 -p's peak       at most 2
# RUN_BUILD is the release build with the benchmarks (make bench's, default build/run); PAIRS
# defaults to 15. The projects go to a temporary folder, removed at the end.
set -euo pipefail
build=$(realpath "${1:-build/run}")
pairs=${2:-15}
screens=${SCREENS:-1023}
buildproject="$build/editor/buildproject"
[ -x "$buildproject" ] || buildproject=$(find "$build" -name buildproject -type f -perm -u+x | head -1)
usage="$build/bench/child_usage"
floor="$build/bench/build_floor"
maker="$build/bench/make_bench_project"
luac=/usr/bin/luac5.4
for t in "$buildproject" "$usage" "$floor" "$maker" "$luac"; do
  [ -x "$t" ] || { echo "heavy_rows: $t is missing (make bench builds it; lua5.4 gives luac5.4)" >&2; exit 2; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/qx_heavy_rows.XXXXXX")
trap 'rm -rf "$work"' EXIT
report="$work/usage.txt"

# run DIR PROGRAM ARGS...: runs the program in DIR; sets wall (seconds) and peak (KiB).
run() {
  local dir=$1
  shift
  (cd "$dir" && "$usage" "$report" "$@" >/dev/null)
  local code
  read -r wall peak code <"$report"
  [ "$code" = 0 ] || { echo "heavy_rows: $* failed ($code)" >&2; exit 1; }
}
load1() { cut -d' ' -f1 /proc/loadavg; }
median() { sort -g | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }
# outputs DIR: the files and bytes of the project's output folders, which it removes.
outputs() {
  local dirs=()
  for d in "$1"/SAMPLE/OBJ "$1"/SAMPLE/OBJ3; do [ -d "$d" ] && dirs+=("$d"); done
  read -r files bytes < <(find "${dirs[@]}" -maxdepth 1 -type f -printf '%s\n' | awk '{n++; b+=$1} END {print n+0, b+0}')
  find "${dirs[@]}" -maxdepth 1 -type f -delete
}
row() {  # NAME PROJECT GOAL: prints the row from the pairs in $work/a, $work/b, $work/r
  printf '| %s | %s | %.2fx | %.1f ms | %.1f ms | %s | %s-%s |\n' "$1" "$2" "$(median <"$work/r")" \
    "$(awk '{print $1 * 1000}' "$work/a" | median)" "$(awk '{print $1 * 1000}' "$work/b" | median)" "$3" "$start_load" "$(load1)"
}

echo "| row | project | ratio (median of $pairs pairs) | ours | against | goal | load1 start-end ($(nproc) cores) |"
echo "|---|---|---|---|---|---|---|"
for kind in light heavy; do
  p="$work/$kind"
  "$maker" project "$p" "$screens" "$kind"
  "$maker" screen "$kind" 1 "$work/s1.a"
  "$maker" screen "$kind" $((screens + 1)) "$work/s1.b"
  run "$p" "$buildproject" "$p/" SAMPLE

  start_load=$(load1); : >"$work/a"; : >"$work/b"; : >"$work/r"
  for i in $(seq "$pairs"); do
    outputs "$p"
    run "$p" "$buildproject" "$p/" SAMPLE; x=$wall
    outputs "$p"
    rm -rf "$p/FLOOR"; mkdir "$p/FLOOR"
    run "$p" "$floor" "$p/" "$p/FLOOR/" "$files" "$bytes"; y=$wall
    rm -rf "$p/FLOOR"
    echo "$x" >>"$work/a"; echo "$y" >>"$work/b"; echo "$x $y" | awk '{print $1 / $2}' >>"$work/r"
  done
  run "$p" "$buildproject" "$p/" SAMPLE
  row "clean build / floor" "$kind" "5x"

  start_load=$(load1); : >"$work/a"; : >"$work/b"; : >"$work/r"
  for i in $(seq "$pairs"); do
    if [ $((i % 2)) = 1 ]; then cp "$work/s1.b" "$p/SAMPLE/S0001.PAD"; else cp "$work/s1.a" "$p/SAMPLE/S0001.PAD"; fi
    run "$p" "$buildproject" "$p/" SAMPLE; x=$wall
    run "$p" "$buildproject" "$p/" SAMPLE; y=$wall
    echo "$x" >>"$work/a"; echo "$y" >>"$work/b"; echo "$x $y" | awk '{print $1 / $2}' >>"$work/r"
  done
  row "one touched screen / no change" "$kind" "3x"

  start_load=$(load1); : >"$work/a"; : >"$work/b"; : >"$work/r"
  for i in $(seq "$pairs"); do
    run "$p" "$buildproject" "$p/" SAMPLE; x=$wall
    run "$p" "$floor" "$p/"; y=$wall
    echo "$x" >>"$work/a"; echo "$y" >>"$work/b"; echo "$x $y" | awk '{print $1 / $2}' >>"$work/r"
  done
  row "no change / reading every input" "$kind" "2x"

  # The compiler: two screens of 25,002 program lines each, against the same screens as generated.
  big="$work/${kind}_big"
  cp -a "$p" "$big"
  for s in 1 2; do
    "$maker" screen "$kind" "$s" "$work/plain$s"
    "$maker" screen "$kind" "$s" "$work/big$s" 25002
    cp "$work/big$s" "$big/SAMPLE/S000$s.PAD"
  done
  "$maker" lua 50004 "$work/big.lua"
  run "$big" "$buildproject" "$big/" SAMPLE
  start_load=$(load1); : >"$work/a"; : >"$work/b"; : >"$work/r"; : >"$work/ma"; : >"$work/mb"; : >"$work/mr"
  for i in $(seq "$pairs"); do
    for s in 1 2; do cp "$work/plain$s" "$p/SAMPLE/S000$s.PAD"; cp "$work/big$s" "$big/SAMPLE/S000$s.PAD"; done
    run "$p" "$buildproject" "$p/" SAMPLE; pw=$wall pp=$peak
    run "$big" "$buildproject" "$big/" SAMPLE; bw=$wall bp=$peak
    run "$work" "$luac" -p "$work/big.lua"; lw=$wall lp=$peak
    echo "$bw $pw $lw" | awk '{print ($1 - $2) * 1}' >>"$work/a"; echo "$lw" >>"$work/b"
    echo "$bw $pw $lw" | awk '{print ($1 - $2) / $3}' >>"$work/r"
    echo "$bp $pp" | awk '{print ($1 - $2) / 1024}' >>"$work/ma"; echo "$lp" | awk '{print $1 / 1024}' >>"$work/mb"
    echo "$bp $pp $lp" | awk '{print ($1 - $2) / $3}' >>"$work/mr"
  done
  row "compiler: 50,004 lines, build with them less without / luac5.4 -p" "$kind" "2x"
  printf '| %s | %s | %.2fx | %.1f MiB | %.1f MiB | %s | %s-%s |\n' "compiler's peak memory, the same difference / luac5.4 -p" \
    "$kind" "$(median <"$work/mr")" "$(median <"$work/ma")" "$(median <"$work/mb")" "2x" "$start_load" "$(load1)"
  rm -rf "$p" "$big"
done
