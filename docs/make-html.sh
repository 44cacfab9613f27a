#!/usr/bin/env bash
# Makes the user guide's HTML page from its Markdown with cmark-gfm (tables, autolinks), with
# its pictures beside it: what Help > Topic index opens in the desktop's browser.
#   docs/make-html.sh CMARK_GFM GUIDE.md OUTPUT.html
set -euo pipefail
cmark=${1:?cmark-gfm} guide=${2:?guide} output=${3:?output}
title=$(sed -n 's/^# //p' "$guide" | head -n 1)
out_dir=$(dirname "$output")
mkdir -p "$out_dir"
{
  cat <<HEAD
<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>${title:-User guide}</title>
<style>
body { font-family: sans-serif; max-width: 52em; margin: 1em auto; padding: 0 1em; line-height: 1.45; }
pre, code { font-family: monospace; background: #f4f4f4; }
pre { padding: 0.5em; overflow-x: auto; }
img { max-width: 100%; }
table { border-collapse: collapse; }
th, td { border: 1px solid #bbb; padding: 0.2em 0.5em; }
</style>
</head>
<body>
HEAD
  "$cmark" --to html --extension table --extension autolink --extension strikethrough "$guide"
  printf '</body>\n</html>\n'
} >"$output.tmp"
mv "$output.tmp" "$output"
# The pictures the page shows, under the same relative names.
rm -rf "$out_dir/images"
cp -r "$(dirname "$guide")/images" "$out_dir/images"
