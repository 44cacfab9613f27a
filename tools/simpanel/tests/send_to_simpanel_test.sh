#!/usr/bin/env bash
# send_to_simpanel.sh against a panel that takes its time to store what it received: the script
# compares the panel's file only once the panel has it, so the check passes however long the
# store takes. Both programs come from the build, the panel with --store-ms added, through a
# folder laid out as an installed tree.
#   tools/simpanel/tests/send_to_simpanel_test.sh BUILD_DIR SCRATCH_DIR
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)
build=$(cd "${1:?build folder}" && pwd)
scratch=${2:?scratch folder}
rm -rf "$scratch"
mkdir -p "$scratch/tree/bin"
ln -s "$build/loader/ferrandy" "$scratch/tree/bin/ferrandy"
printf '#!/bin/sh\nexec "%s" --store-ms 1500 "$@"\n' "$build/tools/simpanel/simpanel" >"$scratch/tree/bin/simpanel"
chmod +x "$scratch/tree/bin/simpanel"
# A whole transmission file, as the loader sends no other.
"$build/loader/write_transmission_file" "$scratch/PROJ.YP5" 20603

bash "$root/tools/simpanel/send_to_simpanel.sh" "$scratch/tree" "$scratch/PROJ.YP5" >"$scratch/out.log" 2>&1 || {
  cat "$scratch/out.log" >&2
  echo "FAIL: send_to_simpanel.sh did not see the file arrive" >&2
  exit 1
}
for said in "simpanel: download of 20603 bytes received" \
  "The simulated panel received 20603 bytes, identical to $scratch/PROJ.YP5."; do
  grep -qxF "$said" "$scratch/out.log" || { cat "$scratch/out.log" >&2; echo "FAIL: no line \"$said\"" >&2; exit 1; }
done
echo "send_to_simpanel.sh waited for the panel's word."
