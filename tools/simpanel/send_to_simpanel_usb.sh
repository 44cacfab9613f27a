#!/usr/bin/env bash
# Sends files to the simulated panel over the stand-in USB library with the real loader, and
# checks that the panel's storage card received them byte for byte.
#   tools/simpanel/send_to_simpanel_usb.sh BUILD_DIR FILE...
# The files go to \Storage Card\YraCE, a ".YP6" file under the name "userdata.yp6".
set -euo pipefail
build=${1:?build folder}
shift
[[ $# -ge 1 ]] || { echo "usage: $0 BUILD_DIR FILE..." >&2; exit 2; }

work=$(mktemp -d)
panel_pid=
cleanup() {
  [[ -n $panel_pid ]] && kill "$panel_pid" 2>/dev/null && wait "$panel_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# The panel's output comes through a pipe, so the script goes on when the panel says it is ready
# and when it says it stored a file.
mkfifo "$work/panel.out"
panel_says() {  # PREFIX: shows the panel's lines up to the one that starts so; false if it ended first
  local line
  while IFS= read -r line <&"$panel_out"; do
    echo "$line"
    [[ $line == "$1"* ]] && return 0
  done
  return 1
}

mkdir -p "$work/config" "$work/run" "$work/card"
"$build/tools/simpanel/simpanel" --usb "$work/socket" --storage "$work/card" >"$work/panel.out" &
panel_pid=$!
exec {panel_out}<"$work/panel.out"
panel_says "simpanel: USB panel on " || { echo "The simulated panel did not start." >&2; exit 1; }

# The loader runs in the terminal: with a window it would wait for its Start button.
DISPLAY= WAYLAND_DISPLAY= XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" \
  FERRANDY_TORNEL="$build/tools/simpanel/usb/libtornel_sim.so" TORNEL_SIM_SOCKET="$work/socket" \
  "$build/loader/ferrandy" /d /usb '/dir\Storage Card\YraCE' "$@" </dev/null
# The panel says so for each file it has stored.
for _ in "$@"; do
  panel_says "simpanel: stored " || { echo "The simulated panel ended before it stored every file." >&2; exit 1; }
done
status=0
for f in "$@"; do
  name=$(basename "$f")
  shopt -s nocasematch
  [[ $name == *.yp6 ]] && name=userdata.yp6
  [[ $name == *.ys6 ]] && name=sysmode.ys6
  shopt -u nocasematch
  if cmp -s "$f" "$work/card/yrace/$name"; then
    echo "The simulated panel stored $(stat -c %s "$f") bytes as $name, identical to $f."
  else
    echo "The simulated panel's copy of $f differs or is missing." >&2
    status=1
  fi
done
exit $status
