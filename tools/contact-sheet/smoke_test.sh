#!/bin/sh
# Smoke test of the contact sheet: every template for one second into a temporary PNG.
set -u
sheet_tool="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$sheet_tool" --seconds 1 --out "$dir/sheet.png"
rc=$?
if [ "$rc" -ne 0 ]; then
    echo "contact-sheet exited with $rc"
    exit 1
fi
if [ ! -s "$dir/sheet.png" ]; then
    echo "no sheet was written"
    exit 1
fi
# the eight signature bytes of every PNG file
sig=$(head -c 8 "$dir/sheet.png" | od -An -tx1 | tr -d ' \n')
if [ "$sig" != "89504e470d0a1a0a" ]; then
    echo "the sheet is not a PNG file (starts with $sig)"
    exit 1
fi
echo "sheet ok: $(wc -c < "$dir/sheet.png") bytes"
