#!/bin/bash
# Two game years of a new demo game whose questions are all taken, with its missions running and
# calling into the world: the game written at the end, loaded from its bytes and written again,
# gives the same file, and the log holds no script error (and shows the missions' offers taken).
set -euo pipefail
tool=$1
out=$2
mkdir -p "$out"
rm -f "$out/missions.sav" "$out/missions_again.sav" "$out/missions.log"
"$tool" --accept 1 --years 2 --save "$out/missions.sav" --resave "$out/missions_again.sav" --log "$out/missions.log" \
    > "$out/missions.txt"
cmp "$out/missions.sav" "$out/missions_again.sav"
if [ -f "$out/missions.log" ] && grep -q "LUA callstack" "$out/missions.log"; then
    echo "a script error was logged:" >&2
    cat "$out/missions.log" >&2
    exit 1
fi
grep -q "popup 21 answered" "$out/missions.log"
