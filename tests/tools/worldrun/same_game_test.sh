#!/bin/bash
# Two fresh processes given the same settings give the same savegame; another seed another one.
# The player's rank can be set for the run; a rank above 16 is refused. The yearly report leaves
# the game as it is.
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
"$tool" --seed 7 --rank 7 --years 0 --days 20 --save "$out/d.sav" > "$out/d.txt"
if cmp -s "$out/a.sav" "$out/d.sav"; then
    echo "the player's rank changed nothing" >&2
    exit 1
fi
if "$tool" --rank 17 --years 0 > /dev/null 2>&1; then
    echo "rank 17 was taken" >&2
    exit 1
fi
# The report only reads the world: the same game with it gives the same savegame.
"$tool" --seed 7 --rank 7 --years 0 --days 20 --report 1 --save "$out/e.sav" > "$out/e.txt"
cmp "$out/d.sav" "$out/e.sav"
grep -q "change by wealth:  shedding" "$out/e.txt"
grep -q "barrels a day made / used: 0:" "$out/e.txt"
grep -q "towns by nation:" "$out/e.txt"
grep -q "  traders: 60 convoys" "$out/e.txt"
grep -q "  trips: to the best town [1-9]" "$out/e.txt"
grep -q "  bought by the town's stock:  below t0 0  below t1 0" "$out/e.txt"
grep -q "  bought above t3 and sold: to a town below t1" "$out/e.txt"
grep -q "traders' calls a town: fewest" "$out/e.txt"
if "$tool" --report 2 --years 0 > /dev/null 2>&1; then
    echo "report 2 was taken" >&2
    exit 1
fi
