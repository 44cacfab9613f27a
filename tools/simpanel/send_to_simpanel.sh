#!/usr/bin/env bash
# Sends a transmission file to the simulated panel over a pseudo-terminal with the real loader,
# and checks that the panel received it byte for byte.
#   tools/simpanel/send_to_simpanel.sh BUILD_DIR FILE [loader options...]
# BUILD_DIR is a build folder or an installed tree (the prefix that holds bin/).
# The loader options default to a download at the fastest rate: /d /x640 /y400 /b1 /s3
# (add /a for a first-generation ".YP3" file; the panel is then told to be of that generation).
set -euo pipefail
build=${1:?build folder}
if [[ -x $build/bin/ferrandy ]]; then
  ferrandy=$build/bin/ferrandy simpanel=$build/bin/simpanel
else
  ferrandy=$build/loader/ferrandy simpanel=$build/tools/simpanel/simpanel
fi
file=${2:?transmission file}
shift 2
options=("$@")
[[ ${#options[@]} -eq 0 ]] && options=(/d /x640 /y400 /b1 /s3)

work=$(mktemp -d)
panel_pid=
cleanup() {
  [[ -n $panel_pid ]] && kill "$panel_pid" 2>/dev/null && wait "$panel_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# The panel's output comes through a pipe, so the script goes on when the panel says it is ready
# and when it says what it received.
mkfifo "$work/panel.out"
panel_says() {  # PREFIX: shows the panel's lines up to the one that starts so; false if it ended first
  local line
  while IFS= read -r line <&"$panel_out"; do
    echo "$line"
    [[ $line == "$1"* ]] && return 0
  done
  return 1
}

kind=large
[[ " ${options[*]} " == *" /a "* ]] && kind=first
# The simulated panel has the display that the loader's /x, /y and /b options ask for.
resolution=0
colours=1
[[ " ${options[*]} " == *" /x640 "* && " ${options[*]} " == *" /y480 "* ]] && resolution=2
[[ " ${options[*]} " == *" /x320 "* && " ${options[*]} " == *" /y240 "* ]] && resolution=1
[[ " ${options[*]} " == *" /b4 "* ]] && colours=2
[[ " ${options[*]} " == *" /b8 "* ]] && colours=3
# The loader's settings, in its qx folder of the configuration folder.
mkdir -p "$work/config/qx" "$work/run"
printf '[Serial]\nCOM1=%s\n' "$work/tty" > "$work/config/qx/ferrandy.ini"
"$simpanel" --link "$work/tty" --lines "$work/lines" --kind "$kind" \
  --resolution "$resolution" --colours "$colours" --save "$work/received" >"$work/panel.out" &
panel_pid=$!
exec {panel_out}<"$work/panel.out"
panel_says "simpanel: panel on " || { echo "The simulated panel did not start." >&2; exit 1; }

# The loader runs in the terminal: with a window it would wait for its Start button.
DISPLAY= WAYLAND_DISPLAY= XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" QX_SERIAL_LINES="$work/lines" \
  "$ferrandy" "${options[@]}" /c1 "$file" </dev/null
# The panel has stored the file when it says it received it.
panel_says "simpanel: download of " || { echo "The simulated panel ended before it said what it received." >&2; exit 1; }
if cmp -s "$file" "$work/received"; then
  echo "The simulated panel received $(stat -c %s "$file") bytes, identical to $file."
else
  echo "The simulated panel's copy differs from $file." >&2
  exit 1
fi
