#!/bin/bash
# Two fresh processes given the same settings give the same savegame; another seed another one.
# The player's rank can be set for the run; a rank above 16 is refused. The yearly report leaves
# the game as it is.
set -euo pipefail
tool=$1
out=$2
dump=$3
mkdir -p "$out"
"$tool" --seed 7 --years 0 --days 20 --save "$out/a.sav" > "$out/a.txt"
"$tool" --seed 7 --years 0 --days 20 --save "$out/b.sav" > "$out/b.txt"
"$tool" --seed 8 --years 0 --days 20 --save "$out/c.sav" > "$out/c.txt"
cmp "$out/a.sav" "$out/b.sav"
# The save replaces the old file with a new one, as the game does: a second name of the old
# file (a hard link) keeps the old bytes, where a write in place would change them too.
echo "the earlier game" > "$out/old.sav"
ln -f "$out/old.sav" "$out/old-link.sav"
"$tool" --seed 7 --years 0 --days 20 --save "$out/old.sav" > /dev/null
cmp "$out/a.sav" "$out/old.sav"
[ "$(cat "$out/old-link.sav")" = "the earlier game" ] || { echo "the save wrote over the old file in place" >&2; exit 1; }
# Its header is the game's: the date and the player's gold, not an empty one.
# (Without the data set its missions block ends the dump, after the header.)
"$dump" "$out/a.sav" > "$out/a.dump" || true
grep -q "^gold: [1-9][0-9]*, " "$out/a.dump" && grep -q "^date: [1-9][0-9]*\.[1-9][0-9]*\.1[0-9][0-9][0-9]$" "$out/a.dump" ||
    { echo "the savegame's header is empty" >&2; cat "$out/a.dump" >&2; exit 1; }
# A folder is no savegame: said, exit 1.
set +e
"$dump" "$out" > "$out/folder.txt" 2>&1
rc=$?
set -e
[ $rc -eq 1 ] && grep -q "is not a file" "$out/folder.txt" || { echo "savedump on a folder: exit $rc" >&2; cat "$out/folder.txt" >&2; exit 1; }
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
