#!/bin/bash
# Two fresh processes given the same settings give the same savegame; another seed another one.
set -euo pipefail
tool=$1
out=$2
mkdir -p "$out"
"$tool" --seed 7 --years 0 --days 20 --save "$out/a.sav" > "$out/a.txt"
"$tool" --seed 7 --years 0 --days 20 --save "$out/b.sav" > "$out/b.txt"
"$tool" --seed 8 --years 0 --days 20 --save "$out/c.sav" > "$out/c.txt"
cmp "$out/a.sav" "$out/b.sav"
cmp "$out/a.txt" "$out/b.txt"
if cmp -s "$out/a.sav" "$out/c.sav"; then
    echo "another seed gave the same game" >&2
    exit 1
fi
grep -q "player 5000" "$out/a.txt"
