#!/usr/bin/env bash
# Installs the Debian package with apt into a clean Debian 12 (a minimal bookworm made with
# debootstrap, copied afresh for every check) and checks it as a user gets it: every program
# answers --version, the installed sample builds and goes to the simulated panel with the
# installed programs, and the editor starts on a virtual display and downloads the sample to the
# simulated panel.
# Needs root (chroot, mounts) and the Debian archive; it is not part of the test suite.
#   sudo packaging/tests/deb_install_check.sh PACKAGE.deb [WORK_DIR]
#   WORK_DIR (default /var/tmp/qx-deb-check) keeps the pristine bookworm between checks.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# mount_into, unmount_under, remove_tree and release_system: nothing is removed across a mount.
source "$root/packaging/tests/system_mounts.sh"
# The package is looked for before anything is made or mounted.
[[ -f ${1:?the package to check} ]] || { echo "deb_install_check: no package at $1 (make package makes it)" >&2; exit 2; }
deb=$(realpath "$1")
work=${2:-/var/tmp/qx-deb-check}
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
if [[ $(id -u) -ne 0 ]]; then
  echo "deb_install_check: run it as root (it makes a chroot)" >&2
  exit 2
fi
for tool in debootstrap Xvfb xdotool findmnt mountpoint; do
  command -v "$tool" >/dev/null || { echo "deb_install_check: $tool is missing (apt-get install debootstrap xvfb xdotool)" >&2; exit 2; }
done

base=$work/bookworm
sys=$work/system
# What an earlier check left mounted (a run that was killed) is unmounted before anything is
# removed; a folder that still has a mount below it is never removed.
for folder in "$sys" "$base"; do
  unmount_under "$folder" || { echo "deb_install_check: $folder still has mounts; unmount them first" >&2; exit 1; }
done
if [[ ! -e $base/.complete ]]; then
  echo "== Making a minimal Debian 12 in $base"
  remove_tree "$base"
  debootstrap --variant=minbase bookworm "$base" "$mirror" >"$work.debootstrap.log" 2>&1 || {
    echo "deb_install_check: debootstrap failed, see $work.debootstrap.log" >&2
    unmount_under "$base" || true
    exit 1
  }
  touch "$base/.complete"
fi

display=
# The clean-up runs to its end even when a process has ended already (set -e does not stop it):
# the programs are ended and everything mounted below the system folder is unmounted. A mount
# that stays is reported and fails the check.
cleanup() {
  local status=$?
  release_system "$sys" "${qx_pid:-}" "${panel_pid:-}" "${wm_pid:-}" "${xvfb_pid:-}" || {
    echo "deb_install_check: mounts stay below $sys; unmount them before anything removes it" >&2
    status=1
  }
  exit "$status"
}
trap cleanup EXIT
remove_tree "$sys"
cp -a "$base" "$sys"
rm -f "$sys/.complete"
mount_into "$sys" proc /proc -t proc
mount_into "$sys" /dev /dev --bind
mount_into "$sys" /dev/pts /dev/pts --bind
mount_into "$sys" /tmp/.X11-unix /tmp/.X11-unix --bind
# The downloaded packages are kept for the next check.
mkdir -p "$work/apt-archives/partial"
mount_into "$sys" "$work/apt-archives" /var/cache/apt/archives --bind
cp /etc/resolv.conf "$sys/etc/resolv.conf"
mkdir -p "$sys/check/scripts" "$sys/check/tools/simpanel"
cp "$deb" "$sys/check/"
cp "$root/scripts/run-main" "$sys/check/scripts/"
cp "$root/tools/simpanel/send_to_simpanel.sh" "$sys/check/tools/simpanel/"
in_sys() { chroot "$sys" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }

echo "== apt install $(basename "$deb")"
in_sys apt-get update -q >"$work.apt.log" 2>&1
in_sys env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "/check/$(basename "$deb")" \
  >>"$work.apt.log" 2>&1 || { tail -20 "$work.apt.log" >&2; echo "deb_install_check: apt could not install the package" >&2; exit 1; }
grep -E '^(Setting up|Unpacking) qx' "$work.apt.log"

in_sys useradd -m engineer
as_user() { chroot --userspec=engineer:engineer "$sys" env -i PATH=/usr/bin:/bin HOME=/home/engineer \
  LANG=C.UTF-8 XDG_RUNTIME_DIR=/tmp "$@"; }
failures=0
for p in qx lumisto ferrandy buildproject simpanel; do
  out=$(as_user "/usr/bin/$p" --version 2>&1) || { echo "FAIL: $p --version: $out" >&2; failures=$((failures + 1)); continue; }
  echo "$out"
done

echo "== The installed sample, built and sent to the simulated panel"
as_user bash -c 'mkdir -p /home/engineer/work && cd /home/engineer && bash /check/scripts/run-main /usr /home/engineer/work' \
  || { echo "FAIL: the installed sample did not build and download" >&2; failures=$((failures + 1)); }

echo "== The editor's first start on a virtual display, and its download to the simulated panel"
for n in $(seq 90 120); do [[ -e /tmp/.X11-unix/X$n ]] || { display=:$n; break; }; done
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X${display#:} ]] && break; sleep 0.1; done
# openbox is ready once it has run its start-up command.
if command -v openbox >/dev/null; then
  rm -f "$work.openbox-ready"
  DISPLAY=$display openbox --sm-disable --startup "touch '$work.openbox-ready'" >/dev/null 2>&1 &
  wm_pid=$!
  until [[ -e $work.openbox-ready ]]; do
    kill -0 "$wm_pid" 2>/dev/null || { echo "deb_install_check: openbox did not start" >&2; exit 1; }
    sleep 0.1
  done
fi
# The panel's link, its modem lines and the loader's port setting, as the user guide has them.
as_user bash -c 'mkdir -p /tmp/panel/config/qx /tmp/panel/run &&
  printf "[Serial]\nCOM1=/tmp/panel/tty\n" > /tmp/panel/config/qx/ferrandy.ini'
# exec, so that each pid is the program's own (chroot and env exec in turn).
run_as_user() { exec chroot --userspec=engineer:engineer "$sys" env -i PATH=/usr/bin:/bin \
  HOME=/home/engineer LANG=C.UTF-8 XDG_RUNTIME_DIR=/tmp/panel/run XDG_CONFIG_HOME=/tmp/panel/config \
  QX_SERIAL_LINES=/tmp/panel/lines DISPLAY="$display" "$@"; }
run_as_user /usr/bin/simpanel --link /tmp/panel/tty --lines /tmp/panel/lines --kind large \
  --resolution 2 --colours 2 --save /tmp/panel/received >"$work.simpanel.log" 2>&1 &
panel_pid=$!
panel_says() {  # TEXT: true once the panel's output holds it, false when the panel ended first
  until grep -qF "$1" "$work.simpanel.log"; do
    kill -0 "$panel_pid" 2>/dev/null || return 1
    sleep 0.2
  done
}
panel_says "simpanel: panel on " || { cat "$work.simpanel.log" >&2; echo "deb_install_check: simpanel did not start" >&2; exit 1; }
run_as_user /usr/bin/qx >"$work.qx.log" 2>&1 &
qx_pid=$!
x() { DISPLAY=$display xdotool "$@"; }
wait_window() {  # NAME: the editor's shown window of that name, within 60 s
  local w
  for _ in $(seq 300); do
    w=$(x search --all --onlyvisible --pid "$qx_pid" --name "^$1\$" 2>/dev/null | head -n1) || true
    [[ -n $w ]] && { echo "$w"; return 0; }
    kill -0 "$qx_pid" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}
if window=$(wait_window "SAMPLE "); then
  echo "qx shows \"$(x getwindowname "$window")\""
  x windowactivate --sync "$window" 2>/dev/null || true
  x key --delay 300 alt+p d
  if dialog=$(wait_window Download); then
    x windowactivate --sync "$dialog" 2>/dev/null || true
    x key alt+a
    download_limit=$((SECONDS + 300))
    received=$sys/tmp/panel/received
    built=$sys/home/engineer/.local/share/qx/SAMPLE/OBJ/SAMPLE.YP5
    # The panel has stored the file when it says it received it; the editor's build and the
    # loader's run come first, so the editor's end is the limit.
    until grep -qF "simpanel: download of " "$work.simpanel.log"; do
      kill -0 "$panel_pid" 2>/dev/null && kill -0 "$qx_pid" 2>/dev/null || break
      ((SECONDS < download_limit)) || break
      sleep 0.5
    done
    if grep -qF "simpanel: download of " "$work.simpanel.log" && cmp -s "$received" "$built"; then
      echo "the editor built SAMPLE.YP5 ($(stat -c %s "$built") bytes) and the simulated panel received it unchanged"
    else
      echo "FAIL: the editor's download did not reach the simulated panel unchanged" >&2
      cat "$work.simpanel.log" >&2
      failures=$((failures + 1))
    fi
  else
    echo "FAIL: Project > Download opened no dialog" >&2
    failures=$((failures + 1))
  fi
else
  echo "FAIL: qx showed no window; its output:" >&2
  cat "$work.qx.log" >&2
  failures=$((failures + 1))
fi
kill "$qx_pid" "$panel_pid" ${wm_pid:-} 2>/dev/null || true
wait "$qx_pid" "$panel_pid" 2>/dev/null || true
[[ -d $sys/home/engineer/.local/share/qx/SYSTEM ]] || { echo "FAIL: qx made no per-user folder" >&2; failures=$((failures + 1)); }
if [[ -s $work.qx.log ]]; then
  echo "FAIL: the editor wrote to standard error:" >&2
  cat "$work.qx.log" >&2
  failures=$((failures + 1))
fi

if ((failures)); then
  echo "deb_install_check: $failures check(s) failed" >&2
  exit 1
fi
echo "deb_install_check: the package installs on a clean Debian 12 and its programs start."
