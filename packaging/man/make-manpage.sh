#!/usr/bin/env bash
# Makes the manual page of a program from its --help and --version with help2man: the help's
# "Exit status:" block becomes the section EXIT STATUS (not a part of OPTIONS), and the program's
# FILES, ENVIRONMENT and SEE ALSO come from its include file beside this script.
#   make-manpage.sh HELP2MAN PROGRAM NAME INCLUDE OUTPUT
set -euo pipefail
help2man=${1:?help2man} program=${2:?program} name=${3:?name} include=${4:?include} output=${5:?output}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
base=$(basename "$program")

# The exit statuses: "  N   text" lines, continued by lines indented further.
"$program" --help >"$work/help"
{
  echo "[EXIT STATUS]"
  awk '
    /^Exit status:$/ { inside = 1; next }
    inside && /^$/ { exit }
    inside && /^  [0-9]+ / { n = $1; sub(/^  [0-9]+ +/, ""); printf ".TP\n.B %s\n%s\n", n, $0; next }
    inside { sub(/^ +/, ""); print }
  ' "$work/help"
  echo
  cat "$include"
} >"$work/include.h2m"

# The program as help2man sees it: its help without the exit statuses, which the section above
# now holds. Named as the program, so that the page is named after it too.
mkdir "$work/bin"
cat >"$work/bin/$base" <<SCRIPT
#!/usr/bin/env bash
if [[ \$1 == --help ]]; then
  awk '/^Exit status:\$/ { skip = 1; next } skip && /^\$/ { skip = 0; next } !skip' "$work/help"
else
  exec "$program" "\$@"
fi
SCRIPT
chmod +x "$work/bin/$base"
"$help2man" --no-info --no-discard-stderr --section=1 "--name=$name" --include="$work/include.h2m" \
  --output="$output" "$work/bin/$base"
