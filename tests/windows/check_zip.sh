#!/bin/sh
# The Windows zip as cpack makes it: velmora.exe, README.txt and LICENSE.txt at its
# top, with velmora.html when the build was given the page, and nothing else; both
# texts with CR LF line ends only, as Notepad shows them, and the README pointing at
# nothing outside the zip.
#   check_zip.sh build-directory work-directory [web-page]
set -eu
build=$1
work=$2
page=${3:-}

rm -rf "$work"
mkdir -p "$work"
(cd "$build" && cpack -G ZIP -B "$work" > "$work/cpack.log") \
    || { cat "$work/cpack.log"; echo "cpack failed" >&2; exit 1; }
zip=$(ls "$work"/velmora-*-win64.zip)
echo "made $(basename "$zip")"

unzip -Z1 "$zip" | sort > "$work/listing"
{ printf '%s\n' LICENSE.txt README.txt velmora.exe; [ -z "$page" ] || echo velmora.html; } \
    | sort > "$work/expected"
cmp -s "$work/expected" "$work/listing" \
    || { cat "$work/listing"; echo "the zip does not hold what it should" >&2; exit 1; }

cr=$(printf '\r')
for text in README.txt LICENSE.txt; do
    unzip -p "$zip" "$text" > "$work/$text"
    lines=$(grep -c '' "$work/$text")
    crlf_lines=$(grep -c "$cr\$" "$work/$text" || true)
    stray_cr=$(grep -c "$cr." "$work/$text" || true)
    [ "$lines" -gt 0 ] && [ "$lines" = "$crlf_lines" ] && [ "$stray_cr" = 0 ] \
        && [ "$(tail -c 1 "$work/$text" | od -An -c | tr -d ' ')" = '\n' ] \
        || { echo "$text: $crlf_lines of $lines lines end in CR LF, $stray_cr hold another CR" >&2; exit 1; }
    echo "$text: $lines lines, every one ending in CR LF"
done

# Markdown links and pictures, other files of the source tree, and web addresses all
# point outside the zip.
if grep -nE '\]\(|!\[|\.md\b|\.svg\b|docs/|https?://' "$work/README.txt"; then
    echo "README.txt points outside the zip" >&2
    exit 1
fi
grep -q 'LICENSE\.txt' "$work/README.txt" || { echo "README.txt does not name LICENSE.txt" >&2; exit 1; }
echo "README.txt points at nothing outside the zip"
if [ -n "$page" ]; then
    unzip -p "$zip" velmora.html | cmp - "$page" || { echo "the zip's velmora.html is not the page" >&2; exit 1; }
    grep -q 'velmora\.html' "$work/README.txt" || { echo "README.txt does not name velmora.html" >&2; exit 1; }
    echo "velmora.html is the page, and README.txt names it"
fi
