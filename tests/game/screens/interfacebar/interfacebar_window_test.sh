#!/usr/bin/env bash
# A new game in the game's real window on a virtual X display: the interface bar stands along the
# foot of the sea map; a click on the player's convoy selects it and the control interface shows
# its head and its goods; a click on the crew tab shows the crew and cargo page with the convoy's
# captain by his first and last name. A screenshot at each step is checked.
#   interfacebar_window_test.sh <Tidemark2> <data folder> <work folder>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
support=$here/../../../support
. "$support/xvfb.sh"
start_game "$exe" "$data" "$work"

shot() { check_shot "$here/check_bar_shot.py" "$@"; }  # name, step[, the captain's box]

new_game_on_sea_map
wait_for_lines "GameMenu: interface bar shown" 1
DISPLAY=$display xdotool mousemove --window "$(window)" 512 300
sleep 2
shot 01_bar bar
# The player's convoy lies in the town the map opens on: the town's convoys button selects it.
wait_for_lines "MainGame: the town's convoys at" 1
read -r cx cy <<<"$(grep "MainGame: the town's convoys at" "$log" | tail -n1 | sed 's/.*convoys at //')"
click_until_log "ControlInterface: convoy [0-9]* head 0 tab 11" 2 "$cx" "$cy"
shot 02_convoy goods
click_until_log "ControlInterface: tab 88" 2 21 711   # the crew tab
wait_for_lines "ControlInterface: the crew page's captain '" 1
captain=$(grep "ControlInterface: the crew page's captain '" "$log" | tail -n1)
echo "interface bar window test: $captain"
name=$(echo "$captain" | sed "s/.*captain '\([^']*\)' at .*/\1/")
[[ "$name" =~ ^[^\ ]+\ [^\ ]+ ]] || { echo "interface bar window test: the captain has no name: '$name'"; exit 1; }
read -r kx ky kw kh <<<"$(echo "$captain" | sed "s/.*' at //")"
shot 03_crew crew "$kx" "$ky" "$kw" "$kh"
close_game_window "$work"
echo "interface bar window test: passed"
