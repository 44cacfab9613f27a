#!/usr/bin/env bash
# Makes the Debian package of a build folder (as make package does) and checks it against Debian's
# rules with lintian: no error, the manual pages, the copyright notice and the changelog in it,
# its dependencies found, and no maintainer script (the private libraries need no ldconfig).
#   packaging/tests/package_lintian_test.sh BUILD_DIR VERSION SCRATCH_DIR
# With the default maintainer address (qx@localhost, which is no address Debian accepts, see
# QX_PACKAGE_MAINTAINER) lintian's complaint about that address alone is left out.
# Skips (status 77) without lintian.
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
version=${2:?version}
scratch=${3:?scratch folder}
# The reason goes to the suite's list of skipped tests too (scripts/run-tests).
if ! command -v lintian >/dev/null; then
  echo "SKIP: lintian is missing (scripts/install-deps --test)"
  if [[ -n ${QX_SKIPPED_LOG:-} ]]; then
    echo "package_lintian_tests: lintian is missing (scripts/install-deps --test)" >>"$QX_SKIPPED_LOG"
  fi
  exit 77
fi
rm -rf "$scratch"
mkdir -p "$scratch"
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

(cd "$build" && cpack -G DEB -B "$scratch") >"$scratch/cpack.log" 2>&1 || {
  cat "$scratch/cpack.log" >&2
  echo "FAIL: cpack could not make the package" >&2
  exit 1
}
deb=$(ls "$scratch"/qx_"$version"_*.deb)
echo "Made $(basename "$deb") ($(stat -c %s "$deb") bytes)"

# What lintian says, errors failing the check.
suppress=()
if dpkg-deb -f "$deb" Maintainer | grep -q '@localhost>'; then
  suppress=(--suppress-tags bogus-mail-host,bogus-mail-host-in-debian-changelog)
  echo "The maintainer is the default $(dpkg-deb -f "$deb" Maintainer): lintian's bogus-mail-host is left out"
fi
# Every check but the spelling of the programs' strings: in a test build's programs (the
# sanitizers' names of every variable and source line among them) it takes most of lintian's time,
# some minutes, and its findings are informational only (spelling-error-in-binary), none of which
# this check fails on.
lintian -I --tag-display-limit 0 -X binaries/spelling "${suppress[@]}" "$deb" >"$scratch/lintian.log" 2>&1 || true
cat "$scratch/lintian.log"
errors=$(grep -c '^E:' "$scratch/lintian.log" || true)
((errors == 0)) || fail "lintian reports $errors error(s)"
# The warnings that the package once had stay away.
for tag in maintscript-calls-ldconfig package-has-unnecessary-activation-of-ldconfig-trigger \
  extended-description-line-too-long no-manual-page; do
  if grep -q " $tag" "$scratch/lintian.log"; then fail "lintian reports $tag"; fi
done

# The compiler's notes are stripped as Debian strips them; a build with Debian's flags (make run,
# make package: -D_FORTIFY_SOURCE in the cache) has every hardening feature lintian looks for.
if grep -q " binary-has-unneeded-section" "$scratch/lintian.log"; then fail "lintian reports binary-has-unneeded-section"; fi
if grep -q '^CMAKE_CXX_FLAGS:.*-D_FORTIFY_SOURCE' "$build/CMakeCache.txt"; then
  if grep -q ' hardening-' "$scratch/lintian.log"; then fail "lintian reports hardening tags"; fi
  # And hardening-check on every program and library of the package: each feature it knows, the
  # control-flow markers (the x86 CET note) included.
  if command -v hardening-check >/dev/null; then
    mkdir -p "$scratch/tree"
    dpkg-deb -x "$deb" "$scratch/tree"
    elves=0
    while IFS= read -r -d '' f; do
      [[ $(head -c 4 -- "$f" | od -An -tx1 | tr -d ' \n') == 7f454c46 ]] || continue
      elves=$((elves + 1))
      report=$(hardening-check -- "$f" 2>&1) || fail "hardening-check on ${f#"$scratch/tree"}: $report"
    done < <(find "$scratch/tree" -type f -print0)
    ((elves > 0)) || fail "the package holds no program or library"
    echo "hardening-check: $elves programs and libraries of the package checked"
  else
    echo "hardening-check is missing (scripts/install-deps --test): the files' hardening is not checked one by one"
  fi
else
  echo "The build does not take Debian's hardening flags (a test build): its hardening tags are not checked"
fi

# The package's contents and control data.
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for p in qx lumisto ferrandy buildproject simpanel; do
  grep -qx "./usr/share/man/man1/$p.1.gz" <<<"$contents" || fail "the package has no manual page for $p"
done
for f in ./usr/share/doc/qx/copyright ./usr/share/doc/qx/changelog.gz ./usr/share/qx/doc/user-guide.html; do
  grep -qx "$f" <<<"$contents" || fail "the package has no $f"
done
mkdir -p "$scratch/control"
dpkg-deb -e "$deb" "$scratch/control"
for script in preinst postinst prerm postrm triggers; do
  [[ ! -e $scratch/control/$script ]] || fail "the package has a $script: $(cat "$scratch/control/$script")"
done
depends=$(dpkg-deb -f "$deb" Depends)
for dep in libc6 libwxgtk3.2 libusb-1.0-0 fonts-dejavu-core; do
  grep -q "$dep" <<<"$depends" || fail "Depends does not name $dep: $depends"
done
if grep -q 'libkiltrum\|libtornel\|libdraxel\|libquelvo' <<<"$depends"; then fail "Depends names the project's own libraries: $depends"; fi
long=$(dpkg-deb -f "$deb" Description | awk 'length >= 80')
[[ -z $long ]] || fail "description lines of 80 characters or more: $long"

if ((failures)); then
  echo "$failures failure(s); the package is $deb" >&2
  exit 1
fi
echo "The package meets Debian's rules as lintian checks them."
