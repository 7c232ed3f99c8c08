#!/usr/bin/env bash
# A logo changed in the running game, in the game's real window on a virtual X display: a new
# game on the sea map; the in-game menu's options, the gameplay page with its switches green while
# on and plain while off, its next-logo arrow twice (the game's own logo, then the first and the
# second default logo), OK and back to the game: the game's logo file is the chosen one and the
# bars take it at once. Each step is screenshot and checked.
#   logo_window_test.sh <Tidemark2> <data folder> <work folder>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../../support/xvfb.sh"
compare() { python3 "$here/../menu/compare_shots.py" "$work/$1.xwd" "$work/$2.xwd" "${@:3}"; }
# The gameplay page stands at the page's place (30, 150): the logo between its arrows.
LOGO_BOX="314 358 96 64" NEXT_X=444 NEXT_Y=390
# The faces of the switches, left of their texts.
SWITCHES_ON="--on 64 184 36 32 --on 324 184 36 32 --on 64 234 36 32 --on 64 284 36 32" SWITCH_PAUSE="324 234 36 32"

start_game "$exe" "$data" "$work"
new_game_on_sea_map
# The game's one town view was made hidden with the main game, before the first town showed.
awk '/MainGame: the town view is made, hidden/ { made = NR } /TownMode: town .* shown/ && !shown { shown = NR }
     END { exit !(made > 0 && shown > made) }' "$log" ||
  { echo "logo test: the town view was not made before the first town showed"; exit 1; }
sleep 2
check_shot "$here/check_ingame_shot.py" 01_map "$log" map
open_in_game_menu
wait_for_page 2
sign 159   # Options
wait_for_page 7
sign 159   # Gameplay
wait_for_page 10
wait_for_board 02_gameplay 35 97 --empty 159
# The switches of a new game: tool tips, videos, ship information and map scrolling on, pause in
# menus off; an on switch is plainly another colour than an off one, not a shade of it.
# shellcheck disable=SC2086
python3 "$here/../menu/check_switches.py" "$work/02_gameplay.xwd" $SWITCHES_ON --off $SWITCH_PAUSE
click $NEXT_X $NEXT_Y
sleep 1
click $NEXT_X $NEXT_Y
sleep 2
wait_for_board 03_second_logo 35 97 --empty 159
# shellcheck disable=SC2086
compare 02_gameplay 03_second_logo --differ $LOGO_BOX
sign 97    # OK: the logo is written for the game and the bars take it
wait_for_page 7 2
wait_for_lines "GameMenu: the bars show the new logo" 0
# The run folder's logo is the second default logo now.
cmp -s "$data/DefaultLogos/Logo_01.bmp" "$(find "$home" -path '*/Run/*' -name 0.bmp | head -n1)" ||
  { echo "logo test: the game's logo file is not the chosen logo"; exit 1; }
sign 283   # Back
wait_for_page 2 2
sign 345   # Back to the game
wait_for_lines "GameMenu: in-game menu closed" 0
sleep 2
check_shot "$here/check_ingame_shot.py" 04_map_new_logo "$log" map
close_game_window "$work"
echo "logo test: screenshots in $work, exit status 0"
