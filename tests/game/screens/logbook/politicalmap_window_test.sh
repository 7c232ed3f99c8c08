#!/usr/bin/env bash
# A new game in the game's real window on a virtual X display, run with the town change switch
# (every town discovered): on the sea map the top bar's map button opens the political map with the towns' buttons and
# the land around each town in its nation's colour; closed and opened again after a town has gone
# over to the next nation, the map shows that town's land in its new nation's colour. A
# screenshot of each map is checked.
#   politicalmap_window_test.sh <Tidemark2> <data folder> <work folder>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
support=$here/../../../support
. "$support/xvfb.sh"
start_game "$exe" "$data" "$work" "/novideo --test-scene=town-changes-hands"

new_game_on_sea_map
wait_for_lines "Test hook: every town discovered" 1
read -r bx by bw bh <<<"$(grep "TopMenuBar: function button 500 at" "$log" | tail -n1 | sed 's/^.*button 500 at //')"
[ -n "${bh:-}" ] || { echo "window test: the top bar shows no map button"; exit 1; }
open_map() {
  click_until_log "GameMenu: political map open" 2 $((bx + bw / 2)) $((by + bh / 2))
  wait_for_lines "PoliticalMap: colours painted" 1
  read -r mx my _ <<<"$(grep "GameMenu: political map at" "$log" | tail -n1 | sed 's/^.*map at //')"
  sleep 2
}
open_map
# Every town's button and nation, for the checker: "handle nation x y" relative to the map.
grep "PoliticalMap: town [0-9]* nation" "$log" | awk '{ print $3, $5, $7, $8 }' >"$work/towns_1.txt"
check_shot "$here/check_politicalmap_shot.py" 01_map "$mx" "$my" "$work/towns_1.txt"
key_once_until_log "GameMenu: political map closed" 2 Escape
wait_for_lines "Test hook: town [0-9]* goes from nation" 1
read -r town from to <<<"$(grep "Test hook: town [0-9]* goes from nation" "$log" | tail -n1 |
  sed 's/^.*town \([0-9]*\) goes from nation \([0-9]\) to nation \([0-9]\).*$/\1 \2 \3/')"
opened=$(lines "PoliticalMap: town [0-9]* nation")
open_map
grep "PoliticalMap: town [0-9]* nation" "$log" | tail -n +$((opened + 1)) | awk '{ print $3, $5, $7, $8 }' >"$work/towns_2.txt"
grep -q "^$town $to " "$work/towns_2.txt" || { echo "window test: town $town is not of nation $to on the new map"; exit 1; }
check_shot "$here/check_politicalmap_shot.py" 02_map_after "$mx" "$my" "$work/towns_2.txt"
python3 "$here/check_politicalmap_shot.py" --changed "$work/01_map.xwd" "$work/02_map_after.xwd" "$mx" "$my" \
  "$work/towns_1.txt" "$town" "$from" "$to"
key_once_until_log "GameMenu: political map closed" 2 Escape
close_game_window "$work"
echo "political map window test: passed (town $town from nation $from to $to)"
