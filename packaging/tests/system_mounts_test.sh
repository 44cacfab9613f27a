#!/usr/bin/env bash
# The package check's mounts and clean-up (system_mounts.sh) on a scratch system folder, without
# the Debian archive: folders of the scratch folder stand for the host's /dev, /dev/pts and X
# sockets and are bind-mounted into it as the check does. The clean-up must run to its end when
# the check fails under set -e after its Xvfb has ended, leave nothing mounted, and nothing may be
# removed across a mount: the folders bound in stay intact.
#   packaging/tests/system_mounts_test.sh SCRATCH_DIR
# Skips (status 77) where it may not mount: not root, or mounting is not allowed here.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$root/packaging/tests/system_mounts.sh"
scratch=$(realpath -m "${1:?scratch folder}")
# The reason goes to the suite's list of skipped tests too (scripts/run-tests).
skip() {
  echo "SKIP: $*"
  if [[ -n ${QX_SKIPPED_LOG:-} ]]; then printf 'system_mounts_tests: %s\n' "$*" >>"$QX_SKIPPED_LOG"; fi
  exit 77
}
[[ $(id -u) -eq 0 ]] || skip "mounting needs root"
for tool in findmnt mountpoint mount umount; do command -v "$tool" >/dev/null || skip "$tool is missing"; done

# The test's own end never removes anything: it only unmounts what may be left.
trap 'unmount_under "$scratch" >/dev/null 2>&1 || true' EXIT
unmount_under "$scratch"
remove_tree "$scratch"
host=$scratch/host
sys=$scratch/work/system
mkdir -p "$host/dev/pts" "$host/x11" "$host/cache" "$sys/etc"
echo node >"$host/dev/null-node"
echo pty >"$host/dev/pts/0"
echo socket >"$host/x11/X0"
echo package >"$host/cache/qx.deb"
echo system >"$sys/etc/os-release"
mkdir -p "$scratch/probe"
if ! mount --bind "$host/cache" "$scratch/probe" 2>/dev/null; then
  rmdir "$scratch/probe"
  skip "bind mounts are not allowed here"
fi
umount "$scratch/probe"
rmdir "$scratch/probe"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
host_intact() {  # WHAT: the folders bound in still hold what they held
  local got
  got=$(cat "$host/dev/null-node" "$host/dev/pts/0" "$host/x11/X0" "$host/cache/qx.deb" 2>&1) || true
  [[ $got == $'node\npty\nsocket\npackage' ]] || fail "$1: the bound folders changed: $got"
}
mounted() { mounts_under "$sys" | tr '\n' ' '; }

# 1. The check fails under set -e after its Xvfb has ended; its clean-up still unmounts
# everything, busy mounts (lazily) and mounts below mounts included, and keeps the failure.
status=0
(
  set -euo pipefail
  mount_into "$sys" "$host/dev" /dev --bind
  mount_into "$sys" "$host/dev/pts" /dev/pts --bind
  mount_into "$sys" "$host/x11" /tmp/.X11-unix --bind
  mount_into "$sys" "$host/cache" /var/cache/apt/archives --bind
  mount_into "$sys" tmpfs /var/cache/apt/archives/partial -t tmpfs
  if command -v Xvfb >/dev/null; then
    Xvfb -displayfd 1 -nolisten tcp >"$scratch/display" 2>/dev/null &
    xvfb_pid=$!
    for _ in $(seq 100); do [[ -s $scratch/display ]] && break; sleep 0.1; done
  else
    sleep 60 &
    xvfb_pid=$!
  fi
  # A process working in a bound folder keeps that mount busy.
  (cd "$sys/tmp/.X11-unix" && exec sleep 60) &
  echo $! >"$scratch/busy.pid"
  trap 'release_system "$sys" "$xvfb_pid"' EXIT
  kill "$xvfb_pid"
  wait "$xvfb_pid" || true
  mounts_under "$sys" | wc -l >"$scratch/mounted"
  false
) || status=$?
[[ $status -ne 0 ]] || fail "the failing check ended with status 0"
[[ $(cat "$scratch/mounted") -eq 5 ]] || fail "the check had $(cat "$scratch/mounted") mounts, not 5"
left=$(mounted)
[[ -z $left ]] || fail "mounted after the clean-up: $left"
host_intact "after the clean-up"
kill "$(cat "$scratch/busy.pid")" 2>/dev/null || true

# 2. Nothing is removed while a folder is mounted below it, and once unmounted only the system
# folder goes.
mount_into "$sys" "$host/dev" /dev --bind
mount_into "$sys" "$host/x11" /tmp/.X11-unix --bind
if remove_tree "$scratch/work" 2>/dev/null; then fail "remove_tree removed a folder with mounts below it"; fi
[[ -f $sys/etc/os-release ]] || fail "remove_tree removed part of a folder with mounts below it"
host_intact "after the refused removal"
unmount_under "$sys" || fail "unmount_under left: $(mounted)"
remove_tree "$scratch/work" || fail "remove_tree refused an unmounted folder"
[[ ! -e $scratch/work ]] || fail "remove_tree left $scratch/work"
host_intact "after the removal"

# 3. A clean-up with nothing to end and nothing mounted is no error.
mkdir -p "$sys"
release_system "$sys" "" || fail "release_system failed with nothing mounted"

if ((failures)); then
  echo "$failures failure(s)" >&2
  exit 1
fi
remove_tree "$scratch"
echo "The clean-up unmounts everything and removes nothing across a mount."
