#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks the installed tree as a user gets it: the
# layout, that the programs find their libraries there (and not in the build folder) without
# LD_LIBRARY_PATH, that each answers --version, and that the installed sample builds and goes
# to the simulated panel with the installed programs, all without writing into the prefix; then
# that uninstalling removes exactly what the install put there, from one prefix only.
#   packaging/tests/install_test.sh BUILD_DIR VERSION SCRATCH_DIR
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(cd "${1:?build folder}" && pwd)
version=${2:?version}
scratch=${3:?scratch folder}
rm -rf "$scratch"
mkdir -p "$scratch"
prefix=$scratch/prefix
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# What was in the prefix before the install stays after the uninstall.
mkdir -p "$prefix/bin" "$prefix/share/doc/other"
echo mine >"$prefix/bin/other-program"
echo mine >"$prefix/share/doc/other/README"
bash "$root/packaging/install-tree" install "$build" "$prefix" >"$scratch/install.log"

# The layout.
programs=(buildproject ferrandy lumisto qx simpanel)
libraries=(libdraxel.so libferrandy_window.so libkiltrum.so libquelvo.so libtornel.so libtornel_sim.so)
expect=(
  share/qx/QX.INI share/qx/SYSTEM/ENTRY.INI share/qx/SYSTEM/SAMPLE.PRO share/qx/LIB/GENERAL.FNC
  share/qx/SYSTEM/ICON000S.BMP share/qx/SYSTEM/ICON000L.BMP
  share/qx/SAMPLE/MAIN.PAD share/qx/SAMPLE3/MAIN.PAD
  share/qx/doc/user-guide.html share/applications/qx.desktop share/icons/hicolor/scalable/apps/qx.svg
  share/doc/qx/copyright share/doc/qx/changelog.gz share/lintian/overrides/qx lib/udev/rules.d/60-qx-panel.rules
)
for size in 16 22 24 32 48 64 128 256; do expect+=("share/icons/hicolor/${size}x${size}/apps/qx.png"); done
for p in "${programs[@]}"; do expect+=("bin/$p" "share/man/man1/$p.1.gz"); done
for l in "${libraries[@]}"; do expect+=("lib/qx/$l"); done
for f in "${expect[@]}"; do [[ -f $prefix/$f ]] || fail "$f is not installed"; done
# Only the programs a user starts; no test, fuzz or bench program, no library made for tests.
installed_programs=$(cd "$prefix/bin" && ls | grep -vx other-program | tr '\n' ' ')
[[ $installed_programs == "${programs[*]} " ]] || fail "bin/ holds: $installed_programs"
stray=$(cd "$prefix" && find . \( -name '*_tests' -o -name '*_fuzz' -o -name '*_bench' -o -name '*partial*' \
  -o -name 'make_*' -o -name OBJ -o -name OBJ3 \) -print)
[[ -z $stray ]] || fail "installed but not for users: $stray"
# The icon pictures are what their folder says.
for size in 16 32 256; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/qx.png
  dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3 * 256 + $4 "x" $7 * 256 + $8}')
  [[ $dims == "${size}x${size}" ]] || fail "$png is $dims"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/qx.desktop" || fail "qx.desktop does not validate"
fi

# The manual pages: each program's, made from its --help (its options are in it).
for p in "${programs[@]}"; do
  page=$(gzip -dc "$prefix/share/man/man1/$p.1.gz" 2>/dev/null) || { fail "share/man/man1/$p.1.gz is no gzip file"; continue; }
  grep -q "^\.TH \"\?${p^^}\"\? \"\?1\"\?" <<<"$page" || fail "$p.1 has no title line for $p(1): $(head -c 300 <<<"$page")"
  grep -q -- '--version' <<<"${page//\\/}" || fail "$p.1 does not list --version"
  grep -q "$version" <<<"$page" || fail "$p.1 does not name the version $version"
done
# The changelog of the version, and the copyright notice.
gzip -dc "$prefix/share/doc/qx/changelog.gz" 2>/dev/null | head -n1 | grep -q "^qx ($version) " ||
  fail "changelog.gz does not begin with the version $version"
grep -q "no licence" "$prefix/share/doc/qx/copyright" || fail "the copyright notice does not say that there is no licence yet"

# The programs find their libraries in the prefix: the run path names the installed library
# folder and nothing of the build folder.
unset LD_LIBRARY_PATH
for p in "${programs[@]}"; do
  runpath=$(readelf -d "$prefix/bin/$p" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
  [[ $runpath == '$ORIGIN/../lib/qx' ]] || fail "bin/$p has the run path '$runpath'"
  while read -r name arrow path _; do
    [[ $arrow == "=>" ]] || continue
    if [[ $path == not ]]; then fail "bin/$p: $name not found"; continue; fi
    path=$(realpath -m "$path")
    [[ $path == "$build"/* && $path != "$prefix"/* ]] && fail "bin/$p loads $path of the build folder"
  done < <(ldd "$prefix/bin/$p")
done
for lib in libkiltrum.so libdraxel.so; do
  at=$(ldd "$prefix/bin/qx" | awk -v lib="$lib" '$1 == lib { print $3 }')
  [[ $(realpath -m "$at") == "$prefix/lib/qx/$lib" ]] || fail "qx loads $lib from '$at'"
done

# Nothing below is to change the prefix.
snapshot() { (cd "$prefix" && find . -printf '%p %s %T@ %m\n' | sort); }
before=$(snapshot)

home=$scratch/home
mkdir -p "$home"
run_env=(env -u LD_LIBRARY_PATH HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data"
  XDG_RUNTIME_DIR="$home/run" DISPLAY= WAYLAND_DISPLAY=)
for p in "${programs[@]}"; do
  out=$(cd "$scratch" && "${run_env[@]}" "$prefix/bin/$p" --version) || fail "$p --version failed"
  [[ $out == "$p $version" ]] || fail "$p --version says '$out'"
done

# The loader loads the installed USB library (it has no panel to find here).
loaded=$(cd "$scratch" && "${run_env[@]}" LD_DEBUG=files TORNEL_USB_ID= FERRANDY_TORNEL= "$prefix/bin/ferrandy" \
  /usb /d '/dir\' "$prefix/share/qx/QX.INI" </dev/null 2>&1 | sed -n 's/.*file=\([^ ]*libtornel\.so\) .*/\1/p' | head -n1) || true
[[ -n $loaded && $(realpath -m "$loaded") == "$prefix/lib/qx/libtornel.so" ]] ||
  fail "ferrandy loads libtornel.so from '$loaded'"

# The installed sample, copied out of the prefix, built and sent to the simulated panel.
"${run_env[@]}" bash "$root/scripts/run-main" "$prefix" "$scratch/work" >"$scratch/run-main.log" 2>&1 ||
  fail "run-main on the installed tree failed: $(tail -5 "$scratch/run-main.log")"
[[ -f $scratch/work/run-sample/SAMPLE/OBJ/SAMPLE.YP5 ]] || fail "the installed sample was not built"

after=$(snapshot)
[[ $before == "$after" ]] || fail "the prefix changed: $(diff <(echo "$before") <(echo "$after") | head -5)"

# Uninstalling removes what the install put there and nothing else; an install into a second
# prefix has its own record and stays.
other=$scratch/other-prefix
bash "$root/packaging/install-tree" install "$build" "$other" >>"$scratch/install.log"
bash "$root/packaging/install-tree" uninstall "$build" "$prefix" >"$scratch/uninstall.log" 2>&1 ||
  fail "uninstall failed: $(cat "$scratch/uninstall.log")"
left=$(cd "$prefix" && find . -mindepth 1 | sort | tr '\n' ' ')
[[ $left == "./bin ./bin/other-program ./share ./share/doc ./share/doc/other ./share/doc/other/README " ]] ||
  fail "after the uninstall the prefix holds: $left"
[[ -x $other/bin/qx && -f $other/share/qx/QX.INI ]] || fail "uninstalling $prefix removed the install into $other"
bash "$root/packaging/install-tree" uninstall "$build" "$prefix" >/dev/null 2>&1 && fail "a second uninstall found a record"
bash "$root/packaging/install-tree" uninstall "$build" "$other" >>"$scratch/uninstall.log" 2>&1 ||
  fail "uninstall of $other failed"
[[ ! -e $other ]] || fail "after the uninstall $other holds: $(cd "$other" && find . | head -5)"

if ((failures > 0)); then
  echo "$failures failure(s); the installed tree is in $prefix" >&2
  exit 1
fi
echo "The installed tree in $prefix is complete and runs."
