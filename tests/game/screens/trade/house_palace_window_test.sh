#!/usr/bin/env bash
# A house bought and sold and a palace of the player's in the game's real window on a virtual X
# display, used with the mouse and keys as a person would. The game runs with the property test's
# switch: in the town where the player's convoy lies a residence becomes an unfinished house of
# another trader's, finished two days later. A click on it opens the residence window; on its
# purchase page OK buys it. The clock runs fast until it is finished; a click opens the window
# again, now with the sale page, whose OK sells it. On the sea map the player's nation grants him
# a new town where his convoy lies; in its town view the warehouse key (L) opens his palace,
# where he types a new name for the town and renames it, and orders ten soldiers. Back on the sea
# map the town's marker shows the new name. A screenshot of each step is checked.
#   house_palace_window_test.sh <Tidemark2> <data folder> <work folder>
# Exit 77 (skipped) only when Xvfb, xwd or xdotool is not installed.
set -euo pipefail
exe=$1 data=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
support=$here/../../../support
. "$support/xvfb.sh"
start_game "$exe" "$data" "$work" "/novideo --test-scene=property"

shot() {  # name x y w h [--rows N]
  answer_questions 1
  grab "$1"
  python3 "$here/check_property_shot.py" "$work/$1.xwd" "$work/$1.png" "${@:2}"
}
# The last rectangle the log gives after "<text> at".
place() { grep "$1 at " "$log" | tail -n1 | sed 's/.* at \([-0-9]*\) \([-0-9]*\) \([-0-9]*\) \([-0-9]*\).*$/\1 \2 \3 \4/'; }
rest_mouse() {
  DISPLAY=$display xdotool mousemove --window "$(window)" "$1" "$2"
  sleep 2
}
# The residence window of the staged house, opened by a click on the house, with its trade tab
# (45041) selected; waits for the page's line ("purchase" or "sale").
open_trade_page() {  # purchase|sale
  local tx ty tw th
  answer_questions 1
  click_until_log "GameMenu: residence window of building $house open" 1 "$hx" "$hy"
  read -r tx ty tw th <<<"$(place "GameMenu: building tab 45041")"
  click_until_log "Residence: $1 of house $house for" 1 $((tx + tw / 2)) $((ty + th / 2))
  read -r ox oy ow oh <<<"$(place "Residence: $1 of house $house for [0-9]*, OK [a-z]*")"
  grep "Residence: $1 of house $house" "$log" | tail -n1 | grep -q "OK enabled" ||
    { echo "house test: the $1's OK is not enabled"; exit 1; }
}

new_game
wait_for_lines "GameScreen: view mode 2 after 0" 0
answer_start_questions
settle_questions
rest_mouse 512 100
wait_answering "Test hook: house [0-9]* of kind" 1
staged=$(grep "Test hook: house [0-9]* of kind" "$log" | tail -n1)
echo "house test: $staged"
house=$(echo "$staged" | sed 's/.*house \([0-9]*\) of kind.*/\1/')
read -r hx hy <<<"$(echo "$staged" | sed 's/.* at \([0-9]*\) \([0-9]*\)$/\1 \2/')"

# Bought while it is still being built.
open_trade_page purchase
rest_mouse 20 700
shot 01_house_purchase $((ox - 150)) $((oy - 75)) $((ow + 300)) $((oh + 70))
click_until_log "Residence: house $house bought for" 1 $((ox + ow / 2)) $((oy + oh / 2))
key_once_until_log "GameMenu: residence window of building $house closed" 1 Escape

# Finished two days later: sold again.
rest_mouse 512 100
pass_days 3 || { echo "house test: the days did not pass"; exit 1; }
answer_questions 1
sleep 2
open_trade_page sale
rest_mouse 20 700
shot 02_house_sale $((ox - 150)) $((oy - 75)) $((ow + 300)) $((oh + 70))
click_until_log "Residence: house $house sold for" 1 $((ox + ow / 2)) $((oy + oh / 2))
key_once_until_log "GameMenu: residence window of building $house closed" 1 Escape

# The player's new town: its marker before the rename, then its town view.
leave_town
wait_answering "Test hook: the player's new town" 2
town=$(grep "Test hook: the player's new town" "$log" | tail -n1 | sed 's/.*new town \([0-9]*\) .*/\1/')
wait_for_lines "SeaMap: town $town logo" 2
read -r mx my mw mh <<<"$(grep "SeaMap: town $town logo" "$log" | tail -n1 | awk '{ print $5, $6, $7, $8 }')"
grab 03_marker_before
click_until_log "TownMode: town $town shown" 3 $((mx + mw / 2)) $((my + mh / 2))
settle_questions
rest_mouse 512 100

# The palace: renamed, ten soldiers ordered.
key_until_log "Palace: rename box" 1 l
read -r bx by bw bh <<<"$(place "Palace: rename box")"
read -r rx ry rw rh <<<"$(place "Palace: rename button")"
read -r sx sy sw sh <<<"$(place "Palace: order of 10")"
read -r px py pw ph <<<"$(place "GameMenu: warehouse page 39321 of office [0-9]*")"
click $((bx + bw / 2)) $((by + bh / 2))
sleep 0.5
key End
for _ in $(seq 24); do key BackSpace; done
DISPLAY=$display xdotool search --name "Tidemark 2" windowfocus --sync type --delay 150 "Neuhafen"
sleep 0.5
click_until_log "Palace: town $town named Neuhafen" 1 $((rx + rw / 2)) $((ry + rh / 2))
click_until_log "Palace: 10 soldiers ordered for town $town" 1 $((sx + sw / 2)) $((sy + sh / 2))
rest_mouse 512 100
shot 04_palace "$px" "$py" "$pw" "$ph"
key_once_until_log "GameMenu: warehouse window closed" 1 Escape

# Back on the sea map the marker says the new name.
leave_town
grep -q "SeaMap: marker of town $town named Neuhafen" "$log" ||
  { echo "house test: the sea map's marker was not renamed"; exit 1; }
wait_for_lines "SeaMap: town $town logo" 2
read -r nx ny nw nh <<<"$(grep "SeaMap: town $town logo" "$log" | tail -n1 | awk '{ print $5, $6, $7, $8 }')"
grab 05_marker_after
python3 "$here/check_marker_name.py" "$work/03_marker_before.xwd" "$mx" "$my" "$mw" "$mh" \
  "$work/05_marker_after.xwd" "$nx" "$ny" "$nw" "$nh" "$work/05_marker_after.png"
close_game_window "$work"
echo "house and palace window test: passed"
