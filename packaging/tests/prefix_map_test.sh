#!/usr/bin/env bash
# The run build's file-name maps (the Makefile's RUN_PREFIX_MAP) make a compile the same bytes
# whether its paths come whole (an uncached compile: CMake names every file by its absolute path)
# or relative to the build folder (the compiler cache below CCACHE_BASEDIR hands the compiler
# ../../folder/file.cpp and generated/...), so that a cached and an uncached clone make the same
# package. A scratch checkout of a source and a header, and a header generated in its build
# folder, compiled both ways with debug information; the objects must match.
#   packaging/tests/prefix_map_test.sh SOURCE_DIR SCRATCH_DIR
set -euo pipefail
source_dir=$(cd "${1:?source folder}" && pwd)
scratch=${2:?scratch folder}
rm -rf "$scratch"
mkdir -p "$scratch/clone/part" "$scratch/clone/build/run/generated"
clone=$(cd "$scratch/clone" && pwd)
cat >"$clone/part/shape.h" <<'H'
inline int Twice(int x) { return 2 * x; }
H
cat >"$clone/build/run/generated/table.h" <<'H'
inline int Table(int i) { static const int t[] = {3, 5, 7}; return t[i % 3]; }
H
cat >"$clone/part/shape.cpp" <<'H'
#include "part/shape.h"
#include "table.h"
const char* Where() { return __FILE__; }
int Shape(int i) { return Twice(Table(i)); }
H
# The flags as the run build's configure step gets them in this checkout.
flags=$(make -s -n -f "$source_dir/Makefile" -C "$clone" configure-run RUN_BUILD=build/run |
  grep -o -- '-ffile-prefix-map=[^ "]*' | tr '\n' ' ')
[[ -n $flags ]] || { echo "FAIL: no -ffile-prefix-map in the run build's flags" >&2; exit 1; }
cd "$clone/build/run"
# shellcheck disable=SC2086
c++ -O2 -g $flags -I"$clone" -I"$clone/build/run/generated" -c "$clone/part/shape.cpp" -o whole.o
# shellcheck disable=SC2086
c++ -O2 -g $flags -I../.. -Igenerated -c ../../part/shape.cpp -o relative.o
if ! cmp -s whole.o relative.o; then
  echo "FAIL: the compile with whole paths and the one with paths relative to the build folder differ" >&2
  for o in whole.o relative.o; do
    echo "$o:" >&2
    strings -a "$o" | grep -E 'shape|table|generated|part' | sort -u >&2
  done
  exit 1
fi
if strings -a whole.o | grep -q "$clone"; then
  echo "FAIL: the object names the checkout's folder ($clone)" >&2
  exit 1
fi
echo "PASS: both forms give the same object"
