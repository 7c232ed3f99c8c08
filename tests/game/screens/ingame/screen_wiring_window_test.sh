#!/usr/bin/env bash
# A new game in the game's real window on a virtual X display, with the sea map's test switch: in
# the start town the control interface shows the harbour with the player's two ships the switch
# laid up there; the in-game menu opened over it takes a press on the place of a ship entry (no
# ship is chosen through it), and once it is closed the same press on the page chooses the ship.
# On the sea map the player's nation grants him a new town, whose seal is on the map at once with
# the icon of a gold find, whose tool tip's text tells of it when the mouse rests on it, and a
# find set beside it is clicked: the selected convoy sails for it, its course drawn to the find.
# A screenshot at each step is checked.
#   screen_wiring_window_test.sh <Tidemark2> <data folder> <work folder>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
support=$here/../../../support
. "$support/xvfb.sh"
start_game "$exe" "$data" "$work" "/novideo --test-scene=sea-map-finds"

shot() { check_shot "$here/check_screen_wiring_shot.py" "$@"; }  # name, step, rectangle

new_game
wait_for_lines "GameScreen: view mode 2 after 0" 1
answer_start_questions
# The harbour of the start town in the control interface, with the two ships the test switch laid
# up there: "ControlShips: town K entries N first at X Y W H".
wait_for_lines "ControlInterface: harbour of town [0-9]* head 2" 0
wait_for_lines "Test hook: two ships of the player lie in the harbour of town" 0
home=$(grep "Test hook: two ships of the player lie in the harbour of town" "$log" | tail -n1 | awk '{ print $NF }')
wait_for_lines "ControlShips: town $home entries 2 " 2
harbour=$(grep "ControlShips: town $home entries 2 " "$log" | tail -n1)
read -r ex ey ew eh <<<"$(echo "$harbour" | sed 's/.* first at //')"
echo "window test: $harbour"
DISPLAY=$display xdotool mousemove --window "$(window)" 512 300
sleep 3
answer_questions 1
shot 01_harbour harbour "$ex" "$ey" "$ew" "$eh"
# The in-game menu over the page: a press where the first ship entry lies is the menu's.
open_in_game_menu
wait_for_lines "Menu: page 2 built" 3
pressed=$(lines "ControlShips: entry ")
click $((ex + ew / 2)) $((ey + eh / 2))
sleep 2
[ "$(lines "ControlShips: entry ")" -eq "$pressed" ] ||
  { echo "window test: a ship entry heard a press given to the in-game menu"; exit 1; }
shot 02_menu_over_the_ships menu
python3 "$here/../menu/compare_shots.py" "$work/01_harbour.xwd" "$work/02_menu_over_the_ships.xwd" \
  --differ "$ex" "$ey" "$ew" "$eh"
key Escape
wait_for_lines "GameMenu: in-game menu closed, the clock runs" 3
# On the page itself the press chooses the ship.
click_until_log "ControlShips: entry 0 clicked" 2 $((ex + ew / 2)) $((ey + eh / 2))
leave_town
# The test switch: a town granted, its seal on the map at once, and a find beside it.
wait_answering "Test hook: a new town .*, a find " 0
read -r town find <<<"$(grep "Test hook: a new town" "$log" | tail -n1 | sed 's/.*a new town \([0-9]*\) at .*, a find \([0-9]*\).*/\1 \2/')"
echo "window test: new town $town, find $find"
wait_answering "SeaMap: town $town logo " 0
read -r lx ly lw lh <<<"$(grep "SeaMap: town $town logo " "$log" | tail -n1 | awk '{ print $5, $6, $7, $8 }')"
DISPLAY=$display xdotool mousemove --window "$(window)" 512 100
sleep 2
shot 03_new_town town "$lx" "$ly" "$lw" "$lh"
# The new town's marker shows its gold find among its icons; with the mouse on the icon the marker
# answers the tool tip's question with the text of the find.
wait_answering "SeaMap: icons of town $town: .* event 4 at " 0
icons=$(grep "SeaMap: icons of town $town: .* event 4 at " "$log" | tail -n1)
echo "window test: $icons"
read -r gx gy gw gh <<<"$(echo "$icons" | sed 's/.* event 4 at \([-0-9]* [-0-9]* [0-9]* [0-9]*\).*/\1/')"
[ "$gw" -gt 0 ] && [ "$gh" -gt 0 ] || { echo "window test: the gold find's icon is not drawn"; exit 1; }
shot 05_gold_find_icon icon "$gx" "$gy" "$gw" "$gh"
tips=$(lines "TownMarker: town $town tip 3 of [1-9][0-9]* letters")
DISPLAY=$display xdotool mousemove --window "$(window)" $((gx + gw / 2 - 3)) $((gy + gh / 2))
sleep 1
DISPLAY=$display xdotool mousemove --window "$(window)" $((gx + gw / 2)) $((gy + gh / 2))
wait_for_lines "TownMarker: town $town tip 3 of [1-9][0-9]* letters" 0 $((tips + 1))
DISPLAY=$display xdotool mousemove --window "$(window)" 512 100
sleep 1
# The find takes the click: the selected convoy is sent there and leaves its town.
wait_answering "SeaMap: find $find at " 0
read -r fx fy fw fh <<<"$(grep "SeaMap: find $find at " "$log" | tail -n1 | awk '{ print $5, $6, $7, $8 }')"
echo "window test: find at $fx $fy $fw $fh"
click_until_log "GameScreen: convoy [0-9]* sent to find $find" 2 $((fx + fw / 2)) $((fy + fh / 2))
convoy=$(grep "GameScreen: convoy [0-9]* sent to find $find" "$log" | tail -n1 | awk '{ print $3 }')
wait_answering "SeaMap: convoy $convoy at .* at sea" 0
DISPLAY=$display xdotool mousemove --window "$(window)" 512 100
sleep 1
shot 04_sailing_for_the_find map
# The convoy's course to the find is drawn on the map between the shots.
python3 "$here/../menu/compare_shots.py" "$work/03_new_town.xwd" "$work/04_sailing_for_the_find.xwd" \
  --differ $((fx - 60 < 0 ? 0 : fx - 60)) $((fy - 40 < 40 ? 40 : fy - 40)) 120 80
close_game_window "$work"
echo "screen wiring window test: passed"
