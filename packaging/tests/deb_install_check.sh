#!/usr/bin/env bash
# Installs the Debian package with apt into a clean Debian 12 (a minimal bookworm made with
# debootstrap, copied afresh for every check) and checks it as a user gets it: every program
# answers --version, the installed sample builds and goes to the simulated panel with the
# installed programs, and the editor starts and shows its window on a virtual display.
# Needs root (chroot, mounts) and the Debian archive; it is not part of the test suite.
#   sudo packaging/tests/deb_install_check.sh PACKAGE.deb [WORK_DIR]
#   WORK_DIR (default /var/tmp/qx-deb-check) keeps the pristine bookworm between checks.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
deb=$(realpath "${1:?the package to check}")
work=${2:-/var/tmp/qx-deb-check}
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
if [[ $(id -u) -ne 0 ]]; then
  echo "deb_install_check: run it as root (it makes a chroot)" >&2
  exit 2
fi
for tool in debootstrap Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "deb_install_check: $tool is missing (apt-get install debootstrap xvfb xdotool)" >&2; exit 2; }
done

base=$work/bookworm
if [[ ! -e $base/.complete ]]; then
  echo "== Making a minimal Debian 12 in $base"
  rm -rf "$base"
  debootstrap --variant=minbase bookworm "$base" "$mirror" >"$work.debootstrap.log" 2>&1 || {
    echo "deb_install_check: debootstrap failed, see $work.debootstrap.log" >&2
    exit 1
  }
  touch "$base/.complete"
fi

sys=$work/system
display=
mounts=()
cleanup() {
  [[ -n ${xvfb_pid:-} ]] && kill "$xvfb_pid" 2>/dev/null
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount -l "${mounts[i]}" 2>/dev/null || true; done
}
trap cleanup EXIT
rm -rf "$sys"
cp -a "$base" "$sys"
rm -f "$sys/.complete"
bind() {
  mkdir -p "$sys$2"
  mount "${@:3}" "$1" "$sys$2"
  mounts+=("$sys$2")
}
bind proc /proc -t proc
bind /dev /dev --bind
bind /dev/pts /dev/pts --bind
bind /tmp/.X11-unix /tmp/.X11-unix --bind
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

echo "== The editor's first start on a virtual display"
for n in $(seq 90 120); do [[ -e /tmp/.X11-unix/X$n ]] || { display=:$n; break; }; done
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X${display#:} ]] && break; sleep 0.1; done
# exec, so that the pid is the editor's own (chroot and env exec in turn).
start_editor() { exec chroot --userspec=engineer:engineer "$sys" env -i PATH=/usr/bin:/bin \
  HOME=/home/engineer LANG=C.UTF-8 XDG_RUNTIME_DIR=/tmp DISPLAY="$display" /usr/bin/qx; }
start_editor >"$work.qx.log" 2>&1 &
qx_pid=$!
window=
for _ in $(seq 100); do
  window=$(DISPLAY=$display xdotool search --onlyvisible --pid "$qx_pid" 2>/dev/null | head -n1) || true
  [[ -n $window ]] && break
  kill -0 "$qx_pid" 2>/dev/null || break
  sleep 0.2
done
if [[ -n $window ]]; then
  echo "qx shows \"$(DISPLAY=$display xdotool getwindowname "$window")\""
else
  echo "FAIL: qx showed no window; its output:" >&2
  cat "$work.qx.log" >&2
  failures=$((failures + 1))
fi
kill "$qx_pid" 2>/dev/null || true
wait "$qx_pid" 2>/dev/null || true
[[ -d $sys/home/engineer/.local/share/qx/SYSTEM ]] || { echo "FAIL: qx made no per-user folder" >&2; failures=$((failures + 1)); }

if ((failures)); then
  echo "deb_install_check: $failures check(s) failed" >&2
  exit 1
fi
echo "deb_install_check: the package installs on a clean Debian 12 and its programs start."
