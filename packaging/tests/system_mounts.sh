# The mounts of a scratch system folder (a chroot) and their clean-up, sourced by
# deb_install_check.sh and tested by system_mounts_test.sh. Nothing here ever removes a folder
# that has anything mounted at or below it: a bind mount left in place would take rm into the
# host's /dev, its X sockets or whatever else was bound there.

# The mount points at or below DIR, one a line, deepest first.
mounts_under() {
  local dir
  dir=$(realpath -m "$1")
  findmnt -rn -o TARGET | awk -v d="$dir" '$0 == d || index($0, d "/") == 1' | sort -r
}

# Mounts SOURCE at SYSTEM/TARGET with the further mount options (e.g. --bind, or -t proc).
mount_into() {
  local system=$1 source=$2 target=$3
  mkdir -p "$system$target"
  mount "${@:4}" "$source" "$system$target"
}

# Unmounts everything at or below DIR: each mount with the mounts under it (umount -R), lazily
# when it is busy. Fails, naming them, when anything stays mounted there.
unmount_under() {
  local dir=$1 target left
  while IFS= read -r target; do
    [[ -n $target ]] || continue
    # A mount below one unmounted before is gone already.
    mountpoint -q "$target" 2>/dev/null || continue
    umount -R "$target" 2>/dev/null || umount -R -l "$target" 2>/dev/null || true
  done < <(mounts_under "$dir")
  left=$(mounts_under "$dir")
  [[ -z $left ]] && return 0
  echo "still mounted below $dir:" $left >&2
  return 1
}

# Removes the folder DIR and what is in it, never across a mount: refused while anything is
# mounted at or below it, and rm keeps to DIR's own file system.
remove_tree() {
  local dir=$1 left
  [[ -e $dir || -L $dir ]] || return 0
  left=$(mounts_under "$dir")
  if [[ -n $left ]]; then
    echo "refusing to remove $dir: mounted below it:" $left >&2
    return 1
  fi
  rm -rf --one-file-system -- "$dir"
}

# Whether the process PID has ended (gone, or a child not yet waited for).
process_ended() {
  local state
  state=$(sed -n 's/.*) \(.\).*/\1/p' "/proc/$1/stat" 2>/dev/null)
  [[ -z $state || $state == Z || $state == X ]]
}

# The clean-up of a check: ends the given processes (one that has ended already is no error) and
# unmounts everything below SYSTEM. Runs to its end whatever fails on the way (also under set -e);
# fails when something stays mounted.
release_system() {
  local -
  set +e
  local system=$1 pid
  shift
  for pid in "$@"; do
    [[ -n $pid ]] && kill "$pid" 2>/dev/null
  done
  # Each has 5 s to end before it is killed outright.
  for pid in "$@"; do
    [[ -n $pid ]] || continue
    for _ in $(seq 50); do process_ended "$pid" && break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  unmount_under "$system"
}
